// Blocks and food: the grid snap, the sorting orders by distance from the view's
// top-left corner, the author switches and the guide rectangle.
#include "game/objects/Block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Guides.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"
#include "game/frame/GameManager.h"
#include "game/objects/Food.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::SpriteMask;
using engine::SpriteRenderer;
using engine::Vec3;

constexpr int untouched = 7;  // an order no block computes

// Stands in for the drawing surface: rectangles are kept with their values so a test can compare
// them, while lines are only counted, as a block is expected to draw none.
struct RecordedGuides : engine::Guides {
    struct Rect {
        Vec3 centre, size;
        engine::Color color;
    };
    std::vector<Rect> rects;
    int lines = 0;
    void Line(Vec3, Vec3, engine::Color) override { ++lines; }
    void WireRect(Vec3 centre, Vec3 size, engine::Color color) override { rects.push_back({centre, size, color}); }
};

class BlockTest : public ::testing::Test {
protected:
    // The half-height is read once per run; each test starts from "not yet read".
    void SetUp() override { Block::cameraSize = 0; }
    // The value is static and outlives the fixture, so it is cleared again for whatever test runs
    // next in the same process.
    void TearDown() override { Block::cameraSize = 0; }

    engine::Camera& AddCamera(float halfHeight) {
        engine::Camera& cam = tw.Add<engine::Camera>(tw.Create("Main Camera"));
        cam.orthographicSize = halfHeight;
        // Off the origin on purpose: the reference corner ignores where the camera is.
        cam.GetTransform().SetPosition({3, -2, -10});
        return cam;
    }

    /// A block object at `at` with `sprites` child sprites (Back, Front, Extra...) and an optional mask child.
    template <class T = Block>
    T& MakeBlock(Vec3 at, int sprites, bool withMask = false) {
        // The sprites are created first and in order, and the mask last, so child i is sprite i
        // whether or not there is a mask. Each sprite starts at `untouched`, which lets a test see
        // which orders were written. `names` has three entries, so `sprites` must not exceed 3.
        SceneObject& obj = tw.Create("Block");
        obj.GetTransform().SetPosition(at);
        T& block = tw.Add<T>(obj);
        const char* names[] = {"Back", "Front", "Extra"};
        for (int i = 0; i < sprites; ++i) tw.Add<SpriteRenderer>(tw.Create(names[i], &obj)).sortingOrder = untouched;
        if (withMask) tw.Add<SpriteMask>(tw.Create("Mask", &obj));
        return block;
    }

    // Relies on the child order of `MakeBlock`: the index must be that of a sprite child, since
    // the component is dereferenced without a check.
    static SpriteRenderer& Sprite(Block& b, int i) { return *b.Object().Child(i).GetComponent<SpriteRenderer>(); }

    testing_support::TestWorld tw;
};

TEST_F(BlockTest, OrdersFollowTheDistanceFromTheViewsTopLeftCorner) {
    struct Case {
        const char* what;
        float halfHeight;
        Vec3 at;
        Vec3 snapped;
        int k;
    };
    const float u = GameManager::Unit();
    // The expected k matches ten times the distance from the block to a corner at (-halfHeight *
    // 16 / 9, halfHeight), rounded. For the origin and half-height 5 the corner is (-8.89, 5), the
    // distance 10.198 and k 102. One block at (1.2, -0.6) is 11.539 away and gets 115. As k is
    // subtracted, blocks nearer the corner get higher orders.
    const Case cases[] = {
        {"origin", 5, {0, 0, 0}, {0, 0, 0}, 102},
        {"a cell right and down", 5, {2 * u, -u, 0}, {2 * u, -u, 0}, 115},
        {"snapped before it is measured", 5, {0.95f, -0.31f, 0}, {2 * u, -u, 0}, 115},
        {"the top-left cell of the view", 5, {-14 * u, 8 * u, 0}, {-14 * u, 8 * u, 0}, 5},
        {"the top-right cell, farthest", 5, {14 * u, 8 * u, 0}, {14 * u, 8 * u, 0}, 173},
        {"the corner follows the half-height", 3, {0, 0, 0}, {0, 0, 0}, 61},
    };
    engine::Camera& cam = AddCamera(5);
    for (const Case& c : cases) {
        // Cleared for each case because the half-height is kept once read; otherwise the last case
        // would still be measured with 5 instead of 3.
        Block::cameraSize = 0;
        cam.orthographicSize = c.halfHeight;
        Block& b = MakeBlock(c.at, 2, true);
        b.SortOrder();
        // Compared exactly, not within a tolerance: the snapped position must be the very float
        // that the unit multiple gives.
        EXPECT_TRUE(b.GetTransform().Position().Exactly(c.snapped)) << c.what;
        EXPECT_EQ(Sprite(b, 0).sortingOrder, GameManager::BottomLayer() - c.k) << c.what;
        EXPECT_EQ(Sprite(b, 1).sortingOrder, GameManager::TopLayer() - c.k) << c.what;
        // The mask cuts exactly the front sprite's order.
        ASSERT_TRUE(b.mask) << c.what;
        EXPECT_EQ(b.mask->frontSortingOrder, GameManager::TopLayer() - c.k) << c.what;
        EXPECT_EQ(b.mask->backSortingOrder, GameManager::TopLayer() - c.k - 1) << c.what;
        EXPECT_EQ(Block::cameraSize, c.halfHeight) << c.what;
    }
}

