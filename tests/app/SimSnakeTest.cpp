// The snake in small levels of its own, played by the sim as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Sim.h"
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
    // or along it and then up into a gate above. Out of the bend the pull also waits
    // for the tail's turning flash; the slow-segment rule would add a second.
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
        SimRequest req = LevelRequest(dir, c.what[0] == 's' ? "straight" : "bend",
                                      std::string("name: Gate\nmap:\n") + c.map, c.moves);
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

}  // namespace
}  // namespace app
