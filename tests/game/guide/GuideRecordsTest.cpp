// The records file: the table read from the packaged copy when the play scene
// starts, and written whole into the writable folder when a recording ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/LevelManager.h"
#include "game/guide/GuideManager.h"
#include "game/guide/IOManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace game {
namespace {

struct Records {
    testing_support::TestWorld tw;
    testing_support::TempDir packaged;
    IOManager* io = nullptr;
    GuideManager* guide = nullptr;

    explicit Records(const std::string* file) {
        tw.platform.folders = engine::Folders(tw.dataDir.Path(), packaged.Path());
        if (file) testing_support::WriteBytes(packaged / "guide.txt", *file);
        io = &tw.Add<IOManager>(tw.Create("IOManager"));
        guide = &tw.Add<GuideManager>(tw.Create("GuideManager"));
        tw.Frames(1);
    }
};

TEST(GuideRecords, LinesAreMatchedToLevelsByTheirFirstNumber) {
    const std::string file =
        "level0.guide/right,right,up,left\n"
        "level3.guide/up,up\n"
        "3/left\n"  // the first number and what follows the first "/" are all that count
        "level7.guide/\n"
        "no digits at all\n"
        "level99.guide/up\n"  // no such level
        "level0000099.guide/up\n"
        "level00008.guide/up,down\n"  // leading zeros change no number
        "level5.guide/down\n";
    Records r(&file);
    ASSERT_EQ(r.guide->Records.size(), 13u);
    const std::vector<std::string> want = {
        "right,right,up,left", "", "", "left", "", "down", "", "", "up,down", "", "", "", ""};
    EXPECT_EQ(r.guide->Records, want);
    EXPECT_TRUE(r.tw.log.Contains("读取成功"));
}

TEST(GuideRecords, WindowsLineEndsAndOddWordsNeitherChangeNorHideAStep) {
    // Saved by an editor with Windows line ends: each record's last word would read
    // "up\r", which plays as right.
    const std::string file =
        "level0.guide/right,up\r\n"
        "level1.guide/right,Down\r\n"
        "level2.guide/right, down\r\n"
        "level3.guide/up,\r\n"
        "level4.guide/\r\n"
        "level6.guide/down,up\r\r\n"  // converted twice
        "level5.guide/left,down";
    Records r(&file);
    EXPECT_EQ(r.guide->Records[0], "right,up");
    EXPECT_EQ(r.guide->Records[1], "right,Down");
    EXPECT_EQ(r.guide->Records[4], "");
    EXPECT_EQ(r.guide->Records[5], "left,down");
    EXPECT_EQ(r.guide->Records[6], "down,up");
    // Each record with a word outside the four is named once, with the word.
    EXPECT_EQ(r.tw.log.Count("guide record of level 1 has the step word \"Down\", which is none of up, down, left, "
                             "right; it plays as right"),
              1);
    EXPECT_TRUE(r.tw.log.Contains("guide record of level 2 has the step word \" down\""));
    EXPECT_TRUE(r.tw.log.Contains("guide record of level 3 has the step word \"\""));
    for (const char* quiet : {"level 0 ", "level 4 ", "level 5 ", "level 6 "})
        EXPECT_FALSE(r.tw.log.Contains(std::string("guide record of ") + quiet)) << quiet;
}

TEST(GuideRecords, AMissingFileLeavesEveryLevelWithoutAHint) {
    Records r(nullptr);
    EXPECT_EQ(r.guide->Records, std::vector<std::string>(13));
    r.guide->StartGuide();
    EXPECT_TRUE(r.tw.log.Contains("未录制引导"));
    EXPECT_TRUE(r.tw.log.Contains("引导完成"));
    EXPECT_FALSE(r.guide->Guiding());
}

TEST(GuideRecords, ARecordingReplacesTheWholeWrittenFile) {
    const std::string file = "level1.guide/up\nlevel2.guide/down,left\n";
    Records r(&file);
    testing_support::WriteBytes(r.tw.dataDir / "guide.txt", "old line one\nold line two\nold three\n");
    r.guide->Recording = true;
    for (const char* w : {"right", "right", "up", "left"}) r.guide->RecordStep(GuideManager::StringToDirection(w));
    r.guide->EndRecording();  // no level manager: the first level
    EXPECT_FALSE(r.guide->Recording);
    std::string want;
    for (int i = 0; i <= 12; ++i) {
        const char* entry = i == 0 ? "right,right,up,left" : i == 1 ? "up" : i == 2 ? "down,left" : "";
        want += "level" + std::to_string(i) + ".guide/" + entry + "\n";
    }
    EXPECT_EQ(testing_support::ReadBytes(r.tw.dataDir / "guide.txt"), want);
    EXPECT_TRUE(r.tw.log.Contains("录制完成"));

    // Read back, the file gives the same table.
    testing_support::WriteBytes(r.packaged / "guide.txt", want);
    r.guide->ReadAllRecord();
    EXPECT_EQ(r.guide->Records[0], "right,right,up,left");
    EXPECT_EQ(r.guide->Records[3], "");
}

TEST(GuideRecords, AFailedWriteIsNoFinishedRecording) {
    Records r(nullptr);
    r.tw.platform.folders = engine::Folders(r.tw.dataDir / "missing/folder", r.packaged.Path());
    r.guide->Recording = true;
    r.guide->RecordStep(GuideManager::StringToDirection("up"));
    r.guide->EndRecording();
    EXPECT_FALSE(r.tw.log.Contains("录制完成"));
    EXPECT_TRUE(r.tw.log.Contains("GuideManager: recording not written: cannot write"));
}

}  // namespace
}  // namespace game
