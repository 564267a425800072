/*
 * Exercises the callback types by letting small lambdas leave a trace, a string of letters or a
 * counter, and comparing that trace after each step. The list tests cover order, changes made
 * while an invocation is running, copying against moving, and when captures are released. A
 * shared_ptr captured by listeners and function targets serves as the probe for lifetime: its use
 * count shows how many closures are still alive. The last two tests apply the same methods to the
 * single-function wrappers, where calling an empty InlineFunction throws but calling an empty
 * Callback does nothing.
 */
#include "engine/core/EventList.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {
namespace {

TEST(EventList, RunsListenersInTheOrderAdded) {
    EventList list;
    std::string order;
    list.Add([&] { order += "a"; });
    int b = list.Add([&] { order += "b"; });
    list.Add([&] { order += "c"; });
    list.Invoke();
    EXPECT_EQ(order, "abc");
    list.Remove(b);
    list.Remove(b);      // already gone: nothing else goes with it
    list.Remove(12345);  // never added
    // Appends to the first run's "abc": with b gone this adds "ac", giving "abcac".
    list.Invoke();
    EXPECT_EQ(order, "abcac");
    EXPECT_EQ(list.Count(), 2u);
}

TEST(EventList, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
    // Each case changes the list from inside the first listener; the first
    // invocation still runs exactly the listeners present when it began.
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to this plain pointer; the list, ids
        // and trace they work on come in as arguments.
        void (*change)(EventList&, std::vector<int>& ids, std::string& order);
        const char* first;
        const char* second;
    };
    // In the last case, b and c still run in the first invocation although they were removed, and
    // n waits: "abc", then just "n".
    const Case cases[] = {
        {"add", [](EventList& l, std::vector<int>&, std::string& o) { l.Add([&o] { o += "n"; }); }, "abc", "abcn"},
        {"remove a later one", [](EventList& l, std::vector<int>& ids, std::string&) { l.Remove(ids[2]); }, "abc",
         "ab"},
        {"remove itself", [](EventList& l, std::vector<int>& ids, std::string&) { l.Remove(ids[0]); }, "abc", "bc"},
        {"remove all", [](EventList& l, std::vector<int>&, std::string&) { l.RemoveAll(); }, "abc", ""},
        {"remove all and add",
         [](EventList& l, std::vector<int>&, std::string& o) {
             l.RemoveAll();
             l.Add([&o] { o += "n"; });
         },
         "abc", "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventList list;
        std::vector<int> ids;
        std::string order;
        // Limits the change to the first call, so the second invocation shows its effect without
        // making another.
        bool changed = false;
        ids.push_back(list.Add([&] {
            order += "a";
            if (!changed) {
                changed = true;
                c.change(list, ids, order);
            }
        }));
        ids.push_back(list.Add([&] { order += "b"; }));
        ids.push_back(list.Add([&] { order += "c"; }));
        list.Invoke();
        EXPECT_EQ(order, c.first);
        order.clear();
        list.Invoke();
        EXPECT_EQ(order, c.second);
    }
}

TEST(EventList, AListenerThatClearsTheListKeepsRunningSafely) {
    // The listener's own captures must outlive its removal mid-call.
    EventList list;
    std::string seen;
    std::string payload = "still here";
    // The payload is captured by value so that it lives inside the listener itself; captured by
    // reference, it would survive the removal anyway and the check would prove nothing.
    list.Add([&list, &seen, payload] {
        list.RemoveAll();
        seen = payload;
    });
    list.Invoke();
    EXPECT_EQ(seen, "still here");
    EXPECT_TRUE(list.Empty());
}

TEST(EventList, NestedInvocationsEachUseTheirOwnSnapshot) {
    EventList list;
    std::string order;
    int depth = 0;
    list.Add([&] {
        order += "a";
        // Only the outermost call nests. The outer a starts an inner run that adds "a" and "b",
        // then the outer run goes on to its own b: "a" + "ab" + "b" = "aabb".
        if (depth++ == 0) list.Invoke();
    });
    list.Add([&] { order += "b"; });
    list.Invoke();
    EXPECT_EQ(order, "aabb");
}

TEST(EventList, CopiesStartEmptyAndMovesKeepTheListeners) {
    EventList list;
    int calls = 0;
    list.Add([&] { ++calls; });
    EventList copy = list;
    EXPECT_TRUE(copy.Empty());
    EventList assigned;
    int other = 0;
    assigned.Add([&] { ++other; });
    assigned = list;  // assigning a copy neither copies nor drops listeners
    assigned.Invoke();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(calls, 0);

    // Lists kept in a growing container are moved, not copied: nothing is lost.
    std::vector<EventList> lists;
    // The listeners capture the counter, not their list, so they stay valid when the vector grows
    // and moves the lists. One call each takes the count from 0 to 20.
    for (int i = 0; i < 20; ++i) {
        lists.emplace_back();
        lists.back().Add([&] { ++calls; });
    }
    for (auto& l : lists) l.Invoke();
    EXPECT_EQ(calls, 20);
    EventList moved = std::move(lists.front());
    moved.Invoke();
    EXPECT_EQ(calls, 21);
}

TEST(EventList, ARemovedListenerLetsGoOfItsCapturesAtOnce) {
    // Whether dropped or kept for a later Add, a listener gone from the list holds nothing.
    auto token = std::make_shared<int>(0);
    EventList list;
    int a = list.Add([token] {});
    list.Add([token] {});
    // Three owners before this, the local token and two listeners; two after it.
    list.Remove(a);
    EXPECT_EQ(token.use_count(), 2);
    list.RemoveAll();
    EXPECT_EQ(token.use_count(), 1);
    // Listeners added after removals must still run in the order added, whatever the list kept
    // from the old ones.
    std::string order;
    list.Add([&] { order += "x"; });
    list.Add([&] { order += "y"; });
    list.Add([&] { order += "z"; });
    list.Invoke();
    EXPECT_EQ(order, "xyz");

    // One removed while an invocation runs it is let go once that invocation is done.
    list.RemoveAll();
    list.Add([&list, token] { list.RemoveAll(); });
    list.Invoke();
    EXPECT_EQ(token.use_count(), 1);
}

TEST(InlineFunction, CopiesAndMovesKeepTheirOwnTargets) {
    // A small target lives in the function, a large one on the heap: both must copy,
    // move and end alike, each copy calling its own target's state.
    using Fn = InlineFunction<int(), 24>;
    auto token = std::make_shared<int>(0);
    struct Case {
        const char* name;
        Fn make;
    };
    std::array<char, 64> big{};
    Case cases[] = {
        {"held inline", [token, n = 0]() mutable { return ++n; }},
        {"held on the heap", [token, big, n = 0]() mutable { return ++n + big[0]; }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 3 in the first pass (the local token and both entries) and 2 in the second, since the
        // first pass leaves its entry empty.
        const long held = token.use_count();
        Fn& f = c.make;
        // The counter n travels with the target: f reaches 2, copy takes n = 1 and reaches 2 by
        // itself, moved carries that on to 3, and copy, assigned from it, returns 4. Taking over
        // f's target, still at 2, then gives 3.
        EXPECT_EQ(f(), 1);
        Fn copy = f;
        EXPECT_EQ(copy(), 2);
        EXPECT_EQ(f(), 2) << "a copy counts on its own";
        Fn moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved(), 3);
        copy = moved;
        moved = nullptr;
        EXPECT_FALSE(moved);
        EXPECT_EQ(copy(), 4);
        copy = std::move(f);
        EXPECT_EQ(copy(), 3);
        EXPECT_THROW(moved(), std::bad_function_call);
        EXPECT_EQ(token.use_count(), held) << "one target left, each other one ended once";
    }
    // Holds while the cases array is still in scope because f refers to the array's entry, so
    // moving from f emptied it, and copy ended the target at the close of each pass.
    EXPECT_EQ(token.use_count(), 1);

    EXPECT_FALSE(Fn(std::function<int()>())) << "an empty std::function makes an empty one";
    EXPECT_FALSE(Fn(static_cast<int (*)()>(nullptr)));
    EXPECT_EQ(Fn(std::function<int()>([] { return 7; }))(), 7);
}

TEST(Callback, EmptyOrDeadCallbacksDoNothing) {
    int calls = 0;
    Callback empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(empty);
    empty.Invoke();
    empty();

    bool alive = true;
    // The second function tells whether the target still exists. It reads the flag by reference,
    // so clearing the flag turns the callback false and its calls into no-ops while it stays
    // bound.
    Callback bound([&] { ++calls; }, [&] { return alive; });
    EXPECT_TRUE(bound);
    bound();
    EXPECT_EQ(calls, 1);
    alive = false;
    EXPECT_FALSE(bound);
    EXPECT_FALSE(bound.Empty()) << "still bound, just to a target that is gone";
    bound();
    EXPECT_EQ(calls, 1);

    Callback always([&] { ++calls; });
    always();
    EXPECT_EQ(calls, 2);
    always.Clear();
    EXPECT_TRUE(always.Empty());
    always();
    EXPECT_EQ(calls, 2);

    Callback fromEmpty{std::function<void()>()};
    EXPECT_TRUE(fromEmpty.Empty());
    fromEmpty();
}

}  // namespace
}  // namespace engine
