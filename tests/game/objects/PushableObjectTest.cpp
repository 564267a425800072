// Boxes: the neighbour probes, the push test, the snap, and a push by the head.
#include "game/objects/PushableObject.h"

#include <gtest/gtest.h>

#include "engine/physics/Colliders.h"
#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// The collider is 0.56 wide in a 0.6 cell, which leaves 0.02 free on each side, so a box centred
// in its cell does not touch a block that fills the next one. Collider and body are already on the
// object when PushableObject is added.
PushableObject& AddBox(SnakeFixture& f, Cell c) {
    engine::SceneObject& box = f.tw.Create("Box", f.level);
    box.SetLayer(engine::Layers::Box);
    box.GetTransform().SetPosition(At(c));
    box.AddComponent<engine::BoxCollider>().size = {0.56f, 0.56f, 0};
    box.AddComponent<engine::Rigidbody>();
    return box.AddComponent<PushableObject>();
}

engine::SceneObject& AddWall(SnakeFixture& f, Vec3 at, float side = 0.6f) {
    engine::SceneObject& wall = f.tw.Create("Wall", f.level);
    wall.SetLayer(engine::Layers::Ground);
    wall.GetTransform().SetPosition(at);
    wall.AddComponent<engine::BoxCollider>().size = {side, side, 0};
    return wall;
}

// CheckAround stores what lies beside the box and CheckPushable answers from that, so the probes
// must run first. They reach 1.0 from the centre: a wall 0.6 wide at 1.25 has its near face at
// 0.95 and blocks, one at 1.35 has it at 1.05 and does not. A direction has to be of length 1 to
// match a side; zero, or right times Unit, matches none and counts as pushable even with the wall
// there.
TEST(PushableObject, PushTestReadsTheLatestProbes) {
    struct Case {
        const char* what;
        Vec3 wallAt;     // relative to the box at (5,5)
        bool boxFloors;  // the box layer among the head's floors (so same-layer neighbours stay unseen)
        Vec3 dir;
        bool pushable;
    };
    const float u = GameManager::Unit();
    const Case cases[] = {
        {"wall right, push right", {u, 0, 0}, false, Vec3::Right(), false},
        {"wall right, push left", {u, 0, 0}, false, Vec3::Left(), true},
        {"wall reaching within 1.0 of the centre blocks", {1.25f, 0, 0}, false, Vec3::Right(), false},
        {"wall beyond 1.0 does not", {1.35f, 0, 0}, false, Vec3::Right(), true},
        {"zero direction", {u, 0, 0}, false, Vec3::Zero(), true},
        {"direction scaled by Unit", {u, 0, 0}, false, Vec3(u, 0, 0), true},
        {"wall above, push up", {0, u, 0}, false, Vec3::Up(), false},
        {"wall below, push down", {0, -u, 0}, false, Vec3::Down(), false},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no wall of an earlier case is left for the probes to find.
        SnakeFixture f(SnakeLayout{{0, 0}, {{-1, 0}, {-2, 0}}, {}, {}});
        PushableObject& box = AddBox(f, {5, 5});
        AddWall(f, At({5, 5}) + c.wallAt, 0.6f);
        f.Start();
        box.CheckAround();
        EXPECT_EQ(box.CheckPushable(c.dir), c.pushable) << c.what;
    }
}

TEST(PushableObject, ProbesLeaveOutTheBoxesOwnFloorLayer) {
    SnakeFixture f(SnakeLayout{{0, 0}, {{-1, 0}, {-2, 0}}, {}, {}});
    f.head->floorMask = f.head->floorMask.With(engine::Layers::Box);
    PushableObject& box = AddBox(f, {5, 5});
    AddBox(f, {6, 5});
    f.Start();
    box.CheckAround();
    EXPECT_FALSE(box.right) << "another box of its layer is not seen";
    EXPECT_TRUE(box.CheckPushable(Vec3::Right()));
    // The head's masks are read when the probes run: this change, made after Start, shows once
    // CheckAround is called again. A layer in both masks is seen.
    f.head->wallMask = f.head->wallMask.With(engine::Layers::Box);
    box.CheckAround();
    EXPECT_TRUE(box.right) << "unless the layer is also a wall layer";
}

