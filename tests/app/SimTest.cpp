// The sim command end to end: the packaged play scene, its levels and a move list.
#include "app/Sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

using engine::Vec3;

// The tolerance is in cells, not units. For example, 1.2 gives 2 cells and passes, while 0.3 gives
// half a cell and fails; negative positions work the same way.
bool OnCell(float v) {
    float cells = v / 0.6f;
    return std::fabs(cells - std::round(cells)) < 1e-4f;
}

// Every piece on a cell centre, at rest scale, and each piece one cell from the one ahead.
void ExpectRestingChain(const game::PlayerController& head, const std::string& when) {
    // The head comes first and the bodies follow in their order, so the piece at i - 1 is the one
    // ahead of piece i.
    std::vector<Vec3> pieces{head.GetTransform().Position()};
    for (auto& b : head.bodies) {
        // Leaves only this function, not the calling test, but that is enough to keep a missing
        // segment from being dereferenced.
        ASSERT_TRUE(b) << when;
        pieces.push_back(b->GetTransform().Position());
        EXPECT_EQ(b->GetTransform().LocalScale().x, 1.0f) << when;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(OnCell(pieces[i].x) && OnCell(pieces[i].y))
            << when << ": piece " << i << " at " << pieces[i].ToString();
        if (i > 0) {
            // With both on cell centres, this distance means side by side: a diagonal gives about
            // 0.85 and two pieces in one cell give 0.
            EXPECT_NEAR(engine::Distance(pieces[i], pieces[i - 1]), 0.6f, 1e-4f) << when << ": piece " << i;
        }
    }
}

SimRequest Request(int level, std::vector<std::string> moves) {
    SimRequest r;
    r.packagedDir = testing_support::TestWorld::AssetsDir();
    r.level = level;
    r.moves = std::move(moves);
    return r;
}

TEST(Sim, EveryRestOfAMoveListKeepsTheSnakeOnTheGrid) {
    struct Case {
        int level;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {0, {"right", "up", "up", "up"}},
        {0, {"up", "right", "down", "left"}},
        {1, {"right", "down", "right", "up", "up"}},
        {2, {"up", "right", "right", "down", "down"}},
    };
    for (const Case& c : cases) {
        SimRequest req = Request(c.level, c.moves);
        int rests = 0;
        // The check runs inside the sim at each rest, so a snake that goes wrong midway is caught
        // even if later moves put it right.
        req.onRest = [&](const game::PlayerController& head) {
            ExpectRestingChain(head, "level " + std::to_string(c.level) + ", rest " + std::to_string(rests++));
        };
        engine::Result<nlohmann::ordered_json> out = Simulate(req);
        ASSERT_TRUE(out) << out.ErrorMessage();
        EXPECT_EQ(out.Value()["status"], "idle");
        // Counts the moves handed in, not those taken, so a refused step does not fail this test.
        EXPECT_EQ(out.Value()["moves"]["given"], c.moves.size());
        // Without this, a hook that was never called would let the test pass with no chain
        // checked.
        EXPECT_GE(rests, 2);
    }
}

// One step right and three up leave the head and its three segments in a single column, the last
// segment in the cell where the snake turned.
TEST(Sim, ReportsTheStateOfAStraightRunUpward) {
    engine::Result<nlohmann::ordered_json> out = Simulate(Request(0, {"right", "up", "up", "up"}));
    ASSERT_TRUE(out) << out.ErrorMessage();
    const auto& j = out.Value();
    EXPECT_EQ(j["moves"]["accepted"], 4);
    EXPECT_EQ(j["head"]["rot"], 90.0);
    ASSERT_EQ(j["segments"].size(), 3u);
    for (auto& s : j["segments"]) EXPECT_EQ(s["scaleX"], 1.0);
    EXPECT_EQ(j["falling"], false);
}

TEST(Sim, BadInputIsAnErrorNamingThePlace) {
    testing_support::TempDir dir;
    std::string path = dir / "broken.txt";
    // The stray x is the second character of the file's fourth line, counting the two header
    // lines, hence 4:2 below.
    testing_support::WriteBytes(path, "name: Broken\nmap:\n.>H.\n#x##\n");
    SimRequest req = Request(0, {});
    req.levelFile = path;
    engine::Result<nlohmann::ordered_json> out = Simulate(req);
    ASSERT_FALSE(out);
    // Searching backwards from position 0 can match only at the very start, so the message must
    // begin with the place.
    EXPECT_EQ(out.ErrorMessage().rfind(path + ":4:2: ", 0), 0u) << out.ErrorMessage();

    EXPECT_FALSE(Simulate(Request(99, {})));
    // An unknown word fails the whole run, unlike a known move that the game refuses, which merely
    // goes uncounted in "accepted".
    EXPECT_FALSE(Simulate(Request(0, {"sideways"})));
}

}  // namespace
}  // namespace app
