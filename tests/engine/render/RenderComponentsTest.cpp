/*
 * Checks rendering components by calling them directly, without drawing a picture: the choice of
 * camera, its mapping of points, the orders a mask covers, the drawing order of sprites and the
 * loading of colours from JSON. Tests that need scene objects build their own TestWorld, so
 * cameras and sprites do not carry over between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// The order of steps matters: the tagged component is enabled again before its object is made
// inactive, so the second fall back to the plain camera is caused by the inactive object alone.
TEST(Camera, MainPrefersTheActiveTaggedCamera) {
    TestWorld t;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& plain = t.Add<Camera>(t.Create("Plain"));
    EXPECT_EQ(Camera::Main(), &plain);
    SceneObject& taggedObj = t.Create("Tagged");
    taggedObj.SetTag("MainCamera");
    Camera& tagged = t.Add<Camera>(taggedObj);
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &plain);
    tagged.SetEnabled(true);
    taggedObj.SetActive(false);
    EXPECT_EQ(Camera::Main(), &plain);
}

TEST(Camera, MapsWorldUnitsToReferencePixels) {
    TestWorld t;
    SceneObject& obj = t.Create("Camera");
    Camera& cam = t.Add<Camera>(obj);
    obj.GetTransform().SetPosition({1, 2, -10});
    struct Case {
        Vec3 world, pixels;
    };
    // Half-height 5 over 540 pixels: 108 pixels per unit; y grows downward on screen.
    const Case cases[] = {
        {{1, 2, 0}, {960, 540, 0}},
        {{1 - 5 * 16.0f / 9, 7, 0}, {0, 0, 0}},
        {{1 + 5 * 16.0f / 9, -3, 0}, {1920, 1080, 0}},
        {{2, 1, 0}, {1068, 648, 0}},
    };
    // The last case lies one unit right of and one below the camera at (1, 2), so it lands at 960
    // + 108 = 1068 and 540 + 108 = 648. Mapping back is checked in x and y, not z.
    for (const Case& c : cases) {
        Vec3 p = cam.WorldToReference(c.world);
        EXPECT_NEAR(p.x, c.pixels.x, 1e-3) << c.world.ToString();
        EXPECT_NEAR(p.y, c.pixels.y, 1e-3) << c.world.ToString();
        Vec3 w = cam.ReferenceToWorld(c.pixels);
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.world.ToString();
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.world.ToString();
    }
}

// The back limit is exclusive and the front one inclusive: with -2 and 3, order -2 is left out and
// 3 is covered.
TEST(SpriteMask, CustomRangeCoversAboveBackUpToFront) {
    SpriteMask m;
    m.isCustomRange = true;
    m.backSortingOrder = -2;
    m.frontSortingOrder = 3;
    const struct {
        int order;
        bool covered;
    } cases[] = {{-3, false}, {-2, false}, {-1, true}, {3, true}, {4, false}};
    for (auto& c : cases) EXPECT_EQ(m.Covers(c.order), c.covered) << c.order;
    // The limits stay set but no longer count.
    m.isCustomRange = false;
    EXPECT_TRUE(m.Covers(-1000));
}

TEST(SpriteRenderer, DrawingOrderSortsByOrderThenHierarchyAndSkipsHidden) {
    TestWorld t;
    auto sprite = Sprite(std::make_shared<SpriteAsset>());
    auto add = [&](const std::string& name, int order, SceneObject* parent = nullptr) -> SpriteRenderer& {
        SpriteRenderer& r = t.Add<SpriteRenderer>(t.Create(name, parent));
        r.sprite = sprite;
        r.sortingOrder = order;
        return r;
    };
    SpriteRenderer& a = add("A", 1);
    SpriteRenderer& b = add("B", 0);
    SpriteRenderer& c = add("C", 1, &a.Object());
    add("Hidden", 0).SetEnabled(false);
    add("NoSprite", 0).sprite = Sprite();
    std::vector<SpriteRenderer*> want = {&b, &a, &c};
    EXPECT_EQ(DrawingOrder(t.world), want);
}

TEST(Color, LoadsListsAndHexAndRejectsTheRest) {
    TestWorld t;
    // A colour refers to no other object, so the lookups can answer with errors and Defer can drop
    // its callback. reg has no initial value and must be assigned before Load runs.
    struct NoContext : FieldLoadContext {
        const Registry* reg;
        const Registry& GetRegistry() const override { return *reg; }
        void Defer(std::function<Status()>) override {}
        Result<SceneObject*> FindObject(const std::string&) override { return Error{"none"}; }
        Result<Template> FindTemplate(const std::string&) override { return Error{"none"}; }
        Result<Sprite> FindSprite(const std::string&) override { return Error{"none"}; }
        Result<AnimatorController> FindAnimator(const std::string&) override { return Error{"none"}; }
    } ctx;
    ctx.reg = &t.registry;
    const struct {
        const char* json;
        bool ok;
        Color want;
    } cases[] = {
        {"[0.5, 0.25, 1]", true, {0.5f, 0.25f, 1, 1}},
        {"[0, 0, 0, 0.5]", true, {0, 0, 0, 0.5f}},
        {"\"#FF0080\"", true, {1, 0, 128 / 255.0f, 1}},
        {"\"#ff008040\"", true, {1, 0, 128 / 255.0f, 64 / 255.0f}},
        {"[1, 1]", false, {}},
        {"[1, 2, 0]", false, {}},
        {"\"#FF00\"", false, {}},
        {"\"#GG0000\"", false, {}},
        {"7", false, {}},
    };
    // Three numbers or six hex digits give alpha 1; in #ff008040 the last pair, 0x40 = 64, gives
    // 64 / 255. A channel above 1 is refused, as in [1, 2, 0].
    for (auto& c : cases) {
        Color got;
        Status s = FieldTraits<Color>::Load(nlohmann::json::parse(c.json), got, ctx);
        EXPECT_EQ(s.Ok(), c.ok) << c.json;
        if (c.ok && s.Ok()) {
            EXPECT_EQ(got, c.want) << c.json;
        }
    }
}

}  // namespace
}  // namespace engine
