/*
 * Loads scenes from fixture files into a test world and checks what comes out: field values,
 * references, template copies, error messages and the moment of the switch. A load goes from the
 * world to the scene builder set on it, which works through the asset store; template roots live
 * in the world's template holder, and scenes receive copies of them. References are checked by
 * address, since an object with equal values may still be the wrong one. The Peer hook counters
 * are shared by the tests, so a test that compares them takes a baseline or clears them first.
 */
#include <gtest/gtest.h>

#include "engine/data/AssetStore.h"
#include "engine/data/DataTestSupport.h"
#include "engine/data/SceneDump.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneFilePath.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace engine::test::datafiles {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

class SceneFileTest : public ::testing::Test {
protected:
    // Component types are registered and the builder is set before a test body runs, so a test can
    // load by name straight away. peerHooks outlives the fixture object, so counts left by an
    // earlier test are cleared here.
    SceneFileTest() : store(tw.world, FixturesDir()) {
        RegisterTestComponents(tw.registry);
        tw.world.SetSceneBuilder(MakeSceneBuilder(store));
        peerHooks = {};
    }
    // A path runs from a top-level object down through its children, split by "/". The index in
    // brackets counts from 0 among siblings of the same name, so a bare "Block" is the first one
    // and "Block[1]" the second.
    SceneObject& Find(const std::string& path) {
        SceneObject* o = tw.world.ActiveScene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Find(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    // The order of these two matters: the store is built from tw.world, so tw has to come first.
    // Members are destroyed in reverse, so the store also goes while the world still exists.
    testing_support::TestWorld tw;
    AssetStore store;
};

TEST_F(SceneFileTest, FixtureSceneReadsEveryFieldKindAndReference) {
    ASSERT_TRUE(tw.world.LoadSceneNow("Fixture").Ok());
    ASSERT_EQ(tw.world.ActiveScene().Name(), "Fixture");

    SceneObject& level = Find("Level");
    EXPECT_EQ(level.Tag(), "Stage");
    EXPECT_EQ(level.Layer(), Layers::Ground);
    EXPECT_TRUE(level.GetTransform().LocalPosition().Exactly({1.2f, -0.6f, 0}));
    EXPECT_NEAR(level.GetTransform().LocalEulerAngles().z, 90, 1e-3);
    EXPECT_TRUE(level.GetTransform().LocalScale().Exactly({2, 2, 1}));

    Probe& p = Get<Probe>("Level");
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.speed, 2.5f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.label, "hello");
    EXPECT_TRUE(p.offset.Exactly({1, 2, 3}));
    EXPECT_EQ(p.mask, LayerSet::Of(Layers::Ground).With(Layers::Body));
    EXPECT_EQ(p.mood, Mood::Angry);
    EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));

    // "Block[1]" is the second of two same-named copies; forward references resolve too.
    EXPECT_EQ(p.target.Get(), &level.Child(1));
    // A component reference is written as the path of the object that carries it; here the path
    // ends at Face and the field ends up at the Peer on it.
    EXPECT_EQ(p.peer.Get(), Find("Level/Block[1]/Face").GetComponent<Peer>());
    ASSERT_EQ(p.path.size(), 2u);
    EXPECT_EQ(p.path[0].Get(), &level.Child(0));
    EXPECT_EQ(p.path[1].Get(), &Find("Later"));
    EXPECT_EQ(Get<Peer>("Later").back.Get(), &p);

    // Sprites: size from the PNG header, settings from the file beside it or defaults; cached.
    ASSERT_TRUE(p.sprite);
    EXPECT_EQ(p.sprite->file, "sprites/tile.png");
    EXPECT_EQ(p.sprite->width, 8);
    EXPECT_EQ(p.sprite->height, 4);
    EXPECT_EQ(p.sprite->pixelsPerUnit, 40);
    EXPECT_TRUE(p.sprite->pivot.Exactly({0.5f, 0, 0}));
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_TRUE(p.frames[0] == p.sprite);
    EXPECT_EQ(p.frames[1]->width, 2);
    EXPECT_EQ(p.frames[1]->pixelsPerUnit, 100);

    ASSERT_TRUE(p.anim);
    const AnimatorControllerAsset& a = *p.anim;
    EXPECT_EQ(a.defaultState, "Open");
    ASSERT_EQ(a.states.size(), 3u);
    EXPECT_EQ(a.states[1].frames.size(), 2u);
    EXPECT_EQ(a.states[1].fps, 8);
    EXPECT_FALSE(a.states[1].loop);
    ASSERT_EQ(a.transitions.size(), 4u);
    EXPECT_EQ(a.transitions[0].trigger, "Blink");
    EXPECT_TRUE(a.transitions[1].atEnd);
    EXPECT_EQ(a.transitions[3].boolName, "Sleeping");
    EXPECT_FALSE(a.transitions[3].boolValue);
    ASSERT_EQ(a.events.size(), 2u);
    EXPECT_FLOAT_EQ(a.events[0].time, 0.1f);
    // A time below zero has to come through reading as it is, not clamped to the start.
    EXPECT_LT(a.events[1].time, 0);

    // The template asset lives in the holder, never active; the store hands out the same one.
    ASSERT_TRUE(p.spawn);
    EXPECT_EQ(p.spawn->root->GetScene(), &tw.world.TemplateHolder());
    EXPECT_FALSE(p.spawn->root->ActiveInHierarchy());
    EXPECT_TRUE(store.FindTemplate("Crate").Value() == p.spawn);

    // Loading builds inactive objects in full, so the Peer on Off can be fetched, but its creation
    // step waits. The Probe on the active Level is already created, although no frame has run
    // since the load.
    SceneObject& off = Find("Level/Off");
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_FALSE(off.GetComponent<Peer>()->Enabled());
    EXPECT_FALSE(off.GetComponent<Peer>()->Created());
    EXPECT_TRUE(p.Created());
}

