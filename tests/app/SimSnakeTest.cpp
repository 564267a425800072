// The snake in small levels of its own, played by the sim as a player would: a gate
// entered out of a bend, and the corner pieces of a level named "Warm4".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Sim.h"
#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

using testing_support::TempDir;

SimRequest LevelRequest(const TempDir& dir, const std::string& name, const std::string& text,
                        std::vector<std::string> moves) {
    SimRequest r;
    r.packagedDir = testing_support::TestWorld::AssetsDir();
    r.levelFile = dir / (name + ".txt");
    testing_support::WriteBytes(*r.levelFile, text);
    r.moves = std::move(moves);
    return r;
}

TEST(SimSnake, EnteringTheGateOutOfABendTakesAboutAsLongAsEnteringStraight) {
    // The same snake of three segments, two moves each: along the floor into the gate,
    // or along it and then up into a gate above. Out of the bend the tail's turning
    // flash costs a few frames (straight on, the crawls cost more); a win left to the
    // slow-segment rule would come about a second later.
    TempDir dir;
    struct Case {
        const char* what;
        const char* map;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"straight", ".......\n>>>H.O.\n#######\n", {"right", "right"}},
        {"out of a bend", "....O..\n>>>H...\n#######\n", {"right", "up"}},
    };
    int frames[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SimRequest req = LevelRequest(dir, "gate", std::string("name: Gate\nmap:\n") + c.map, c.moves);
        engine::Result<nlohmann::ordered_json> out = Simulate(req);
        ASSERT_TRUE(out) << c.what << ": " << out.ErrorMessage();
        const nlohmann::ordered_json& j = out.Value();
        ASSERT_EQ(j["status"], "won") << c.what;
        for (const auto& s : j["segments"]) {
            EXPECT_NEAR(s["x"].get<float>(), j["head"]["x"].get<float>(), 1e-4f) << c.what << ": " << s.dump();
            EXPECT_NEAR(s["y"].get<float>(), j["head"]["y"].get<float>(), 1e-4f) << c.what << ": " << s.dump();
        }
        frames[i] = j["frames"].get<int>();
    }
    EXPECT_LE(frames[1], frames[0] + 10) << "straight " << frames[0] << " frames, out of a bend " << frames[1];
}

TEST(SimSnake, CornerPiecesOfALevelNamedWarm4ShowOnlyRightRotateOrRotate0) {
    // The level builder holds the snake in a group of its own under the level, so the
    // rule must look past the segment's parent for the level's name.
    TempDir dir;
    struct Case {
        const char* levelName;
        const char* move;
        const char* state;
    };
    const Case cases[] = {
        {"Warm4", "up", "Rotate0"},
        {"Warm4", "down", "RightRotate"},
        {"Warm 4", "down", "RightRotate"},  // its object is named without the blank
        {"Warm5", "down", "Idle1"},         // any other level: by the segment's parity
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.levelName) + ", " + c.move;
        SimRequest req = LevelRequest(
            dir, "corner", std::string("name: ") + c.levelName + "\nmap:\n.......\n.>>>H..\n####.##\n", {c.move});
        std::vector<std::string> states;
        req.onRest = [&](const game::PlayerController& head) {
            states.clear();
            for (auto& b : head.bodies)
                if (b && b->cornerObject)
                    if (auto* anim = b->cornerObject->GetComponent<engine::Animator>())
                        states.push_back(anim->CurrentState());
        };
        engine::Result<nlohmann::ordered_json> out = Simulate(req);
        ASSERT_TRUE(out) << what << ": " << out.ErrorMessage();
        EXPECT_EQ(out.Value()["moves"]["accepted"], 1) << what;
        EXPECT_EQ(states, std::vector<std::string>{c.state}) << what;
    }
}

}  // namespace
}  // namespace app