// The blocks snap to the origin, where k is 102, so the back order is -2000 - 102 = -2102 and the
// front order -1 - 102 = -103. A mask needs a front sprite to follow: with fewer than two sprites
// both its orders stay 0, otherwise they become -103 and -104.
TEST_F(BlockTest, OnlyTheFirstTwoSpritesAreSortedAndTheMaskOnlyWithAFront) {
    AddCamera(5);
    struct Case {
        const char* what;
        int sprites;
        std::vector<int> orders;  // Back, Front, Extra after SortOrder
        bool maskSorted;
    };
    const Case cases[] = {
        {"no sprites: snapped only", 0, {}, false},
        {"one sprite: only its back order, the mask is left as it was", 1, {-2102}, false},
        {"two sprites", 2, {-2102, -103}, true},
        {"a third sprite keeps its order", 3, {-2102, -103, untouched}, true},
    };
    for (const Case& c : cases) {
        Block& b = MakeBlock({0.1f, 0, 0}, c.sprites, true);
        b.SortOrder();
        // Holds in the case without sprites too, so snapping must not depend on there being
        // something to sort.
        EXPECT_TRUE(b.GetTransform().Position().Exactly({0, 0, 0})) << c.what;
        for (int i = 0; i < c.sprites; ++i)
            EXPECT_EQ(Sprite(b, i).sortingOrder, c.orders[i]) << c.what << ", sprite " << i;
        // Looked up by name, since its child index shifts with the number of sprites.
        SpriteMask* mask = b.Object().FindChild("Mask")->GetComponent<SpriteMask>();
        EXPECT_EQ(mask->frontSortingOrder, c.maskSorted ? -103 : 0) << c.what;
        EXPECT_EQ(mask->backSortingOrder, c.maskSorted ? -104 : 0) << c.what;
    }
}

TEST_F(BlockTest, SpritesAreTakenOwnObjectFirstThenActiveDescendantsDepthFirst) {
    AddCamera(5);
    // Made without sprites so that the tree can be built by hand in an order that tells the
    // possible searches apart.
    Block& b = MakeBlock({0, 0, 0}, 0);
    SceneObject& obj = b.Object();
    SpriteRenderer& own = tw.Add<SpriteRenderer>(obj);
    SceneObject& hidden = tw.Create("Hidden", &obj);
    tw.Add<SpriteRenderer>(hidden).sortingOrder = untouched;
    tw.Add<SpriteRenderer>(tw.Create("UnderHidden", &hidden)).sortingOrder = untouched;
    // Switched off after its child is added. "UnderHidden" is itself active, so passing it over
    // shows that an inactive parent rules out the whole branch.
    hidden.SetActive(false);
    // The group has no sprite of its own and stands before "Last". A search level by level would
    // meet "Last" first and make it the front, so "Nested" getting that order proves the search
    // goes depth first.
    SceneObject& group = tw.Create("Group", &obj);
    SpriteRenderer& nested = tw.Add<SpriteRenderer>(tw.Create("Nested", &group));
    tw.Add<SpriteRenderer>(tw.Create("Last", &obj)).sortingOrder = untouched;

    b.SortOrder();
    EXPECT_EQ(own.sortingOrder, -2102) << "the block's own sprite is the back";
    EXPECT_EQ(nested.sortingOrder, -103) << "the first sprite below it, depth first, past the inactive branch";
    EXPECT_EQ(hidden.GetComponent<SpriteRenderer>()->sortingOrder, untouched);
    // The three are the block's own sprite, "Nested" and "Last". The third is collected, yet its
    // order is not changed.
    EXPECT_EQ(b.renderers.size(), 3u);
}

