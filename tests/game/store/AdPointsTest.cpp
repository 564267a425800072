// Advert points and the menu items the host shows or hides: when each asks the
// host, what it sends, and what the host's answer may and may not do.
#include "game/store/ADMaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Controls.h"
#include "game/menus/TextTranslatorManager.h"
#include "game/store/EmailManager.h"
#include "game/store/MoreGameManager.h"
#include "game/store/PolicyManager.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::HostMessage;
using engine::SceneObject;
using engine::ScriptedHost;
using testing_support::TestWorld;
using Point = ADMaker::ADShowPoint;

// Each round ends with obj active, so on an active object it adds exactly times further
// activations.
void Toggle(SceneObject& obj, int times) {
    for (int i = 0; i < times; ++i) {
        obj.SetActive(false);
        obj.SetActive(true);
    }
}

TEST(ADMaker, AsksForItsAdvertAtItsMoment) {
    struct Case {
        const char* name;
        Point when;
        ADManager::ADName ad;
        bool button;
        int clicks;
        // Activations and clicks together decide it: a point at activation asks on all three
        // showings, one at scene start only on the first.
        int wantRequests;
    };
    // Each point is shown three times in all (once when the scene starts, then twice more).
    const Case cases[] = {
        {"at activation", Point::AtActivation, ADManager::ADName::WinAD, false, 0, 3},
        {"at scene start", Point::AtSceneStart, ADManager::ADName::WinAD, false, 0, 1},
        {"at click, never on activation", Point::AtClick, ADManager::ADName::WinAD, true, 0, 0},
        {"at click, once per click", Point::AtClick, ADManager::ADName::WinAD, true, 2, 2},
        {"at click without a button", Point::AtClick, ADManager::ADName::WinAD, false, 0, 0},
        {"None asks for nothing", Point::AtActivation, ADManager::ADName::None, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh world and host for each case, so the counts start from zero.
        TestWorld t;
        ScriptedHost& host = t.UseScriptedHost({"WinAD"});
        SceneObject& panel = t.Create("WinPanel");
        panel.SetActive(false);  // as a scene has it, set up before it first shows
        // Null in the cases without a button. Those have clicks at 0, so the click loop never
        // touches the pointer; a new case with clicks needs button set to true.
        engine::Button* button = c.button ? &t.Add<engine::Button>(panel) : nullptr;
        ADMaker& point = t.Add<ADMaker>(panel);
        point.ShowTime = c.when;
        point.AD = c.ad;
        // The first of the three activations; the frame after it gives the point at scene start
        // its moment before the panel is toggled.
        panel.SetActive(true);
        t.Frames(1);
        Toggle(panel, 2);
        for (int i = 0; i < c.clicks; ++i) button->Click();
        EXPECT_EQ(host.CountOf("WinAD"), c.wantRequests) << c.name;
        // The total equals the advert's own count, so no other host method was called along the
        // way.
        EXPECT_EQ(host.Calls().size(), static_cast<std::size_t>(c.wantRequests)) << c.name;
    }
}

// The three menu items, driven alike: which host method each queries and which
// answer operation it names.
struct ItemKind {
    const char* query;
    const char* answer;
    // Adds the component to the object and returns it as the base type, through which a test can
    // still call OnReset.
    std::function<engine::Component&(TestWorld&, SceneObject&)> add;
};
// The order matters: AButtonQueriesOnEveryActivationButClicksOnce takes the entries 1 and 2 by
// index.
const ItemKind kinds[] = {
    {"SetEmail", "setEmail", [](TestWorld& t, SceneObject& o) -> engine::Component& { return t.Add<EmailManager>(o); }},
    {"SetMoreGame", "setMoreGame",
     [](TestWorld& t, SceneObject& o) -> engine::Component& { return t.Add<MoreGameManager>(o); }},
    {"SetPolicy", "setPolicy",
     [](TestWorld& t, SceneObject& o) -> engine::Component& { return t.Add<PolicyManager>(o); }},
};

// A host that answers every query of the given method with answer, addressed as the query asks.
void Answer(ScriptedHost& host, const std::string& method, const std::string& answer) {
    // The answer is captured by value because the host keeps the function after this call has
    // returned.
    host.ReplyTo(method, [answer](const std::vector<std::string>& args) -> std::optional<HostMessage> {
        // A query carries three arguments: the object's name, the operation to answer with, and a
        // value. A call of another shape gets no reply.
        if (args.size() != 3) return std::nullopt;
        // The first two arguments become the address of the reply, so a query with {"Item",
        // "setEmail", "-1"} is answered by calling setEmail on Item.
        return HostMessage{args[0], args[1], answer};
    });
}

// The answer is matched as a whole string: "-1 " with a trailing space leaves the item showing, as
// do "1" and an empty answer.
TEST(MenuItems, EachActivationQueriesTheHostAndOnlyMinusOneHides) {
    for (const ItemKind& kind : kinds) {
        for (const std::string answer : {"-1", "-1 ", "1", ""}) {
            std::string name = std::string(kind.query) + " answered \"" + answer + "\"";
            TestWorld t;
            ScriptedHost& host = t.UseScriptedHost({"MoreGame", "Policy"});
            // The reply has to be in place before the component is added, since adding it to an
            // active object already sends the query.
            Answer(host, kind.query, answer);
            SceneObject& item = t.Create("Item");
            // Every kind gets both a button and a label, so one setup serves all three.
            t.Add<engine::Button>(item);
            t.Add<engine::TextLabel>(item);
            kind.add(t, item);
            // No frame has run yet: the query goes out on activation itself. ASSERT guards the
            // indexing of the first call below.
            ASSERT_EQ(host.Calls().size(), 1u) << name;
            EXPECT_EQ(host.Calls()[0].method, kind.query) << name;
            EXPECT_EQ(host.Calls()[0].args, (std::vector<std::string>{"Item", kind.answer, "-1"})) << name;

            // The answer takes effect when the host is pumped, so the item's state is checked only
            // after this.
            host.Pump(t.world);
            bool hides = answer == "-1";
            EXPECT_EQ(item.ActiveSelf(), !hides) << name;
            EXPECT_EQ(t.log.Count("隐藏Item"), hides ? 1 : 0) << name;
            if (!hides) {
                // Nothing of the item but its answer is in the host's reach.
                host.Queue({"Item", "MoreGame", ""});
                host.Queue({"Item", "Policy", ""});
                host.Pump(t.world);
                // A message that reached the click handler would show up here as a call to the
                // host, the way a real click does.
                EXPECT_EQ(host.CountOf("MoreGame") + host.CountOf("Policy"), 0) << name;
            }
        }
    }
}

// No scripted host is set up here. Three frames and a click must pass with the item still active
// and its label untouched.
TEST(MenuItems, WithoutAHostEverythingStaysAsTheSceneHasIt) {
    for (const ItemKind& kind : kinds) {
        TestWorld t;
        SceneObject& item = t.Create("Item");
        engine::Button& button = t.Add<engine::Button>(item);
        engine::TextLabel& label = t.Add<engine::TextLabel>(item);
        label.text = "scene text";
        kind.add(t, item);
        t.Frames(3);
        button.Click();
        EXPECT_TRUE(item.ActiveSelf()) << kind.query;
        EXPECT_EQ(label.text, "scene text") << kind.query;
    }
}

TEST(EmailManager, TheMailLabelShowsTheAnswerOnlyAsOneCleanLine) {
    struct Case {
        // shown is only the part between the fixed prefix and the mail domain, not the whole
        // label.
        std::string answer, shown;
    };
    // Some literals are split because a hex escape takes every hex digit that follows: "\x85"
    // directly before a b would be read as one longer escape. The last case shows the length
    // limit, 100 letters cut to 64.
    const Case cases[] = {
        {"service123", "service123"},
        {"客服", "客服"},
        {"a\nb\tc\x7f", "abc"},
        {"a\xc2\x85"
         "b\xc2\x9f"
         "c\xe2\x80\xa8"
         "d\xc2\xa0"
         "e",
         "abcd\xc2\xa0"
         "e"},                             // C1, line separator; NBSP stays
        {"%s{}%n", "%s{}%n"},              // shown as written, never used as a format
        {"x\xff\xc0\xafy\xe4\xbd", "xy"},  // stray and overlong bytes, a cut-off sequence
        {std::string(100, 'm'), std::string(64, 'm')},
    };
    for (const Case& c : cases) {
        TestWorld t;
        ScriptedHost& host = t.UseScriptedHost();
        Answer(host, "SetEmail", c.answer);
        SceneObject& item = t.Create("Email");
        // The label sits on a child object, not on the item that carries the EmailManager.
        SceneObject& text = t.Create("Text", &item);
        engine::TextLabel& label = t.Add<engine::TextLabel>(text);
        EmailManager& mail = t.Add<EmailManager>(item);
        mail.OnReset();  // the editor hook finds the label
        host.Pump(t.world);
        // This world has no TextTranslatorManager, and the label then reads in Chinese.
        EXPECT_EQ(label.text, "客服邮箱：" + c.shown + "@coilgate.games") << c.shown;
        EXPECT_TRUE(item.ActiveSelf());
        EXPECT_EQ(t.log.Count("邮箱检测器已就绪"), 1);
    }
}

// The language changes only the text around the answer; the mail domain stays the same.
TEST(EmailManager, TheMailLabelReadsInTheLanguageInUse) {
    using Language = TextTranslatorManager::Language;
    struct Case {
        Language language;
        // Here shown is the whole label, prefix and domain included.
        std::string answer, shown;
    };
    const Case cases[] = {
        {Language::Chinese, "service123", "客服邮箱：service123@coilgate.games"},
        {Language::English, "service123", "Support: service123@coilgate.games"},
        {Language::English, "{0}", "Support: {0}@coilgate.games"},  // put in once, never read as a placeholder
    };
    for (const Case& c : cases) {
        TestWorld t;
        // The language is set before the answer is pumped in, as the label's text is made from
        // both.
        t.Add<TextTranslatorManager>(t.Create("TextTranslatorManager")).language = c.language;
        ScriptedHost& host = t.UseScriptedHost();
        Answer(host, "SetEmail", c.answer);
        SceneObject& item = t.Create("Email");
        engine::TextLabel& label = t.Add<engine::TextLabel>(t.Create("Text", &item));
        t.Add<EmailManager>(item).OnReset();
        host.Pump(t.world);
        EXPECT_EQ(label.text, c.shown);
    }
}

// Adding the EmailManager is what turns the button off. Both ways in are tried, a pointer click at
// its place on screen and a direct Click, and the test's own listener must hear neither.
TEST(EmailManager, TheMailLabelsButtonNoLongerTakesClicks) {
    TestWorld t;
    t.UseScriptedHost();
    SceneObject& item = t.Create("Email");
    engine::Button& button = t.Add<engine::Button>(item);
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    t.Add<EmailManager>(item);
    t.Click(960, 540);  // the button's middle
    button.Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.Pressable());
}

