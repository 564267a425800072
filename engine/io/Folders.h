#pragma once
// Where the game keeps its files: the per-user writable data folder (preferences)
// and the packaged, read-only folder (scenes, levels, sprites, texts). Both are
// chosen once by the executable and handed down, so tests and tools can point
// them anywhere; only the Default* functions look at the environment.
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class Folders {
public:
    /// Keeps both paths as given; nothing on disk is touched until EnsureDataDir.
    Folders(std::string dataDir, std::string packagedDir);

    /// $XDG_DATA_HOME/coilgate (if absolute), else $HOME/.local/share/coilgate, else ./coilgate-data.
    static std::string DefaultDataDir();
    /// $COILGATE_ASSETS if set, else the `assets` folder next to the running binary
    /// (found through /proc/self/exe, else argv0, which may be null).
    static std::string DefaultPackagedDir(const char* argv0);

    /// The writable per-user folder.
    const std::string& DataDir() const { return dataDir; }
    /// The read-only packaged folder.
    const std::string& PackagedDir() const { return packagedDir; }
    /// Creates the data folder and its parents if missing; fails, naming it, if that is impossible.
    Status EnsureDataDir() const;

    /// The path of name inside the data folder.
    std::string DataPath(std::string_view name) const;
    /// The file:// URI of name inside the packaged folder, ready for FileRequest::Send.
    std::string PackagedUri(std::string_view name) const;

    /// a and b joined by exactly one '/' (extra separators at the seam dropped); empty a gives b,
    /// empty b gives a.
    static std::string PathJoin(std::string_view a, std::string_view b);
    /// The file:// URI of path (a relative path is taken from the current folder); bytes other
    /// than unreserved characters and '/' are percent-encoded.
    static std::string FileUri(std::string_view path);

private:
    std::string dataDir;
    std::string packagedDir;
};

}  // namespace engine
