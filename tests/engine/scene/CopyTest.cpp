// Copies of object trees (World::Copy and Instantiate): what is carried over,
// where references point, and when the copies' hooks run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

// Plain pointers into the ProbeWorld the tree was built in; they must not be used after it is
// gone.
struct Level {
    Probe* root;
    Probe* child;
    Probe* hidden;  // an inactive grandchild
    SceneObject* outside;
};

// Root{Probe} with Child{Probe} and Child/Hidden{Probe, inactive}; references
// point inside the tree, outside it and at nothing.
Level BuildLevel(ProbeWorld& tw) {
    Level l;
    l.outside = &tw.Create("Outside");
    l.root = &tw.Probed("Root");
    l.child = &tw.Probed("Child", &l.root->Object());
    l.hidden = &tw.Probed("Hidden", &l.child->Object());
    l.hidden->Object().SetActive(false);
    SceneObject& r = l.root->Object();
    r.SetTag("Level");
    r.SetLayer(Layers::Ground);
    r.GetTransform().SetLocalPosition({1.2f, 0.6f, 0});
    r.GetTransform().SetLocalEulerAngles({0, 0, 90});
    r.GetTransform().SetLocalScale({2, 1, 1});
    l.root->value = 7;
    l.root->target = Ref<SceneObject>(&l.child->Object());
    l.root->peer = Ref<Probe>(l.hidden);
    // One reference to the component itself, one to another object in the tree and one empty, so
    // the copy has to handle all three inside a list.
    l.root->peers = {Ref<Probe>(l.root), Ref<Probe>(l.child), Ref<Probe>()};
    l.child->value = 8;
    l.child->target = Ref<SceneObject>(l.outside);
    // Points up at the root: inside a copy of the whole tree, but outside a copy of just the
    // child.
    l.child->peer = Ref<Probe>(l.root);
    l.child->SetEnabled(false);
    // Neither the runtime value nor the listener is to be carried over; they are set here so that
    // a copy that took them would show.
    l.root->runtime = 99;
    l.root->changed.Add([] {});
    return l;
}

TEST(Copy, CarriesTheTreeSceneFieldsAndRepointsInnerReferences) {
    ProbeWorld tw;
    Level l = BuildLevel(tw);
    SceneObject& copy = tw.world.Copy(l.root->Object());

    ASSERT_NE(&copy, &l.root->Object());
    EXPECT_EQ(copy.Name(), "Root");
    EXPECT_EQ(copy.Tag(), "Level");
    EXPECT_EQ(copy.Layer(), Layers::Ground);
    EXPECT_EQ(copy.GetScene(), &tw.world.ActiveScene());
    // No parent was passed, so the copy is a root in the active scene beside its source, and it
    // keeps the name without a suffix.
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vec3(1.2f, 0.6f, 0));
    EXPECT_EQ(copy.GetTransform().LocalScale(), Vec3(2, 1, 1));
    EXPECT_TRUE(copy.GetTransform().LocalRotation().SameRotation(Quat::FromEuler({0, 0, 90})));
    ASSERT_EQ(copy.ChildCount(), 1);
    SceneObject& child = copy.Child(0);
    EXPECT_EQ(child.Name(), "Child");
    ASSERT_EQ(child.ChildCount(), 1);
    SceneObject& hidden = child.Child(0);
    EXPECT_EQ(hidden.Name(), "Hidden");
    EXPECT_FALSE(hidden.ActiveSelf());
    EXPECT_EQ(copy.Path(), "Root");
    EXPECT_EQ(hidden.Path(), "Root/Child/Hidden");

    Probe* root = copy.GetComponent<Probe>();
    Probe* kid = child.GetComponent<Probe>();
    Probe* hid = hidden.GetComponent<Probe>();
    ASSERT_TRUE(root && kid && hid);
    EXPECT_EQ(root->value, 7);
    EXPECT_EQ(kid->value, 8);
    EXPECT_FALSE(kid->Enabled()) << "the enabled flag is copied";
    // Inside the copied tree: the copies. Outside: the same target. Empty stays empty.
    EXPECT_EQ(root->target.Get(), &child);
    // The target sits two levels down on an inactive object, and is still found and replaced by
    // its copy.
    EXPECT_EQ(root->peer.Get(), hid);
    ASSERT_EQ(root->peers.size(), 3u);
    EXPECT_EQ(root->peers[0].Get(), root);
    EXPECT_EQ(root->peers[1].Get(), kid);
    EXPECT_FALSE(root->peers[2]);
    EXPECT_EQ(kid->target.Get(), l.outside);
    EXPECT_EQ(kid->peer.Get(), root);
    // Runtime state and listeners start at their defaults.
    EXPECT_EQ(root->runtime, 0);
    EXPECT_TRUE(root->changed.Empty());
    // The source is untouched.
    EXPECT_EQ(l.root->target.Get(), &l.child->Object());
    EXPECT_EQ(l.root->changed.Count(), 1u);
    EXPECT_EQ(l.root->runtime, 99);
}

