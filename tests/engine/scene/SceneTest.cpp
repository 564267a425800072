// Finding components, finding objects by path, loading scenes by name and
// keeping objects across loads.
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

// Keeps the order and the repeats of the list, so an object with two probes shows up twice.
std::vector<std::string> Names(const std::vector<Probe*>& probes) {
    std::vector<std::string> out;
    for (Probe* p : probes) out.push_back(p->Object().Name());
    return out;
}

TEST(Scene, FindComponentsListsActiveObjectsInHierarchyOrder) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B", &a.Object());
    tw.Probed("C", &b.Object());
    tw.Probed("Off", &a.Object()).Object().SetActive(false);
    tw.Probed("D", &a.Object());
    Probe& e = tw.Probed("E");
    tw.Probed("UnderOff", &e.Object());
    e.Object().SetActive(false);
    tw.Probed("F").SetEnabled(false);  // disabled components on active objects count
    // Objects under the template holder are outside what the searches cover, so "Held" must not
    // appear even though nothing here switched it off.
    tw.world.CreateObjectIn(tw.world.TemplateHolder(), "Held").AddComponent<Probe>();
    // The order is depth first: C under B comes before D, the later child of A. "Off" is inactive
    // itself and "UnderOff" through its parent E, so both are missing.
    EXPECT_EQ(Names(tw.world.FindComponents<Probe>()), (Lines{"A", "B", "C", "D", "F"}));
    EXPECT_EQ(tw.world.FindComponent<Probe>(), &a);
    // Asking for the base class gives the same five, so no other built-in component of the objects
    // is counted.
    EXPECT_EQ(tw.world.FindComponents<Component>().size(), 5u);
    // Switching A off takes B, C and D with it. E was off already, which leaves F.
    a.Object().SetActive(false);
    EXPECT_EQ(Names(tw.world.FindComponents<Probe>()), (Lines{"F"}));
}