// The mail item is left out, as its button takes no clicks.
TEST(MenuItems, AButtonQueriesOnEveryActivationButClicksOnce) {
    struct Case {
        const char* query;
        const char* click;
        std::function<engine::Component&(TestWorld&, SceneObject&)> add;
        // The line that OnReset writes to the log.
        const char* resetLine;
    };
    const Case cases[] = {
        {"SetMoreGame", "MoreGame", kinds[1].add, "更多精彩检测器已就绪"},
        {"SetPolicy", "Policy", kinds[2].add, "隐私政策检测器已就绪"},
    };
    for (const Case& c : cases) {
        TestWorld t;
        ScriptedHost& host = t.UseScriptedHost({c.query, c.click});
        SceneObject& item = t.Create("Item");
        engine::Button& button = t.Add<engine::Button>(item);
        c.add(t, item).OnReset();
        Toggle(item, 1);
        // One query from adding the component to an active object and one from the toggle.
        EXPECT_EQ(host.CountOf(c.query), 2) << c.query;
        button.Click();
        // The item has been activated twice by now, so a click handler added anew on each
        // activation would make this 2.
        EXPECT_EQ(host.CountOf(c.click), 1) << c.click;
        // The click is the last thing done, so the last call is its own; unlike a query it carries
        // no arguments.
        EXPECT_TRUE(host.Calls().back().args.empty()) << c.click;
        EXPECT_EQ(t.log.Count(c.resetLine), 1) << c.resetLine;
    }
}

// A missing button costs only the clicks: the item still asks the host whether to show.
TEST(MenuItems, AButtonItemWithoutAButtonSaysSoOnceAndStillQueries) {
    TestWorld t;
    ScriptedHost& host = t.UseScriptedHost();
    SceneObject& item = t.Create("More");
    t.Add<MoreGameManager>(item);
    Toggle(item, 2);
    // One activation when the component is added and two from the toggles; the log line below must
    // still appear once, not three times.
    EXPECT_EQ(host.CountOf("SetMoreGame"), 3);
    EXPECT_EQ(t.log.Count("MoreGameManager: More has no Button; its clicks open nothing"), 1);
}

}  // namespace
}  // namespace game
