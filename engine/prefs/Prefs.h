#pragma once
// The preference store: small int and string settings (progress, coins, skins,
// language) kept as one flat JSON object in the per-user data folder.
//
// Setters change memory only, so that a caller can make several changes and pay
// for one disk write; the caller decides when to Save. Saving replaces the file
// atomically, so a crash or a full disk leaves either the old or the new file,
// never a torn one. Nothing the player has saved is thrown away: a file that
// cannot be understood is set aside, a value of the wrong kind costs only its
// key, and a file that cannot be read at all is left alone for the whole run.
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Result.h"

namespace engine {

class Prefs {
public:
    /// Loads filePath now. A missing file reads as empty. A damaged one is renamed to
    /// `<file>.damaged` (or `.damaged2`, `.damaged3`, ... if taken) and reads as empty; one whose
    /// keys partly hold values that are neither strings nor 32-bit integers keeps the others,
    /// and a copy of it as it was is set aside the same way. A file that cannot be read (a folder,
    /// a device, above MaxFileBytes, an I/O or permission error), or a damaged one that cannot be
    /// set aside, stays where it is and Save refuses for the life of this store. Each of these
    /// logs one line.
    explicit Prefs(std::string filePath);
    /// Waits for this store's background saves to land.
    ~Prefs();

    /// From now on Save hands the bytes to the io layer's writer thread and returns at once
    /// (ReplaceFileInBackground): the frame never waits on the disk. What Save can check
    /// itself (a store that must not write, text that is not UTF-8, the folder) still fails
    /// at once; a failed write is logged. Reads answer from memory, so they see every change.
    void SetBackgroundSaves(bool on) { background = on; }
    bool BackgroundSaves() const { return background; }
    /// Waits until every background save of this store has landed or failed.
    void Flush() const;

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

    /// Writes all entries to a temp file of its own beside the file, syncs it and renames it over
    /// the file, creating the folder if missing. On failure the old file is untouched and no temp
    /// file is left; a store whose file could not be read at load never writes (see above).
    Status Save() const;

    /// The saves that succeeded so far, for tools and tests that watch how often a change writes.
    int SaveCount() const { return saves; }

    /// The file this store loads from and saves to, as given to the constructor.
    const std::string& FilePath() const { return path; }

private:
    using Value = std::variant<int, std::string>;

    void Load();
    void KeepFileThisRun(const std::string& why);

    std::string path;
    std::map<std::string, Value> entries;
    std::optional<std::string> keepFile;  // why the file is left alone this run
    mutable int saves = 0;                // counts writes, which change nothing a reader sees
    bool background = false;
    mutable bool queued = false;  // a background save may still be on its way
};

}  // namespace engine