TEST(Copy, ReferencesOutsideASubtreeCopyKeepTheirTargets) {
    // Copying only the child: its reference to the (uncopied) root stays on the original.
    ProbeWorld tw;
    Level l = BuildLevel(tw);
    // The copy is put under the source's own parent, which then has two children. Its peer still
    // names the original root, since what counts is whether the target was copied, not where the
    // copy hangs.
    SceneObject& copy = tw.world.Copy(l.child->Object(), &l.root->Object());
    EXPECT_EQ(copy.Parent(), &l.root->Object());
    EXPECT_EQ(l.root->Object().ChildCount(), 2);
    Probe* kid = copy.GetComponent<Probe>();
    EXPECT_EQ(kid->peer.Get(), l.root);
    EXPECT_EQ(kid->target.Get(), l.outside);
}

TEST(Copy, ReferencesInABigTreeAreRepointedToo) {
    // A tree past the few objects of a template: each link of a chain points at the one
    // before, the object after, the root and one object outside the tree.
    ProbeWorld tw;
    SceneObject& outside = tw.Create("Outside");
    Probe& root = tw.Probed("Root");
    std::vector<Probe*> chain;
    for (int i = 0; i < 40; ++i) {
        // Even links hang under the root and odd ones under the link before, giving 20 branches
        // two deep: Link2 is a child of the root, Link3 of Link2.
        SceneObject* parent = i % 2 ? &chain.back()->Object() : &root.Object();
        chain.push_back(&tw.Probed("Link" + std::to_string(i), parent));
        chain.back()->value = i;
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // Link 0 has no link before it, so its peer stays empty; the last link has none after it
        // and points outside.
        chain[i]->peer = Ref<Probe>(i ? chain[i - 1] : nullptr);
        chain[i]->target = Ref<SceneObject>(i + 1 < chain.size() ? &chain[i + 1]->Object() : &outside);
        chain[i]->peers = {Ref<Probe>(&root), Ref<Probe>(chain[i])};
    }

    SceneObject& copy = tw.world.Copy(root.Object());
    std::vector<Probe*> copies = copy.GetComponentsInChildren<Probe>(false);
    ASSERT_EQ(copies.size(), chain.size() + 1);
    Probe* rootCopy = copies[0];
    std::vector<Probe*> linkCopies(chain.size());
    // Copies are matched to their sources by value, the link's index, so the check doesn't depend
    // on the order in which the search visits the branches. The root's value is no index, so it is
    // left out; it is expected first in the list.
    for (Probe* p : copies)
        if (p != rootCopy) linkCopies[p->value] = p;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        Probe* c = linkCopies[i];
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c, chain[i]);
        EXPECT_EQ(c->peer.Get(), i ? linkCopies[i - 1] : nullptr);
        EXPECT_EQ(c->target.Get(), i + 1 < chain.size() ? &linkCopies[i + 1]->Object() : &outside);
        ASSERT_EQ(c->peers.size(), 2u);
        EXPECT_EQ(c->peers[0].Get(), rootCopy);
        EXPECT_EQ(c->peers[1].Get(), c);
    }
}

TEST(Copy, PlacesTheCopyAtAGivenWorldPose) {
    ProbeWorld tw;
    Level l = BuildLevel(tw);
    SceneObject& holder = tw.Create("Holder");
    holder.GetTransform().SetPosition({3, 0, 0});
    holder.GetTransform().SetEulerAngles({0, 0, 180});
    SceneObject& copy = tw.world.Copy(l.child->Object(), &holder, Vec3(0.6f, -0.6f, 0), Quat::FromEuler({0, 0, 270}));
    EXPECT_EQ(copy.GetTransform().Position(), Vec3(0.6f, -0.6f, 0));
    EXPECT_NEAR(copy.GetTransform().EulerAngles().z, 270, 1e-3);
    // The given pose is in world space, so the local one is worked back through the holder: (0.6 -
    // 3, -0.6) = (-2.4, -0.6), turned by -180 degrees, is (2.4, 0.6).
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vec3(2.4f, 0.6f, 0));
}

