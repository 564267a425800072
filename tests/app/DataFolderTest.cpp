// The data folder a run uses: a second run on a folder in use is turned away before it
// touches anything there, and scratch folders are made only for runs that use one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Play.h"
#include "app/Shot.h"
#include "app/Sim.h"
#include "engine/io/FolderLock.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestWorld;

// Sets an environment variable for one scope.
class EnvOverride {
public:
    // The old value is copied before setenv, because the pointer from getenv may not stay valid
    // after it. Only the pointer to name is kept, so name must outlive the object; the string
    // literals used here do.
    EnvOverride(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    ~EnvOverride() {
        if (saved) setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

int ScratchFoldersIn(const std::string& dir) {
    int n = 0;
    // rfind with position 0 matches only at the start of the name, so this is a prefix test, and
    // each match adds 1. Subfolders are not searched.
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("coilgate-run-", 0) == 0;
    return n;
}

SimRequest Sim(std::optional<std::string> dataDir) {
    SimRequest r;
    r.packagedDir = TestWorld::AssetsDir();
    r.dataDir = std::move(dataDir);
    r.host = "none";
    r.moves = {"right"};
    return r;
}

TEST(DataFolder, ASecondRunOnAFolderInUseIsTurnedAwayAndScratchRunsAreNot) {
    TempDir data;
    // Held until the test ends, so both the play run and the first simulation below meet a taken
    // lock.
    auto held = engine::FolderLock::Take(data.Path());  // the game already running there
    ASSERT_TRUE(held);
    const std::string log = data / "coilgate.log";
    testing_support::WriteBytes(log, "the running game's log\n");

    {
        // A video driver named by hand passes the display check; the lock comes before any window.
        EnvOverride driver("SDL_VIDEODRIVER", "dummy");
        EnvOverride assets("COILGATE_ASSETS", TestWorld::AssetsDir());
        std::vector<std::string> args = {"coilgate", "play", "--data-dir", data.Path(), "--frames", "1"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not be changed or destroyed while
        // argv is in use.
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        const int code = RunPlay(
            ParseOptions(static_cast<int>(argv.size()), argv.data(), kPlayValueFlags, kPlaySwitchFlags), "coilgate");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_NE(said.find("the game is already running in the data folder " + data.Path()), std::string::npos)
            << said;
        // Equal bytes show that the refused run neither emptied the log nor added a line to it.
        EXPECT_EQ(testing_support::ReadBytes(log), "the running game's log\n");
    }

    engine::Result<nlohmann::ordered_json> same = Simulate(Sim(data.Path()));
    ASSERT_FALSE(same);
    EXPECT_NE(same.ErrorMessage().find("already running"), std::string::npos) << same.ErrorMessage();

    // With no data folder named, the run does not compete for the held lock and must succeed.
    EXPECT_TRUE(Simulate(Sim(std::nullopt))) << "sim with a scratch folder";
    TempDir out;
    ShotRequest shot;
    shot.packagedDir = TestWorld::AssetsDir();
    shot.out = out / "shot.png";
    shot.host = "none";
    EXPECT_TRUE(TakeShot(shot)) << "shot with a scratch folder";
}

TEST(DataFolder, AScratchFolderIsMadeOnlyForARunWithoutOneAndGoesWithIt) {
    TempDir data, tmp;
    // Scratch folders now land in tmp, where nothing else can disturb the count. Declared after
    // tmp, so the variable is restored before that folder goes.
    EnvOverride tmpdir("TMPDIR", tmp.Path());
    struct Case {
        std::optional<std::string> dataDir;
        int during;
    };
    const Case cases[] = {{data.Path(), 0}, {std::nullopt, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataDir ? "with a data folder" : "without");
        SimRequest r = Sim(c.dataDir);
        // No case expects -1, so a run that never calls onRest fails the check instead of passing
        // with a count of 0.
        int seen = -1;
        // Counts from inside the run, while its scratch folder must still exist; the count after
        // Simulate returns shows that it was removed.
        r.onRest = [&](const game::PlayerController&) { seen = ScratchFoldersIn(tmp.Path()); };
        ASSERT_TRUE(Simulate(r));
        EXPECT_EQ(seen, c.during) << "while the run lasts";
        EXPECT_EQ(ScratchFoldersIn(tmp.Path()), 0) << "after it";
    }
}

}  // namespace
}  // namespace app