TEST_F(SceneFileTest, TemplateInstancesAreCopiesWithTheirOwnReferencesAndOverrides) {
    ASSERT_TRUE(tw.world.LoadSceneNow("Fixture").Ok());
    Probe& probe = Get<Probe>("Level");
    struct Case {
        const char* path;
        int value;
        const char* self;  // where Peer.self of the root must point
        bool backToProbe;
    };
    const Case cases[] = {
        {"Level/Block", 1, "Level/Block/Face", false},
        {"Level/Block[1]", 5, "Level/Block[1]/Face", true},         // instance field overrides
        {"Level/Crate", 2, "Level/Crate/Face", false},              // variant template overrides its base
        {"Level/Crate/Inner", 1, "Level/Crate/Inner/Face", false},  // nested instance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SceneObject& root = Find(c.path);
        Peer& peer = Get<Peer>(c.path);
        EXPECT_EQ(root.Layer(), Layers::Ground);
        EXPECT_EQ(peer.value, c.value);
        EXPECT_EQ(peer.self.Get(), &Find(c.self));
        // Root and Face point at each other, which shows whether references were moved to the
        // copy. Had they kept the template's targets, or had Inner picked up the Face of the
        // surrounding Crate, the addresses would differ.
        EXPECT_EQ(Get<Peer>(std::string(c.path) + "/Face").self.Get(), &root);
        // The second Block alone points out of its template, to the Probe of the scene; the other
        // copies must have null here, so the override has not leaked into them.
        EXPECT_EQ(peer.back.Get(), c.backToProbe ? &probe : nullptr);
        EXPECT_TRUE(peer.Created());
    }
    // Both positions are local: the root sits at x 0.6 under Level, while Face stays at y 0.3
    // under that root however the instance is placed.
    EXPECT_TRUE(Find("Level/Block[1]").GetTransform().LocalPosition().Exactly({0.6f, 0, 0}));
    EXPECT_TRUE(Find("Level/Block[1]/Face").GetTransform().LocalPosition().Exactly({0, 0.3f, 0}));
    SceneObject& crate = Find("Level/Crate");
    EXPECT_EQ(crate.Tag(), "Pushable");
    EXPECT_NEAR(crate.GetTransform().LocalEulerAngles().z, 180, 1e-3);
    EXPECT_TRUE(crate.GetTransform().LocalScale().Exactly({0.5f, 0.5f, 0.5f}));
    // The template itself keeps its values: the override went to the copy.
    EXPECT_EQ(store.FindTemplate("Block").Value()->root->GetComponent<Peer>()->value, 1);
}

TEST_F(SceneFileTest, DumpThenLoadRebuildsTheSameTree) {
    ASSERT_TRUE(tw.world.LoadSceneNow("Fixture").Ok());
    nlohmann::ordered_json dump = DumpScene(tw.world.ActiveScene());
    std::string first = DumpText(dump);
    // Same-named siblings are written with their index, or the reference would move.
    EXPECT_EQ(dump["objects"][0]["components"][0]["fields"]["peer"], "Level/Block[1]/Face");
    // The z of 0 is left out, and the numbers are short decimals: 1.2f widened to a double would
    // be about 1.20000005 and would not equal the parsed 1.2.
    EXPECT_EQ(dump["objects"][0]["position"], nlohmann::ordered_json::parse("[1.2, -0.6]"));

    TempDir dir;
    WriteBytes(dir / "Again.json", first);
    // This builder reads the one file given to it, so the dump can be loaded from the temp folder
    // while its templates and sprites still come from the same store.
    tw.world.SetSceneBuilder(MakeSceneFileBuilder(store, dir / "Again.json"));
    ASSERT_TRUE(tw.world.LoadSceneNow("Again").Ok());
    EXPECT_EQ(DumpText(DumpScene(tw.world.ActiveScene())), first);
    // Equal text alone would not prove that the reference was resolved to the live object of the
    // new scene, so its address is checked as well.
    EXPECT_EQ(Get<Probe>("Level").peer.Get(), Find("Level/Block[1]/Face").GetComponent<Peer>());

    // A template's references are written from its own root, its file's top level.
    auto block = DumpObject(*store.FindTemplate("Block").Value()->root);
    EXPECT_EQ(block["components"][0]["fields"]["self"], "Block/Face");
}