TEST(Copy, HooksOfCopiesRunAsTheirActivityAllows) {
    struct Case {
        const char* name;
        bool sourceActive;
        bool deactivateCopy;  // the undo snapshot: copied, then put away at once
        // Hooks expected at four moments: during the copy, in the next frame, on SetActive(true)
        // and in the frame after that.
        Lines atCopy, firstFrame, afterActivation, frameAfterActivation;
    };
    // Create runs once, when the object is first active, so a snapshot that was put away gets
    // Activate alone on its return. SceneStart waits for the first frame in which the component is
    // active. The world's first frame has no Step, so the first case gets its Step a frame later,
    // while the other two start in the second frame and get SceneStart, Step and Frame together.
    const Case cases[] = {
        {"a copy of an active object is created at once",
         true,
         false,
         {"Root:Create", "Root:Activate", "Child:Create"},
         {"Root:SceneStart", "Root:Frame"},
         {},
         {"Root:Step", "Root:Frame"}},
        {"a copy of an inactive object waits for activation",
         false,
         false,
         {},
         {},
         {"Root:Create", "Root:Activate", "Child:Create"},
         {"Root:SceneStart", "Root:Step", "Root:Frame"}},
        {"a snapshot copy starts only when it is activated",
         true,
         true,
         {"Root:Create", "Root:Activate", "Child:Create", "Root:Deactivate"},
         {},
         {"Root:Activate"},
         {"Root:SceneStart", "Root:Step", "Root:Frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWorld tw;
        Level l = BuildLevel(tw);
        l.root->Object().SetActive(c.sourceActive);
        // Drops the hooks logged by building the tree and switching the source, so that what
        // follows is the copy's alone.
        tw.Take();
        SceneObject& copy = tw.world.Copy(l.root->Object());
        if (c.deactivateCopy) copy.SetActive(false);
        // Child is disabled (created, never activated); Hidden is inactive (not even created).
        EXPECT_EQ(tw.Take(), c.atCopy);
        // The source keeps its own hooks; only the copy's are of interest here.
        l.root->Object().SetActive(false);
        tw.Take();
        tw.Frames(1);
        EXPECT_EQ(tw.Take(), c.firstFrame);
        // In the first case the copy is already active, so this call runs no hooks.
        copy.SetActive(true);
        EXPECT_EQ(tw.Take(), c.afterActivation);
        tw.Frames(1);
        EXPECT_EQ(tw.Take(), c.frameAfterActivation);
        EXPECT_FALSE(copy.Child(0).Child(0).GetComponent<Probe>()->Created());
    }
}

TEST(Copy, InstantiatingATemplateCopiesItsInactiveHeldTree) {
    ProbeWorld tw;
    // The holder's objects are inactive in the hierarchy, so adding components to them runs no
    // hooks.
    SceneObject& held = tw.world.CreateObjectIn(tw.world.TemplateHolder(), "Box");
    Probe& p = held.AddComponent<Probe>();
    p.value = 3;
    tw.world.CreateObjectIn(tw.world.TemplateHolder(), "Lid", &held).AddComponent<Probe>();
    EXPECT_FALSE(held.ActiveInHierarchy());
    EXPECT_TRUE(tw.Take().empty()) << "templates are never live";

    Template tmpl(std::make_shared<const TemplateAsset>(TemplateAsset{"Box", &held}));
    SceneObject& parent = tw.Create("Level");
    SceneObject& box = tw.world.Instantiate(tmpl, &parent, Vec3(0.6f, 1.2f, 0));
    EXPECT_EQ(tw.Take(), (Lines{"Box:Create", "Box:Activate", "Lid:Create", "Lid:Activate"}));
    EXPECT_EQ(box.Name(), "Box");
    EXPECT_EQ(box.Parent(), &parent);
    EXPECT_EQ(box.GetTransform().Position(), Vec3(0.6f, 1.2f, 0));
    EXPECT_EQ(box.GetComponent<Probe>()->value, 3);
    EXPECT_TRUE(box.ActiveInHierarchy());
    // Four Probes exist by now, two held and two copied; the search finds the live pair.
    EXPECT_EQ(tw.world.FindComponents<Probe>().size(), 2u);
    tw.Frames(1);
    // Both components get SceneStart before either gets Frame.
    EXPECT_EQ(tw.Take(), (Lines{"Box:SceneStart", "Lid:SceneStart", "Box:Frame", "Lid:Frame"}));
}

}  // namespace
}  // namespace engine::test
