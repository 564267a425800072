/*
 * Checks how a Transform turns, moves and changes parent, in world space and in the space of its
 * parent. Tests build small chains of objects in a TestWorld, set local or world values and
 * compare the pose that comes back with values worked out by hand, with another way of setting it,
 * or with a fresh computation in Compose. Angles in the flat cases are about z and read back
 * between 0 and 360, so a turn of -90 is expected as 270. Where kept poses or combined setters are
 * involved the comparison is exact, since a rounding difference would count as a change.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

TEST(Transform, RotateAroundTurnsAHeadAboutAWorldPoint) {
    struct Case {
        Vec3 start, pivot;
        float degrees;
        Vec3 end;
        float facing;  // z Euler angle afterwards
    };
    // The first row by numbers: the start lies at (0.3, 0.3) from the pivot, a turn of -90 makes
    // that (0.3, -0.3), and adding the pivot back gives (0, -0.6). In the third row the pivot is
    // the position itself, so only the facing changes. In the last, -270 is the same turn as 90,
    // and so is the facing.
    const Case cases[] = {
        // A head at the origin facing right turns down about the corner of its cell.
        {{0, 0, 0}, {-0.3f, -0.3f, 0}, -90, {0, -0.6f, 0}, 270},
        {{0, 0, 0}, {-0.3f, 0.3f, 0}, 90, {0, 0.6f, 0}, 90},
        {{1.2f, 0.6f, 0}, {1.2f, 0.6f, 0}, 180, {1.2f, 0.6f, 0}, 180},
        {{0.6f, 0, 0}, {0, 0, 0}, -270, {0, 0.6f, 0}, 90},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        Transform& t = tw.Create("Head").GetTransform();
        t.SetPosition(c.start);
        t.RotateAround(c.pivot, {0, 0, 1}, c.degrees);
        SCOPED_TRACE(c.start.ToString() + " by " + std::to_string(c.degrees));
        EXPECT_EQ(t.Position(), c.end) << t.Position().ToString();
        EXPECT_NEAR(t.EulerAngles().z, c.facing, 1e-3);
        // Position and facing are checked apart from the local x axis, which has to agree with the
        // expected angle as a direction too.
        EXPECT_EQ(t.Right(), Quat::FromEuler({0, 0, c.facing}) * Vec3::Right());
    }
}

TEST(Transform, RotateAroundWorksInWorldSpaceUnderATurnedParent) {
    TestWorld tw;
    SceneObject& body = tw.Create("Body");
    body.GetTransform().SetPosition({1.2f, 0, 0});
    body.GetTransform().SetEulerAngles({0, 0, 90});
    SceneObject& head = tw.Create("Head", &body);
    // The parent's quarter turn makes the local offset (0.6, 0) into (0, 0.6), which is added to
    // (1.2, 0).
    head.GetTransform().SetLocalPosition({0.6f, 0, 0});  // world (1.2, 0.6)
    ASSERT_EQ(head.GetTransform().Position(), Vec3(1.2f, 0.6f, 0));
    // The pivot is a world point, here the parent's position. The offset (0, 0.6) turned by -90 is
    // (0.6, 0), which gives (1.8, 0).
    head.GetTransform().RotateAround({1.2f, 0, 0}, {0, 0, 1}, -90);
    EXPECT_EQ(head.GetTransform().Position(), Vec3(1.8f, 0, 0));
    EXPECT_NEAR(head.GetTransform().EulerAngles().z, 0, 1e-3);
    // The world angle is 90 - 90 = 0, so under a parent turned by 90 the local angle is -90, read
    // back as 270.
    EXPECT_NEAR(head.GetTransform().LocalEulerAngles().z, 270, 1e-3);
}

TEST(Transform, PointsMapThroughTheParentChain) {
    TestWorld tw;
    SceneObject& grand = tw.Create("Grand");
    grand.GetTransform().SetLocalPosition({1, 0, 0});
    grand.GetTransform().SetLocalEulerAngles({0, 0, 90});
    grand.GetTransform().SetLocalScale({2, 2, 1});
    SceneObject& parent = tw.Create("Parent", &grand);
    parent.GetTransform().SetLocalPosition({1, 0, 0});
    SceneObject& child = tw.Create("Child", &parent);
    child.GetTransform().SetLocalPosition({0, 1, 0});

    struct Case {
        const Transform* t;
        Vec3 local, world;
    };
    // A point is scaled, then turned, then moved at each level. For the child's origin: (0, 1) in
    // Parent is (1, 1) in Grand, scaled to (2, 2), turned to (-2, 2) and moved to (-1, 2). The
    // child's (0.5, 0) is (1.5, 1) in Grand, then (3, 2), (-2, 3) and (-1, 3). Turning before
    // scaling would give the same here only because x and y scale alike.
    const Case cases[] = {
        {&grand.GetTransform(), {0, 0, 0}, {1, 0, 0}},     {&grand.GetTransform(), {1, 0, 0}, {1, 2, 0}},
        {&parent.GetTransform(), {0, 0, 0}, {1, 2, 0}},    {&child.GetTransform(), {0, 0, 0}, {-1, 2, 0}},
        {&child.GetTransform(), {0.5f, 0, 0}, {-1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t->Object().Name() + " " + c.local.ToString());
        EXPECT_EQ(c.t->TransformPoint(c.local), c.world) << c.t->TransformPoint(c.local).ToString();
        EXPECT_EQ(c.t->InverseTransformPoint(c.world), c.local);
    }
    EXPECT_EQ(child.GetTransform().Position(), Vec3(-1, 2, 0));
    EXPECT_EQ(child.GetTransform().LossyScale(), Vec3(2, 2, 1));
    // The world point goes back through the chain in reverse: (3, 3) less (1, 0) is (2, 3), turned
    // by -90 is (3, -2), halved is (1.5, -1), and less the parent's (1, 0) is (0.5, -1).
    child.GetTransform().SetPosition({3, 3, 0});
    EXPECT_EQ(child.GetTransform().Position(), Vec3(3, 3, 0));
    EXPECT_EQ(child.GetTransform().LocalPosition(), Vec3(0.5f, -1, 0));
}

TEST(Transform, RotateTurnsAboutTheObjectsOwnAxes) {
    // A corner piece flipped about its own x axis is a mirror: local y maps to -y.
    TestWorld tw;
    Transform& corner = tw.Create("Corner").GetTransform();
    corner.SetPosition({1.2f, 1.2f, 0});
    corner.Rotate({180, 0, 0});
    EXPECT_EQ(corner.Up(), Vec3::Down());
    EXPECT_EQ(corner.Right(), Vec3::Right());
    // The flip makes (0, 0.6) into (0, -0.6), added to the position (1.2, 1.2).
    EXPECT_EQ(corner.TransformPoint({0, 0.6f, 0}), Vec3(1.2f, 0.6f, 0));

    // Already facing up: its own x axis is the world's y, so the flip turns
    // local y (world -x) into world +x, where a world-axis flip would face down.
    Transform& turned = tw.Create("Turned").GetTransform();
    turned.SetEulerAngles({0, 0, 90});
    turned.Rotate({180, 0, 0});
    EXPECT_EQ(turned.Right(), Vec3::Up());
    EXPECT_EQ(turned.Up(), Vec3::Right());
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    struct Case {
        Vec3 from, target, up, forward, upAxis;
    };
    // Forward is the local z axis and must become the unit direction from the eye to the target:
    // (4, 1) less (1, 1) is (3, 0), so (1, 0, 0). The up vector settles the roll that direction
    // leaves open; the last two rows look the same way with opposite ups. They look along y, so y
    // could not serve as up there. In each row up is at a right angle to the view, which is why
    // the resulting up axis equals it.
    const Case cases[] = {
        {{1, 1, 0}, {1, 1, 5}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 1, 0}, {4, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 3, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 3, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        // Under a turned parent, to show the look is in world space.
        SceneObject& parent = tw.Create("Parent");
        parent.GetTransform().SetEulerAngles({0, 0, 45});
        Transform& t = tw.Create("Eye", &parent).GetTransform();
        // The position has to be set first, since LookAt measures the direction from where the
        // object is; it then turns the object and leaves it in place.
        t.SetPosition(c.from);
        t.LookAt(c.target, c.up);
        SCOPED_TRACE(c.target.ToString() + " up " + c.up.ToString());
        EXPECT_EQ(t.Forward(), c.forward) << t.Forward().ToString();
        EXPECT_EQ(t.Up(), c.upAxis) << t.Up().ToString();
        EXPECT_EQ(t.Position(), c.from);
    }
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    // With stays the world pose is kept and the local values change to fit the parent; without it
    // the local values are kept and the object jumps with the parent.
    for (bool stays : {true, false}) {
        TestWorld tw;
        SceneObject& parent = tw.Create("Parent");
        parent.GetTransform().SetPosition({1, 1, 0});
        parent.GetTransform().SetEulerAngles({0, 0, 90});
        parent.GetTransform().SetLocalScale({2, 2, 2});
        SceneObject& obj = tw.Create("Obj");
        obj.GetTransform().SetPosition({0.6f, 0, 0});
        obj.GetTransform().SetEulerAngles({0, 0, 30});
        obj.GetTransform().SetParent(&parent.GetTransform(), stays);
        SCOPED_TRACE(stays);
        ASSERT_EQ(obj.Parent(), &parent);
        EXPECT_EQ(parent.GetTransform().ChildCount(), 1);
        EXPECT_EQ(&parent.GetTransform().GetChild(0), &obj.GetTransform());
        if (stays) {
            EXPECT_EQ(obj.GetTransform().Position(), Vec3(0.6f, 0, 0));
            EXPECT_NEAR(obj.GetTransform().EulerAngles().z, 30, 1e-3);
            // Under a parent scaled by 2 the world scale can stay 1 only if the local scale was
            // changed to a half.
            EXPECT_EQ(obj.GetTransform().LossyScale(), Vec3::One());
        } else {
            EXPECT_EQ(obj.GetTransform().LocalPosition(), Vec3(0.6f, 0, 0));
            // The local (0.6, 0) is scaled by 2 to (1.2, 0), turned by 90 to (0, 1.2) and moved by
            // (1, 1) to (1, 2.2). The angle is 90 + 30 = 120.
            EXPECT_EQ(obj.GetTransform().Position(), Vec3(1, 2.2f, 0));
            EXPECT_NEAR(obj.GetTransform().EulerAngles().z, 120, 1e-3);
        }
        // Back to the scene root: the world pose is kept again.
        Vec3 before = obj.GetTransform().Position();
        obj.GetTransform().SetParent(nullptr);
        EXPECT_EQ(obj.Parent(), nullptr);
        // With no parent the object belongs to the active scene as a root.
        EXPECT_EQ(obj.GetScene(), &tw.world.ActiveScene());
        EXPECT_EQ(obj.GetTransform().Position(), before);
    }
}

// Setting both at once is the two settings one after the other, to the bit, wherever
// the object sits: under a turned, scaled chain as at a scene root.
TEST(Transform, PositionAndRotationTogetherMatchTheTwoSettings) {
    // Uneven scales and angles that are no quarter turns make the rounding visible: a combined
    // setter that did its sums in another order could differ in the last bits.
    TestWorld tw;
    SceneObject& grand = tw.Create("Grand");
    grand.GetTransform().SetLocalPosition({1.3f, -0.7f, 0});
    grand.GetTransform().SetLocalEulerAngles({0, 0, 37});
    grand.GetTransform().SetLocalScale({2, 0.5f, 1});
    SceneObject& parent = tw.Create("Parent", &grand);
    parent.GetTransform().SetLocalPosition({0.4f, 1.1f, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 250});
    // Null puts the pair at the scene root, where there is no chain to undo.
    SceneObject* parents[] = {nullptr, &grand, &parent};
    const Vec3 positions[] = {{0.6f, 0.2f, 0}, {-3.1f, 7.9f, 0.5f}};
    const Vec3 angles[] = {{0, 0, 90}, {10, 20, 33}};
    for (SceneObject* under : parents)
        for (Vec3 p : positions)
            for (Vec3 e : angles) {
                SceneObject& apart = tw.Create("Apart", under);
                SceneObject& together = tw.Create("Together", under);
                const Quat q = Quat::FromEuler(e);
                // The order matches the combined call: position first, then rotation, on an object
                // made under the same parent with the same starting values.
                apart.GetTransform().SetPosition(p);
                apart.GetTransform().SetRotation(q);
                together.GetTransform().SetPositionAndRotation(p, q);
                SCOPED_TRACE((under ? under->Name() : std::string("root")) + " " + p.ToString() + " " + e.ToString());
                EXPECT_TRUE(together.GetTransform().LocalPosition().Exactly(apart.GetTransform().LocalPosition()));
                const Quat a = apart.GetTransform().LocalRotation(), b = together.GetTransform().LocalRotation();
                // Compared number by number, so the negated quaternion would fail here although it
                // stands for the same rotation.
                EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w);
                EXPECT_TRUE(together.GetTransform().Position().Exactly(apart.GetTransform().Position()));
            }
}

TEST(Transform, QuarterTurnsThroughParentsAndRepeatedTurnsReadBackExactly) {
    TestWorld tw;
    SceneObject& parent = tw.Create("Parent");
    Transform& child = tw.Create("Child", &parent).GetTransform();
    // The sums p + c run from -2 to 8 quarter turns, so angles below 0 and beyond a full turn are
    // covered: -1 and 0 must read 270, and 4 and 4 must read 0.
    for (int p = -1; p <= 4; ++p) {
        for (int c = -1; c <= 4; ++c) {
            parent.GetTransform().SetLocalEulerAngles({0, 0, 90.0f * p});
            child.SetLocalEulerAngles({0, 0, 90.0f * c});
            // The comparison has no tolerance: a result such as 89.99999 fails, and so does a
            // trace of x or y tilt.
            EXPECT_EQ(child.EulerAngles().z, WrapDegrees(90.0 * (p + c))) << p << " " << c;
            EXPECT_EQ(child.EulerAngles().x, 0);
            EXPECT_EQ(child.EulerAngles().y, 0);
        }
    }
    // A head that keeps turning about cell corners stays on quarter turns and on the grid.
    Transform& head = tw.Create("Head").GetTransform();
    for (int i = 1; i <= 400; ++i) {
        // The pivot is taken from the current position, so it travels with the head. Two turns of
        // -90 and one of 90 come to -90 for every three steps, so the head keeps passing through
        // all four facings while any rounding error would pile up over the 400 turns.
        head.RotateAround(head.Position() + Vec3(-0.3f, -0.3f, 0), {0, 0, 1}, i % 3 == 0 ? 90.0f : -90.0f);
        float z = head.EulerAngles().z;
        ASSERT_TRUE(z == 0 || z == 90 || z == 180 || z == 270) << "turn " << i << ": " << z;
    }
}

// Readers (the physics sync, drawing) skip what has not moved: every way of moving an
// object must show, on it and below it, and nowhere else.
// The world pose composed afresh from the local values up the chain, as Transform
// composes it, so that a kept pose must match it exactly.
struct Composed {
    Vec3 position, scale;
    Quat rotation;
};
// Reads local values and parents only, never a world pose, so a stale kept pose cannot slip into
// the expected value. The position is carried up the chain one ancestor at a time, each step
// scaling, turning and moving, while scale and rotation are built from the root down. Both orders
// matter, because the results are compared exactly and floating-point products depend on how they
// are grouped.
Composed Compose(const Transform& t) {
    // At a scene root the local values are the world values, which also ends the recursion.
    if (!t.Parent()) return {t.LocalPosition(), t.LocalScale(), t.LocalRotation()};
    Composed up = Compose(*t.Parent());
    Vec3 p = t.LocalPosition();
    for (const Transform* a = t.Parent(); a; a = a->Parent())
        p = a->LocalPosition() + a->LocalRotation() * Scale(a->LocalScale(), p);
    return {p, Scale(up.scale, t.LocalScale()), up.rotation * t.LocalRotation()};
}

TEST(Transform, EveryChangeShowsOnTheObjectAndBelowItOnly) {
    TestWorld tw;
    SceneObject& root = tw.Create("Root");
    SceneObject& mid = tw.Create("Mid", &root);
    SceneObject& leaf = tw.Create("Leaf", &mid);
    SceneObject& other = tw.Create("Other");
    struct Case {
        const char* change;
        std::function<void()> act;
        bool root, mid, leaf, other;
    };
    // The rows run in order on the same four objects and build on each other. Once the middle has
    // been put under the other, leaf hangs below other too, so the next row expects a turn of
    // other to show on mid and leaf but no longer on root. A row moved or added before that one
    // changes what the later flags must be.
    const Case cases[] = {
        {"local position of the middle",
         [&] {
             mid.GetTransform().SetLocalPosition({1, 0, 0});
         },
         false, true, true, false},
        {"world rotation of the root",
         [&] {
             root.GetTransform().SetEulerAngles({0, 0, 90});
         },
         true, true, true, false},
        {"scale of the leaf",
         [&] {
             leaf.GetTransform().SetLocalScale({2, 2, 1});
         },
         false, false, true, false},
        {"turn of the leaf about a point",
         [&] {
             leaf.GetTransform().RotateAround({}, {0, 0, 1}, 90);
         },
         false, false, true, false},
        {"world position of the other",
         [&] {
             other.GetTransform().SetPosition({0, 1, 0});
         },
         false, false, false, true},
        {"the middle put under the other", [&] { mid.GetTransform().SetParent(&other.GetTransform(), false); }, false,
         true, true, false},
        {"the other's turn, now above the leaf",
         [&] {
             other.GetTransform().Rotate({0, 0, 45});
         },
         false, true, true, true},
        {"a read of every pose",
         [&] {
             (void)leaf.GetTransform().Position();
             (void)root.GetTransform().Rotation();
         },
         false, false, false, false},
    };
    SceneObject* all[] = {&root, &mid, &leaf, &other};
    for (const Case& c : cases) {
        // Every pose is read before the change, so that each is kept and must be let go.
        for (SceneObject* o : all) {
            (void)o->GetTransform().Position();
            (void)o->GetTransform().Rotation();
            (void)o->GetTransform().LossyScale();
        }
        // Taken after the reads and right before the change, so that whatever ChangedSince reports
        // comes from this row alone.
        std::uint64_t before = tw.world.PoseVersion();
        c.act();
        for (SceneObject* o : all) {
            const Transform& t = o->GetTransform();
            // A pose that was kept from the reads above and not let go by the change would differ
            // from this fresh one.
            const Composed fresh = Compose(t);
            EXPECT_TRUE(t.Position().Exactly(fresh.position)) << c.change << ": " << o->Name();
            EXPECT_TRUE(t.LossyScale().Exactly(fresh.scale)) << c.change << ": " << o->Name();
            const Quat r = t.Rotation();
            EXPECT_TRUE(r.x == fresh.rotation.x && r.y == fresh.rotation.y && r.z == fresh.rotation.z &&
                        r.w == fresh.rotation.w)
                << c.change << ": " << o->Name();
        }
        // The world's version must move exactly when at least one object is expected to change;
        // the row that only reads poses checks that reading leaves it alone.
        EXPECT_EQ(tw.world.PoseVersion() != before, c.root || c.mid || c.leaf || c.other) << c.change;
        EXPECT_EQ(root.GetTransform().ChangedSince(before), c.root) << c.change;
        EXPECT_EQ(mid.GetTransform().ChangedSince(before), c.mid) << c.change;
        EXPECT_EQ(leaf.GetTransform().ChangedSince(before), c.leaf) << c.change;
        EXPECT_EQ(other.GetTransform().ChangedSince(before), c.other) << c.change;
    }
    std::uint64_t still = tw.world.PoseVersion();
    // Readers that compare versions would do their work again if an idle frame raised the number.
    tw.Frames(10);
    EXPECT_EQ(tw.world.PoseVersion(), still) << "frames in which nothing moves move nothing";
}

}  // namespace
}  // namespace engine
