// Saves handed to the io layer's writer thread: the newest bytes of each file land,
// in full, and nothing is left half done once the writes are flushed; a store that
// saves this way answers reads from memory at once and still never loses a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/WriteFile.h"
#include "engine/prefs/Prefs.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

int FilesIn(const TempDir& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir.Path())) n += e.is_regular_file();
    return n;
}

TEST(BackgroundWrites, TheNewestBytesOfEachFileLandWhole) {
    TempDir dir;
    const long before = BackgroundWritesDone();
    // Two files written in turns, faster than a disk syncs: queued writes of a file give
    // way to newer ones, and whatever lands last is the newest, whole.
    const int rounds = 200;
    for (int i = 0; i < rounds; ++i) {
        ReplaceFileInBackground(dir / "a.json", std::string(1000 + i, 'a') + std::to_string(i));
        ReplaceFileInBackground(dir / "b.json", "b" + std::to_string(i));
    }
    FlushBackgroundWrites();
    EXPECT_EQ(ReadBytes(dir / "a.json"), std::string(1000 + rounds - 1, 'a') + std::to_string(rounds - 1));
    EXPECT_EQ(ReadBytes(dir / "b.json"), "b" + std::to_string(rounds - 1));
    EXPECT_EQ(FilesIn(dir), 2) << "no temp file is left";
    const long written = BackgroundWritesDone() - before;
    EXPECT_GE(written, 2);
    EXPECT_LE(written, 2 * rounds);
}

TEST(BackgroundWrites, AStoreAnswersAtOnceAndTheFileFollows) {
    TempDir dir;
    {
        Prefs prefs(dir / "prefs.json");
        prefs.SetBackgroundSaves(true);
        for (int i = 1; i <= 50; ++i) {
            prefs.SetInt("Diamond", i);
            ASSERT_TRUE(prefs.Save().Ok());
            ASSERT_EQ(prefs.GetInt("Diamond"), i) << "reads come from memory";
        }
        EXPECT_EQ(prefs.SaveCount(), 50);
        prefs.Flush();
        EXPECT_EQ(Prefs(dir / "prefs.json").GetInt("Diamond"), 50);
        prefs.SetInt("Diamond", 51);
        ASSERT_TRUE(prefs.Save().Ok());
    }  // the store waits for its last save as it goes
    EXPECT_EQ(Prefs(dir / "prefs.json").GetInt("Diamond"), 51);
}

TEST(BackgroundWrites, FailuresStillShow) {
    TempDir dir;
    LogCapture log;
    // What the store checks itself fails at once, as a save on the frame would.
    WriteBytes(dir / "blocked", "x");
    Prefs blocked(dir / "blocked/prefs.json");
    blocked.SetBackgroundSaves(true);
    blocked.SetInt("coins", 1);
    EXPECT_FALSE(blocked.Save().Ok());
    // What only the write finds out (a folder put where the file goes after the store
    // loaded) is logged, and leaves no temp file beside it.
    Prefs folder(dir / "prefs.json");
    folder.SetBackgroundSaves(true);
    WriteBytes(dir / "prefs.json/keep", "x");
    folder.SetInt("coins", 1);
    EXPECT_TRUE(folder.Save().Ok());
    folder.Flush();
    bool logged = false;
    for (const std::string& line : log.Lines())
        logged = logged || (line.find("background write failed") != std::string::npos &&
                            line.find(dir / "prefs.json") != std::string::npos);
    EXPECT_TRUE(logged);
    EXPECT_EQ(FilesIn(dir), 1) << "only the file that blocks the other store's folder";
}

}  // namespace
}  // namespace engine
