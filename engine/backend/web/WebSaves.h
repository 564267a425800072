#pragma once
// Saves in the browser: the data folder is an IndexedDB-backed file system (IDBFS)
// mounted at a path of the in-memory file system. The game writes its files there
// exactly as on desktop (temp file, rename over: engine/io/WriteFile.h); each write is
// then flushed to IndexedDB at once, so a tab closed right after a win keeps it.
#include <functional>
#include <string>

namespace engine::web {

/// Mounts the persisted folder at dir and starts loading what the browser kept there;
/// ready runs (from the browser's event loop) once it is loaded. A browser that refuses
/// storage (private mode, a damaged store) still runs ready: the game plays, and nothing
/// is written back, so what the browser kept is never replaced by an empty folder.
void MountSaves(const std::string& dir, std::function<void()> ready);

/// Starts writing the folder's changes to IndexedDB. Calls made while one write is on its
/// way are joined into a single later one, so every change is written and none is raced.
void FlushSaves();

}  // namespace engine::web
