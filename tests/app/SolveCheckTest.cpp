// coilgate solve and check as an author runs them: level files in, figures, warnings
// and the exit status out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Solve.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

struct Ran {
    int code = 0;
    std::string out, err;
};

Ran RunCommand(int (*command)(const Options&, const char*), Options o) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Ran r;
    r.code = command(o, "coilgate");
    std::fflush(stdout);
    std::fflush(stderr);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// check reads its hints from the packaged folder (COILGATE_ASSETS names it): here the test assets,
// so the rows below are those of the fixture levels and their hints.
class PackagedFolder {
public:
    explicit PackagedFolder(const std::string& dir) {
        if (const char* old = std::getenv("COILGATE_ASSETS")) saved = old;
        setenv("COILGATE_ASSETS", dir.c_str(), 1);
    }
    ~PackagedFolder() {
        if (saved) setenv("COILGATE_ASSETS", saved->c_str(), 1);
        else
            unsetenv("COILGATE_ASSETS");
    }

private:
    std::optional<std::string> saved;
};

Options With(const std::string& command, std::vector<std::string> files) {
    Options o;
    o.command = command;
    o.positional = std::move(files);
    return o;
}

TEST(SolveCommand, PrintsTheShortestWinAsJsonAndNamesABrokenFile) {
    testing_support::TempDir dir;
    testing_support::WriteBytes(dir / "ok.txt", "name: Ok\nmap:\n....O.\n>>H...\n######\n");
    testing_support::WriteBytes(dir / "bad.txt", "name: Bad\nmap:\n>>H.x\n");
    Options o = With("solve", {dir / "ok.txt"});
    o.switches.insert("json");
    Ran ok = RunCommand(RunSolve, o);
    ASSERT_EQ(ok.code, 0) << ok.err;
    nlohmann::json j = nlohmann::json::parse(ok.out);
    EXPECT_EQ(j["length"], 3);
    EXPECT_EQ(j["moves"].size(), 3u);
    EXPECT_EQ(j["solutions"], 3);

    Ran bad = RunCommand(RunSolve, With("solve", {dir / "bad.txt"}));
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("bad.txt:3:5"), std::string::npos) << bad.err;

    Options forbid = With("solve", {dir / "ok.txt"});
    forbid.values["forbid"] = "eat,jump";
    Ran unknown = RunCommand(RunSolve, forbid);
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown mechanic \"jump\""), std::string::npos) << unknown.err;
}

TEST(CheckCommand, FailsOnBrokenOrUnsolvableLevelsAndWarnsAboutHiddenPiecesAndTallStacks) {
    testing_support::TempDir dir;
    testing_support::WriteBytes(dir / "ok.txt", "name: Ok\nmap:\n....O.\n>>H...\n######\n");
    testing_support::WriteBytes(dir / "shut.txt", "name: Shut\nmap:\n.....###\n.....#O#\n>>H..###\n########\n");
    testing_support::WriteBytes(dir / "bad.txt", "name: Bad\nmap:\n>>>\n");
    // A full-size map: its top left cell lies under the level label, its right end under the pad.
    std::string wide = "name: Wide\nmap:\n#............................\n";
    for (int r = 1; r < 13; ++r) wide += ".............................\n";
    wide += ">>H.........................O\n.............................\n#############################\n";
    testing_support::WriteBytes(dir / "wide.txt", wide);

    Ran ok = RunCommand(RunCheck, With("check", {dir / "ok.txt"}));
    EXPECT_EQ(ok.code, 0) << ok.out << ok.err;
    EXPECT_EQ(ok.out.find("warning"), std::string::npos) << ok.out;

    testing_support::WriteBytes(dir / "stack.txt", "name: Stack\nmap:\n#$#....\n#$#....\n#$#....\n#$#>>HO\n#######\n");
    Ran stacked = RunCommand(RunCheck, With("check", {dir / "stack.txt"}));
    EXPECT_EQ(stacked.code, 0) << stacked.out << stacked.err;
    EXPECT_EQ(stacked.out.find("warning"), std::string::npos) << "four boxes stack cell by cell\n" << stacked.out;

    Ran covered = RunCommand(RunCheck, With("check", {dir / "wide.txt"}));
    EXPECT_EQ(covered.code, 0) << covered.out << covered.err;
    EXPECT_NE(covered.out.find("a level piece under LevelText"), std::string::npos) << covered.out;
    EXPECT_NE(covered.out.find("the snake under"), std::string::npos) << covered.out;

    // The same width with the floor up to the left edge: the head, held by the body, can
    // stand out past it, more than half out of sight.
    std::string edge = "name: Edge\nmap:\n";
    for (int r = 0; r < 14; ++r) edge += ".............................\n";
    edge += "H<<.........................O\n#############################\n";
    testing_support::WriteBytes(dir / "edge.txt", edge);
    Ran off = RunCommand(RunCheck, With("check", {dir / "edge.txt"}));
    EXPECT_EQ(off.code, 0) << off.out << off.err;
    EXPECT_NE(off.out.find("the snake off the screen (cell -1,14)"), std::string::npos) << off.out;

    Ran failing = RunCommand(RunCheck, With("check", {dir / "ok.txt", dir / "shut.txt", dir / "bad.txt"}));
    EXPECT_EQ(failing.code, 1);
    EXPECT_NE(failing.out.find("UNSOLVABLE"), std::string::npos) << failing.out;
    EXPECT_NE(failing.out.find("BROKEN"), std::string::npos) << failing.out;
}

TEST(CheckCommand, PlaysThePackagedHintsAndNamesOneLongerThanTheShortestWin) {
    // coilgate check with no file checks all twelve; two keep the test quick.
    const std::string assets = testing_support::TestWorld::AssetsDir();
    PackagedFolder packaged(assets);
    const std::string levels = assets + "/levels/";
    Options o = With("check", {levels + "level0.txt", levels + "level9.txt"});
    o.values["tries"] = "50";
    Ran all = RunCommand(RunCheck, o);
    EXPECT_EQ(all.code, 0) << all.out << all.err;
    // The first level's row: its name, 6 moves, 1 shortest solution.
    std::istringstream row(all.out.substr(all.out.find("level0.txt")));
    std::string name, moves, shortest;
    row >> name >> moves >> shortest;
    EXPECT_EQ(moves + " " + shortest, "6 1") << all.out;
    EXPECT_EQ(all.out.find("longer"), std::string::npos) << "the packaged hints are shortest wins\n" << all.out;

    // A level by the first level's name whose gate is nearer: its hint (six steps) wins, but
    // three would do.
    testing_support::TempDir dir;
    testing_support::WriteBytes(dir / "level0.txt", "name: Level 0\nmap:\n...........\n.>>>H..O...\n###########\n");
    Options near = With("check", {dir / "level0.txt"});
    near.values["tries"] = "10";
    Ran longer = RunCommand(RunCheck, near);
    EXPECT_EQ(longer.code, 0) << longer.out << longer.err;
    EXPECT_NE(longer.out.find("longer (6)"), std::string::npos) << longer.out;
}

}  // namespace
}  // namespace app
