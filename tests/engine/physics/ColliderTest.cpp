// The collider and body components: ids, copies, what makes a collider moving,
// and how shape and pose changes reach Box2D.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsScene.h"

namespace engine::test {
namespace {

// Ids grow in the order colliders are made and later decide who hears first, so a copy needs an id
// of its own. The journal shows only object names and the copy is also called "Gate"; the source
// stays disabled to the end, so the final lines can come only from the copy.
TEST(Colliders, CopiesKeepTheSceneFieldsAndTakeNewLargerIds) {
    PhysicsScene s;
    s.Box("Floor", Cell(0, 0), false);
    SceneObject& gate = s.Box("Gate", Cell(0, 1), true, Layers::Gate);
    BoxCollider& source = PhysicsScene::ColliderOf(gate);
    // With the object at y 0.6, offset -0.2 and height 0.3 put the centre at 0.4 and the bottom at
    // 0.25, which is 0.05 below the floor's top face at 0.3.
    source.size = {1.2f, 0.3f, 0};
    source.offset = {0.1f, -0.2f, 0};  // reaches down into the floor
    source.isTrigger = true;
    source.SetEnabled(false);
    EXPECT_LT(PhysicsScene::ColliderOf(*s.GetWorld().ActiveScene().FindRoot("Floor")).Id(), source.Id());

    SceneObject& copy = s.GetWorld().Copy(gate);
    BoxCollider& c = PhysicsScene::ColliderOf(copy);
    EXPECT_GT(c.Id(), source.Id());
    EXPECT_TRUE(c.size.Exactly(source.size));
    EXPECT_TRUE(c.offset.Exactly(source.offset));
    EXPECT_TRUE(c.isTrigger);
    EXPECT_FALSE(c.Enabled());
    EXPECT_FALSE(c.InPhysics());
    EXPECT_TRUE(c.IsMoving()) << "the Rigidbody is copied too";

    // Scene files name these.
    const ComponentType* type = s.tw.registry.Find("BoxCollider");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"size", "offset", "isTrigger"}) EXPECT_NE(type->FindField(field), nullptr) << field;
    EXPECT_NE(s.tw.registry.Find("Rigidbody"), nullptr);

    // Listener::Note writes straight through this pointer, so it must be set before the first step
    // that reports the copy.
    PhysicsScene::ListenerOf(copy).journal = &s.journal;  // runtime pointers start empty in a copy
    c.SetEnabled(true);
    EXPECT_EQ(s.Step(), (Lines{"Floor enter Gate", "Gate enter Floor"}));
}

