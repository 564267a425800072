#pragma once
// A list of parameterless listeners. An invocation runs the listeners that were
// present when it began, in the order they were added; adds and removes made
// while it runs take effect from the next invocation.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class EventList {
public:
    using Listener = std::function<void()>;

    EventList() = default;
    // Listeners are runtime state: a copied component starts with an empty list.
    EventList(const EventList&) {}
    EventList& operator=(const EventList&) { return *this; }
    // Moving is not copying: a list that changes place (in a growing container)
    // keeps its listeners. Without these, moves fell back to the copy and dropped them.
    EventList(EventList&&) noexcept = default;
    EventList& operator=(EventList&&) noexcept = default;

    /// Appends a listener; the returned id removes just this one.
    int Add(Listener listener) {
        int id = nextId++;
        entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener)}));
        return id;
    }
    void Remove(int id) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if ((*it)->id == id) {
                entries.erase(it);
                return;
            }
        }
    }
    void RemoveAll() { entries.clear(); }
    std::size_t Count() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }

    void Invoke() {
        // The snapshot keeps listeners alive even if the list is cleared meanwhile.
        std::vector<std::shared_ptr<Entry>> snapshot = entries;
        for (auto& e : snapshot) e->fn();
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    int nextId = 1;
};

}  // namespace engine
