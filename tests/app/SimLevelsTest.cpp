// Every packaged level played through by its hint: each move is taken, the last
// one brings the head into the gate's cell, every segment follows it in, and only
// then is the level won.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Sim.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/snake/PlayerController.h"
#include "support/TestWorld.h"

namespace app {
namespace {

using engine::Vec3;

// The active gate among obj and its descendants.
const engine::SceneObject* FindGate(const engine::SceneObject& obj) {
    if (!obj.ActiveInHierarchy()) return nullptr;
    if (obj.Tag() == "WarmHole") return &obj;
    for (int i = 0; i < obj.ChildCount(); ++i)
        if (const engine::SceneObject* gate = FindGate(obj.Child(i))) return gate;
    return nullptr;
}

// The gate of the level the head belongs to: the one under its nearest ancestor that holds one.
std::optional<Vec3> GateOfLevel(const game::PlayerController& head) {
    for (const engine::SceneObject* up = head.Object().Parent(); up; up = up->Parent())
        if (const engine::SceneObject* gate = FindGate(*up)) return gate->GetTransform().Position();
    return std::nullopt;
}

// The routes are the hints the game plays back: the packaged records file, one line
// per level, "level<n>.guide/" and the steps.
std::vector<std::string> SplitMoves(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(SimLevels, EachLevelsHintEndsWithTheHeadInTheGate) {
    // The shipped set: whatever levels ship, each one's hint wins in the real game.
    std::ifstream in(testing_support::TestWorld::ShippedAssetsDir() + "/guide.txt");
    ASSERT_TRUE(in) << "no packaged guide.txt";
    int levels = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos || slash + 1 == line.size()) continue;  // a level without a hint
        const std::string level = line.substr(0, line.find('.'));
        SCOPED_TRACE(level);
        ++levels;
        SimRequest req;
        req.packagedDir = testing_support::TestWorld::ShippedAssetsDir();
        req.levelFile = req.packagedDir + "/levels/" + level + ".txt";
        req.moves = SplitMoves(line.substr(slash + 1));
        std::optional<Vec3> gate;
        req.onRest = [&](const game::PlayerController& h) {
            if (!gate) gate = GateOfLevel(h);
        };
        engine::LogCapture log;
        engine::Result<nlohmann::ordered_json> out = Simulate(req);
        ASSERT_TRUE(out) << out.ErrorMessage();
        const nlohmann::ordered_json& j = out.Value();
        EXPECT_EQ(j["status"], "won");
        EXPECT_EQ(j["moves"]["accepted"], req.moves.size());
        ASSERT_TRUE(gate) << "no gate in the level";
        EXPECT_NEAR(j["head"]["x"].get<float>(), gate->x, 1e-4f);
        EXPECT_NEAR(j["head"]["y"].get<float>(), gate->y, 1e-4f);
        // The sim stops in the frame of the win: every segment is in the gate by then.
        for (const auto& s : j["segments"]) {
            EXPECT_NEAR(s["x"].get<float>(), gate->x, 1e-4f) << s.dump();
            EXPECT_NEAR(s["y"].get<float>(), gate->y, 1e-4f) << s.dump();
        }
        // One step end per move, and one per segment pulled in: a win by the slow-segment
        // rule comes while a pull is still under way, before its step end.
        EXPECT_EQ(log.Count("AllComplete2"), static_cast<int>(req.moves.size() + j["segments"].size()));
    }
    EXPECT_EQ(levels, 12) << "every level has its hint";
}

}  // namespace
}  // namespace app
