// The order of component hooks across activation, enabling and frames.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

// Runs one frame, marking its start in the journal as "#n".
void Frame(ProbeWorld& tw) {
    // FrameCount still holds the number of frames run so far, so adding one gives the frame about
    // to run: "#1" in a new world.
    tw.journal.Note("#" + std::to_string(tw.world.FrameCount() + 1));
    tw.world.RunFrame();
}

struct Script {
    const char* name;
    std::function<void(ProbeWorld&)> run;
    Lines expected;
};

TEST(Hooks, FollowCreationActivationAndTheFrame) {
    // Frame 1 owes no physics step (1/60 s < 0.02 s); frames 2 and 3 owe one each.
    const Script scripts[] = {
        {"an active object given a component is created at once",
         [](ProbeWorld& tw) {
             tw.Probed("A");
             Frame(tw);
             Frame(tw);
         },
         {"A:Create", "A:Activate", "#1", "A:SceneStart", "A:Frame", "#2", "A:Step", "A:Frame"}},
        {"an inactive object defers creation until first activated",
         [](ProbeWorld& tw) {
             Probe& a = tw.ProbedInactive("A");
             Frame(tw);
             a.Object().SetActive(true);
             Frame(tw);
         },
         {"#1", "A:Create", "A:Activate", "#2", "A:SceneStart", "A:Step", "A:Frame"}},
        {"a disabled component is created but neither activated nor called",
         [](ProbeWorld& tw) {
             // Being disabled holds back Activate but not Create, which runs on the object's first
             // activation. The third frame owes a step, but the component is off again by then, so
             // nothing follows "#3".
             Probe& a = tw.ProbedInactive("A");
             a.SetEnabled(false);
             a.Object().SetActive(true);
             Frame(tw);
             a.SetEnabled(true);
             Frame(tw);
             a.SetEnabled(false);
             Frame(tw);
         },
         {"A:Create", "#1", "A:Activate", "#2", "A:SceneStart", "A:Step", "A:Frame", "A:Deactivate", "#3"}},
        {"reactivation runs activation again but never creation or scene start",
         [](ProbeWorld& tw) {
             // The second SetActive(false) changes nothing, so one Deactivate is expected.
             // SceneStart was used up in frame 1 and doesn't come back with the Activate before
             // "#3".
             Probe& a = tw.Probed("A");
             Frame(tw);
             a.Object().SetActive(false);
             a.Object().SetActive(false);
             Frame(tw);
             a.Object().SetActive(true);
             Frame(tw);
         },
         {"A:Create", "A:Activate", "#1", "A:SceneStart", "A:Frame", "A:Deactivate", "#2", "A:Activate", "#3", "A:Step",
          "A:Frame"}},
        {"activation hooks follow active and enabled together",
         [](ProbeWorld& tw) {
             Probe& a = tw.Probed("A");
             a.SetEnabled(false);
             a.Object().SetActive(false);  // already not active-and-enabled: no second deactivation
             // The object is on again but the component still off, so no hook runs until
             // SetEnabled(true).
             a.Object().SetActive(true);
             a.SetEnabled(true);
             Frame(tw);
         },
         {"A:Create", "A:Activate", "A:Deactivate", "A:Activate", "#1", "A:SceneStart", "A:Frame"}},
        {"a hierarchy activation creates every object before any scene start",
         [](ProbeWorld& tw) {
             // C, G and D are made under an inactive parent, so their hooks wait for P. Switching
             // P on goes down parent first, with Create and Activate of one object before the next
             // one's; D has its own switch off and is passed over.
             Probe& p = tw.ProbedInactive("P");
             Probe& c = tw.Probed("C", &p.Object());
             tw.Probed("G", &c.Object());
             Probe& d = tw.Probed("D", &p.Object());
             d.Object().SetActive(false);
             p.Object().SetActive(true);
             Frame(tw);
         },
         {"P:Create", "P:Activate", "C:Create", "C:Activate", "G:Create", "G:Activate", "#1", "P:SceneStart",
          "C:SceneStart", "G:SceneStart", "P:Frame", "C:Frame", "G:Frame"}},
        {"deactivating a parent deactivates the active children only",
         [](ProbeWorld& tw) {
             Probe& p = tw.Probed("P");
             tw.Probed("C", &p.Object());
             Probe& d = tw.Probed("D", &p.Object());
             // D's object is active but its component is disabled, so D stays silent both when P
             // goes off and when it comes back.
             d.SetEnabled(false);
             tw.journal.Take();
             p.Object().SetActive(false);
             p.Object().SetActive(true);
         },
         {"P:Deactivate", "C:Deactivate", "P:Activate", "C:Activate"}},
        {"a component added during a frame starts before its first callback",
         [](ProbeWorld& tw) {
             tw.Probed("A");
             tw.journal.react = [&tw](Probe& p, std::string_view hook) {
                 // The frame count is already 1 during the first frame. Without that check A's
                 // frame hook would add one more B in frame 2. B is too late for the first frame's
                 // hooks and gets its SceneStart ahead of the steps of the second.
                 if (p.Object().Name() == "A" && hook == "Frame" && tw.world.FrameCount() == 1) tw.Probed("B");
             };
             Frame(tw);
             Frame(tw);
         },
         {"A:Create", "A:Activate", "#1", "A:SceneStart", "A:Frame", "B:Create", "B:Activate", "#2", "B:SceneStart",
          "A:Step", "B:Step", "A:Frame", "B:Frame"}},
        {"a component added in a scene start starts in the same frame",
         [](ProbeWorld& tw) {
             tw.Probed("A");
             tw.journal.react = [&tw](Probe& p, std::string_view hook) {
                 // No frame check is needed, as a component gets SceneStart once; the name check
                 // keeps B's own SceneStart from adding yet another B.
                 if (p.Object().Name() == "A" && hook == "SceneStart") tw.Probed("B");
             };
             Frame(tw);
         },
         {"A:Create", "A:Activate", "#1", "A:SceneStart", "B:Create", "B:Activate", "B:SceneStart", "A:Frame",
          "B:Frame"}},
        {"a component deactivated before its scene start waits for its next activation",
         [](ProbeWorld& tw) {
             tw.Probed("A");
             Probe& b = tw.Probed("B");
             tw.journal.react = [&b](Probe& p, std::string_view hook) {
                 // A comes before B in the hierarchy, so this runs while B's SceneStart is still
                 // due. The start is not lost: B gets it in frame 2, after being switched on
                 // again.
                 if (p.Object().Name() == "A" && hook == "SceneStart") b.Object().SetActive(false);
             };
             Frame(tw);
             b.Object().SetActive(true);
             Frame(tw);
         },
         {"A:Create", "A:Activate", "B:Create", "B:Activate", "#1", "A:SceneStart", "B:Deactivate", "A:Frame",
          "B:Activate", "#2", "B:SceneStart", "A:Step", "B:Step", "A:Frame", "B:Frame"}},
        {"moving between active and inactive parents follows activity",
         [](ProbeWorld& tw) {
             SceneObject& off = tw.Create("Off");
             off.SetActive(false);
             SceneObject& on = tw.Create("On");
             Probe& a = tw.Probed("A");
             // B is made under the inactive Off, so none of its hooks run until the last move,
             // which brings Create and Activate together. A was created as an active root, so its
             // moves bring only Deactivate and Activate.
             Probe& b = tw.Probed("B", &off);
             a.GetTransform().SetParent(&off.GetTransform());
             a.GetTransform().SetParent(nullptr);
             b.GetTransform().SetParent(&on.GetTransform());
         },
         {"A:Create", "A:Activate", "A:Deactivate", "A:Activate", "B:Create", "B:Activate"}},
        {"moving below a grandchild follows the activity of the whole line above it",
         [](ProbeWorld& tw) {
             // OffKid and OnKid are never switched themselves; what A hears comes from Off and On,
             // two levels above it. If A still followed its old line after the silent move,
             // switching Off off would bring no Deactivate.
             SceneObject& off = tw.Create("Off");
             SceneObject& offKid = tw.Create("OffKid", &off);
             SceneObject& on = tw.Create("On");
             SceneObject& onKid = tw.Create("OnKid", &on);
             off.SetActive(false);
             Probe& a = tw.Probed("A");
             a.GetTransform().SetParent(&offKid.GetTransform());
             a.GetTransform().SetParent(&onKid.GetTransform());
             off.SetActive(true);
             // Active to active: no hook runs, and the new line is still asked about afterwards.
             a.GetTransform().SetParent(&offKid.GetTransform());
             off.SetActive(false);
             a.GetTransform().SetParent(&onKid.GetTransform());
             on.SetActive(false);
         },
         {"A:Create", "A:Activate", "A:Deactivate", "A:Activate", "A:Deactivate", "A:Activate", "A:Deactivate"}},
        {"an object that deactivates itself on creation is not activated",
         [](ProbeWorld& tw) {
             tw.journal.react = [](Probe& p, std::string_view hook) {
                 // Create runs inside AddComponent, before Probed returns, so the reaction has to
                 // use p and not a. Create runs once, so the later SetActive(true) isn't undone.
                 if (hook == "Create") p.Object().SetActive(false);
             };
             Probe& a = tw.Probed("A");
             Frame(tw);
             a.Object().SetActive(true);
             Frame(tw);
         },
         {"A:Create", "#1", "A:Activate", "#2", "A:SceneStart", "A:Step", "A:Frame"}},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        // Each script gets a new world, so frame numbers and owed steps start from zero.
        ProbeWorld tw;
        s.run(tw);
        tw.journal.react = nullptr;
        EXPECT_EQ(tw.Take(), s.expected);
    }
}

TEST(Hooks, FlagsReportCreationAndStart) {
    ProbeWorld tw;
    Probe& a = tw.ProbedInactive("A");
    EXPECT_FALSE(a.Created());
    EXPECT_FALSE(a.IsActiveAndEnabled());
    a.Object().SetActive(true);
    EXPECT_TRUE(a.Created());
    EXPECT_FALSE(a.Started());
    EXPECT_TRUE(a.IsActiveAndEnabled());
    // Started follows the scene start, which the first frame runs; activation alone sets only
    // Created.
    tw.Frames(1);
    EXPECT_TRUE(a.Started());
    EXPECT_EQ(&a.Type(), tw.registry.Find("Probe"));
}

}  // namespace
}  // namespace engine::test
