// The gate: the marker's angle for each way of travel, showing the marker, and the
// shape of the gate template the levels are built from.
#include "game/objects/WarmHole.h"

#include <gtest/gtest.h>

#include "engine/data/AssetStore.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Sprites.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/GameManager.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec3;
using testing_support::TestWorld;

// Only a direction one Unit long counts as a grid step, and a difference of 1e-6 still matches.
// Whatever matches no step gives zero, which is also the angle for up, so a zero result does not
// tell the two apart.
TEST(WarmHole, GateAngleForEachGridStep) {
    const float u = GameManager::Unit();
    struct Case {
        Vec3 direction;
        Vec3 angle;
    };
    const Case cases[] = {
        {{0, -u, 0}, {0, 0, 180}}, {{-u, 0, 0}, {0, 0, 270}},  // left is 270 and right 90, as the markers are drawn
        {{u, 0, 0}, {0, 0, 90}},   {{0, u, 0}, {0, 0, 0}},
        {{0, -1, 0}, {0, 0, 0}},                                     // unscaled directions are no grid steps
        {{1, 0, 0}, {0, 0, 0}},    {{u + 1e-6f, 0, 0}, {0, 0, 90}},  // within the game's equality
    };
    for (const Case& c : cases)
        EXPECT_TRUE(WarmHole::GetGateAngle(c.direction).Exactly(c.angle)) << c.direction.ToString();
}

class WarmHoleTemplate : public ::testing::Test {
protected:
    WarmHoleTemplate() : store(tw.world, TestWorld::AssetsDir()) {}

    // Returns null when the template cannot be found. An ASSERT cannot be used in a function that
    // returns a value, so the failure is recorded here and each caller stops its own test on the
    // null.
    SceneObject* MakeGate(SceneObject* parent = nullptr) {
        auto t = store.FindTemplate("Gate");
        EXPECT_TRUE(t.Ok()) << t.ErrorMessage();
        if (!t.Ok()) return nullptr;
        return &tw.world.Instantiate(t.Value(), parent);
    }

    // The world is declared before the store because members are built in that order and the store
    // is constructed with the world; the store is also destroyed first.
    TestWorld tw;
    engine::AssetStore store;
};

TEST_F(WarmHoleTemplate, GateIsATaggedTriggerWithItsImageThenAHiddenMarker) {
    SceneObject* gate = MakeGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->Tag(), "WarmHole");
    EXPECT_NE(gate->GetComponent<WarmHole>(), nullptr);
    auto* trigger = gate->GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    // The order of the children matters: OpenTheGate takes the marker by its index, 1, so a child
    // put in front of it in the template would be turned and shown in its place. Further children
    // after it are allowed.
    ASSERT_GE(gate->ChildCount(), 2);
    auto* image = gate->Child(0).GetComponent<engine::SpriteRenderer>();
    auto* marker = gate->Child(1).GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(gate->Child(0).ActiveSelf());
    EXPECT_FALSE(gate->Child(1).ActiveSelf()) << "the marker shows only once the gate opens";
    ASSERT_TRUE(image->sprite);
    ASSERT_TRUE(marker->sprite);
    EXPECT_NE(marker->sprite->name, image->sprite->name);
}

TEST_F(WarmHoleTemplate, OpeningTurnsTheMarkerInWorldSpaceAndShowsIt) {
    // Under a turned parent, so a local rotation would read back wrong.
    SceneObject& holder = tw.Create("Holder");
    holder.GetTransform().SetEulerAngles({0, 0, 90});
    SceneObject* gate = MakeGate(&holder);
    ASSERT_NE(gate, nullptr);
    SceneObject& marker = gate->Child(1);
    ASSERT_FALSE(marker.ActiveSelf());
    const Vec3 position = marker.GetTransform().Position();
    const Vec3 scale = marker.GetTransform().LocalScale();

    // The direction must be scaled: left times Unit gives 270, while plain left would match no
    // grid step and give 0.
    gate->GetComponent<WarmHole>()->OpenTheGate(Vec3::Left() * GameManager::Unit());
    EXPECT_TRUE(marker.ActiveSelf());
    EXPECT_TRUE(marker.ActiveInHierarchy());
    // Had 270 been set as a local angle, the holder's 90 would add to it and the marker would read
    // about 0 in the world. The angle is compared with a small tolerance, position and scale with
    // none.
    EXPECT_LT(engine::Distance(marker.GetTransform().EulerAngles(), {0, 0, 270}), 1e-3f)
        << marker.GetTransform().EulerAngles().ToString();
    EXPECT_TRUE(marker.GetTransform().Position().Exactly(position));
    EXPECT_TRUE(marker.GetTransform().LocalScale().Exactly(scale));
    EXPECT_TRUE(gate->Child(0).ActiveSelf()) << "the image is left alone";
}

TEST(WarmHole, GateWithoutAMarkerChildOnlySaysSo) {
    TestWorld tw;
    SceneObject& gate = tw.Create("Gate");
    SceneObject& image = tw.Create("Image", &gate);
    auto& hole = gate.AddComponent<WarmHole>();
    // Drops whatever the set-up logged, so the comparison below proves that the call writes this
    // one line and nothing else.
    tw.log.Clear();
    hole.OpenTheGate(Vec3::Right() * GameManager::Unit());
    EXPECT_EQ(tw.log.Lines(), std::vector<std::string>{"WarmHole: no opening marker (child 1) on \"Gate\""});
    // Right would have turned it to 90, so zero shows that the gate does not fall back on its
    // first child.
    EXPECT_TRUE(image.GetTransform().EulerAngles().Exactly(Vec3::Zero())) << "child 0 is no marker";
}

}  // namespace
}  // namespace game
