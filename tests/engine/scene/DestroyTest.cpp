// Destruction is marked during the frame and carried out at its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Callback.h"
#include "engine/loop/FrameTask.h"
#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

TEST(Destroy, MarksNowAndDestroysAtTheEndOfTheFrame) {
    ProbeWorld tw;
    Probe& parent = tw.Probed("Parent");
    Probe& child = tw.Probed("Child", &parent.Object());
    Probe& other = tw.Probed("Other");
    Ref<SceneObject> parentRef(&parent.Object()), childRef(&child.Object());
    Ref<Probe> childProbe(&child);
    tw.Frames(1);
    tw.Take();

    // Marked from inside the frame by the first component: the rest of the frame
    // still sees everything, hooks included.
    tw.journal.react = [&](Probe& p, std::string_view hook) {
        if (&p == &parent && hook == "Frame") tw.world.Destroy(parent.Object());
    };
    tw.Frames(1);
    EXPECT_EQ(tw.Take(), (Lines{"Parent:Step", "Child:Step", "Other:Step", "Parent:Frame", "Child:Frame", "Other:Frame",
                                "Parent:Deactivate", "Child:Deactivate", "Parent:Destroy", "Child:Destroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "destroying a parent takes its children";
    EXPECT_FALSE(childProbe) << "a Ref to a component of a destroyed child reads empty";
    EXPECT_EQ(childProbe.Get(), nullptr);
    EXPECT_EQ(tw.world.ActiveScene().RootCount(), 1);
    EXPECT_EQ(tw.world.FindComponents<Probe>(), std::vector<Probe*>{&other});
}

TEST(Destroy, TheMarkedObjectStaysUsableUntilTheFrameEnds) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Ref<Probe> ref(&a);
    tw.world.Destroy(a.Object());
    tw.world.Destroy(a.Object());  // twice is once
    EXPECT_TRUE(a.Object().DestroyRequested());
    EXPECT_TRUE(ref);
    EXPECT_TRUE(a.Object().ActiveInHierarchy());
    a.value = 5;
    a.GetTransform().SetPosition({1, 2, 0});
    EXPECT_EQ(ref->value, 5);
    tw.Take();
    tw.Frames(1);
    EXPECT_EQ(tw.Take(), (Lines{"A:SceneStart", "A:Frame", "A:Deactivate", "A:Destroy"}));
    EXPECT_FALSE(ref);
    tw.Frames(1);
    EXPECT_TRUE(tw.Take().empty());
}

TEST(Destroy, OnDestroyRunsOnlyForCreatedComponents) {
    struct Case {
        const char* name;
        bool activeSelf, enabled;
        Lines expected;
    };
    const Case cases[] = {
        {"active and enabled", true, true, {"A:Deactivate", "A:Destroy"}},
        {"disabled: created, not active", true, false, {"A:Destroy"}},
        {"inactive: never created", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWorld tw;
        Probe& a = tw.ProbedInactive("A");
        a.SetEnabled(c.enabled);
        a.Object().SetActive(c.activeSelf);
        tw.Take();
        tw.world.Destroy(a.Object());
        tw.world.RunFrame();
        Lines got = tw.Take();
        // The frame's own hooks come first; keep the end-of-frame part.
        got.erase(got.begin(), std::find_if(got.begin(), got.end(), [](const std::string& l) {
                      return l == "A:Deactivate" || l == "A:Destroy";
                  }));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Destroy, DestructionHooksMayMarkMoreObjectsInTheSameFrame) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B");
    Ref<Probe> bRef(&b);
    tw.journal.react = [&](Probe& p, std::string_view hook) {
        if (&p == &a && hook == "Destroy") {
            tw.world.Destroy(b.Object());
            tw.world.Destroy(a.Object());  // already going: no second destruction
        }
    };
    tw.world.Destroy(a.Object());
    tw.Frames(1);
    EXPECT_FALSE(bRef);
    Lines got = tw.Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "A:Destroy"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "B:Destroy"), 1);
    EXPECT_EQ(tw.world.ActiveScene().RootCount(), 0);
}

TEST(Destroy, EndOfFrameCallsRunAfterTheFrameAndWhatTheyMarkGoesWithIt) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B");
    Ref<Probe> aRef(&a), bRef(&b);
    tw.Frames(1);
    tw.Take();
    // Asked for during the frame: called after every hook of it, once, and an object it
    // marks is destroyed in the same frame, as one marked by a destruction hook is.
    int calls = 0;
    tw.journal.react = [&](Probe& p, std::string_view hook) {
        if (&p != &a || hook != "Frame") return;
        tw.world.Destroy(a.Object());
        tw.world.AtEndOfFrame([&] {
            ++calls;
            EXPECT_TRUE(aRef) << "the frame's marked objects are still there";
            tw.world.Destroy(b.Object());
        });
    };
    tw.Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tw.Take(), (Lines{"A:Step", "B:Step", "A:Frame", "B:Frame", "A:Deactivate", "A:Destroy", "B:Deactivate",
                                "B:Destroy"}));
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    tw.Frames(1);
    EXPECT_EQ(calls, 1) << "a call is made once";
}

