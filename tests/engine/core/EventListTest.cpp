#include "engine/core/EventList.h"

#include <gtest/gtest.h>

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
    list.Invoke();
    EXPECT_EQ(order, "abcac");
    EXPECT_EQ(list.Count(), 2u);
}

TEST(EventList, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
    // Each case changes the list from inside the first listener; the first
    // invocation still runs exactly the listeners present when it began.
    struct Case {
        const char* name;
        void (*change)(EventList&, std::vector<int>& ids, std::string& order);
        const char* first;
        const char* second;
    };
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

TEST(Callback, EmptyOrDeadCallbacksDoNothing) {
    int calls = 0;
    Callback empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(empty);
    empty.Invoke();
    empty();

    bool alive = true;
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
}

}  // namespace
}  // namespace engine
