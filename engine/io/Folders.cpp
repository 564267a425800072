#include "engine/io/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

const char* const kAppFolder = "coilgate";

// An unset variable and an empty one mean the same to every caller here.
std::string_view Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

Folders::Folders(std::string dataDir, std::string packagedDir)
    : dataDir(std::move(dataDir)), packagedDir(std::move(packagedDir)) {}

std::string Folders::DefaultDataDir() {
    // Relative XDG paths are invalid by the XDG rules and would move with the current folder.
    std::string_view xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return PathJoin(xdg, kAppFolder);
    std::string_view home = Env("HOME");
    if (!home.empty()) return PathJoin(PathJoin(home, ".local/share"), kAppFolder);
    return "./coilgate-data";
}

std::string Folders::DefaultPackagedDir(const char* argv0) {
    std::string_view overridden = Env("COILGATE_ASSETS");
    if (!overridden.empty()) return std::string(overridden);

    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        // argv0 is relative to the folder the binary was started from; a bare name came
        // through PATH and says nothing about where it lives, so the current folder is the guess.
        fs::path given = argv0 ? fs::path(argv0) : fs::path();
        if (!given.has_parent_path()) given = fs::path(".") / "coilgate";
        exe = fs::absolute(given, ec);
        if (ec) exe = given;
    }
    return PathJoin(exe.parent_path().string(), "assets");
}

Status Folders::EnsureDataDir() const {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return Error{"cannot create the data folder " + dataDir + ": " + ec.message()};
    // create_directories reports success when the name exists as a file.
    if (!fs::is_directory(dataDir, ec)) return Error{"cannot create the data folder " + dataDir + ": not a folder"};
    return Status::Success();
}

std::string Folders::DataPath(std::string_view name) const { return PathJoin(dataDir, name); }

std::string Folders::PackagedUri(std::string_view name) const { return FileUri(PathJoin(packagedDir, name)); }

std::string Folders::PathJoin(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    while (!a.empty() && a.back() == '/') a.remove_suffix(1);
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    std::string out;
    out.reserve(a.size() + 1 + b.size());
    out.append(a);
    out.push_back('/');
    out.append(b);
    return out;
}

std::string Folders::FileUri(std::string_view path) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code ec;
        fs::path made = fs::absolute(fs::path(absolute), ec);
        if (!ec) absolute = made.string();
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    out.reserve(out.size() + absolute.size());
    for (char ch : absolute) {
        auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || c == '/') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

}  // namespace engine