TEST(PushableObject, SnapFormsUnitCounts) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {{0.95f, 1.2f},           {-0.31f, -0.6f}, {0.3f, 0},     {-0.3f, 0},   {0.9f, 0.6f},
                          {-0.9f, -0.6f},          {0.31f, 0.6f},   {2.99f, 3.0f}, {3.0f, 3.0f}, {-5.4f, -5.4f},
                          {3.3000166f, 3.6000001f}};
    for (const Case& c : cases) EXPECT_EQ(PushableObject::SnapCoordinate(c.in), c.out) << c.in;
}

TEST(PushableObject, HeadPushesTheBoxOneCellAndItEndsOnTheGrid) {
    struct Case {
        const char* what;
        SnakeLayout layout;
        Key key;
    };
    // The box stands on ground at (3,0) and goes to (4,0) either way.
    const std::vector<Cell> ground{{3, -1}, {4, -1}};
    const Case cases[] = {
        {"straight glide", {{2, 0}, {{1, 0}, {0, 0}}, ground, {}}, Key::D},
        {"during a turn", {{2, 0}, {{2, -1}, {2, -2}}, ground, {}}, Key::D},
    };
    // With its body to the left the head already faces right and D glides it on; with its body
    // below it faces up, so D makes it turn while it pushes.
    for (const Case& c : cases) {
        SnakeFixture f(c.layout);
        PushableObject& box = AddBox(f, {3, 0});
        f.Start();
        f.tw.Frames(5);
        ASSERT_FALSE(box.falling) << c.what << ": settled on its floor";
        ASSERT_TRUE(box.GetTransform().Position().Exactly(At({3, 0}))) << c.what;
        f.Press(c.key);
        EXPECT_EQ(f.head->pushObject.Get(), &box) << c.what;
        ASSERT_TRUE(f.FinishStep()) << c.what;
        EXPECT_TRUE(box.GetTransform().Position().Exactly(At({4, 0})))
            << c.what << ": " << box.GetTransform().Position().ToString();
        EXPECT_FALSE(f.head->pushObject) << c.what << ": forgotten at the end of the step";
    }
}

TEST(PushableObject, BoxSettlesOntoTheFloorBelowItOnly) {
    SnakeFixture f(SnakeLayout{{0, 0}, {{-1, 0}, {-2, 0}}, {{5, 0}, {6, 1}}, {}});
    PushableObject& box = AddBox(f, {5, 3});
    box.GetTransform().SetPosition(At({5, 3}) + Vec3(0.1f, 0, 0));
    f.Start();
    // The count ends the wait after 120 frames if the box never lands; the check below then fails
    // instead of the test hanging.
    for (int i = 0; i < 120 && box.falling; ++i) f.tw.Frames(1);
    EXPECT_FALSE(box.falling);
    // Shifted by 0.1, the box reaches 0.38 right of its column's centre, past the cell edge at 0.3
    // and into the column of the block at (6,1). Resting on that block would leave it at (5,2); it
    // must land on (5,0) instead, with the shift snapped away.
    EXPECT_TRUE(box.GetTransform().Position().Exactly(At({5, 1})))
        << "the block beside it on the way down did not stop it: " << box.GetTransform().Position().ToString();
}

TEST(PushableObject, BoxThatCannotMoveRefusesTheStep) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    AddBox(f, {3, 0});
    AddWall(f, At({4, 0}));
    f.Start();
    f.Press(Key::D);
    EXPECT_FALSE(f.head->pushObject);
    EXPECT_FALSE(f.head->moving);
    EXPECT_TRUE(f.retreat->reateatSteps.empty());
    // The target is the box's cell although the step was refused, so moveTarget alone does not
    // tell that the head is under way; moving does.
    EXPECT_TRUE(f.head->moveTarget.Exactly(At({3, 0})));
}

}  // namespace
}  // namespace game
