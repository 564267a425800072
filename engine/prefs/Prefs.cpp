#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Entries = std::map<std::string, std::variant<int, std::string>>;
namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::strerror(err); }

enum class ReadOutcome { Ok, Missing, Failed };

// POSIX rather than iostreams so that an unreadable file reports why (errno).
ReadOutcome ReadWholeFile(const std::string& path, std::string& out, int& err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return err == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            err = errno;
            ::close(fd);
            out.clear();
            return ReadOutcome::Failed;
        }
    }
    ::close(fd);
    return ReadOutcome::Ok;
}

bool FitsInt(const Json& v) {
    // Large unsigned values would wrap through int64_t, so they are checked apart.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

// Returns an empty string when text is a valid store, else what is wrong with it.
std::string ParseEntries(const std::string& text, Entries& out) {
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return "not JSON";
    if (!doc.is_object()) return "not a JSON object";
    for (auto& item : doc.items()) {
        const Json& v = item.value();
        if (v.is_string())
            out[item.key()] = v.get<std::string>();
        else if (v.is_number_integer() && FitsInt(v))
            out[item.key()] = static_cast<int>(v.get<std::int64_t>());
        else
            return "the value of \"" + item.key() + "\" is neither a string nor a 32-bit integer";
    }
    return {};
}

// The first free aside name, so that an earlier damaged file is never overwritten.
std::string AsideName(const std::string& path) {
    std::string base = path + ".damaged";
    std::string name = base;
    for (int n = 2;; ++n) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
        name = base + std::to_string(n);
    }
}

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
void SyncFolder(const fs::path& folder) {
    std::string name = folder.empty() ? "." : folder.string();
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Prefs::Prefs(std::string filePath) : path(std::move(filePath)) { Load(); }

void Prefs::Load() {
    std::string text;
    int err = 0;
    switch (ReadWholeFile(path, text, err)) {
        case ReadOutcome::Missing:
            return;
        case ReadOutcome::Failed:
            Log("prefs: cannot read " + path + " (" + ErrnoText(err) + "); starting with empty preferences");
            return;
        case ReadOutcome::Ok:
            break;
    }
    Entries loaded;
    std::string why = ParseEntries(text, loaded);
    if (why.empty()) {
        entries = std::move(loaded);
        return;
    }
    std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        Log("prefs: " + path + " is damaged (" + why + "); set aside as " + aside +
            ", starting with empty preferences");
    } else {
        err = errno;
        Log("prefs: " + path + " is damaged (" + why + ") and could not be set aside as " + aside + " (" +
            ErrnoText(err) + "); starting with empty preferences, the next save replaces it");
    }
}

int Prefs::GetInt(const std::string& key, int def) const {
    auto it = entries.find(key);
    if (it == entries.end()) return def;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

void Prefs::SetInt(const std::string& key, int value) { entries[key] = value; }

std::string Prefs::GetString(const std::string& key, std::string def) const {
    auto it = entries.find(key);
    if (it == entries.end()) return def;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void Prefs::SetString(const std::string& key, std::string value) { entries[key] = std::move(value); }

bool Prefs::HasKey(const std::string& key) const { return entries.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) { entries.erase(key); }

void Prefs::DeleteAll() { entries.clear(); }

Status Prefs::Save() const {
    auto fail = [this](const std::string& what, int err) {
        return Error{"prefs: cannot save " + path + ": " + what + ": " + ErrnoText(err)};
    };

    // nlohmann's object is a std::map, so keys come out sorted and the file is stable.
    Json doc = Json::object();
    for (auto& [key, value] : entries) {
        if (auto* i = std::get_if<int>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(value);
    }
    std::string text;
    try {
        text = doc.dump(2) + "\n";
    } catch (const Json::exception& e) {
        // Only invalid UTF-8 in a key or value gets here.
        return Error{"prefs: cannot save " + path + ": " + e.what()};
    }

    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return Error{"prefs: cannot save " + path + ": creating " + folder.string() + ": " + ec.message()};
    }

    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("creating " + temp, errno);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail("writing " + temp, err);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return fail("renaming " + temp + " over it", err);
    }
    SyncFolder(folder);
    return Status::Success();
}

}  // namespace engine
