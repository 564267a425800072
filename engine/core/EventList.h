#pragma once
// A list of parameterless listeners. An invocation runs the listeners that were
// present when it began, in the order they were added; adds and removes made
// while it runs take effect from the next invocation.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {

class EventList {
public:
    // Room for the snake's listeners (a corner piece's handle and a segment) without the heap.
    using Listener = InlineFunction<void(), 72>;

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
        if (spare.empty()) {
            entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener)}));
        } else {
            // An entry let go of earlier, by no running invocation: its memory serves again.
            entries.push_back(std::move(spare.back()));
            spare.pop_back();
            entries.back()->id = id;
            entries.back()->fn = std::move(listener);
        }
        return id;
    }
    void Remove(int id) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if ((*it)->id == id) {
                LetGo(*it);
                entries.erase(it);
                return;
            }
        }
    }
    void RemoveAll() {
        for (auto& e : entries) LetGo(e);
        entries.clear();
    }
    std::size_t Count() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }

    void Invoke() {
        // The snapshot keeps listeners alive even if the list is cleared meanwhile. A
        // short list, the usual one, is held on the stack.
        const std::size_t n = entries.size();
        if (n == 0) return;
        if (n <= kShort) {
            std::array<std::shared_ptr<Entry>, kShort> snapshot;
            for (std::size_t i = 0; i < n; ++i) snapshot[i] = entries[i];
            for (std::size_t i = 0; i < n; ++i) snapshot[i]->fn();
            return;
        }
        std::vector<std::shared_ptr<Entry>> snapshot = entries;
        for (auto& e : snapshot) e->fn();
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    static constexpr std::size_t kShort = 8;

    // An entry that only the list holds ends its listener now, as dropping it would, and
    // keeps its memory for the next Add; one that a running invocation still holds is
    // left to it.
    void LetGo(std::shared_ptr<Entry>& e) {
        if (e.use_count() != 1) return;
        e->fn = nullptr;
        spare.push_back(std::move(e));
    }

    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<std::shared_ptr<Entry>> spare;
    int nextId = 1;
};

}  // namespace engine
