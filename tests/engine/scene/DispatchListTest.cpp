// The frame and physics-step hooks go to the components that have them, active and
// enabled now, in hierarchy order: the lists the world keeps between frames must
// follow every change of the hierarchy.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

// Lines of one frame's frame hooks only.
Lines FrameHooks(ProbeWorld& tw) {
    // Throws away what was written before this frame; without it, a setup frame such as the
    // tw.Frames(1) in the next test would add its own ":Frame" entries to the result.
    tw.Take();
    tw.Frames(1);
    Lines out;
    // Take hands back a new vector by value, which the loop keeps alive to its end. ":Frame" is
    // six characters, and the size check comes first so that the unsigned subtraction can't wrap
    // on a shorter line.
    for (auto& line : tw.Take())
        if (line.size() > 6 && line.compare(line.size() - 6, 6, ":Frame") == 0) out.push_back(line);
    return out;
}

// The cases are steps of one story: each starts from the hierarchy the one before it left, so
// reordering, removing or adding one changes what the later ones must expect. The frame that
// checks one case also leaves behind the lists that the next change has to outdate.
TEST(DispatchList, FollowsEveryChangeOfTheHierarchy) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B", &a.Object());
    Probe& c = tw.Probed("C");
    SceneObject& off = tw.world.CreateObject("Off");
    off.SetActive(false);
    EXPECT_EQ(FrameHooks(tw), (Lines{"A:Frame", "B:Frame", "C:Frame"}));

    struct Case {
        const char* change;
        std::function<void()> act;
        Lines frame;
    };
    SceneObject* d = nullptr;
    const Case cases[] = {
        {"a child moved under a later root",
         [&] { b.GetTransform().SetParent(&c.GetTransform()); },
         {"A:Frame", "C:Frame", "B:Frame"}},
        {"its new parent switched off", [&] { c.Object().SetActive(false); }, {"A:Frame"}},
        {"switched on again", [&] { c.Object().SetActive(true); }, {"A:Frame", "C:Frame", "B:Frame"}},
        {"moved under an inactive parent",
         [&] { b.GetTransform().SetParent(&off.GetTransform()); },
         {"A:Frame", "C:Frame"}},
        {"the component disabled", [&] { a.SetEnabled(false); }, {"C:Frame"}},
        {"enabled again", [&] { a.SetEnabled(true); }, {"A:Frame", "C:Frame"}},
        {"a second probe added to an object",
         [&] { a.Object().AddComponent<Probe>(); },
         {"A:Frame", "A:Frame", "C:Frame"}},
        {"a new object between the roots",
         [&] {
             // D is made last but as a child of A, so it is called after both probes on A and
             // before the root C. Destroying it in the next case still leaves it one frame hook,
             // as objects go at the end of the frame; the empty case after that sees it gone.
             d = &tw.world.CreateObject("D", &a.Object());
             d->AddComponent<Probe>();
         },
         {"A:Frame", "A:Frame", "D:Frame", "C:Frame"}},
        {"the new object destroyed", [&] { tw.world.Destroy(*d); }, {"A:Frame", "A:Frame", "D:Frame", "C:Frame"}},
        {"and gone the frame after", [] {}, {"A:Frame", "A:Frame", "C:Frame"}},
        {"the inactive parent switched on", [&] { off.SetActive(true); }, {"A:Frame", "A:Frame", "C:Frame", "B:Frame"}},
    };
    for (const Case& k : cases) {
        k.act();
        EXPECT_EQ(FrameHooks(tw), k.frame) << k.change;
    }
}

TEST(DispatchList, AChangeMadeByAHookCountsInTheSameFrame) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B");
    Probe& late = tw.ProbedInactive("Late");
    tw.Frames(1);
    // A's frame hook switches B off and Late on: B hears nothing more this frame, and
    // Late (made active after the frame's list was taken) waits for the next frame.
    tw.journal.react = [&](Probe& p, std::string_view hook) {
        // The reaction runs for each hook of each probe, including the ones its own SetActive
        // calls set off on B and Late. Only A's frame hook passes here, so those nested calls
        // return at once.
        if (&p != &a || hook != "Frame") return;
        b.Object().SetActive(false);
        late.Object().SetActive(true);
    };
    EXPECT_EQ(FrameHooks(tw), (Lines{"A:Frame"}));
    tw.journal.react = nullptr;
    EXPECT_EQ(FrameHooks(tw), (Lines{"A:Frame", "Late:Frame"}));
}

// A type with one of the two hooks keeps getting it after the other was found missing.
struct StepsOnly : Component {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};
struct FramesOnly : Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};

