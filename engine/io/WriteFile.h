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

}  // namespace engine
