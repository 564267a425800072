#include "engine/io/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/Folders.h"

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__
// The process id the holder wrote, or "" when the file says nothing readable.
std::string HolderPid(int fd) {
    char buf[32] = {};
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return "";
    std::string pid(buf, static_cast<std::size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}
#endif

}  // namespace

Result<std::unique_ptr<FolderLock>> FolderLock::Take(const std::string& folder) {
    const std::string path = Folders::PathJoin(folder, fileName);
#ifdef __EMSCRIPTEN__
    // One page is one run: the browser has no second process to keep out.
    (void)path;
    return std::unique_ptr<FolderLock>(new FolderLock(-1));
#else
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log("data folder not locked: cannot open " + path + ": " + std::strerror(errno));
        return std::unique_ptr<FolderLock>(new FolderLock(-1));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            const std::string pid = HolderPid(fd);
            close(fd);
            return Error{"the game is already running in the data folder " + folder +
                         (pid.empty() ? std::string() : " (process " + pid + ")")};
        }
        close(fd);
        Log("data folder not locked: " + path + ": " + std::strerror(err));
        return std::unique_ptr<FolderLock>(new FolderLock(-1));
    }
    // Only for people and error messages: the lock, not the text, says who holds the folder.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Log("data folder lock " + path + ": the process id was not written");
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
#endif
}

bool FolderLock::Held(const std::string& folder) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    return false;
#else
    const std::string path = Folders::PathJoin(folder, fileName);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock conflicts with the holder's exclusive one only.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
#endif
}

FolderLock::~FolderLock() {
    if (fd >= 0) close(fd);
}

}  // namespace engine
