// The desktop host: menu answers from its settings file on a later frame, a
// placeholder advert that blocks the screen for two seconds before its one
// reward, and adverts and pages that do nothing on a desktop.
#include "engine/host/DesktopHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/data/Register.h"
#include "engine/io/Folders.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiEvents.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::ReadBytes;
using testing_support::TestWorld;
using testing_support::WriteBytes;

// The answer is optional so that "no answer yet" differs from an empty one, and rewards are
// counted, not flagged, so that a second reward would show.
struct MenuProbe : Component {
    std::optional<std::string> answer;
    int rewards = 0;
    void Answer(const std::string& v) { answer = v; }
    void Reward() { ++rewards; }
};

// The host reaches an operation by its registered text, so these names must match what the tests
// pass to Call and what the advert sends when it ends.
void RegisterProbe(TestWorld& t) {
    t.registry.Component<MenuProbe>("MenuProbe")
        .HostOperation("setItem", &MenuProbe::Answer)
        .HostOperation("AddHintVideo_CallBack", &MenuProbe::Reward);
}

std::string SettingsPath(const TestWorld& t) { return t.dataDir / DesktopHost::settingsFileName; }

TEST(DesktopHost, AnswersMenuQueriesFromItsSettingsFileOnALaterFrame) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
        std::string email, moreGame, policy;
        int logLines;
    };
    // The "-1" values are the fallback that the test passes with each query. In the last row the
    // number 5 is refused with one log line and SetEmail falls back, yet SetPolicy from the same
    // file still gives "p"; a missing key falls back without a line.
    const Case cases[] = {
        {"no file", std::nullopt, "-1", "-1", "-1", 0},
        {"one key", R"({"SetEmail": "help"})", "help", "-1", "-1", 0},
        {"all keys", R"({"SetEmail": "a", "SetMoreGame": "1", "SetPolicy": "0"})", "a", "1", "0", 0},
        {"not JSON", "{\"SetEmail\": \"a\"", "-1", "-1", "-1", 1},
        {"not an object", "[\"a\"]", "-1", "-1", "-1", 1},
        {"a number", R"({"SetEmail": 5, "SetPolicy": "p"})", "-1", "-1", "p", 1},
    };
    for (const Case& c : cases) {
        TestWorld t;
        RegisterProbe(t);
        // The file has to be there before the host is constructed: the log is checked right after
        // construction, ahead of the first query.
        if (c.file) WriteBytes(SettingsPath(t), *c.file);
        DesktopHost host(SettingsPath(t));
        EXPECT_EQ(static_cast<int>(t.log.Lines().size()), c.logLines) << c.name;

        const char* queries[] = {"SetEmail", "SetMoreGame", "SetPolicy"};
        MenuProbe* items[3];
        for (int i = 0; i < 3; ++i) {
            std::string item = std::string("Item") + queries[i];
            items[i] = &t.Add<MenuProbe>(t.Create(item));
            // The arguments are the object to answer, the operation to call on it and the fallback
            // value. Each query has an object of its own, so an answer sent to the wrong one would
            // be noticed.
            EXPECT_TRUE(host.Call(t.world, queries[i], {item, "setItem", "-1"})) << c.name;
        }
        EXPECT_FALSE(items[0]->answer) << c.name << ": never inside the call";
        t.Frames(1);
        EXPECT_EQ(items[0]->answer.value_or("<none>"), c.email) << c.name;
        EXPECT_EQ(items[1]->answer.value_or("<none>"), c.moreGame) << c.name;
        EXPECT_EQ(items[2]->answer.value_or("<none>"), c.policy) << c.name;
        if (c.file) {
            EXPECT_EQ(ReadBytes(SettingsPath(t)), *c.file) << c.name << ": the file is never written";
        }
    }
}

