#pragma once
// Replacing a file so that a crash, a full disk or a second copy of the game
// writing at the same moment leaves either the old file or a new one whole,
// never a torn one.
#include <string>

#include "engine/core/Result.h"

namespace engine {

/// Replaces the file at path with bytes: written to a temp file of this save's own beside it
/// (`<file>.tmp-<pid>-<n>`, so two runs or two stores never share one), synced, then renamed
/// over path. On failure path is untouched and no temp file is left; the error reads
/// "creating|writing|renaming <temp>...: why". The folder must exist.
Status ReplaceFile(const std::string& path, const std::string& bytes);

/// Creates path, never over a file already there, with bytes, synced; on failure no file is
/// left and the error is the system's word for why ("File exists", "No space left on device").
Status WriteNewFile(const std::string& path, const std::string& bytes);

/// Runs hook after every file that ReplaceFile or WriteNewFile has put in place (nullptr: none).
/// The browser build persists its data folder there: the in-memory file system holds the file,
/// and the hook sends it on to the browser's storage.
void SetAfterWrite(void (*hook)());

/// ReplaceFile on the io layer's writer thread: returns at once with the bytes taken, so a
/// save costs the frame nothing. Writes run in the order queued; a write queued for a path
/// that already waits replaces the waiting one (the newer bytes win, the older never land).
/// A failure is logged on the caller's thread at the next queue or flush. Where threads are
/// not available the write happens at once.
void ReplaceFileInBackground(const std::string& path, std::string bytes);

/// Waits until every queued background write has landed or failed (exit, tests, and before
/// another run may take over the folder).
void FlushBackgroundWrites();

/// Background writes that succeeded so far in this process (for tests and tools).
long BackgroundWritesDone();

/// Removes the temp files that ReplaceFile left beside path in runs that were killed mid-save
/// (their process is gone); those of live processes stay. Failures are ignored.
void RemoveStaleTemps(const std::string& path);

}  // namespace engine
