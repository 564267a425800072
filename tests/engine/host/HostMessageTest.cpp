// Messages from the host reach only registered host-callable operations of an
// active object found by name; everything else is refused with one log line.
#include "engine/host/Host.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data/Register.h"
#include "engine/host/ScriptedHost.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Each operation leaves its mark in a field of its own, so a message that lands on the wrong one
// can be told apart.
struct HostProbe : Component {
    int pings = 0;
    int value = 0;
    int secrets = 0;
    void Ping() { ++pings; }
    void SetValue(int v) { value = v; }
    void Secret() { ++secrets; }
};

// Registration decides what the host may call: Secret is an ordinary operation and stays out of
// its reach, although it is registered on the same component.
void RegisterProbe(TestWorld& t) {
    t.registry.Component<HostProbe>("HostProbe")
        .Operation("Secret", &HostProbe::Secret)
        .HostOperation("Ping", &HostProbe::Ping)
        .HostOperation("SetValue", &HostProbe::SetValue);
}

int Refusals(const TestWorld& t) {
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the line, so a line that
    // has these words further in is not counted.
    for (auto& line : t.log.Lines())
        if (line.rfind("host message refused: ", 0) == 0) ++n;
    return n;
}

TEST(HostMessage, ReachesTheFirstActiveObjectOfThatNameKeptObjectsIncluded) {
    TestWorld t;
    RegisterProbe(t);
    // The inactive Target is created first, so a search that stopped at the first name would end
    // here. The one that must answer is a child of Parent, so looking at top-level objects is not
    // enough either.
    SceneObject& hidden = t.Create("Target");
    HostProbe& asleep = t.Add<HostProbe>(hidden);
    hidden.SetActive(false);
    SceneObject& parent = t.Create("Parent");
    HostProbe& nested = t.Add<HostProbe>(t.Create("Target", &parent));
    SceneObject& keptObj = t.Create("Kept");
    HostProbe& kept = t.Add<HostProbe>(keptObj);
    t.world.KeepAcrossScenes(keptObj);

    EXPECT_TRUE(DeliverHostMessage(t.world, "Target", "Ping", "ignored by an operation without argument"));
    // The value travels as text and is turned into the operation's argument type: "42" arrives as
    // the int 42.
    EXPECT_TRUE(DeliverHostMessage(t.world, "Target", "SetValue", "42"));
    EXPECT_TRUE(DeliverHostMessage(t.world, "Kept", "Ping", ""));
    EXPECT_EQ(asleep.pings, 0) << "an inactive object takes no messages";
    EXPECT_EQ(nested.pings, 1);
    EXPECT_EQ(nested.value, 42);
    EXPECT_EQ(kept.pings, 1);
    EXPECT_EQ(Refusals(t), 0);
}

TEST(HostMessage, AnythingElseIsRefusedWithOneLineAndChangesNothing) {
    struct Case {
        std::string object, op, value, line;
    };
    // Secret gets the same reason as Foo, which does not exist, and so does Plain, which has no
    // component at all. "7x" is refused whole; its leading 7 is not taken.
    const Case cases[] = {
        {"Nobody", "Ping", "", "host message refused: Nobody.Ping: no active object of that name"},
        {"Asleep", "Ping", "", "host message refused: Asleep.Ping: no active object of that name"},
        {"Target", "Foo", "", "host message refused: Target.Foo: no host-callable operation of that name"},
        {"Target", "Secret", "", "host message refused: Target.Secret: no host-callable operation of that name"},
        {"Target", "SetValue", "7x", "host message refused: Target.SetValue: expected a whole number, got \"7x\""},
        {"Plain", "Ping", "", "host message refused: Plain.Ping: no host-callable operation of that name"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the log to the lines of that case, which the exact count
        // below relies on.
        TestWorld t;
        RegisterProbe(t);
        HostProbe& target = t.Add<HostProbe>(t.Create("Target"));
        SceneObject& asleep = t.Create("Asleep");
        HostProbe& sleeper = t.Add<HostProbe>(asleep);
        asleep.SetActive(false);
        t.Create("Plain");
        // A start value other than 0 shows both a write of the partly read 7 and a reset to 0.
        target.value = 3;

        EXPECT_FALSE(DeliverHostMessage(t.world, c.object, c.op, c.value)) << c.line;
        ASSERT_EQ(t.log.Lines().size(), 1u) << c.line;
        EXPECT_EQ(t.log.Lines()[0], c.line);
        EXPECT_EQ(target.pings + target.secrets + sleeper.pings, 0) << c.line;
        EXPECT_EQ(target.value, 3) << c.line;
    }
}

TEST(ScriptedHost, RecordsCallsFailsUnknownMethodsAndDeliversOnlyWhenPumped) {
    TestWorld t;
    RegisterProbe(t);
    HostProbe& probe = t.Add<HostProbe>(t.Create("Target"));
    ScriptedHost& host = t.UseScriptedHost({"Known"});
    // A reply makes "Ask" a known method without listing it above. The call with "Target" and "9"
    // becomes a message that runs SetValue with "9" on Target, held back until the pump.
    host.ReplyTo("Ask", [](const std::vector<std::string>& args) -> std::optional<HostMessage> {
        return HostMessage{args.at(0), "SetValue", args.at(1)};
    });
    EXPECT_EQ(&t.platform.GetHost(), &host);

    EXPECT_TRUE(host.Call(t.world, "Known", {}));
    EXPECT_FALSE(host.Call(t.world, "Unknown", {"a"}));
    EXPECT_TRUE(host.Call(t.world, "Ask", {"Target", "9"}));
    host.Queue({"Target", "Ping", ""});
    // The refused call is recorded too, in its place between the others. The message queued
    // directly is not a call and does not count.
    ASSERT_EQ(host.Calls().size(), 3u);
    EXPECT_EQ(host.Calls()[1].method, "Unknown");
    EXPECT_EQ(host.Calls()[1].args, std::vector<std::string>{"a"});
    EXPECT_EQ(host.CountOf("Ask"), 1);

    t.Frames(2);
    EXPECT_EQ(probe.value, 0) << "nothing arrives before the test pumps";
    // Two messages are delivered: the reply to "Ask" and the queued Ping.
    EXPECT_EQ(host.Pump(t.world), 2);
    EXPECT_EQ(probe.value, 9);
    EXPECT_EQ(probe.pings, 1);
    EXPECT_EQ(host.Pending(), 0u);
}

TEST(NoHost, EveryCallFailsQuietly) {
    TestWorld t;
    EXPECT_FALSE(t.platform.GetHost().Call(t.world, "AddHintVideo", {}));
    EXPECT_FALSE(t.platform.GetHost().Call(t.world, "SetEmail", {"a", "b", "c"}));
    EXPECT_TRUE(t.log.Lines().empty());
    // Setting null puts the host that does nothing back in place, so GetHost still has an object
    // to return a reference to.
    t.platform.SetHost(nullptr);
    EXPECT_NE(dynamic_cast<NoHost*>(&t.platform.GetHost()), nullptr);
}

}  // namespace
}  // namespace engine
