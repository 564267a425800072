#pragma once
// The preference store: small int and string settings (progress, coins, skins,
// language) kept as one flat JSON object in the per-user data folder.
//
// Setters change memory only, so that a caller can make several changes and pay
// for one disk write; the caller decides when to Save. Saving replaces the file
// atomically, so a crash or a full disk leaves either the old or the new file,
// never a torn one. A file that cannot be understood is set aside, not thrown
// away: whatever was saved can still be recovered by hand.
#include <map>
#include <string>
#include <variant>

#include "engine/core/Result.h"

namespace engine {

class Prefs {
public:
    /// Loads filePath now. A missing file reads as empty; a damaged one is renamed to
    /// `<file>.damaged` (or `.damaged2`, `.damaged3`, ... if taken), reads as empty and logs one line.
    explicit Prefs(std::string filePath);

    /// The int stored at key, or def when the key is absent or holds a string.
    int GetInt(const std::string& key, int def = 0) const;
    /// Stores value at key in memory (replacing a string there); Save writes it.
    void SetInt(const std::string& key, int value);

    /// The string stored at key, or def when the key is absent or holds an int.
    std::string GetString(const std::string& key, std::string def = "") const;
    /// Stores value (UTF-8) at key in memory (replacing an int there); Save writes it.
    void SetString(const std::string& key, std::string value);

    /// True when key holds a value of either kind.
    bool HasKey(const std::string& key) const;
    /// Removes key from memory; absent keys are ignored.
    void DeleteKey(const std::string& key);
    /// Removes every key from memory; Save then writes an empty object.
    void DeleteAll();

    /// Writes all entries to `<file>.tmp`, syncs it and renames it over the file, creating
    /// the folder if missing. On failure the old file is untouched and no temp file is left.
    Status Save() const;

    /// The file this store loads from and saves to, as given to the constructor.
    const std::string& FilePath() const { return path; }

private:
    using Value = std::variant<int, std::string>;

    void Load();

    std::string path;
    std::map<std::string, Value> entries;
};

}  // namespace engine
