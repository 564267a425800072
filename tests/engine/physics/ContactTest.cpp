/*
 * Checks which contact reports are sent, to whom and in what order, by placing 0.6 boxes on the
 * grid and comparing the journal with exact lines. Most tests move objects between direct calls of
 * Step, which clears the journal first, so each comparison covers one step; the falling box runs
 * through the frame loop instead and lets its lines add up. Solid pairs report a begin and then a
 * stay per step, while pairs with a trigger report a single enter. Parting is silent and shows
 * only in the next touch being reported as new. Within a pair the collider made first hears first,
 * so the order of the Box calls is part of what each test expects.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/physics/PhysicsScene.h"

namespace engine::test {
namespace {

// A moving box "Box" placed against a static or moving "Other"; both are 0.6 boxes.
TEST(Contacts, PlacementsThatTouchBeginThenLastEveryStep) {
    struct Case {
        const char* what;
        Vec3 box;
        Vec3 other;
        bool otherMoving;
        bool touches;
    };
    // Neighbouring cell centres are 0.6 apart, so the faces of 0.6 boxes meet exactly: the floor's
    // top and the box's bottom are both at 0.3. A gap of 0.015 is inside the 0.02 skin and counts
    // as touching, while 0.05 is outside it. The sunk box has its bottom at 0.104, well inside the
    // floor.
    const Case cases[] = {
        {"resting exactly on a floor", Cell(0, 1), Cell(0, 0), false, true},
        {"sunk 0.196 into a floor", Cell(0, 1) - Vec3(0, 0.196f, 0), Cell(0, 0), false, true},
        {"beside a side wall", Cell(1, 0), Cell(0, 0), false, true},
        {"corner to corner", Cell(1, 1), Cell(0, 0), false, true},
        {"within Box2D's 0.02 skin", Cell(0, 1) + Vec3(0, 0.015f, 0), Cell(0, 0), false, true},
        {"0.05 above a floor", Cell(0, 1) + Vec3(0, 0.05f, 0), Cell(0, 0), false, false},
        {"0.05 beside a wall", Cell(1, 0) + Vec3(0.05f, 0, 0), Cell(0, 0), false, false},
        {"two moving boxes side by side", Cell(5, 7), Cell(4, 7), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        s.Box("Box", c.box, true);
        s.Box("Other", c.other, c.otherMoving);
        if (!c.touches) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Step(), Lines{});
            continue;
        }
        // Here "Box" is made before "Other" and so hears first, unlike in the tests that make the
        // floor first.
        EXPECT_EQ(s.Step(), (Lines{"Box begin Other", "Other begin Box"}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Step(), (Lines{"Box stay Other", "Other stay Box"}));
    }
}

// A and B share a face, and B and C cover the same cell, so neither touching nor full overlap is
// enough without a Rigidbody on one side.
TEST(Contacts, StaticCollidersNeverTouchEachOther) {
    PhysicsScene s;
    s.Box("A", Cell(0, 0), false);
    s.Box("B", Cell(1, 0), false);
    s.Box("C", Cell(1, 0), false);
    EXPECT_EQ(s.Step(), Lines{});
}

TEST(Contacts, EachSideSeesTheOtherSide) {
    PhysicsScene s;
    SceneObject& level = s.tw.Create("Level");
    // The floor's local position is zero, so its world position comes from this parent alone; a
    // report that gave the local one would show up below.
    level.GetTransform().SetLocalPosition(Cell(10, 0));
    SceneObject& floor = s.Box("Floor", Cell(0, 0), false, Layers::Ground, &level);
    SceneObject& box = s.Box("Box", Cell(10, 1), true, Layers::Box);
    std::vector<Contact> heard;
    for (SceneObject* o : {&floor, &box})
        PhysicsScene::ListenerOf(*o).onReport = [&](const Contact& c) { heard.push_back(c); };

    s.Step();
    ASSERT_EQ(heard.size(), 2u);
    // The floor was made first, so it hears first.
    EXPECT_EQ(heard[0].collider.Get(), &PhysicsScene::ColliderOf(floor));
    EXPECT_EQ(heard[0].otherCollider.Get(), &PhysicsScene::ColliderOf(box));
    EXPECT_EQ(heard[0].otherObject.Get(), &box);
    EXPECT_TRUE(heard[0].otherPosition == Cell(10, 1));
    EXPECT_EQ(heard[0].otherLayer, Layers::Box);
    EXPECT_EQ(heard[1].collider.Get(), &PhysicsScene::ColliderOf(box));
    EXPECT_EQ(heard[1].otherObject.Get(), &floor);
    EXPECT_TRUE(heard[1].otherPosition == Cell(10, 0)) << "the world position, not the local one";
    EXPECT_EQ(heard[1].otherLayer, Layers::Ground);
}

// All three pairs share the box, which has the highest id, so they are ordered by the floors' ids:
// right, left, middle, as they were made. Sorting by position would put F2 first.
TEST(Contacts, ReportsFollowColliderIdPairsNotPlaces) {
    PhysicsScene s;
    // Made right, left, middle; the box above touches all three (two at a corner).
    s.Box("F1", Cell(2, 0), false);
    s.Box("F2", Cell(0, 0), false);
    s.Box("F3", Cell(1, 0), false);
    s.Box("Box", Cell(1, 1), true);
    EXPECT_EQ(s.Step(),
              (Lines{"F1 begin Box", "Box begin F1", "F2 begin Box", "Box begin F2", "F3 begin Box", "Box begin F3"}));
}

TEST(Contacts, AMovingBoxTeleportedNextToAnotherReportsInThatStep) {
    PhysicsScene s;
    s.Box("Floor", Cell(0, 0), false);
    SceneObject& box = s.Box("Box", Cell(0, 5), true);
    EXPECT_EQ(s.Step(), Lines{});
    // Changing the transform between steps is enough; the next step takes in the new place before
    // it looks for contacts.
    box.GetTransform().SetPosition(Cell(0, 1));
    EXPECT_EQ(s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
    box.GetTransform().SetPosition(Cell(0, 5));
    EXPECT_EQ(s.Step(), Lines{});
    box.GetTransform().SetPosition(Cell(0, 1));
    EXPECT_EQ(s.Step(), (Lines{"Floor begin Box", "Box begin Floor"})) << "a pair that parted begins again";
}

// A box falling by gravity × step in each physics step, as the game moves it,
// stopping and snapping back onto its cell when it lands.
struct Faller : Component {
    // The contact handler clears falling, which stops the next OnPhysicsStep from pushing the box
    // into the floor. steps goes on counting after the landing, so it ends as the total number of
    // physics steps.
    bool falling = true;
    int steps = 0, landedAt = 0;
    void OnPhysicsStep() override {
        ++steps;
        Transform& t = GetTransform();
        // The fall has constant speed and does not accelerate: 9.81 × 0.02 = 0.1962 down in each
        // step.
        if (falling) t.SetPosition(t.Position() + GetWorld().Gravity() * GetWorld().DeltaTime());
    }
    void OnContactBegin(const Contact&) override {
        falling = false;
        // OnPhysicsStep has already counted and moved the box in this step, so steps is the number
        // of the step that reached the floor.
        landedAt = steps;
        GetTransform().SetPosition(Cell(0, 1));
    }
};

// The bottom face starts at 0.9 and is at 0.5076 after two steps, still clear of the floor's 0.3;
// the third step brings it to 0.3114.
TEST(Contacts, AFallThroughTheFrameLoopLandsInTheStepThatReachesTheFloor) {
    PhysicsScene s;
    s.tw.registry.Component<Faller>("PhysicsTestFaller");
    s.Box("Floor", Cell(0, 0), false);
    SceneObject& box = s.Box("Box", Cell(0, 2), true);
    Faller& faller = box.AddComponent<Faller>();
    s.tw.Frames(60);
    // 1.2 - 3 × 0.1962 leaves the bottom face 0.0114 above the floor: within the skin.
    EXPECT_EQ(faller.landedAt, 3);
    EXPECT_EQ(faller.steps, 50) << "one second of frames is fifty physics steps";
    EXPECT_TRUE(box.GetTransform().Position().Exactly(Cell(0, 1)));
    EXPECT_EQ(s.journal.front(), "Floor begin Box");
    // Steps 3 to 50 make 48 steps with contact, each writing one line per side. Nothing clears the
    // journal here, because the frame loop does not go through PhysicsScene::Step.
    EXPECT_EQ(s.journal.size(), 2u * 48) << "one begin and 47 lasting contacts per side";
    EXPECT_EQ(s.journal.back(), "Box stay Floor");
}

// Takes lasting contacts only, and writes them into the same journal.
struct StayOnly : Component {
    std::vector<std::string>* journal = nullptr;
    void OnContactStay(const Contact&) override { journal->push_back(Object().Name() + " only stay"); }
};

TEST(Contacts, AComponentHearsTheKindsItTakesBesideOnesThatTakeNone) {
    // The box carries, in this order, a component taking stays only, a collider and
    // sprite-like parts taking no reports, and the journal's listener taking all.
    PhysicsScene s;
    s.tw.registry.Component<StayOnly>("PhysicsTestStayOnly");
    s.Box("Floor", Cell(0, 0), false);
    SceneObject& box = s.tw.Create("Box");
    box.GetTransform().SetLocalPosition(Cell(0, 1));
    // Built by hand and not with s.Box, which would put the Listener ahead of this component.
    // Reports reach an object's components in the order they were added, so "Box only stay" comes
    // before "Box stay Floor".
    box.AddComponent<StayOnly>().journal = &s.journal;
    box.AddComponent<Rigidbody>();
    box.AddComponent<BoxCollider>().size = {kUnit, kUnit, 0};
    box.AddComponent<Listener>().journal = &s.journal;
    EXPECT_EQ(s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.Step(), (Lines{"Floor stay Box", "Box only stay", "Box stay Floor"})) << "step " << i;
    // Lifted off and put back: a begin again, to the listener only.
    box.GetTransform().SetPosition(Cell(0, 3));
    EXPECT_EQ(s.Step(), Lines{});
    box.GetTransform().SetPosition(Cell(0, 1));
    EXPECT_EQ(s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
    EXPECT_EQ(s.Step(), (Lines{"Floor stay Box", "Box only stay", "Box stay Floor"}));
}

TEST(Contacts, TriggersReportEntryOnceToBothSides) {
    struct Case {
        const char* what;
        bool boxIsTrigger, zoneIsTrigger;
    };
    const Case cases[] = {{"the static side is the trigger", false, true},
                          {"the moving side is the trigger", true, false},
                          {"both are triggers", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        SceneObject& zone = s.Box("Zone", Cell(0, 0), false, Layers::Gate);
        SceneObject& box = s.Box("Box", Cell(0, 3), true, Layers::Head);
        // Set after the colliders were made but before the first step, while the boxes are still
        // two cells apart.
        PhysicsScene::ColliderOf(zone).isTrigger = c.zoneIsTrigger;
        PhysicsScene::ColliderOf(box).isTrigger = c.boxIsTrigger;
        EXPECT_EQ(s.Step(), Lines{});
        box.GetTransform().SetPosition(Cell(0, 1));  // touching the zone's top face
        EXPECT_EQ(s.Step(), (Lines{"Zone enter Box", "Box enter Zone"}));
        box.GetTransform().SetPosition(Cell(0, 0));  // right inside
        // Moving deeper into the zone is not a new entry, and triggers send no report for lasting
        // overlap, so these steps stay silent.
        EXPECT_EQ(s.Step(), Lines{});
        EXPECT_EQ(s.Step(), Lines{});
        box.GetTransform().SetPosition(Cell(0, 3));
        // Leaving writes nothing, but it does end the pair: without this step apart, the return
        // below would not count as an entry.
        EXPECT_EQ(s.Step(), Lines{});
        box.GetTransform().SetPosition(Cell(0, 0));
        EXPECT_EQ(s.Step(), (Lines{"Zone enter Box", "Box enter Zone"})) << "entering again";
    }
}

}  // namespace
}  // namespace engine::test
