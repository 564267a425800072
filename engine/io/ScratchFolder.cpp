/*
 * Makes a temporary data folder for one run and deletes it when its owner object is destroyed.
 * Make first sweeps the same root for folders of ended runs, then creates one with a unique name
 * and takes its lock. The sweep passes over folders that are locked or changed too recently, so
 * runs side by side keep their data.
 */
#include "engine/io/ScratchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string TempRoot(const std::string& tempDir) {
    if (!tempDir.empty()) return tempDir;
    std::error_code ec;
    fs::path p = fs::temp_directory_path(ec);
    return ec ? std::string("/tmp") : p.string();
}

// A real folder of this user's, not a link, last changed at least settleSeconds ago.
bool OwnSettledFolder(const fs::path& p) {
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder fails S_ISDIR and is left alone.
    if (lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return now - st.st_mtime >= ScratchFolder::settleSeconds;
}

}  // namespace

int ScratchFolder::CleanLeftovers(const std::string& tempDir) {
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(TempRoot(tempDir), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.filename().string().rfind(prefix, 0) != 0) continue;
        // The age test covers the moment in Make between mkdtemp and FolderLock::Take, when a new
        // folder has no lock yet: at 59 seconds it is kept, at 60 the lock decides.
        if (!OwnSettledFolder(p) || FolderLock::Held(p.string())) continue;
        std::error_code rm;
        fs::remove_all(p, rm);
        if (rm) Log("scratch folder " + p.string() + " left by an ended run not removed: " + rm.message());
        else
            ++removed;
    }
    return removed;
}

Result<std::unique_ptr<ScratchFolder>> ScratchFolder::Make(const std::string& tempDir) {
    const std::string root = TempRoot(tempDir);
    CleanLeftovers(root);
    // mkdtemp overwrites the six X characters in place, so pattern holds the real path afterwards.
    std::string pattern = (fs::path(root) / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return Error{"cannot make a scratch data folder in " + root + ": " + std::strerror(errno)};
    std::unique_ptr<ScratchFolder> folder(new ScratchFolder());
    folder->path = pattern;
    Result<std::unique_ptr<FolderLock>> lock = FolderLock::Take(pattern);
    if (!lock) return Error{lock.ErrorMessage()};  // the destructor removes the folder
    folder->lock = std::move(lock.Value());
    return folder;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
    // The lock goes after the folder: no cleaner may take the folder while it is removed.
}

}  // namespace engine
