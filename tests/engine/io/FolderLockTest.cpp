// The data folder's lock: one holder at a time, named to the one turned away, and
// free again once the holder lets go. Scratch folders left by ended runs are cleared.
#include "engine/io/FolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/ScratchFolder.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(FolderLock, OneHolderAtATimeAndTheOneTurnedAwayLearnsWho) {
    TempDir dir;
    EXPECT_FALSE(FolderLock::Held(dir.Path()));
    {
        Result<std::unique_ptr<FolderLock>> first = FolderLock::Take(dir.Path());
        ASSERT_TRUE(first) << first.ErrorMessage();
        EXPECT_TRUE(first.Value()->Holds());
        EXPECT_TRUE(FolderLock::Held(dir.Path()));

        Result<std::unique_ptr<FolderLock>> second = FolderLock::Take(dir.Path());
        ASSERT_FALSE(second);
        EXPECT_EQ(second.ErrorMessage(), "the game is already running in the data folder " + dir.Path() + " (process " +
                                             std::to_string(getpid()) + ")");
    }
    EXPECT_FALSE(FolderLock::Held(dir.Path())) << "let go with its holder";
    EXPECT_TRUE(FolderLock::Take(dir.Path()));
}

TEST(ScratchFolder, LeftoversOfEndedRunsAreClearedAndNothingElse) {
    TempDir tmp;
    struct Case {
        const char* name;
        bool lockFile, held, old;
        bool removed;
    };
    const Case cases[] = {
        {"coilgate-run-ended1", true, false, true, true},     // its run is gone
        {"coilgate-run-nolock", false, false, true, true},    // killed before it locked, long ago
        {"coilgate-run-alive1", true, true, true, false},     // its run still holds it
        {"coilgate-run-young1", false, false, false, false},  // may be about to lock
        {"coilgate-test-other", true, false, true, false},    // not a scratch folder
    };
    std::vector<std::unique_ptr<FolderLock>> holders;
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const Case& c : cases) {
        const std::string path = tmp / c.name;
        fs::create_directory(path);
        testing_support::WriteBytes(path + "/prefs.json", "{}");
        if (c.lockFile) {
            Result<std::unique_ptr<FolderLock>> lock = FolderLock::Take(path);
            ASSERT_TRUE(lock);
            if (c.held) holders.push_back(std::move(lock.Value()));
        }
        if (c.old) fs::last_write_time(path, longAgo);
    }
    EXPECT_EQ(ScratchFolder::CleanLeftovers(tmp.Path()), 2);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(tmp / c.name), !c.removed) << c.name;

    // A new scratch folder clears them too, and goes with its owner.
    fs::create_directory(tmp / "coilgate-run-ended2");
    fs::last_write_time(tmp / "coilgate-run-ended2", longAgo);
    std::string made;
    {
        Result<std::unique_ptr<ScratchFolder>> scratch = ScratchFolder::Make(tmp.Path());
        ASSERT_TRUE(scratch) << scratch.ErrorMessage();
        made = scratch.Value()->Path();
        EXPECT_EQ(made.rfind(tmp / "coilgate-run-", 0), 0u) << made;
        EXPECT_TRUE(FolderLock::Held(made));
        EXPECT_FALSE(fs::exists(tmp / "coilgate-run-ended2"));
    }
    EXPECT_FALSE(fs::exists(made));
}

}  // namespace
}  // namespace engine
