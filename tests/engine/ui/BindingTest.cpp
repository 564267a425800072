/*
 * Checks the operations bound to a button's onClick in JSON: how they are loaded, called and
 * copied. SceneContext stands in for the scene loader: loading a binding may put off work through
 * Defer, and LoadOnClick runs that work afterwards, when targets are looked up by path in the test
 * world. A click then runs the bindings in the scene objects they point at, followed by listeners
 * added in code. The objects named as targets must exist before LoadOnClick is called, because the
 * lookup happens within it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/Register.h"
#include "engine/ui/Controls.h"
#include "engine/ui/PersistentEvent.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Each operation leaves its own trace, so a test can tell which bindings ran, how often and with
// what argument.
struct Probe : Component {
    int pokes = 0;
    int total = 0;
    std::vector<std::string> said;
    void Poke() { ++pokes; }
    void Say(const std::string& s) { said.push_back(s); }
    void Add(int n) { total += n; }
};

// Resolves paths in the test scene, as the scene loader does in its file.
class SceneContext : public FieldLoadContext {
public:
    // Registers Probe in the world's own registry; JSON can name the type and its operations only
    // from then on, so a context is made right after its world.
    explicit SceneContext(TestWorld& t_) : t(t_) {
        t.registry.Component<Probe>("Probe")
            .Operation("Poke", &Probe::Poke)
            .Operation("Say", &Probe::Say)
            .Operation("Add", &Probe::Add);
    }
    const Registry& GetRegistry() const override { return t.registry; }
    // Kept and not run at once, so that a target is looked up only after the whole of onClick has
    // been read.
    void Defer(std::function<Status()> fixup) override { fixups.push_back(std::move(fixup)); }
    // The message holds just the path; the refusal test expects the binding's "Probe.Poke: " in
    // front of it.
    Result<SceneObject*> FindObject(const std::string& path) override {
        if (SceneObject* o = t.world.ActiveScene().Find(path)) return o;
        return Error{"no object at \"" + path + "\""};
    }
    Result<Template> FindTemplate(const std::string&) override { return Error{"no templates"}; }
    Result<Sprite> FindSprite(const std::string&) override { return Error{"no sprites"}; }
    Result<AnimatorController> FindAnimator(const std::string&) override { return Error{"no animators"}; }

    /// Reads the button's onClick from json and resolves its targets.
    Status LoadOnClick(Button& b, const std::string& json) {
        // Goes through the registered field description, the same way any field of a component is
        // loaded from data.
        Status s = b.Type().FindField("onClick")->load(nlohmann::json::parse(json), b, *this);
        // The first failure is the one returned: a failed load skips all fixups, and a failed
        // fixup skips those after it.
        for (auto& f : fixups)
            if (s) s = f();
        // Cleared after a failure as well, so a later load on the same context does not run fixups
        // left over from this one.
        fixups.clear();
        return s;
    }

private:
    TestWorld& t;
    std::vector<std::function<Status()>> fixups;
};

TEST(ButtonBinding, CallsBoundOperationsWithAndWithoutArgumentsThenListeners) {
    TestWorld t;
    SceneContext ctx(t);
    Probe& probe = t.Add<Probe>(t.Create("Probe"));
    SceneObject& shop = t.Create("Shop");
    t.Add<Panel>(shop);
    // Switched off before loading and clicking, so Show has to be found and called on an object
    // that is inactive, and its effect can be seen afterwards.
    shop.SetActive(false);
    Button& b = t.Add<Button>(t.Create("Button"));
    ASSERT_TRUE(ctx.LoadOnClick(b, R"([
        {"target": "Probe", "component": "Probe", "operation": "Poke"},
        {"target": "Probe", "component": "Probe", "operation": "Say", "argument": "hi"},
        {"target": "Probe", "component": "Probe", "operation": "Add", "argument": 3},
        {"target": "Shop", "component": "Panel", "operation": "Show"}
    ])"));
    // -1 means the listener did not run and 0 that it ran before Poke; only 1 shows that it ran
    // after the bindings.
    int pokesSeenByListener = -1;
    b.onClick.Add([&] { pokesSeenByListener = probe.pokes; });

    t.Click(960, 540);
    EXPECT_EQ(probe.pokes, 1);
    EXPECT_EQ(probe.said, std::vector<std::string>{"hi"});
    EXPECT_EQ(probe.total, 3);
    EXPECT_TRUE(shop.ActiveSelf()) << "a binding reaches a component on an inactive object";
    EXPECT_EQ(pokesSeenByListener, 1) << "listeners run after the bindings";
}

TEST(ButtonBinding, BadBindingsAreRefusedWithTheReason) {
    // Each row breaks one thing, and the reason is only a part of the message. The row with target
    // "Button" names an object that exists but has no Probe, unlike "Missing", which fails in the
    // path lookup.
    const struct {
        const char* binding;
        const char* reason;
    } cases[] = {
        {R"({"target": "Probe", "component": "Nope", "operation": "Poke"})", "no component type named \"Nope\""},
        {R"({"target": "Probe", "component": "Probe", "operation": "Fly"})", "Probe has no operation named \"Fly\""},
        {R"({"target": "Probe", "component": "Probe", "operation": "Poke", "argument": "x"})", "takes no argument"},
        {R"({"target": "Probe", "component": "Probe", "operation": "Add", "argument": "three"})",
         "Probe.Add: bad argument \"three\""},
        {R"({"target": "Missing", "component": "Probe", "operation": "Poke"})", "Probe.Poke: no object at \"Missing\""},
        {R"({"target": "Button", "component": "Probe", "operation": "Poke"})",
         "Probe.Poke: the object at \"Button\" has no Probe"},
        {R"({"target": "Probe", "component": "Probe"})", "missing \"operation\""},
        {R"({"target": "Probe", "component": "Probe", "operation": "Poke", "arg": "1"})", "unknown key \"arg\""},
        {R"("Probe.Poke")", "expected an object"},
    };
    for (auto& c : cases) {
        // A new world per row, so nothing a refused binding left behind can affect the next.
        TestWorld t;
        SceneContext ctx(t);
        t.Add<Probe>(t.Create("Probe"));
        Button& b = t.Add<Button>(t.Create("Button"));
        // onClick is a list, so the binding is wrapped in brackets; the last row thus becomes a
        // list that holds a string where an object is expected.
        Status s = ctx.LoadOnClick(b, std::string("[") + c.binding + "]");
        ASSERT_FALSE(s) << c.binding;
        EXPECT_NE(s.ErrorMessage().find(c.reason), std::string::npos) << s.ErrorMessage();
    }
}

TEST(ButtonBinding, CopyRePointsTargetsInsideTheSubtreeAndKeepsOthers) {
    TestWorld t;
    SceneContext ctx(t);
    SceneObject& menu = t.Create("Menu");
    Probe& inside = t.Add<Probe>(t.Create("Target", &menu));
    Button& button = t.Add<Button>(t.Create("Button", &menu));
    SceneObject& outsideObj = t.Create("Outside");
    Probe& outside = t.Add<Probe>(outsideObj);
    ASSERT_TRUE(ctx.LoadOnClick(button, R"([
        {"target": "Menu/Target", "component": "Probe", "operation": "Poke"},
        {"target": "Outside", "component": "Probe", "operation": "Say", "argument": "out"}
    ])"));
    // Gives the original one listener, without which the count of 0 on the copy would show
    // nothing.
    button.onClick.Add([] {});

    SceneObject& copy = t.world.Copy(menu);
    Probe* copiedTarget = copy.FindChild("Target")->GetComponent<Probe>();
    Button* copiedButton = copy.FindChild("Button")->GetComponent<Button>();
    ASSERT_EQ(copiedButton->onClick.bindings.size(), 2u);
    // Target lies under the copied Menu, so the copy's binding must point at the copied Target.
    // Outside is not part of the subtree, so the second binding still points at the same component
    // as the original's.
    EXPECT_TRUE(copiedButton->onClick.bindings[0].target == copiedTarget);
    EXPECT_TRUE(copiedButton->onClick.bindings[1].target == &outside);
    EXPECT_EQ(copiedButton->onClick.ListenerCount(), 0u) << "code listeners stay with the original";

    copiedButton->Click();
    EXPECT_EQ(copiedTarget->pokes, 1);
    // The original target is untouched by a click on the copy.
    EXPECT_EQ(inside.pokes, 0);
    EXPECT_EQ(outside.said, std::vector<std::string>{"out"});

    // A binding whose target is gone does nothing; the others still run.
    t.world.Destroy(outsideObj);
    t.Frames(1);
    copiedButton->Click();
    EXPECT_EQ(copiedTarget->pokes, 2);
}

}  // namespace
}  // namespace engine
