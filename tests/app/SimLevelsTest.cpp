// Every packaged level played through by a known route: each move is taken, the
// last one brings the head into the gate's cell and the level is won.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Sim.h"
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

struct Route {
    const char* file;
    const char* moves;
};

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

TEST(SimLevels, EachLevelsRouteEndsWithTheHeadInTheGate) {
    const Route routes[] = {
        {"level0.txt", "right,right,right,right,right,right"},
        {"level1.txt", "right,right,up,right,right,up,right,right"},
        {"level2.txt", "right,right,right,down,right,right"},
        {"level3.txt", "right,up,left,up,up,right,right"},
        // Across three open cells while the tail still holds on.
        {"level4.txt", "right,right,right,right,right,right,right,right"},
        // Up two steps, over a one-cell pit, down into the gate.
        {"level5.txt", "right,right,right,up,up,right,up,right,right,right,right,right,right,right,right,down"},
        // Up to the food on the post, then long enough for the pit.
        {"level6.txt", "up,right,right,right,right,right,right,right,right,right,right"},
        // The box shoved under the lip is the missing step.
        {"level7.txt", "right,right,right,up,right,up,up,right,right,right,right,right"},
        // Over the pit, off the far end and back under the overhang.
        {"level8.txt", "right,right,right,right,right,right,right,right,right,right,right,right,down,down,left,left,"
                       "left,left,left"},
        // Both pieces of food before the tall wall: the post first, then back for the one by the pit.
        {"level9.txt", "right,right,up,up,right,up,left,left,left,left,left,left,left,up,right,right,right,right,up,"
                       "up,right,right,right,up,up,right,right,right,right,right,right"},
        // The box as a step up to the food, which makes the snake long enough to cross.
        {"level10.txt", "right,right,right,right,up,right,up,up,right,right,right,right,right,right,right,right"},
        // Food behind, box ahead, food on the ledge, the wide pit and the notch.
        {"level11.txt", "up,left,left,left,left,left,up,right,right,right,right,right,right,right,right,right,right,"
                        "up,right,up,up,up,right,right,right,right,right,right,right,right,right,down"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.file);
        SimRequest req;
        req.packagedDir = testing_support::TestWorld::AssetsDir();
        req.levelFile = req.packagedDir + "/levels/" + route.file;
        req.moves = SplitMoves(route.moves);
        std::optional<Vec3> gate;
        req.onRest = [&](const game::PlayerController& h) {
            if (!gate) gate = GateOfLevel(h);
        };
        engine::Result<nlohmann::ordered_json> out = Simulate(req);
        ASSERT_TRUE(out) << out.ErrorMessage();
        const nlohmann::ordered_json& j = out.Value();
        EXPECT_EQ(j["status"], "won");
        EXPECT_EQ(j["moves"]["accepted"], req.moves.size());
        ASSERT_TRUE(gate) << "no gate in the level";
        EXPECT_NEAR(j["head"]["x"].get<float>(), gate->x, 1e-4f);
        EXPECT_NEAR(j["head"]["y"].get<float>(), gate->y, 1e-4f);
    }
}

}  // namespace
}  // namespace app
