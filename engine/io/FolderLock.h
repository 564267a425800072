#pragma once
// An advisory lock on a folder, held while a run uses it: two games writing the same
// preferences would each overwrite the other's progress. The lock is flock(2) on the
// file "coilgate.lock" in the folder, so the system drops it when the process ends,
// however it ends; the file itself stays (removing it would race a new owner).
#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine {

class FolderLock {
public:
    /// The lock file's name inside the folder.
    static constexpr const char* fileName = "coilgate.lock";

    /// Takes the lock on folder (which must exist) without waiting; the lock file then holds
    /// this process's id. Error, naming the folder and the holder's process id when known,
    /// while another open lock holds it. A folder that cannot hold a lock (read-only, or a
    /// file system without flock) gets a lock that holds nothing, with one log line.
    static Result<std::unique_ptr<FolderLock>> Take(const std::string& folder);

    /// Whether some run holds the lock of folder now; false without a lock file.
    static bool Held(const std::string& folder);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Whether the lock is really held (false for a folder that cannot hold one).
    bool Holds() const { return fd >= 0; }

private:
    explicit FolderLock(int fd) : fd(fd) {}
    int fd = -1;
};

}  // namespace engine
