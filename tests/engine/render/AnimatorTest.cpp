#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/SpriteAsset.h"
#include "engine/render/Sprites.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

Sprite MakeSprite(const std::string& name) {
    auto s = std::make_shared<SpriteAsset>();
    s->name = name;
    return Sprite(s);
}

// Idle (looping, 2 frames) <-> Walk by the boolean "Walking"; Idle -> Jump by the
// trigger "Jump"; Jump (3 frames at 12 fps: 15 game frames) -> Idle at its end.
AnimatorController MakeController() {
    auto c = std::make_shared<AnimatorControllerAsset>();
    c->name = "hero";
    c->triggers = {"Jump"};
    c->bools = {"Walking"};
    c->states = {
        {"Idle", {MakeSprite("idle0"), MakeSprite("idle1")}, 12, true},
        {"Walk", {MakeSprite("walk0")}, 12, true},
        {"Jump", {MakeSprite("jump0"), MakeSprite("jump1"), MakeSprite("jump2")}, 12, false},
    };
    AnimationTransition toWalk{"Idle", "Walk", "", "Walking", true, false};
    AnimationTransition toIdle{"Walk", "Idle", "", "Walking", false, false};
    AnimationTransition jump{"Idle", "Jump", "Jump", "", true, false};
    AnimationTransition land{"Jump", "Idle", "", "", true, true};
    c->transitions = {toWalk, toIdle, jump, land};
    c->events = {{"Jump", 0, "Takeoff"}, {"Jump", -1, "Landed"}, {"Idle", 1.0f / 12, "Blink"}};
    return AnimatorController(c);
}

struct Fixture {
    TestWorld t;
    SceneObject& obj = t.Create("Hero");
    SpriteRenderer& renderer = t.Add<SpriteRenderer>(obj);
    Animator& anim = t.Add<Animator>(obj);
    Fixture() { anim.SetController(MakeController()); }
    std::string Shown() const { return renderer.sprite ? renderer.sprite->name : ""; }
};

TEST(Animator, TriggersAndBooleansChangeStateAtOnce) {
    Fixture f;
    EXPECT_EQ(f.anim.CurrentState(), "Idle");
    EXPECT_EQ(f.Shown(), "idle0");

    struct Step {
        const char* call;  // "bool+", "bool-" or "trigger"
        const char* state;
        const char* sprite;
    };
    const Step steps[] = {
        {"bool+", "Walk", "walk0"}, {"bool+", "Walk", "walk0"}, {"trigger", "Walk", "walk0"},
        {"bool-", "Jump", "jump0"},  // back in Idle, the waiting trigger is consumed at once
        {"bool-", "Jump", "jump0"},
    };
    for (const Step& s : steps) {
        std::string call = s.call;
        if (call == "trigger") f.anim.SetTrigger("Jump");
        else
            f.anim.SetBool("Walking", call == "bool+");
        EXPECT_EQ(f.anim.CurrentState(), s.state) << "after " << call;
        EXPECT_EQ(f.Shown(), s.sprite) << "after " << call;
    }
    EXPECT_FALSE(f.anim.GetBool("Walking"));
}

TEST(Animator, TriggerIsConsumedByOneTransitionOnly) {
    Fixture f;
    f.anim.SetTrigger("Jump");
    ASSERT_EQ(f.anim.CurrentState(), "Jump");
    f.t.Frames(15);  // lands in Idle; the used trigger must not start a second jump
    EXPECT_EQ(f.anim.CurrentState(), "Idle");
    f.t.Frames(30);
    EXPECT_EQ(f.anim.CurrentState(), "Idle");

    f.anim.SetTrigger("Jump");
    f.anim.ResetTrigger("Jump");  // a no-op: already consumed
    EXPECT_EQ(f.anim.CurrentState(), "Jump");
    f.t.Frames(15);
    f.anim.SetBool("Walking", true);
    f.anim.SetTrigger("Jump");
    f.anim.ResetTrigger("Jump");
    f.anim.SetBool("Walking", false);
    EXPECT_EQ(f.anim.CurrentState(), "Idle") << "a reset trigger is not taken later";
}

