// Headless runs step exactly 1/60 s a frame and nothing depends on the clock, the
// address of an object or the order of a hash: the same moves on the same level
// must give the same end state in the same number of frames, every time. Replays,
// the solver's agreement with the engine and these tests all stand on that.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/Sim.h"
#include "support/TestWorld.h"

namespace app {
namespace {

// The packaged hint of each level, by level number.
std::vector<std::string> Hints() {
    std::vector<std::string> hints;
    std::ifstream in(testing_support::TestWorld::AssetsDir() + "/guide.txt");
    for (std::string line; std::getline(in, line);) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && slash + 1 < line.size()) hints.push_back(line.substr(slash + 1));
    }
    return hints;
}

TEST(Determinism, TheSameMovesGiveTheSameEndStateInTheSameFrames) {
    const std::vector<std::string> hints = Hints();
    ASSERT_EQ(hints.size(), 12u);
    struct Case {
        const char* what;
        int level;
        std::string moves;
    };
    // Falls, food, boxes, undo and retry, a win and a loss: what can carry state over.
    const Case cases[] = {
        {"level 5 won by its hint", 5, hints[5]},
        {"level 11 won by its hint", 11, hints[11]},
        {"level 9 with undo and retry on the way", 9, "right,up,undo,retry," + hints[9]},
        {"level 2 lost off its edge", 2, "left,left,left,left,left,left"},
        {"level 3 pushing and undoing", 3, "right,right,right,undo,right,left,up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimRequest req;
        req.packagedDir = testing_support::TestWorld::AssetsDir();
        req.level = c.level;
        req.prefs = {{"RetreatChance", "5"}, {"ReachedLevels", "11"}};
        std::string error;
        ASSERT_TRUE(SplitMoves(c.moves, req.moves, error)) << error;
        engine::Result<nlohmann::ordered_json> first = Simulate(req);
        engine::Result<nlohmann::ordered_json> second = Simulate(req);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first.Value().dump(), second.Value().dump());
    }
}

}  // namespace
}  // namespace app
