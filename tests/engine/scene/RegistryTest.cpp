// The registry as copying and host messages use it: types by name and by C++
// type, scene fields, and operations called by name with a text argument.
#include "engine/data/Registry.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data/Register.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

// Every operation writes exactly one member, so the members alone show which operation ran and
// with what value. The defaults matter too: a refused call must leave count at 0, scale at 1, lit
// false and said empty.
struct Counter : Component {
    int count = 0;
    float scale = 1;
    bool lit = false;
    std::string said;
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void SetScale(float s) { scale = s; }
    void Light(bool on) { lit = on; }
    void Say(const std::string& text) { said = text; }
};

struct Other : Component {};

enum class Mood { Calm = 1, Angry = 5 };

// A fresh registry for each test. lit is left out of the fields on purpose of the checks below,
// and Counter::Bump is registered twice: once as a plain operation and once, as "HostBump",
// through HostOperation.
struct Registered {
    Registry reg;
    Registered() {
        reg.Component<Counter>("Counter")
            .Field("count", &Counter::count)
            .Field("scale", &Counter::scale)
            .Operation("Bump", &Counter::Bump)
            .Operation("Add", &Counter::Add)
            .Operation("SetScale", &Counter::SetScale)
            .Operation("Say", &Counter::Say)
            .HostOperation("Light", &Counter::Light)
            .HostOperation("HostBump", &Counter::Bump);
        reg.Component<Other>("Other");
        // The values have a gap between 1 and 5, so a lookup of 2 asks for a number inside the
        // range that has no name.
        reg.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    }
};

TEST(Registry, FindsTypesByNameAndByCppType) {
    Registered r;
    const ComponentType* counter = r.reg.Find("Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->name, "Counter");
    // Lookup by name, by type_index and through Of must lead to the same ComponentType object; the
    // comparison is of addresses, not of contents.
    EXPECT_EQ(r.reg.Find(std::type_index(typeid(Counter))), counter);
    EXPECT_EQ(&r.reg.Of<Counter>(), counter);
    // Names are matched with their case, and a name or type that is not registered gives null.
    EXPECT_EQ(r.reg.Find("counter"), nullptr);
    EXPECT_EQ(r.reg.Find(std::type_index(typeid(int))), nullptr);
    EXPECT_EQ(r.reg.Of<Other>().name, "Other");
    auto made = counter->make();
    EXPECT_NE(dynamic_cast<Counter*>(made.get()), nullptr);
    ASSERT_NE(counter->FindField("scale"), nullptr);
    EXPECT_EQ(counter->FindField("lit"), nullptr) << "only registered fields";
    // Counter and Other make two; the registered enumeration Mood is not counted among the types.
    EXPECT_EQ(r.reg.Types().size(), 2u);
}

TEST(Registry, ScenesFieldsCopyThroughTheirDescription) {
    Registered r;
    const ComponentType& t = r.reg.Of<Counter>();
    auto a = t.make(), b = t.make();
    auto& src = static_cast<Counter&>(*a);
    src.count = 4;
    src.scale = 0.5f;
    src.lit = true;
    // The map stays empty because an int and a float refer to no other object that a copy would
    // have to re-point.
    CopyMap none;
    for (auto& f : t.fields) f.copy(*a, *b, none);
    auto& dst = static_cast<Counter&>(*b);
    EXPECT_EQ(dst.count, 4);
    EXPECT_EQ(dst.scale, 0.5f);
    // lit was true in the source but has no field description, so the copy loop passes it by and
    // the target keeps its default.
    EXPECT_FALSE(dst.lit);
}

TEST(Registry, OperationsRunByNameWithAndWithoutAnArgument) {
    // The members after ok are the expected state of a new Counter once the call is over, whether
    // it succeeded or not.
    struct Case {
        const char* op;
        const char* arg;
        bool ok;
        int count;
        float scale;
        bool lit;
        const char* said;
    };
    // A method without a parameter accepts and drops any text. Numbers must use up the whole text:
    // "2.5" is refused for an int instead of being cut to 2, and "0.25m" is refused for its last
    // letter. 99999999999 does not fit a 32-bit int. An empty text is an error for Add but a valid
    // value for Say.
    const Case cases[] = {
        {"Bump", "", true, 1, 1, false, ""},
        {"Bump", "ignored", true, 1, 1, false, ""},
        {"Add", "41", true, 41, 1, false, ""},
        {"Add", "-3", true, -3, 1, false, ""},
        {"Add", "2.5", false, 0, 1, false, ""},
        {"Add", "x", false, 0, 1, false, ""},
        {"Add", "", false, 0, 1, false, ""},
        {"Add", "99999999999", false, 0, 1, false, ""},
        {"SetScale", "0.25", true, 0, 0.25f, false, ""},
        {"SetScale", "1e1", true, 0, 10, false, ""},
        {"SetScale", "0.25m", false, 0, 1, false, ""},
        {"Light", "true", true, 0, 1, true, ""},
        {"Light", "false", true, 0, 1, false, ""},
        {"Light", "yes", false, 0, 1, false, ""},
        {"Say", "hello there", true, 0, 1, false, "hello there"},
        {"Say", "", true, 0, 1, false, ""},
        {"HostBump", "", true, 1, 1, false, ""},
    };
    Registered r;
    const ComponentType& t = r.reg.Of<Counter>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + "(" + c.arg + ")");
        // A new component per case keeps one case's result out of the next; with a shared one, Add
        // "41" would start from the count that Bump left.
        auto made = t.make();
        auto& counter = static_cast<Counter&>(*made);
        const OperationInfo* op = t.FindOperation(c.op);
        ASSERT_NE(op, nullptr);
        Status s = op->invoke(counter, c.arg);
        EXPECT_EQ(s.Ok(), c.ok);
        if (!s.Ok()) {
            EXPECT_NE(s.ErrorMessage().find(c.arg), std::string::npos) << "names the bad text: " << s.ErrorMessage();
        }
        EXPECT_EQ(counter.count, c.count);
        EXPECT_EQ(counter.scale, c.scale);
        EXPECT_EQ(counter.lit, c.lit);
        EXPECT_EQ(counter.said, c.said);
    }
    EXPECT_EQ(t.FindOperation("Missing"), nullptr);
}