TEST(Scene, ObjectsAreFoundByPathWithSiblingIndices) {
    testing_support::TestWorld tw;
    SceneObject& level = tw.Create("Level");
    SceneObject& b0 = tw.Create("Box", &level);
    SceneObject& b1 = tw.Create("Box", &level);
    SceneObject& lid = tw.Create("Lid", &b1);
    SceneObject& odd = tw.Create("Odd[x]", &level);
    Scene& s = tw.world.ActiveScene();
    struct Case {
        const char* path;
        SceneObject* found;
    };
    // A name without an index means the first object so named, and indices start at 0, so "Box"
    // and "Box[0]" are the same object and "Box[2]" is past the end. Brackets that hold no number
    // belong to the name, as in "Odd[x]". An empty path or an empty last part finds nothing.
    const Case cases[] = {
        {"Level", &level},      {"Level/Box", &b0},         {"Level/Box[0]", &b0},
        {"Level/Box[1]", &b1},  {"Level/Box[1]/Lid", &lid}, {"Level/Box[2]", nullptr},
        {"Level/Lid", nullptr}, {"Level/Odd[x]", &odd},     {"Nothing", nullptr},
        {"", nullptr},          {"Level/", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(s.Find(c.path), c.found) << c.path;
    // Path writes no index, even though this lid is under the second Box.
    EXPECT_EQ(lid.Path(), "Level/Box/Lid");
    EXPECT_EQ(s.FindRoot("Level"), &level);
}

// A builder that makes "Title" with a Probe "Menu", "Play" with a Probe "Board"
// holding a child, and refuses any other name after making an object.
Status Build(World& world, const std::string& name, Scene& into) {
    if (name == "Title") {
        world.CreateObjectIn(into, "Menu").AddComponent<Probe>();
        return {};
    }
    SceneObject& board = world.CreateObjectIn(into, "Board");
    board.AddComponent<Probe>();
    world.CreateObjectIn(into, "Cell", &board).AddComponent<Probe>();
    // The name is checked only after Board and Cell exist, so an unknown name fails with objects
    // already in the scene being built.
    if (name == "Play") return {};
    return Error{"no scene named \"" + name + "\""};
}

TEST(Scene, LoadingReplacesTheSceneAndKeepsWhatWasKept) {
    ProbeWorld tw;
    tw.world.SetSceneBuilder(Build);
    ASSERT_TRUE(tw.world.LoadSceneNow("Title"));
    // Take hands over the lines written since the last call and empties the journal, which is why
    // a bare Take is used below to drop lines a test does not compare.
    EXPECT_EQ(tw.Take(), (Lines{"Menu:Create", "Menu:Activate"}));
    Probe& menu = *tw.world.FindComponent<Probe>();
    Probe& keeper = tw.Probed("Keeper");
    tw.Probed("KeptChild", &keeper.Object());
    // Only the parent is marked; KeptChild must survive because it hangs below it.
    tw.world.KeepAcrossScenes(keeper.Object());
    // The references tell whether their target still lives. After the next load menu itself refers
    // to a destroyed component and may no longer be used, only menuRef.
    Ref<Probe> menuRef(&menu), keeperRef(&keeper);
    // This frame lets the kept objects have their SceneStart in the old scene, so that a second
    // one after the load would show up in the journal.
    tw.Frames(1);
    tw.Take();

    ASSERT_TRUE(tw.world.LoadSceneNow("Play"));
    // The old scene is taken down before the first hook of the new one, and Board is both created
    // and activated before Cell is created. The kept objects get no hook at all from the change.
    EXPECT_EQ(tw.Take(), (Lines{"Menu:Deactivate", "Menu:Destroy", "Board:Create", "Board:Activate", "Cell:Create",
                                "Cell:Activate"}));
    EXPECT_FALSE(menuRef);
    ASSERT_TRUE(keeperRef);
    EXPECT_TRUE(keeper.IsActiveAndEnabled());
    // Objects of the new scene come first and the kept ones after them, although the kept ones are
    // older.
    EXPECT_EQ(Names(tw.world.FindComponents<Probe>()), (Lines{"Board", "Cell", "Keeper", "KeptChild"}));
    EXPECT_EQ(tw.world.ActiveScene().Name(), "Play");
    tw.Frames(1);
    // Phases run over the whole world in turn: each start comes before the first Step, and each
    // Step before the first Frame. The kept objects take part in Step and Frame only.
    EXPECT_EQ(tw.Take(), (Lines{"Board:SceneStart", "Cell:SceneStart", "Board:Step", "Cell:Step", "Keeper:Step",
                                "KeptChild:Step", "Board:Frame", "Cell:Frame", "Keeper:Frame", "KeptChild:Frame"}))
        << "kept objects start only once";
}

TEST(Scene, LoadSceneWaitsForTheEndOfTheFrame) {
    ProbeWorld tw;
    tw.world.SetSceneBuilder(Build);
    ASSERT_TRUE(tw.world.LoadSceneNow("Title"));
    tw.Frames(1);
    tw.Take();
    // The request is made from inside a hook of the very scene that is to go, where destroying
    // Menu at once would pull the component from under its own call.
    tw.journal.react = [&tw](Probe& p, std::string_view hook) {
        if (p.Object().Name() == "Menu" && hook == "Frame") tw.world.LoadScene("Play");
    };
    tw.Frames(1);
    tw.journal.react = nullptr;
    // Menu's Frame hook is finished before its teardown, and the new scene is created within the
    // same Frames(1). Its objects are activated but not yet started; SceneStart, Step and Frame
    // wait for the next frame.
    EXPECT_EQ(tw.Take(), (Lines{"Menu:Step", "Menu:Frame", "Menu:Deactivate", "Menu:Destroy", "Board:Create",
                                "Board:Activate", "Cell:Create", "Cell:Activate"}));
    tw.Frames(1);
    EXPECT_EQ(tw.Take(),
              (Lines{"Board:SceneStart", "Cell:SceneStart", "Board:Step", "Cell:Step", "Board:Frame", "Cell:Frame"}));
}

TEST(Scene, AFailingBuilderLeavesTheCurrentScene) {
    ProbeWorld tw;
    tw.world.SetSceneBuilder(Build);
    ASSERT_TRUE(tw.world.LoadSceneNow("Title"));
    Ref<Probe> menu(tw.world.FindComponent<Probe>());
    tw.Take();

    // Build has made Board and Cell by the time it returns the error, so this checks that they are
    // dropped, and that the builder's own message reaches the caller unchanged.
    Status now = tw.world.LoadSceneNow("Missing");
    ASSERT_FALSE(now);
    EXPECT_EQ(now.ErrorMessage(), "no scene named \"Missing\"");
    EXPECT_TRUE(tw.Take().empty()) << "nothing half-built runs a hook";
    EXPECT_TRUE(menu);
    EXPECT_EQ(tw.world.ActiveScene().Name(), "Title");

    // The delayed request fails only when the frame ends, after this call has returned, so the log
    // is where the test looks for the reason.
    tw.world.LoadScene("Missing");
    tw.Frames(1);
    EXPECT_TRUE(menu);
    EXPECT_TRUE(menu->IsActiveAndEnabled());
    EXPECT_TRUE(tw.log.Contains("Missing")) << "a failed load at the end of a frame is logged";
    // Board and Cell from the failed build would be listed here if they had been left behind.
    EXPECT_EQ(Names(tw.world.FindComponents<Probe>()), (Lines{"Menu"}));
    tw.Frames(1);
    EXPECT_EQ(tw.world.ActiveScene().Name(), "Title") << "the failed request is not retried";
}

TEST(Scene, ComponentsAreFoundOnChildrenOnlyAmongActiveObjectsUnlessAsked) {
    ProbeWorld tw;
    SceneObject& root = tw.Create("Root");
    Probe& off = tw.Probed("Off", &root);
    off.Object().SetActive(false);
    Probe& on = tw.Probed("On", &root);
    // Off comes first in the hierarchy, so the plain search has to step over it to reach On; with
    // true the search stops at Off.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &on);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &off);
    EXPECT_EQ(on.GetComponent<Probe>(), &on);
    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    // On's own switch is still set, but an inactive parent makes it inactive in the hierarchy, so
    // the plain search now finds nothing.
    root.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &off);
}

TEST(Scene, AllComponentsOfASubtreeComeInHierarchyOrderSkippingInactiveBranchesUnlessAsked) {
    ProbeWorld tw;
    // Root -> A -> A1; Root -> Off -> UnderOff; Root -> B (two probes).
    SceneObject& root = tw.Probed("Root").Object();
    SceneObject& a = tw.Probed("A", &root).Object();
    tw.Probed("A1", &a);
    SceneObject& off = tw.Probed("Off", &root).Object();
    tw.Probed("UnderOff", &off);
    off.SetActive(false);
    SceneObject& b = tw.Probed("B", &root).Object();
    // Two probes on one object give two entries in a row, hence "B" twice in the lists below.
    b.AddComponent<Probe>();
    EXPECT_EQ(Names(root.GetComponentsInChildren<Probe>(false)), (Lines{"Root", "A", "A1", "B", "B"}));
    EXPECT_EQ(Names(root.GetComponentsInChildren<Probe>(true)),
              (Lines{"Root", "A", "A1", "Off", "UnderOff", "B", "B"}));
    // Inactive in the hierarchy through an ancestor: nothing, unless asked.
    root.SetActive(false);
    EXPECT_TRUE(a.GetComponentsInChildren<Probe>(false).empty());
    EXPECT_EQ(Names(a.GetComponentsInChildren<Probe>(true)), (Lines{"A", "A1"}));
}

// A component's class is asked once per registered type and the answer kept with the type:
// bases, the class itself and unrelated classes must each get their own answer, whatever
// was asked first, and so must a second type made by a subclass.
TEST(Scene, ComponentsAreFoundByTheirClassAndEveryBaseOfIt) {
    // Square is reached both by its own class and by its bases Shape and Component; Sound shares
    // only Component with them.
    struct Shape : Component {};
    struct Square : Shape {};
    struct Sound : Component {};
    ProbeWorld tw;
    tw.registry.Component<Shape>("Shape");
    tw.registry.Component<Square>("Square");
    tw.registry.Component<Sound>("Sound");
    SceneObject& obj = tw.Create("Obj");
    // The order of adding decides the answers below: Square is added before Shape, so a search for
    // Shape meets the Square first.
    Sound& sound = obj.AddComponent<Sound>();
    Square& square = obj.AddComponent<Square>();
    Shape& shape = obj.AddComponent<Shape>();
    // The second round puts the same questions again, when the answers are already kept, and must
    // get the same ones.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(obj.GetComponent<Square>(), &square);
        EXPECT_EQ(obj.GetComponent<Shape>(), &square) << "the first that is one, the subclass";
        EXPECT_EQ(obj.GetComponent<Sound>(), &sound);
        EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
        EXPECT_EQ(obj.GetComponents<Shape>(), (std::vector<Shape*>{&square, &shape}));
        EXPECT_EQ(obj.GetComponents<Square>(), (std::vector<Square*>{&square}));
        // Sound, Square and Shape; the object's transform is not in the list.
        EXPECT_EQ(obj.GetComponents<Component>().size(), 3u);
    }
}

TEST(Scene, CurrentWorldIsTheNewestLiveOneWhateverOrderWorldsEndIn) {
    Registry reg;
    // Compared with at the end instead of null, because a world made elsewhere may already be live
    // when the test starts.
    World* before = World::Current();
    auto first = std::make_unique<World>(reg);
    auto second = std::make_unique<World>(reg);
    EXPECT_EQ(World::Current(), second.get());
    // Ending the older world must not disturb the newer one, which stays current.
    first.reset();
    EXPECT_EQ(World::Current(), second.get());
    second.reset();
    EXPECT_EQ(World::Current(), before) << "never a destroyed world";
    first = std::make_unique<World>(reg);
    second = std::make_unique<World>(reg);
    // Here the newest world ends first, and the one made before it becomes current again.
    second.reset();
    EXPECT_EQ(World::Current(), first.get());
}

}  // namespace
}  // namespace engine::test
