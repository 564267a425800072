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
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/ReadFile.h"
#include "engine/io/WriteFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Entries = std::map<std::string, std::variant<int, std::string>>;
namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::strerror(err); }

bool FitsInt(const Json& v) {
    // Large unsigned values would wrap through int64_t, so they are checked apart.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

struct Parsed {
    Entries entries;
    std::vector<std::string> dropped;  // keys whose values are neither a string nor a 32-bit integer
    std::string damage;                // set when nothing of the file can be used
};

Parsed ParseEntries(const std::string& text) {
    Parsed out;
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) out.damage = "not JSON";
    else if (!doc.is_object())
        out.damage = "not a JSON object";
    if (!out.damage.empty()) return out;
    // One odd value (an edit by hand, another version of the game) costs that key
    // alone: the player's other progress reads on.
    for (auto& item : doc.items()) {
        const Json& v = item.value();
        if (v.is_string()) out.entries[item.key()] = v.get<std::string>();
        else if (v.is_number_integer() && FitsInt(v))
            out.entries[item.key()] = static_cast<int>(v.get<std::int64_t>());
        else
            out.dropped.push_back(item.key());
    }
    return out;
}

std::string Quoted(const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "\"" : ", \"") + k + "\"";
    return list;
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

}  // namespace

Prefs::Prefs(std::string filePath) : path(std::move(filePath)) { Load(); }

void Prefs::KeepFileThisRun(const std::string& why) {
    keepFile = why;
    Log("prefs: " + path + " " + why + "; it is kept as it is and nothing is saved this run, starting with " +
        (entries.empty() ? "empty preferences" : "the keys that could be read"));
}

void Prefs::Load() {
    // A run killed between writing its temp file and the rename leaves the temp behind.
    RemoveStaleTemps(path);
    FileBytes read = ReadWholeFile(path);
    if (read.problem == ReadProblem::Missing) return;
    if (!read.Ok()) {
        // Whatever it holds may be the player's whole progress: a save now would replace it.
        KeepFileThisRun("cannot be read (" + read.why + ")");
        return;
    }
    Parsed parsed = ParseEntries(read.bytes);
    if (parsed.damage.empty() && parsed.dropped.empty()) {
        entries = std::move(parsed.entries);
        return;
    }
    std::string aside = AsideName(path);
    if (!parsed.damage.empty()) {
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            Log("prefs: " + path + " is damaged (" + parsed.damage + "); set aside as " + aside +
                ", starting with empty preferences");
        } else {
            int err = errno;
            KeepFileThisRun("is damaged (" + parsed.damage + ") and could not be set aside as " + aside + " (" +
                            ErrnoText(err) + ")");
        }
        return;
    }
    // Partly readable: the good keys carry on, and the file as it was goes aside for
    // the record. A copy, so the file stays in place until the save below replaces it.
    entries = std::move(parsed.entries);
    const std::string dropped = Quoted(parsed.dropped);
    const char* what = parsed.dropped.size() == 1 ? " is" : " are";
    if (Status copied = WriteNewFile(aside, read.bytes); copied) {
        Log("prefs: " + path + ": " + dropped + what +
            " neither a string nor a 32-bit integer and dropped; the file as it was is set aside as " + aside +
            ", the other keys are kept");
        // Written back at once without the dropped values: otherwise every later start
        // would find them again and set one more copy of the file aside.
        if (Status saved = Save(); !saved) Log("prefs: " + saved.ErrorMessage());
    } else {
        KeepFileThisRun("holds " + dropped + ", neither a string nor a 32-bit integer, and could not be set aside as " +
                        aside + " (" + copied.ErrorMessage() + ")");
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

Prefs::~Prefs() { Flush(); }

void Prefs::Flush() const {
    if (!queued) return;
    FlushBackgroundWrites();
    queued = false;
}

Status Prefs::Save() const {
    if (keepFile)
        return Error{"prefs: not saving " + path + ": it " + *keepFile +
                     " when the game started, and a save would replace what it holds"};

    // nlohmann's object is a std::map, so keys come out sorted and the file is stable.
    Json doc = Json::object();
    for (auto& [key, value] : entries) {
        if (auto* i = std::get_if<int>(&value)) doc[key] = *i;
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
    if (background) {
        ReplaceFileInBackground(path, std::move(text));
        queued = true;
        ++saves;
        return Status::Success();
    }
    if (Status s = ReplaceFile(path, text); !s) return Error{"prefs: cannot save " + path + ": " + s.ErrorMessage()};
    ++saves;
    return Status::Success();
}

}  // namespace engine
