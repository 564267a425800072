// Ground blocks of a level from text are dressed by their four neighbours: a grass
// top where the cell above is open, edges where the sides are open, plain earth
// inside, and grass blades in front only along open tops.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/AssetStore.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/level/LevelBuilder.h"
#include "game/objects/Block.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;

const char* const groundMap =
    "name: Ground\n"
    "map:\n"
    "......\n"
    ".###..\n"
    ".###.#\n"
    ".##*##\n"
    ">>H...\n";

struct GroundCase {
    GridPos cell;
    const char* back;
    bool front;
};

const GroundCase groundCases[] = {
    {{1, 1}, "level/ground_ul", true},   // top-left corner of a mass
    {{2, 1}, "level/ground_u", true},    // top edge
    {{3, 1}, "level/ground_ur", true},   // top-right corner
    {{2, 2}, "level/ground", false},     // surrounded: plain earth
    {{3, 2}, "level/ground_rd", false},  // food below counts as open
    {{1, 3}, "level/ground_dl", false},  // the snake below counts as open
    {{5, 2}, "level/ground_url", true},  // off the map counts as open
    {{5, 3}, "level/ground_rd", false}, {{4, 3}, "level/ground_udl", true},
};

class LevelGroundTest : public ::testing::Test {
protected:
    LevelGroundTest() : store(tw.world, testing_support::TestWorld::AssetsDir()) {}
    testing_support::TestWorld tw;
    engine::AssetStore store;
};

TEST_F(LevelGroundTest, BlocksTakeTheSpritesOfTheirOpenSides) {
    auto parsed = ParseLevel(groundMap, "levels/ground.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    const LevelData& level = parsed.Value();
    engine::Scene scene("Building", false);
    auto built = BuildLevel(store, level, scene);
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    SceneObject& root = *built.Value();

    for (const GroundCase& c : groundCases) {
        std::string where = "cell " + std::to_string(c.cell.col) + "," + std::to_string(c.cell.row);
        EXPECT_EQ(GroundSpriteName(level, c.cell), c.back) << where;
        const Block* block = nullptr;
        for (int i = 0; i < root.ChildCount() && !block; ++i) {
            SceneObject& o = root.Child(i);
            if (o.Name() == "Block" && engine::Distance(o.GetTransform().Position(), level.Position(c.cell)) < 1e-4f)
                block = o.GetComponent<Block>();
        }
        ASSERT_NE(block, nullptr) << where;
        ASSERT_GE(block->renderers.size(), 2u) << where;
        const engine::SpriteRenderer* back = block->renderers[0].Get();
        const engine::SpriteRenderer* front = block->renderers[1].Get();
        ASSERT_TRUE(back && back->sprite) << where;
        EXPECT_EQ(back->sprite->name, c.back) << where;
        EXPECT_EQ(static_cast<bool>(front->sprite), c.front) << where;
    }
}

}  // namespace
}  // namespace game