TEST(Animator, NonLoopingStateEndsAfterItsFramesAndLeavesAtEnd) {
    Fixture f;
    f.t.Frames(3);
    f.anim.SetTrigger("Jump");
    // 12 fps at 60 frames per second: each sprite frame shows for 5 game frames.
    const char* shown[] = {"jump0", "jump0", "jump0", "jump0", "jump1", "jump1", "jump1",
                           "jump1", "jump1", "jump2", "jump2", "jump2", "jump2", "jump2"};
    for (int i = 0; i < 14; ++i) {
        f.t.Frames(1);
        ASSERT_EQ(f.anim.CurrentState(), "Jump") << "frame " << i + 1;
        EXPECT_EQ(f.Shown(), shown[i]) << "frame " << i + 1;
    }
    EXPECT_LT(f.anim.NormalizedTime(), 1.0f);
    f.t.Frames(1);
    EXPECT_EQ(f.anim.CurrentState(), "Idle");
    EXPECT_EQ(f.Shown(), "idle0");
    EXPECT_EQ(f.anim.NormalizedTime(), 0.0f);
}

TEST(Animator, EventsReachListenersWhenPlaybackPassesThem) {
    Fixture f;
    std::vector<std::string> heard;
    for (const char* name : {"Takeoff", "Landed", "Blink"})
        f.anim.AddEventListener(name, [&heard, name] { heard.push_back(name); });
    int removed = f.anim.AddEventListener("Blink", [&heard] { heard.push_back("removed"); });
    f.anim.RemoveEventListener("Blink", removed);

    // Idle loops every 2/12 s (10 frames); its blink is at 1/12 s (frame 5) of each loop.
    f.t.Frames(4);
    EXPECT_TRUE(heard.empty());
    f.t.Frames(1);
    f.t.Frames(10);
    EXPECT_EQ(heard, (std::vector<std::string>{"Blink", "Blink"}));

    heard.clear();
    f.anim.SetTrigger("Jump");
    EXPECT_EQ(heard, std::vector<std::string>{"Takeoff"}) << "an event at time 0 fires on entry";
    f.t.Frames(14);
    EXPECT_EQ(heard, std::vector<std::string>{"Takeoff"});
    f.t.Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Takeoff", "Landed"}));
}

TEST(Animator, ListenerMaySwitchStateWhileEventsFire) {
    Fixture f;
    f.anim.AddEventListener("Takeoff", [&f] { f.anim.SetBool("Walking", true); });
    f.anim.SetTrigger("Jump");
    EXPECT_EQ(f.anim.CurrentState(), "Jump");
    f.t.Frames(15);  // lands in Idle, where Walking takes it on to Walk in the same frame
    EXPECT_EQ(f.anim.CurrentState(), "Walk");
}

TEST(Animator, UnknownParametersAreLoggedOnceEachAndIgnored) {
    Fixture f;
    for (int i = 0; i < 3; ++i) {
        f.anim.SetTrigger("Dash");
        f.anim.SetBool("Running", true);
        EXPECT_FALSE(f.anim.GetBool("Running"));
        f.anim.SetBool("Jump", true);  // a trigger's name is not a boolean
    }
    EXPECT_EQ(f.anim.CurrentState(), "Idle");
    const std::string who = "Animator \"Hero\" (controller \"hero\"): ";
    EXPECT_EQ(f.t.log.Count(who + "no trigger \"Dash\"; ignored"), 1);
    EXPECT_EQ(f.t.log.Count(who + "no boolean \"Running\"; ignored"), 1);
    EXPECT_EQ(f.t.log.Count(who + "no boolean \"Jump\"; ignored"), 1);
    EXPECT_EQ(f.t.log.Lines().size(), 3u);
}

// The frame code trusts what a controller file is checked for when read; a controller
// made in code that breaks those rules stops at binding instead of playing wrongly.
TEST(AnimatorDeathTest, AControllerBreakingTheFileRulesStopsAtBinding) {
    struct Case {
        const char* what;
        void (*spoil)(AnimatorControllerAsset&);
    };
    const Case cases[] = {
        {"a state without frames", [](AnimatorControllerAsset& c) { c.states[1].frames.clear(); }},
        {"a state at no frame rate", [](AnimatorControllerAsset& c) { c.states[2].fps = 0; }},
        {"a transition to no state", [](AnimatorControllerAsset& c) { c.transitions[0].to = "Run"; }},
        {"a transition on no trigger", [](AnimatorControllerAsset& c) { c.transitions[2].trigger = "Dash"; }},
        {"an event of no state", [](AnimatorControllerAsset& c) { c.events[0].state = "Run"; }},
        {"no such default state", [](AnimatorControllerAsset& c) { c.defaultState = "Run"; }},
    };
    for (const Case& c : cases) {
        auto spoilt = std::make_shared<AnimatorControllerAsset>(*MakeController());
        c.spoil(*spoilt);
        EXPECT_DEATH(
            {
                TestWorld t;
                t.Add<Animator>(t.Create("Hero")).SetController(AnimatorController(spoilt));
            },
            "")
            << c.what;
    }
}

