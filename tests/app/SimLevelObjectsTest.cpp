// Boxes and food of a level from text, played end to end by the sim: the packaged
// templates must make a box that settles, is pushed one cell and refuses a push into a
// wall, and food that the head eats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Sim.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

struct Spot {
    float x, y;
};

void ExpectSpots(const nlohmann::ordered_json& got, const std::vector<Spot>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what << ": " << got.dump();
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i]["x"].get<double>(), want[i].x, 1e-4) << what << ": " << got.dump();
        EXPECT_NEAR(got[i]["y"].get<double>(), want[i].y, 1e-4) << what << ": " << got.dump();
    }
}

TEST(SimLevelObjects, BoxesArePushedSettleAndStopAtWallsAndFoodIsEaten) {
    struct Case {
        const char* what;
        const char* map;  // 7 x 3 or 6 x 3: columns at (c - 3) x 0.6, rows at (1 - r) x 0.6
        std::vector<std::string> moves;
        int accepted;
        std::vector<Spot> boxes;
        std::vector<Spot> food;
        std::size_t segments;
    };
    const Case cases[] = {
        {"the box goes one cell ahead of the head, then the head turns into the food",
         "....*..\n.>>H$..\n#######\n",
         {"right", "up"},
         2,
         {{1.2f, 0}},
         {},
         3},
        {"a wall beyond the box refuses the step", "......\n.>>H$#\n######\n", {"right"}, 0, {{0.6f, 0}}, {}, 2},
        {"a box in the air settles onto its floor", "......$\n.>>H...\n#######\n", {"right"}, 1, {{1.8f, 0}}, {}, 2},
        {"food ahead, eaten in a straight step", ".......\n.>>H*..\n#######\n", {"right"}, 1, {}, {}, 3},
        {"food beside the path stays", "....*..\n.>>H...\n#######\n", {"right", "right"}, 2, {}, {{0.6f, 0.6f}}, 2},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        std::string path = dir / "objects.txt";
        testing_support::WriteBytes(path, std::string("name: Objects\nmap:\n") + c.map);
        SimRequest req;
        req.packagedDir = testing_support::TestWorld::AssetsDir();
        req.levelFile = path;
        req.moves = c.moves;
        engine::Result<nlohmann::ordered_json> out = Simulate(req);
        ASSERT_TRUE(out) << c.what << ": " << out.ErrorMessage();
        const auto& j = out.Value();
        EXPECT_EQ(j["status"], "idle") << c.what;
        EXPECT_EQ(j["moves"]["accepted"], c.accepted) << c.what;
        ExpectSpots(j["boxes"], c.boxes, c.what);
        ExpectSpots(j["food"], c.food, c.what);
        EXPECT_EQ(j["segments"].size(), c.segments) << c.what;
    }
}

TEST(SimLevelObjects, StackedBoxesKeepTheirCellsAtTheStartAndAfterAnUndo) {
    // 9 columns: column 6 at x = 1.2. Each run must leave the boxes where they stand,
    // top first: settled during the first step, and given back as they were by the
    // undo of the second, which never touches them.
    const std::vector<std::vector<std::string>> startAndUndo = {{"right", "right"}, {"right", "right", "undo"}};
    struct Case {
        const char* what;
        const char* map;
        std::vector<std::vector<std::string>> runs;
        std::vector<Spot> boxes;
    };
    const Case cases[] = {
        // On the ground, with the snake: row r of n at y = (n / 2 - r) x 0.6.
        {"one on the ground", ".........\n.>>H..$..\n#########\n", startAndUndo, {{1.2f, 0}}},
        {"two on the ground", "......$..\n.>>H..$..\n#########\n", startAndUndo, {{1.2f, 0.6f}, {1.2f, 0}}},
        {"three on the ground",
         "......$..\n......$..\n.>>H..$..\n#########\n",
         startAndUndo,
         {{1.2f, 1.2f}, {1.2f, 0.6f}, {1.2f, 0}}},
        // In the air, 5 rows with the ground at y = -1.2: the stack lands whole.
        {"one falling", "......$..\n.........\n.........\n.>>H.....\n#########\n", startAndUndo, {{1.2f, -0.6f}}},
        {"two falling",
         "......$..\n......$..\n.........\n.>>H.....\n#########\n",
         startAndUndo,
         {{1.2f, 0}, {1.2f, -0.6f}}},
        {"three falling",
         "......$..\n......$..\n......$..\n.>>H.....\n#########\n",
         startAndUndo,
         {{1.2f, 0.6f}, {1.2f, 0}, {1.2f, -0.6f}}},
        // Pushed off the ledge, the box stands in the air; taking back a later step
        // that never touched it leaves it there.
        {"pushed into the air",
         ".........\n.>>H$....\n#####....\n",
         {{"right", "up"}, {"right", "up", "undo"}},
         {{0.6f, 0}}},
    };
    for (const Case& c : cases) {
        for (const auto& moves : c.runs) {
            const std::string what = std::string(c.what) + " after " + std::to_string(moves.size()) + " moves";
            testing_support::TempDir dir;
            std::string path = dir / "stack.txt";
            testing_support::WriteBytes(path, std::string("name: Stack\nmap:\n") + c.map);
            SimRequest req;
            req.packagedDir = testing_support::TestWorld::AssetsDir();
            req.levelFile = path;
            req.moves = moves;
            req.prefs = {{"RetreatChance", "5"}};
            engine::Result<nlohmann::ordered_json> out = Simulate(req);
            ASSERT_TRUE(out) << what << ": " << out.ErrorMessage();
            EXPECT_EQ(out.Value()["moves"]["accepted"], moves.size()) << what;
            ExpectSpots(out.Value()["boxes"], c.boxes, what);
        }
    }
}

}  // namespace
}  // namespace app