TEST(DesktopHost, RewardedAdvertBlocksTheScreenForTwoSecondsThenRewardsOnce) {
    TestWorld t;
    RegisterProbe(t);
    // The reward is sent to an object by name, so the probe must sit on one called
    // DesktopHost::storeObject.
    MenuProbe& store = t.Add<MenuProbe>(t.Create(DesktopHost::storeObject));
    Button& beneath = t.Add<Button>(t.Create("Beneath"));
    // Even with this zero size the button is the press target at 960, 540 once the advert is gone,
    // as the check near the end shows, so it is the advert that keeps clicks from it until then.
    beneath.size = {0, 0, 0};
    int clicks = 0;
    beneath.onClick.Add([&clicks] { ++clicks; });
    DesktopHost host(SettingsPath(t));

    ASSERT_TRUE(host.Call(t.world, "AddHintVideo", {}));
    // No frame has run since the request, so the advert must already cover the screen when Call
    // returns.
    UiElement* top = PressTarget(t.world, 960, 540);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->BlocksPresses());
    EXPECT_EQ(top->Rect().width, 1920);
    EXPECT_EQ(top->Rect().height, 1080);
    auto countdown = [&] {
        TextLabel* label = top->Object().GetComponentInChildren<TextLabel>();
        return label ? label->text : "<no label>";
    };
    EXPECT_EQ(countdown(), "Advert: 2 s");

    t.Click(960, 540);
    t.PressKey(Key::D);
    EXPECT_FALSE(t.world.GetInput().KeyDown(Key::D)) << "keys stop at the advert too";
    t.Frames(59);
    // 61 frames have passed, 59 here and one each for the click and the key press. At 60 frames a
    // second about 0.98 s is left, and the label shows 1, so it does not round down.
    EXPECT_EQ(countdown(), "Advert: 1 s");
    t.Frames(58);  // 119 frames of game time since the request
    EXPECT_EQ(clicks, 0) << "presses stop at the advert";
    EXPECT_EQ(store.rewards, 0) << "not before two seconds";
    EXPECT_EQ(PressTarget(t.world, 960, 540), top);

    // Frame 120 completes the two seconds: the reward arrives and the advert goes within that same
    // frame.
    t.Frames(1);
    EXPECT_EQ(store.rewards, 1);
    EXPECT_EQ(PressTarget(t.world, 960, 540), &beneath) << "the advert is gone";
    t.Frames(300);
    EXPECT_EQ(store.rewards, 1) << "one reward per request";
    t.Click(960, 540);
    EXPECT_EQ(clicks, 1);
    t.PressKey(Key::D);
    EXPECT_TRUE(t.world.GetInput().KeyDown(Key::D)) << "and keys reach the game again";
}

TEST(DesktopHost, OtherAdvertsAndPagesSucceedAndOnlyLog) {
    struct Case {
        std::string method;
        std::vector<std::string> args;
        bool ok;
    };
    // A call that succeeds leaves one log line; a refused one leaves none and reports through its
    // result alone. OpenUrl is refused here without an argument, and SetEmail with one where a
    // full query has three.
    const Case cases[] = {
        {"LaunchAD", {}, true},  {"ShopAD", {}, true},   {"MoreGame", {}, true},
        {"Policy", {}, true},    {"OpenUrl", {}, false}, {"SetEmail", {"only one"}, false},
        {"WinAD", {"x"}, false},
    };
    for (const Case& c : cases) {
        TestWorld t;
        DesktopHost host(SettingsPath(t));
        EXPECT_EQ(static_cast<bool>(host.Call(t.world, c.method, c.args)), c.ok) << c.method;
        EXPECT_LE(t.log.Lines().size(), 1u) << c.method;
        t.Frames(130);
        EXPECT_EQ(PressTarget(t.world, 960, 540), nullptr) << c.method << ": nothing shown";
        EXPECT_EQ(t.log.Lines().size(), c.ok ? 1u : 0u) << c.method;
    }
}

TEST(MakeHost, ByName) {
    TestWorld t;
    Folders folders(t.dataDir.Path(), TestWorld::AssetsDir());
    auto none = MakeHost("none", folders);
    ASSERT_TRUE(none);
    EXPECT_NE(dynamic_cast<NoHost*>(none.Value().get()), nullptr);
    auto desktop = MakeHost("desktop", folders);
    ASSERT_TRUE(desktop);
    EXPECT_NE(dynamic_cast<DesktopHost*>(desktop.Value().get()), nullptr);
    auto bad = MakeHost("phone", folders);
    // An unknown name is an error that lists the accepted ones; it does not fall back to the host
    // that does nothing.
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.ErrorMessage(), "unknown host \"phone\" (expected none or desktop)");
}

}  // namespace
}  // namespace engine