TEST(DispatchList, ATypeWithoutOneHookStillGetsTheOther) {
    ProbeWorld tw;
    tw.registry.Component<StepsOnly>("StepsOnly");
    tw.registry.Component<FramesOnly>("FramesOnly");
    SceneObject& obj = tw.world.CreateObject("Obj");
    auto& steps = obj.AddComponent<StepsOnly>();
    auto& frames = obj.AddComponent<FramesOnly>();
    tw.Frames(60);
    // A copy made after the types were learnt is dispatched the same way.
    SceneObject& copy = tw.world.Copy(obj);
    // 60 frames of 1/60 s are one second, which owes 50 steps of 0.02 s. The source gets two such
    // runs, 100 steps and 120 frames; the copy gets one.
    tw.Frames(60);
    EXPECT_EQ(steps.steps, 100);
    EXPECT_EQ(frames.frames, 120);
    // The counters are not registered fields, so the copy starts at 0 and not at the source's 50
    // and 60.
    EXPECT_EQ(copy.GetComponent<StepsOnly>()->steps, 50);
    EXPECT_EQ(copy.GetComponent<FramesOnly>()->frames, 60);
}

// Lookups go by a different rule from the hooks: a disabled component still counts, but its object
// must be active in the hierarchy. Here too each case builds on the one before.
TEST(DispatchList, FindComponentsFollowsTheHierarchyToo) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B");
    auto names = [&tw] {
        Lines out;
        for (Probe* p : tw.world.FindComponents<Probe>()) out.push_back(p->Object().Name());
        return out;
    };
    struct Case {
        const char* change;
        std::function<void()> act;
        Lines found;
    };
    const Case cases[] = {
        {"as made", [] {}, {"A", "B"}},
        {"disabled components count", [&] { a.SetEnabled(false); }, {"A", "B"}},
        {"an inactive object does not", [&] { b.Object().SetActive(false); }, {"A"}},
        {"a new object", [&] { tw.Probed("C", &a.Object()); }, {"A", "C"}},
        {"moved under A",
         [&] {
             b.GetTransform().SetParent(&a.GetTransform());
             b.Object().SetActive(true);
         },
         {"A", "C", "B"}},
        {"destroyed at the end of the frame",
         [&] {
             // C and B are children of A by now, so they go with it and the list ends up empty.
             // The frame is needed because Destroy only marks the object.
             tw.world.Destroy(a.Object());
             tw.Frames(1);
         },
         {}},
    };
    // Asking before the change as well as after it makes sure there is a kept list that the change
    // could leave out of date.
    for (const Case& k : cases) {
        (void)names();
        k.act();
        EXPECT_EQ(names(), k.found) << k.change;
    }
}

// A type that no lookup has met yet, first seen outside the scenes (in the template
// holder) or coming into them, is learnt for every kept lookup when it is touched: the
// lists of the classes it is get it, the others keep what they hold.
TEST(DispatchList, KeptLookupsLearnTypesTheyHaveNotMet) {
    // Sub is a Probe and has to turn up in lookups for Probe; Plain and Other are not, and Other
    // is never looked up itself.
    struct Sub : Probe {};
    struct Plain : Component {};
    struct Other : Component {};
    ProbeWorld tw;
    tw.registry.Component<Sub>("Sub");
    tw.registry.Component<Plain>("Plain");
    tw.registry.Component<Other>("Other");
    tw.Probed("A");
    auto names = [](const auto& found) {
        Lines out;
        for (auto* c : found) out.push_back(c->Object().Name());
        return out;
    };
    // Both lookups are made before any Sub, Plain or Other exists, so their lists are kept from a
    // time when those types were unmet; the empty one for Plain counts as well.
    EXPECT_EQ(names(tw.world.FindComponents<Probe>()), (Lines{"A"}));
    EXPECT_TRUE(tw.world.FindComponents<Plain>().empty());

    // Objects in the template holder are not live, so T brings two new types but adds nothing to
    // the lists.
    SceneObject& held = tw.world.CreateObjectIn(tw.world.TemplateHolder(), "T");
    held.AddComponent<Sub>();
    held.AddComponent<Other>();
    EXPECT_EQ(names(tw.world.FindComponents<Probe>()), (Lines{"A"}));

    tw.world.Copy(held);
    EXPECT_EQ(names(tw.world.FindComponents<Probe>()), (Lines{"A", "T"}));
    EXPECT_TRUE(tw.world.FindComponents<Plain>().empty());

    tw.world.CreateObject("P").AddComponent<Plain>();
    tw.world.CreateObject("S").AddComponent<Sub>();
    EXPECT_EQ(names(tw.world.FindComponents<Probe>()), (Lines{"A", "T", "S"}));
    EXPECT_EQ(names(tw.world.FindComponents<Plain>()), (Lines{"P"}));
}

