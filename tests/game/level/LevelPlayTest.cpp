// Levels played through the whole frame loop with the snake's own components: the
// templates' colliders, layers and masks meet real physics contacts. The pieces must
// follow the head's path cell by cell, land on floors, stop at walls and grow by eating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/LayerSet.h"
#include "engine/data/AssetStore.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelBuilder.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;

// The managers a step reaches, as the play scene holds them.
const char* const managersScene = R"({"objects": [
    {"name": "HintButton"},
    {"name": "Managers", "components": [
        {"type": "GameManager", "fields": {"hintButton": "HintButton"}},
        {"type": "RetreatManager"},
        {"type": "GuideManager"}
    ]}
]})";

class LevelPlayTest : public ::testing::Test {
protected:
    LevelPlayTest() : store(tw.world, testing_support::TestWorld::AssetsDir()) {}

    /// Loads a play scene of the managers and the level; false (with a failure) when refused.
    bool Load(const LevelData& data) {
        tw.world.SetSceneBuilder([this, data](engine::World&, const std::string&, engine::Scene& into) {
            if (auto s = engine::LoadSceneJson(store, nlohmann::json::parse(managersScene), "play", into); !s) return s;
            auto built = BuildLevel(store, data, into);
            if (!built) return engine::Status(engine::Error{built.ErrorMessage()});
            levelName = built.Value()->Name();
            return engine::Status();
        });
        engine::Status s = tw.world.LoadSceneNow("GamePlay");
        EXPECT_TRUE(s.Ok()) << s.ErrorMessage();
        return s.Ok();
    }

    /// The cell of every piece, head first, as (column, row) of the map.
    std::vector<GridPos> Cells(const LevelData& level) {
        std::vector<GridPos> out;
        SceneObject* snake = tw.world.ActiveScene().Find(levelName + "/Snake");
        if (!snake) return out;
        for (int i = 0; i < snake->ChildCount(); ++i) {
            // Corner pieces hang in the same group; only the head and segments count.
            int layer = snake->Child(i).Layer();
            if (layer != engine::Layers::Head && layer != engine::Layers::Body) continue;
            engine::Vec3 p = snake->Child(i).GetTransform().Position();
            int col = static_cast<int>(std::lround(p.x / 0.6f)) + level.width / 2;
            int row = level.height / 2 - static_cast<int>(std::lround(p.y / 0.6f));
            out.push_back({col, row});
        }
        return out;
    }

    testing_support::TestWorld tw;
    engine::AssetStore store;
    std::string levelName;
};

std::string Show(const std::vector<GridPos>& cells) {
    std::string s;
    // Appended piece by piece: "(" + std::to_string(...) trips a false -Wrestrict in GCC 12.
    for (GridPos p : cells)
        s.append("(").append(std::to_string(p.col)).append(",").append(std::to_string(p.row)).append(") ");
    return s;
}

TEST_F(LevelPlayTest, SnakeTurnsBothWaysCarriesItsBendToTheTailAndLands) {
    // The shipped level: facing up, bent once, a wall to fall past and run into.
    auto parsed = FindLevel(store, "level2");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    const LevelData& level = parsed.Value();
    ASSERT_TRUE(Load(level));
    tw.Frames(2);  // set-up, and the snake settles on its floor
    ASSERT_EQ(Show(Cells(level)), Show({{1, 2}, {1, 3}, {1, 4}, {2, 4}, {3, 4}}));

    struct Step {
        engine::Key key;
        const char* what;
        std::vector<GridPos> cells;  // head first
    };
    const Step steps[] = {
        {engine::Key::D, "a right turn from facing up", {{2, 2}, {1, 2}, {1, 3}, {1, 4}, {2, 4}}},
        {engine::Key::D, "straight on", {{3, 2}, {2, 2}, {1, 2}, {1, 3}, {1, 4}}},
        // The tail leaves the floor's row: nothing stands on a floor now, so the snake
        // falls one cell and lands.
        {engine::Key::D, "straight on, then a fall", {{4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 4}}},
        {engine::Key::W, "a left turn, then a fall past the wall", {{4, 3}, {4, 4}, {3, 4}, {2, 4}, {1, 4}}},
        {engine::Key::D, "refused: the wall is one cell ahead", {{4, 3}, {4, 4}, {3, 4}, {2, 4}, {1, 4}}},
        {engine::Key::S, "refused: backwards, into the snake", {{4, 3}, {4, 4}, {3, 4}, {2, 4}, {1, 4}}},
        {engine::Key::A, "a left turn from facing up", {{3, 3}, {4, 3}, {4, 4}, {3, 4}, {2, 4}}},
    };
    for (const Step& s : steps) {
        tw.PressKey(s.key);
        tw.Frames(90);
        EXPECT_EQ(Show(Cells(level)), Show(s.cells)) << s.what;
    }
}

TEST_F(LevelPlayTest, FoodAheadIsEatenAndGrowsTheSnakeFromTheSegmentTemplate) {
    auto parsed = ParseLevel("name: Eat\nmap:\n.......\n.>>H*..\n#######\n", "levels/eat.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    const LevelData& level = parsed.Value();
    ASSERT_TRUE(Load(level));
    tw.Frames(2);
    tw.PressKey(engine::Key::D);
    tw.Frames(90);
    EXPECT_EQ(tw.world.ActiveScene().Find("Eat/Food"), nullptr) << "the food is destroyed";
    // No segment moves in the step that eats: the new one fills the cell the head left.
    // The new segment's place among its siblings is the snake's business: compare the
    // segments' cells left to right.
    auto headThenSorted = [&] {
        std::vector<GridPos> cells = Cells(level);
        if (!cells.empty())
            std::sort(cells.begin() + 1, cells.end(), [](GridPos a, GridPos b) { return a.col < b.col; });
        return Show(cells);
    };
    EXPECT_EQ(headThenSorted(), Show({{4, 1}, {1, 1}, {2, 1}, {3, 1}}));
    tw.PressKey(engine::Key::D);
    tw.Frames(90);
    EXPECT_EQ(headThenSorted(), Show({{5, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

}  // namespace
}  // namespace game