FrameTask WaitLong(Probe& p, int* freed) {
    struct Guard {
        int* freed;
        ~Guard() { ++*freed; }
    } guard{freed};
    co_await WaitSeconds(100);
    p.Note("woke after its component died");
}

TEST(Destroy, ChangesToTheDyingTreeInsideOnDestroyAreSafe) {
    // Destruction hooks that add components to their own object, spawn children
    // under a dying parent and start tasks: all of it goes with the tree.
    ProbeWorld tw;
    Probe& first = tw.Probed("A");
    tw.Probed("A").Object();  // a second root of the same name, untouched
    first.Object().AddComponent<Probe>();
    tw.Probed("Kid", &first.Object());
    int added = 0, freed = 0;
    Ref<SceneObject> spawned, late;
    tw.journal.react = [&](Probe& p, std::string_view hook) {
        if (hook != "Destroy") return;
        if (&p == &first && !spawned) {
            spawned = Ref<SceneObject>(&tw.Create("Spawned", &p.Object()));
            for (; added < 8; ++added) p.Object().AddComponent<Probe>();
        }
        if (p.Object().Name() == "Kid" && !late) late = Ref<SceneObject>(&tw.Create("Late", &first.Object()));
        p.StartTask(WaitLong(p, &freed));
    };
    tw.world.Destroy(first.Object());
    tw.Frames(1);
    tw.journal.react = nullptr;
    EXPECT_FALSE(spawned);
    EXPECT_FALSE(late);
    Lines got = tw.Take();
    // The two first components, then the eight added while the first was going.
    EXPECT_EQ(std::count(got.begin(), got.end(), "A:Destroy"), 10);
    EXPECT_EQ(std::count(got.begin(), got.end(), "Kid:Destroy"), 1);
    EXPECT_EQ(freed, 11) << "tasks started in OnDestroy end with their component";
    EXPECT_EQ(tw.world.Tasks().RunningCount(), 0u);
    EXPECT_EQ(tw.world.ActiveScene().RootCount(), 1);
}

TEST(Destroy, ASingleComponentGoesAndItsObjectStays) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& second = a.Object().AddComponent<Probe>();
    Ref<Probe> aRef(&a), secondRef(&second);
    tw.Take();
    tw.world.Destroy(a);
    EXPECT_TRUE(aRef);
    tw.Frames(1);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(secondRef.Get(), &second);
    EXPECT_EQ(second.Object().Components().size(), 1u);
    Lines got = tw.Take();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(Lines(got.end() - 2, got.end()), (Lines{"A:Deactivate", "A:Destroy"}));
}

TEST(Destroy, CallbacksBoundToADestroyedTargetDoNothing) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    int calls = 0;
    tw.journal.react = [&calls](Probe&, std::string_view hook) {
        if (hook == "Deactivate") ++calls;
    };
    // Bound to a hook called by hand, which the journal counts.
    Callback cb = Bind(Ref<Probe>(&a), &Probe::OnDeactivate);
    cb();
    EXPECT_EQ(calls, 1);
    tw.world.Destroy(a.Object());
    cb();
    EXPECT_EQ(calls, 2) << "alive until the end of the frame";
    tw.Frames(1);
    calls = 0;
    EXPECT_FALSE(cb);
    cb();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine::test