TEST_F(BlockTest, TheHalfHeightIsReadOnceAndAViewWithoutCameraUsesTheLayoutView) {
    // No camera at all (a level built before its scene is live): the view levels are laid out for.
    Block& early = MakeBlock({0, 0, 0}, 2);
    // Without a camera the result equals that of half-height 5, -2102 at the origin, but this
    // fallback must not be stored: a stored value would keep the camera added below from being
    // read.
    early.SortOrder();
    EXPECT_EQ(Sprite(early, 0).sortingOrder, -2102);
    EXPECT_EQ(Block::cameraSize, 0) << "nothing was read, so a later camera still counts";

    engine::Camera& cam = AddCamera(3);
    Block& first = MakeBlock({0, 0, 0}, 2);
    first.SortOrder();
    EXPECT_EQ(Sprite(first, 0).sortingOrder, GameManager::BottomLayer() - 61);
    // The stored 3 must win over the new 5. Had the camera been read again, the second block would
    // get -2102 instead of -2061.
    cam.orthographicSize = 5;
    Block& second = MakeBlock({0, 0, 0}, 2);
    second.SortOrder();
    EXPECT_EQ(Sprite(second, 0).sortingOrder, GameManager::BottomLayer() - 61) << "a changed camera is not followed";
}

TEST_F(BlockTest, SnapsEachCoordinateToAWholeCountOfUnits) {
    struct Case {
        Vec3 from, to;
    };
    const float u = GameManager::Unit();
    // Each coordinate is divided by the unit, rounded to the nearest whole count and multiplied
    // back. 0.31 / 0.6 is 0.517 and goes to one unit, and 2.99 / 0.6 is 4.98 and goes to five, or
    // 3.0. A tie such as 0.9 / 0.6 = 1.5 drops to one unit, and on the negative side to minus one.
    const Case cases[] = {
        {{3.3000166f, 0, 0}, {3.6000001f, 0, 0}},  // 6 x Unit, one bit above Unitify's 3.5999999
        {{0.3f, -0.3f, 0}, {0, 0, 0}},             // exact halves go toward zero
        {{0.9f, -0.9f, 0}, {u, -u, 0}},
        {{0.31f, -0.31f, 0}, {u, -u, 0}},
        {{2.99f, -2.99f, 0}, {3.0f, -3.0f, 0}},
        {{0, 0, 0.95f}, {0, 0, 2 * u}},  // z is snapped too
        {{3.0f, -5.4f, -3 * u}, {3.0f, -5.4f, -3 * u}},
        {{7 * u, -11 * u, 0}, {7 * u, -11 * u, 0}},
    };
    for (const Case& c : cases) {
        Block& b = MakeBlock(c.from, 1);
        b.UnitifyPosition();
        Vec3 p = b.GetTransform().Position();
        EXPECT_TRUE(p.Exactly(c.to)) << c.from.ToString() << " -> " << p.ToString();
        // Snapping has to be stable to the last bit, or a block repositioned again and again in
        // the editor would creep.
        b.UnitifyPosition();
        EXPECT_TRUE(b.GetTransform().Position().Exactly(p)) << "snapping again moves nothing";
    }
}

TEST_F(BlockTest, TheWorldPositionIsSnappedAndChildrenMoveWithTheBlock) {
    SceneObject& level = tw.Create("Level");
    level.GetTransform().SetPosition({0.1f, 0, 0});
    Block& b = MakeBlock({0, 0, 0}, 1);
    b.GetTransform().SetParent(&level.GetTransform(), false);
    // With the parent at 0.1 the world x is 0.95, or 1.58 units, which snaps to 1.2. Snapping the
    // local 0.85 instead would give one unit and a world x of 0.7, so the expected value tells the
    // two apart.
    b.GetTransform().SetLocalPosition({0.85f, -0.31f, 0});
    b.Object().Child(0).GetTransform().SetLocalPosition({0.05f, 0, 0});
    b.UnitifyPosition();
    // A small tolerance here, unlike the exact checks elsewhere, because the position is worked
    // out through the parent's offset.
    EXPECT_NEAR(b.GetTransform().Position().x, 1.2f, 1e-6f);
    EXPECT_NEAR(b.GetTransform().Position().y, -0.6f, 1e-6f);
    // The child's local offset is unchanged, so it keeps its place relative to the block and is
    // not snapped by itself.
    EXPECT_TRUE(b.Object().Child(0).GetTransform().LocalPosition().Exactly({0.05f, 0, 0}));
}