TEST(Animator, StartsOverWhenShownAgainAndCopiesStartFresh) {
    Fixture f;
    f.anim.SetBool("Walking", true);
    f.obj.SetActive(false);
    f.obj.SetActive(true);
    EXPECT_EQ(f.anim.CurrentState(), "Idle");
    EXPECT_FALSE(f.anim.GetBool("Walking"));

    f.anim.SetBool("Walking", true);
    SceneObject& copy = f.t.world.Copy(f.obj);
    Animator* a = copy.GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->CurrentState(), "Idle") << "the controller is copied, the playback is not";
    EXPECT_EQ(copy.GetComponent<SpriteRenderer>()->sprite->name, "idle0");
}

TEST(Animator, AControllerCopiedAndChangedAfterPlayingIsPlayedAsChanged) {
    // What an animator works out from a controller is kept with it; a copy of a controller
    // that has been played must not carry that along into its changes.
    Fixture f;
    f.anim.SetBool("Walking", true);
    ASSERT_EQ(f.anim.CurrentState(), "Walk");
    auto changed = std::make_shared<AnimatorControllerAsset>(*f.anim.controller);
    changed->defaultState = "Walk";
    changed->transitions = {{"Walk", "Jump", "Jump", "", true, false}};
    changed->events = {{"Jump", 0, "Takeoff"}};

    Animator& other = f.t.Add<Animator>(f.t.Create("Other"));
    other.SetController(AnimatorController(changed));
    int takeoffs = 0;
    other.AddEventListener("Takeoff", [&] { ++takeoffs; });
    EXPECT_EQ(other.CurrentState(), "Walk");
    other.SetTrigger("Jump");
    EXPECT_EQ(other.CurrentState(), "Jump");
    EXPECT_EQ(takeoffs, 1);

    // The original plays on as it was, and a second animator of it starts as it did.
    f.anim.SetBool("Walking", false);
    EXPECT_EQ(f.anim.CurrentState(), "Idle");
    f.anim.SetTrigger("Jump");
    EXPECT_EQ(f.anim.CurrentState(), "Jump");
    Animator& second = f.t.Add<Animator>(f.t.Create("Second"));
    second.SetController(f.anim.controller);
    EXPECT_EQ(second.CurrentState(), "Idle");
}

TEST(Animator, AControllerOfManyTriggersAndTransitionsPlaysAlike) {
    // Past 64 of a kind the animator keeps its marks another way; they must work the same.
    auto c = std::make_shared<AnimatorControllerAsset>();
    c->name = "many";
    c->states = {{"A", {MakeSprite("a")}, 12, true}, {"B", {MakeSprite("b")}, 12, true}};
    for (int i = 0; i < 70; ++i) {
        c->triggers.push_back("t" + std::to_string(i));
        c->transitions.push_back({"Any", i % 2 ? "A" : "B", "t" + std::to_string(i), "", true, false});
    }
    TestWorld t;
    Animator& anim = t.Add<Animator>(t.Create("Many"));
    anim.SetController(AnimatorController(c));
    EXPECT_EQ(anim.CurrentState(), "A");
    anim.SetTrigger("t69");  // to A, where it is: it waits
    EXPECT_EQ(anim.CurrentState(), "A");
    anim.SetTrigger("t68");  // to B, and the waiting one takes it back to A
    EXPECT_EQ(anim.CurrentState(), "A");
    anim.SetTrigger("t66");
    EXPECT_EQ(anim.CurrentState(), "B");
    anim.SetTrigger("t3");
    anim.ResetTrigger("t3");
    EXPECT_EQ(anim.CurrentState(), "A") << "taken at once, before the reset";
    anim.SetTrigger("t1");
    EXPECT_EQ(anim.CurrentState(), "A");
    anim.ResetTrigger("t1");
    anim.SetTrigger("t0");
    EXPECT_EQ(anim.CurrentState(), "B") << "the reset trigger no longer waits";
}

}  // namespace
}  // namespace engine