// A lookup's list is kept across changes that cannot concern it (other types, other
// lookups made in between), and made again after every one that can, including changes
// that leave every object as active as it was.
TEST(DispatchList, KeptLookupsFollowOnlyTheChangesThatConcernThem) {
    struct Plain : Component {};
    ProbeWorld tw;
    tw.registry.Component<Plain>("Plain");
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B", &a.Object());
    Probe& c = tw.Probed("C");
    SceneObject& plain = tw.world.CreateObject("P");
    plain.AddComponent<Plain>();
    auto probes = [&tw] {
        Lines out;
        for (Probe* p : tw.world.FindComponents<Probe>()) out.push_back(p->Object().Name());
        return out;
    };
    auto all = [&tw] {
        Lines out;
        for (Component* p : tw.world.FindComponents<Component>()) out.push_back(p->Object().Name());
        return out;
    };
    std::vector<SceneObject*> shared;
    std::vector<World::LeftOutUnder> leftOut;
    struct Case {
        const char* change;
        std::function<void()> act;
        Lines probes;
        Lines all;
    };
    // An object kept across scenes is listed behind those of the scene, and its children go with
    // it: after that case the full list reads C, B, A, Q.
    const Case cases[] = {
        {"as made", [] {}, {"A", "B", "C"}, {"A", "B", "C", "P"}},
        {"a plain component more",
         [&] { tw.world.CreateObject("Q", &a.Object()).AddComponent<Plain>(); },
         {"A", "B", "C"},
         {"A", "B", "Q", "C", "P"}},
        {"moved while active",
         [&] { b.GetTransform().SetParent(&c.GetTransform()); },
         {"A", "C", "B"},
         {"A", "Q", "C", "B", "P"}},
        {"the plain object off", [&] { plain.SetActive(false); }, {"A", "C", "B"}, {"A", "Q", "C", "B"}},
        {"kept across scenes", [&] { tw.world.KeepAcrossScenes(a.Object()); }, {"C", "B", "A"}, {"C", "B", "A", "Q"}},
        {"a component destroyed",
         [&] {
             // Only the component goes, not its object: C stays in place as B's parent, so B is
             // still found.
             tw.world.Destroy(c);
             tw.Frames(1);
         },
         {"B", "A"},
         {"B", "A", "Q"}},
        {"looked up by a hook of the object destroyed",
         [&] {
             // B is still listed while its own Destroy hook runs, so this lookup makes a list that
             // holds B; the list has to be made again once B is gone, or the check after the case
             // would find it.
             tw.journal.react = [&](Probe& p, std::string_view hook) {
                 if (&p == &b && hook == "Destroy") {
                     EXPECT_EQ(probes(), (Lines{"B", "A"}));
                 }
             };
             tw.world.Destroy(b.Object());
             tw.Frames(1);
             tw.journal.react = nullptr;
         },
         {"A"},
         {"A", "Q"}},
        {"a copy with its left-out part put back",
         [&] {
             tw.Probed("R", &a.Object());
             SceneObject& copy = tw.world.CopyInactive(
                 a.Object(), nullptr, [](const SceneObject& o) { return o.Name() == "R"; }, leftOut);
             copy.SetName("A2");
             copy.SetActive(true);
             (void)probes();
             (void)all();
             // R moves from one active parent to another, so no object changes its activity, yet
             // the order goes from A2, A, R to A2, R, A. The two lookups just before make lists
             // with the old order.
             tw.world.PutBack(leftOut);
         },
         {"A2", "R", "A"},
         {"A2", "Q", "R", "A", "Q"}},
    };
    for (const Case& k : cases) {
        (void)probes();
        (void)all();
        k.act();
        EXPECT_EQ(probes(), k.probes) << k.change;
        EXPECT_EQ(all(), k.all) << k.change;
    }
}

// Several cases switch or swap something above the leaf and not the leaf itself, so a cached
// answer has to be dropped for the whole subtree below a change.
TEST(DispatchList, ActiveInHierarchyIsNeverStale) {
    ProbeWorld tw;
    SceneObject& root = tw.world.CreateObject("Root");
    SceneObject& mid = tw.world.CreateObject("Mid", &root);
    SceneObject& leaf = tw.world.CreateObject("Leaf", &mid);
    SceneObject& other = tw.world.CreateObject("Other");
    struct Case {
        const char* change;
        std::function<void()> act;
        bool active;
    };
    const Case cases[] = {
        {"as made", [] {}, true},
        {"root off", [&] { root.SetActive(false); }, false},
        {"moved to an active root", [&] { leaf.GetTransform().SetParent(&other.GetTransform()); }, true},
        {"back under the inactive chain", [&] { leaf.GetTransform().SetParent(&mid.GetTransform()); }, false},
        {"root on", [&] { root.SetActive(true); }, true},
        {"itself off", [&] { leaf.SetActive(false); }, false},
        {"itself on", [&] { leaf.SetActive(true); }, true},
        {"kept across scenes", [&] { tw.world.KeepAcrossScenes(leaf); }, true},
        {"off again in the kept scene", [&] { leaf.SetActive(false); }, false},
    };
    for (const Case& k : cases) {
        (void)leaf.ActiveInHierarchy();  // a read before each change fills the cache
        k.act();
        EXPECT_EQ(leaf.ActiveInHierarchy(), k.active) << k.change;
    }
    // Held is never switched off itself; the answer comes from where it hangs.
    SceneObject& held = tw.world.CreateObjectIn(tw.world.TemplateHolder(), "Held");
    EXPECT_FALSE(held.ActiveInHierarchy()) << "the template holder is never live";
}

}  // namespace
}  // namespace engine::test