TEST_F(SceneFileTest, RefusedSceneLeavesThePreviousOneLiveAndUntouched) {
    ASSERT_TRUE(tw.world.LoadSceneNow("Fixture").Ok());
    tw.Frames(1);
    // The baseline holds identity as well as content. A scene torn down and rebuilt could give the
    // same dump text, but its address could change and the Ref to Level would go empty.
    Scene* before = &tw.world.ActiveScene();
    Ref<SceneObject> level(&Find("Level"));
    std::string dumpBefore = DumpText(DumpScene(*before));
    int holderRoots = tw.world.TemplateHolder().RootCount();
    PeerHooks hooks = peerHooks;

    Status now = tw.world.LoadSceneNow("Broken");
    ASSERT_FALSE(now.Ok());
    // The message narrows down step by step: file, object, component and field, then the path that
    // failed and the last part of it that was found. "Stage" exists, so the blame falls on
    // "Missing".
    EXPECT_EQ(
        now.ErrorMessage(),
        "scenes/Broken.json: Tail: Peer.self: no object at \"Stage/Missing\": \"Stage\" has no child \"Missing\"");

    tw.world.LoadScene("BrokenTemplate");  // refused at the end of the frame, with a log line
    tw.Frames(2);
    // An error inside a template is wrapped by the place that uses it: first the scene file and
    // the child by its index, then the template's own file, object and field.
    EXPECT_TRUE(
        tw.log.Contains("Scene \"BrokenTemplate\" not loaded: scenes/BrokenTemplate.json: Holder/children[0]: "
                        "template: templates/Faulty.json: Faulty/Bad: Peer.value: expected a whole number, "
                        "got a string"))
        << (tw.log.Lines().empty() ? "" : tw.log.Lines().back());

    EXPECT_EQ(tw.world.LoadedScenes().size(), 1u);
    EXPECT_EQ(&tw.world.ActiveScene(), before);
    EXPECT_EQ(level.Get(), &Find("Level"));
    EXPECT_EQ(DumpText(DumpScene(*before)), dumpBefore);
    // The counters were copied before the two refused loads, so a hook run on a half-built object,
    // or on the live scene, would show as a difference here.
    EXPECT_EQ(peerHooks.created, hooks.created);
    EXPECT_EQ(peerHooks.activated, hooks.activated);
    EXPECT_EQ(peerHooks.deactivated, hooks.deactivated);
    EXPECT_EQ(peerHooks.destroyed, hooks.destroyed);
    // The half-built template is gone; the complete ones stay cached.
    EXPECT_EQ(tw.world.TemplateHolder().RootCount(), holderRoots);
}

TEST_F(SceneFileTest, LoadSceneByNameSwitchesAtTheEndOfTheFrame) {
    SceneObject& old = tw.Create("Old");
    tw.Add<Peer>(old);
    Ref<SceneObject> oldRef(&old);
    // Cleared after Old got its Peer, so the counts below cover the switch alone: one Peer
    // destroyed with the old scene, and those created with the new one.
    peerHooks = {};

    tw.world.LoadScene("Fixture");
    // The request by itself changes nothing; code later in the same frame still sees the old
    // scene.
    EXPECT_EQ(tw.world.ActiveScene().Name(), "Test");
    tw.Frames(1);
    EXPECT_EQ(tw.world.ActiveScene().Name(), "Fixture");
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(peerHooks.destroyed, 1);
    // Active Peers of the new scene are created on the switch: two Blocks (root and Face),
    // the Crate (a Block with a Block inside), Later; Off is inactive.
    EXPECT_EQ(peerHooks.created, 2 + 2 + 4 + 1);
    // Creation belongs to the switch, but starting waits for the next frame, so code that runs in
    // between meets objects that are created and not yet started.
    EXPECT_FALSE(Get<Probe>("Level").Started());
    tw.Frames(1);
    EXPECT_TRUE(Get<Probe>("Level").Started());
}

}  // namespace
}  // namespace engine::test::datafiles
