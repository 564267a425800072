// Contacts while colliders are switched off, switched back on, destroyed, or
// changed by the handlers of the reports themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsScene.h"

namespace engine::test {
namespace {

// A floor with a box resting on it, inside a "Holder" parent.
struct Resting {
    PhysicsScene s;
    SceneObject& holder = s.tw.Create("Holder");
    SceneObject& floor = s.Box("Floor", Cell(0, 0), false);
    SceneObject& box = s.Box("Box", Cell(0, 1), true, Layers::Box, &holder);
};

TEST(ContactLifetime, SwitchedOffCollidersStopReportingAndBeginAgainWhenBack) {
    struct Case {
        const char* what;
        std::function<void(Resting&, bool on)> set;
    };
    const Case cases[] = {
        {"collider disabled", [](Resting& r, bool on) { PhysicsScene::ColliderOf(r.box).SetEnabled(on); }},
        {"object deactivated", [](Resting& r, bool on) { r.box.SetActive(on); }},
        {"parent deactivated", [](Resting& r, bool on) { r.holder.SetActive(on); }},
        {"other side's collider disabled",
         [](Resting& r, bool on) { PhysicsScene::ColliderOf(r.floor).SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resting r;
        EXPECT_EQ(r.s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
        c.set(r, false);
        EXPECT_EQ(r.s.Step(), Lines{});
        EXPECT_EQ(r.s.Step(), Lines{});
        c.set(r, true);
        EXPECT_EQ(r.s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
        EXPECT_EQ(r.s.Step(), (Lines{"Floor stay Box", "Box stay Floor"}));
    }
}

TEST(ContactLifetime, SwitchedOffAndOnBetweenTwoStepsBeginsAgain) {
    Resting r;
    r.s.Step();
    r.box.SetActive(false);
    r.box.SetActive(true);
    EXPECT_EQ(r.s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
}

TEST(ContactLifetime, OnlyEnabledComponentsHear) {
    Resting r;
    PhysicsScene::ListenerOf(r.box).SetEnabled(false);
    EXPECT_EQ(r.s.Step(), Lines{"Floor begin Box"});
    PhysicsScene::ListenerOf(r.box).SetEnabled(true);
    EXPECT_EQ(r.s.Step(), (Lines{"Floor stay Box", "Box stay Floor"}));
}

TEST(ContactLifetime, ASideSwitchedOffByAnEarlierReportHearsNothingMore) {
    struct Case {
        const char* what;
        std::function<void(World&, SceneObject& box)> act;
    };
    const Case cases[] = {
        {"destroyed", [](World& w, SceneObject& box) { w.Destroy(box); }},
        {"its parent destroyed", [](World& w, SceneObject& box) { w.Destroy(*box.Parent()); }},
        {"deactivated", [](World&, SceneObject& box) { box.SetActive(false); }},
        {"collider disabled", [](World&, SceneObject& box) { PhysicsScene::ColliderOf(box).SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resting r;
        // A second floor, made after the box: its pair with the box comes second.
        r.s.Box("Wall", Cell(1, 1), false);
        bool acted = false;
        PhysicsScene::ListenerOf(r.floor).onReport = [&](const Contact& contact) {
            if (acted) return;
            acted = true;
            c.act(r.s.GetWorld(), *contact.otherObject);
        };
        // The box hears neither its own pair nor the later one; the wall still hears of the box.
        EXPECT_EQ(r.s.Step(), (Lines{"Floor begin Box", "Wall begin Box"}));
        r.s.tw.Frames(1);  // the end of the frame frees what was destroyed; no physics step yet
        EXPECT_EQ(r.s.Step(), Lines{});
    }
}

TEST(ContactLifetime, ComponentsAfterOneThatSwitchesItsObjectOffHearNothing) {
    Resting r;
    r.box.AddComponent<Listener>().journal = &r.s.journal;
    PhysicsScene::ListenerOf(r.box).onReport = [&](const Contact&) { r.box.SetActive(false); };
    EXPECT_EQ(r.s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
}

TEST(ContactLifetime, AHandlerThatDestroysItsOwnObjectEndsItsReports) {
    Resting r;
    r.s.Box("Wall", Cell(1, 1), false);
    PhysicsScene::ListenerOf(r.box).onReport = [&](const Contact&) { r.s.GetWorld().Destroy(r.box); };
    EXPECT_EQ(r.s.Step(), (Lines{"Floor begin Box", "Box begin Floor", "Wall begin Box"}));
    r.s.tw.Frames(1);
    EXPECT_EQ(r.s.Step(), Lines{});
    EXPECT_EQ(r.s.GetPhysics().ColliderCount(), 2u);
}

TEST(ContactLifetime, CollidersAddedByAHandlerJoinFromTheNextStep) {
    Resting r;
    PhysicsScene::ListenerOf(r.floor).onReport = [&](const Contact&) {
        if (r.s.GetWorld().ActiveScene().FindRoot("Late")) return;
        r.s.Box("Late", Cell(0, -1), true);  // under the floor
    };
    EXPECT_EQ(r.s.Step(), (Lines{"Floor begin Box", "Box begin Floor"}));
    EXPECT_EQ(r.s.Step(), (Lines{"Floor stay Box", "Box stay Floor", "Floor begin Late", "Late begin Floor"}));
}

TEST(ContactLifetime, ATornDownWorldTakesItsCollidersWithIt) {
    auto s = std::make_unique<PhysicsScene>();
    s->Box("Floor", Cell(0, 0), false);
    s->Box("Box", Cell(0, 1), true);
    s->Step();
    // The world frees its objects without hooks before its physics; nothing may dangle.
    s.reset();
    SUCCEED();
}

}  // namespace
}  // namespace engine::test
