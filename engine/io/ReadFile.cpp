#include "engine/io/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    return "not a regular file";
}

std::string SizeText(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

FileBytes Fail(ReadProblem problem, std::string why) {
    FileBytes r;
    r.problem = problem;
    r.why = std::move(why);
    return r;
}

FileBytes FailErrno(int err) {
    return Fail(err == ENOENT ? ReadProblem::Missing : ReadProblem::Unreadable,
                err == ENOENT ? std::string("no such file") : std::string(std::strerror(err)));
}

FileBytes TooLarge(std::size_t maxBytes) {
    return Fail(ReadProblem::TooLarge, "larger than the limit of " + SizeText(maxBytes));
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening
    // some devices does things of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FailErrno(errno);
    if (!S_ISREG(st.st_mode)) return Fail(ReadProblem::NotAFile, KindOf(st.st_mode));
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return TooLarge(maxBytes);

    // Non-blocking and checked again once open, in case something else was put there
    // in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FailErrno(errno);
    FileBytes out;
    if (::fstat(fd, &st) != 0) {
        out = FailErrno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        out = Fail(ReadProblem::NotAFile, KindOf(st.st_mode));
    } else {
        out.bytes.reserve(static_cast<std::size_t>(st.st_size));
        char buf[16384];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                // A file that grows while it is read is held to the same cap.
                if (out.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
                    out = TooLarge(maxBytes);
                    break;
                }
                out.bytes.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                out = FailErrno(errno);
                break;
            }
        }
    }
    ::close(fd);
    return out;
}

}  // namespace engine