// Two touching boxes without a Rigidbody report nothing, so the journal serves as the probe:
// silence, a begin once make has run, and silence again after unmake although the boxes have not
// moved apart.
TEST(Colliders, ARigidbodyOnTheObjectOrAnAncestorMakesItsCollidersMoving) {
    struct Case {
        const char* what;
        std::function<void(PhysicsScene&, SceneObject&box)> make, unmake;
    };
    const Case cases[] = {
        {"on the object", [](PhysicsScene&, SceneObject& box) { box.AddComponent<Rigidbody>(); },
         [](PhysicsScene& s, SceneObject& box) { s.GetWorld().Destroy(*box.GetComponent<Rigidbody>()); }},
        {"on the parent", [](PhysicsScene&, SceneObject& box) { box.Parent()->AddComponent<Rigidbody>(); },
         [](PhysicsScene& s, SceneObject& box) { s.GetWorld().Destroy(*box.Parent()->GetComponent<Rigidbody>()); }},
        {"moved under a moving parent",
         [](PhysicsScene& s, SceneObject& box) {
             // Snake and Holder both stay at the origin, so the box remains on the floor under
             // either parent and only the Rigidbody above it differs.
             SceneObject& snake = s.tw.Create("Snake");
             snake.AddComponent<Rigidbody>();
             box.GetTransform().SetParent(&snake.GetTransform());
         },
         [](PhysicsScene&, SceneObject& box) { box.GetTransform().SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        s.Box("Floor", Cell(0, 0), false);
        SceneObject& holder = s.tw.Create("Holder");
        SceneObject& box = s.Box("Box", Cell(0, 1), false, Layers::Box, &holder);
        EXPECT_EQ(s.Step(), Lines{});
        c.make(s, box);
        // Asked before the step, so the answer has to follow the hierarchy at once and not wait
        // for the next physics step.
        EXPECT_TRUE(PhysicsScene::ColliderOf(box).IsMoving());
        EXPECT_EQ(s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
        c.unmake(s, box);
        s.tw.Frames(1);  // frees a destroyed Rigidbody; no physics step in the first frame
        EXPECT_FALSE(PhysicsScene::ColliderOf(box).IsMoving());
        EXPECT_EQ(s.Step(), Lines{});
    }
}

// A moving box at the origin of a holder one cell above the floor's top face (at 1.2),
// changed so that it reaches the floor.
TEST(Colliders, ShapeAndPoseChangesReachContacts) {
    // The pose left by before must stay silent for one step; reach then makes the change that the
    // next step has to turn into a begin.
    struct Case {
        const char* what;
        std::function<void(SceneObject&box, SceneObject&holder)> before, reach;
    };
    auto none = [](SceneObject&, SceneObject&) {};
    auto offsetRight = [](SceneObject& box, SceneObject&) { PhysicsScene::ColliderOf(box).offset = {kUnit, 0, 0}; };
    // The floor's top face is at 0.3 and the box spans 0.9 to 1.5, a gap of 0.6. Tripling the
    // height about the centre 1.2 gives 1.2 - 0.9 = 0.3, and moving down one cell brings the
    // bottom to the same 0.3.
    const Case cases[] = {
        {"size grows", none, [](SceneObject& box, SceneObject&) { PhysicsScene::ColliderOf(box).size.y = 3 * kUnit; }},
        {"own scale grows", none,
         [](SceneObject& box, SceneObject&) {
             box.GetTransform().SetLocalScale({1, 3, 1});
         }},
        {"parent moves down", none,
         [](SceneObject&, SceneObject& holder) { holder.GetTransform().SetLocalPosition(Cell(0, 1)); }},
        {"put under a lower parent, keeping its local values", none,
         [](SceneObject& box, SceneObject&) {
             SceneObject& low = box.GetWorld().CreateObject("Low");
             low.GetTransform().SetLocalPosition(Cell(0, 1));
             // Passing false keeps the local zero, so the box takes Low's height of 0.6 and
             // touches. Keeping the world position would leave it at 1.2, out of reach.
             box.GetTransform().SetParent(&low.GetTransform(), false);
         }},
        {"parent scale grows", none,
         [](SceneObject&, SceneObject& holder) {
             holder.GetTransform().SetLocalScale({1, 3, 1});
         }},
        {"offset moves the box down", none,
         [](SceneObject& box, SceneObject&) {
             PhysicsScene::ColliderOf(box).offset = {0, -kUnit, 0};
         }},
        {"turned so that its offset points down", offsetRight,
         [](SceneObject& box, SceneObject&) {
             // A turn of 270 degrees about z takes the offset (0.6, 0) to (0, -0.6), so the
             // shape's centre goes from (0.6, 1.2) to (0, 0.6), right on the floor.
             box.GetTransform().SetLocalEulerAngles({0, 0, 270});
         }},
        {"mirrored so that its offset points back over the floor",
         [](SceneObject& box, SceneObject&) {
             // Right and down from the object: over nothing until mirrored about y.
             box.GetTransform().SetLocalPosition(Cell(1, 0));
             // The object is at (0.6, 1.2), so the shape's centre is (1.2, 0.6) and its left face
             // at 0.9, clear of the floor's right face at 0.3. The half turn about y makes the
             // offset (-0.6, -0.6) and the centre (0, 0.6).
             PhysicsScene::ColliderOf(box).offset = {kUnit, -kUnit, 0};
         },
         [](SceneObject& box, SceneObject&) {
             box.GetTransform().SetLocalEulerAngles({0, 180, 0});
         }},
        {"flat on the floor, then whole again",
         [](SceneObject& box, SceneObject&) {
             box.GetTransform().SetLocalPosition(Cell(0, -1));
             box.GetTransform().SetLocalScale({1, 0, 1});
         },
         [](SceneObject& box, SceneObject&) {
             box.GetTransform().SetLocalScale({1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        s.Box("Floor", Cell(0, 0), false);
        SceneObject& holder = s.tw.Create("Holder");
        holder.GetTransform().SetLocalPosition(Cell(0, 2));
        SceneObject& box = s.Box("Box", Vec3::Zero(), true, Layers::Box, &holder);
        c.before(box, holder);
        // This silent step also lets physics take in the old shape, so the next one has to pick up
        // a change and not a new collider.
        EXPECT_EQ(s.Step(), Lines{});
        c.reach(box, holder);
        EXPECT_EQ(s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
    }
}

TEST(Colliders, GravityComesFromTheWorldSettingsAndCanBeSet) {
    testing_support::TestWorld tw;
    EXPECT_TRUE(tw.world.Gravity() == Vec3(0, -9.81f, 0));
    WorldSettings settings;
    settings.gravity = {1, -20, 0};
    World other(tw.registry, settings);
    EXPECT_TRUE(other.Gravity() == Vec3(1, -20, 0));
    // Set on the physics but read back through the world: both must give the same value after
    // construction too.
    other.GetPhysics().SetGravity({0, -1, 0});
    EXPECT_TRUE(other.Gravity() == Vec3(0, -1, 0));
}

}  // namespace
}  // namespace engine::test
