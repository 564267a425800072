// Levels from text must come out sorted as a level laid out by hand: every block
// and food ordered as ticking its "sortSpritOrder" switch would order it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Scene.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelBuilder.h"
#include "game/objects/Block.h"
#include "game/objects/Food.h"
#include "game/objects/PushableObject.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::SpriteRenderer;

class LevelBlockOrderTest : public ::testing::Test {
protected:
    LevelBlockOrderTest() : store(tw.world, testing_support::TestWorld::AssetsDir()) {}
    void SetUp() override { Block::cameraSize = 0; }
    void TearDown() override { Block::cameraSize = 0; }

    /// The sprite orders of the block's first two sprites, back first.
    static std::vector<int> Orders(const SceneObject& obj) {
        std::vector<int> out;
        for (int i = 0; i < obj.ChildCount() && out.size() < 2; ++i)
            if (auto* r = obj.Child(i).GetComponent<SpriteRenderer>()) out.push_back(r->sortingOrder);
        return out;
    }

    /// What an author gets by ticking the switch on a copy of the same template at the same place.
    std::vector<int> AuthoredOrders(const std::string& templateName, const SceneObject& built) {
        auto tmpl = store.FindTemplate(templateName);
        EXPECT_TRUE(tmpl.Ok()) << tmpl.ErrorMessage();
        if (!tmpl.Ok()) return {};
        SceneObject& copy = tw.world.Instantiate(tmpl.Value());
        copy.GetTransform().SetPosition(built.GetTransform().Position());
        Block* block = copy.GetComponent<Block>();
        EXPECT_NE(block, nullptr) << templateName;
        if (!block) return {};
        block->sortSpritOrder = true;
        block->OnEdited("sortSpritOrder");
        return Orders(copy);
    }

    /// Every placed block and food of the level compared with its hand-sorted twin.
    void ExpectSortedAsAuthored(const SceneObject& root, const std::string& when) {
        int blocks = 0, food = 0;
        for (int i = 0; i < root.ChildCount(); ++i) {
            const SceneObject& c = root.Child(i);
            const bool isFood = c.GetComponent<Food>() != nullptr;
            if (!c.GetComponent<Block>()) continue;
            ++(isFood ? food : blocks);
            std::string what = when + ": " + c.Name() + " at " + c.GetTransform().Position().ToString();
            std::vector<int> orders = Orders(c);
            EXPECT_EQ(orders, AuthoredOrders(isFood ? "Food" : "Block", c)) << what;
            ASSERT_FALSE(orders.empty()) << what;
            EXPECT_LT(orders[0], GameManager::PlayerLayer() - 1) << what << ": the back is under the snake";
            if (orders.size() > 1) {
                EXPECT_GT(orders[1], GameManager::PlayerLayer() + 1) << what << ": the front over it";
            }
        }
        EXPECT_GT(blocks, 0) << when;
        EXPECT_GT(food, 0) << when;
    }

    testing_support::TestWorld tw;
    engine::AssetStore store;
};

TEST_F(LevelBlockOrderTest, BlocksAndFoodOfABuiltLevelAreSortedAsAnAuthorWouldSortThem) {
    auto level = FindLevel(store, "level3");  // blocks across the map, food and a box
    ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
    SceneObject& cam = tw.Create("Main Camera");
    tw.Add<engine::Camera>(cam).orthographicSize = 5;

    // Built for a scene that is not live yet (its camera is not found), and built live.
    engine::Scene scene("Building", false);
    auto built = BuildLevel(store, level.Value(), scene);
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    ExpectSortedAsAuthored(*built.Value(), "built for a scene");

    auto live = InstantiateLevel(store, level.Value());
    ASSERT_TRUE(live.Ok()) << live.ErrorMessage();
    ExpectSortedAsAuthored(*live.Value(), "built live");
}

TEST_F(LevelBlockOrderTest, OrdersAreStoredWithTheLevelAndKeptByCopies) {
    auto level = ParseLevel("name: Row\nmap:\n.....\n>>H..\n#####\n", "levels/row.txt");
    ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
    tw.Add<engine::Camera>(tw.Create("Main Camera")).orthographicSize = 5;
    auto live = InstantiateLevel(store, level.Value());
    ASSERT_TRUE(live.Ok()) << live.ErrorMessage();
    // A 5 x 3 map: the bottom row at y = -0.6, its middle block at x = 0.
    SceneObject* middle = nullptr;
    for (int i = 0; i < live.Value()->ChildCount(); ++i) {
        SceneObject& c = live.Value()->Child(i);
        if (c.Name() == "Block" && c.GetTransform().Position().x == 0.0f) middle = &c;
    }
    ASSERT_NE(middle, nullptr);
    const std::vector<int> atOrigin = {GameManager::BottomLayer() - 105, GameManager::TopLayer() - 105};
    EXPECT_EQ(Orders(*middle), atOrigin);

    // Play never re-sorts: a copy (as the undo makes) keeps the stored orders and
    // takes its sprites afresh when it starts.
    tw.Frames(2);
    SceneObject& copy = tw.world.Copy(*middle, live.Value());
    copy.GetTransform().SetPosition({4.2f, 3.0f, 0});
    tw.Frames(1);
    EXPECT_EQ(Orders(copy), atOrigin);
    EXPECT_EQ(copy.GetComponent<Block>()->renderers.size(), 2u);
}

}  // namespace
}  // namespace game
