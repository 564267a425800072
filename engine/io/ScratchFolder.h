#pragma once
// A fresh data folder for one headless run (sim, shot), so that it never reads or writes
// the player's preferences. It lives in the system's temporary folder, holds its own
// lock while the run lasts and is removed with the object. A run that is killed leaves
// its folder behind; the next scratch folder made clears away those whose run is gone.
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/io/FolderLock.h"

namespace engine {

class ScratchFolder {
public:
    /// Scratch folders are named this, then six random characters.
    static constexpr const char* prefix = "coilgate-run-";
    /// A folder younger than this may belong to a run that has not taken its lock yet.
    static constexpr int settleSeconds = 60;

    /// Clears leftovers from tempDir (CleanLeftovers), then makes and locks a new folder there;
    /// tempDir "" is the system's temporary folder ($TMPDIR, else /tmp). Error naming the folder.
    static Result<std::unique_ptr<ScratchFolder>> Make(const std::string& tempDir = "");

    /// Removes the scratch folders in tempDir that this user's runs left behind: older than
    /// settleSeconds and with no run holding their lock. Returns how many were removed.
    static int CleanLeftovers(const std::string& tempDir);

    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path; }

private:
    ScratchFolder() = default;
    std::string path;
    std::unique_ptr<FolderLock> lock;
};

}  // namespace engine
