#include "engine/io/WriteFile.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here cannot undo the save, so it is ignored.
void SyncFolder(const std::string& file) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Counts the saves of this run, so that two saves of one run never pick the same name
// and a name left by a crashed run of the same process id is stepped over.
unsigned long nextTemp = 0;

}  // namespace

Status ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string stem = path + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-";
    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        temp = stem + std::to_string(nextTemp++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || tries == 100))
            return Error{"creating " + temp + ": " + std::strerror(errno)};
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Error{"writing " + temp + ": " + std::strerror(err)};
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return Error{"renaming " + temp + " over it: " + std::strerror(err)};
    }
    SyncFolder(path);
    return {};
}

}  // namespace engine