TEST_F(BlockTest, SwitchesRunTheirOperationLogAndClearThemselves) {
    AddCamera(5);
    struct Case {
        bool reposition, sort;
        std::vector<std::string> lines;
        int backOrder;
    };
    // With both switches set, repositioning is logged before sorting. The order -2115 is -2000 -
    // 115, the k of a block at (1.2, -0.6), so sorting measures the snapped position.
    const Case cases[] = {
        {false, false, {}, untouched},
        {true, false, {"Reposition Complete"}, untouched},
        {false, true, {"Sort Complete"}, -2115},
        {true, true, {"Reposition Complete", "Sort Complete"}, -2115},
    };
    for (const Case& c : cases) {
        // The log belongs to the fixture's shared world, so lines of the previous case would
        // otherwise be compared as well.
        tw.log.Clear();
        Food& food = MakeBlock<Food>({0.95f, -0.31f, 0}, 2);  // food is edited like any block
        food.reposition = c.reposition;
        food.sortSpritOrder = c.sort;
        // The same field name is passed in each case, even when only the sort switch is set, so
        // the switches themselves must decide what runs.
        food.OnEdited("reposition");
        std::string what = std::string(c.reposition ? "reposition" : "-") + (c.sort ? " sort" : " -");
        EXPECT_EQ(tw.log.Lines(), c.lines) << what;
        EXPECT_FALSE(food.reposition) << what;
        EXPECT_FALSE(food.sortSpritOrder) << what;
        // Either switch moves the block, because sorting snaps it first; only with both off does
        // it stay where it was put.
        Vec3 expected = c.reposition || c.sort ? Vec3(1.2f, -0.6f, 0) : Vec3(0.95f, -0.31f, 0);
        EXPECT_TRUE(food.GetTransform().Position().Exactly(expected)) << what;
        EXPECT_EQ(Sprite(food, 0).sortingOrder, c.backOrder) << what;
    }
}

TEST_F(BlockTest, SceneStartTakesSpritesMaskAndCameraButChangesNoOrder) {
    AddCamera(4);
    Block& b = MakeBlock({0.95f, 0, 0}, 2, true);
    // The first frame runs the scene start, which fills `renderers`, `mask` and the static
    // half-height without sorting or moving the block.
    tw.Frames(1);
    ASSERT_EQ(b.renderers.size(), 2u);
    EXPECT_EQ(b.renderers[0].Get(), &Sprite(b, 0));
    EXPECT_TRUE(b.mask);
    EXPECT_EQ(Block::cameraSize, 4);
    EXPECT_EQ(Sprite(b, 0).sortingOrder, untouched);
    EXPECT_EQ(b.GetTransform().Position().x, 0.95f) << "not snapped at run time";
}

TEST_F(BlockTest, GuideRectangleOnlyOnceSpritesAreTaken) {
    const float u = GameManager::Unit();
    struct Case {
        const char* what;
        int sprites;
        bool start, sort;
        bool drawn;
    };
    // What counts is whether sprites have been collected, by the scene start or by `SortOrder`. A
    // started block without any still draws nothing.
    const Case cases[] = {
        {"not started", 2, false, false, false},
        {"started", 2, true, false, true},
        {"sorted before starting", 2, false, true, true},
        {"started without sprites", 0, true, false, false},
    };
    for (const Case& c : cases) {
        // The position is already on the grid (two units by one), so sorting does not move it and
        // one expected centre serves all cases.
        Block& b = MakeBlock({1.2f, 0.6f, 0}, c.sprites);
        // This frame also starts blocks left from earlier cases, which does no harm as each was
        // checked before the next was made.
        if (c.start) tw.Frames(1);
        if (c.sort) b.SortOrder();
        RecordedGuides g;
        b.OnDrawGuides(g);
        // Fatal, because the checks below read the first rectangle.
        ASSERT_EQ(g.rects.size(), c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(g.lines, 0) << c.what;
        if (!c.drawn) continue;
        EXPECT_TRUE(g.rects[0].centre.Exactly({1.2f, 0.6f, 0})) << c.what;
        EXPECT_TRUE(g.rects[0].size.Exactly({u, u, 0})) << c.what;
        EXPECT_EQ(g.rects[0].color, engine::Color(1, 1, 0)) << c.what;
    }
}

}  // namespace
}  // namespace game
