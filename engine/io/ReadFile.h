#pragma once
// The one way the engine reads a file whole: preferences, packaged files by
// request, JSON data, level files and images all come through here, so a
// backend whose files live elsewhere (a browser build) replaces this one
// function. Only regular files of a sane size are read: a folder, a device
// (/dev/zero, /dev/urandom), a FIFO or a socket is refused before anything is
// read from it and never blocks, and a file larger than the cap is refused
// rather than read into memory.
#include <cstddef>
#include <string>

namespace engine {

/// The largest file the game reads, in bytes (16 MiB). The biggest data file it ships is
/// a scene of about 50 KB and its images are a few KB each, so this only stops accidents.
constexpr std::size_t MaxFileBytes = std::size_t{16} << 20;

enum class ReadProblem {
    None,
    Missing,     // nothing at the path
    NotAFile,    // a folder, device, FIFO or socket
    TooLarge,    // above the cap
    Unreadable,  // permissions, I/O errors, a path through a file
};

struct FileBytes {
    std::string bytes;  // the whole file; empty unless Ok()
    ReadProblem problem = ReadProblem::None;
    /// What is wrong, without the path: "no such file", "a folder, not a file", "Permission denied", ...
    std::string why;

    bool Ok() const { return problem == ReadProblem::None; }
};

/// The bytes of the regular file at path, unchanged, if it is at most maxBytes long.
FileBytes ReadWholeFile(const std::string& path, std::size_t maxBytes = MaxFileBytes);

}  // namespace engine