TEST(Registry, OperationsDescribeTheirArgumentAndHostReach) {
    Registered r;
    const ComponentType& t = r.reg.Of<Counter>();
    struct Case {
        const char* op;
        ArgKind kind;
        bool host;
    };
    // The kind of argument follows from the method's parameter, while host reach follows from the
    // call that registered it: the same Bump is listed as not callable by the host and, as
    // "HostBump", as callable.
    const Case cases[] = {
        {"Bump", ArgKind::None, false},  {"Add", ArgKind::Int, false},   {"SetScale", ArgKind::Float, false},
        {"Say", ArgKind::String, false}, {"Light", ArgKind::Bool, true}, {"HostBump", ArgKind::None, true},
    };
    for (const Case& c : cases) {
        const OperationInfo* op = t.FindOperation(c.op);
        ASSERT_NE(op, nullptr) << c.op;
        EXPECT_EQ(op->arg, c.kind) << c.op;
        EXPECT_EQ(op->hostCallable, c.host) << c.op;
    }
}

TEST(Registry, EnumerationsNameTheirValues) {
    Registered r;
    const EnumInfo* mood = r.reg.FindEnum(typeid(Mood));
    ASSERT_NE(mood, nullptr);
    EXPECT_EQ(mood->name, "Mood");
    EXPECT_EQ(mood->NameOf(5), "Angry");
    // A number without a name gives an empty string, not an error.
    EXPECT_EQ(mood->NameOf(2), "");
    // v starts at a value no Mood has, so the 1 read below must have been written by Find.
    long long v = 0;
    EXPECT_TRUE(mood->Find("Calm", v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(mood->Find("calm", v));
    EXPECT_EQ(r.reg.FindEnum(typeid(int)), nullptr);
}

}  // namespace
}  // namespace engine
