#pragma once
// A component that writes every hook it receives to a journal as "Object:Hook",
// so tests can pin the order of hooks across objects and frames. A test may
// attach a reaction that runs after each entry is written.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/data/Register.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "support/TestWorld.h"

namespace engine::test {

class Probe;

struct Journal {
    std::vector<std::string> lines;
    /// Runs after each hook is written down (may act on the world).
    std::function<void(Probe&, std::string_view hook)> react;

    void Note(std::string line) { lines.push_back(std::move(line)); }
    /// The lines written since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class Probe : public Component {
public:
    // Components are made by the registry without arguments, and creation hooks
    // run inside AddComponent, so the journal has to be reachable from here.
    static inline Journal* journal = nullptr;

    // Scene fields (registered below).
    int value = 0;
    Ref<SceneObject> target;
    Ref<Probe> peer;
    std::vector<Ref<Probe>> peers;
    // Runtime state: never registered, so copies start at the defaults.
    int runtime = 0;
    EventList changed;

    void OnCreate() override { Note("Create"); }
    void OnActivate() override { Note("Activate"); }
    void OnDeactivate() override { Note("Deactivate"); }
    void OnSceneStart() override { Note("SceneStart"); }
    void OnFrame() override { Note("Frame"); }
    void OnPhysicsStep() override { Note("Step"); }
    void OnDestroy() override { Note("Destroy"); }

    void Note(std::string_view hook) {
        if (!journal) return;
        journal->Note(Object().Name() + ":" + std::string(hook));
        if (journal->react) journal->react(*this, hook);
    }
};

/// A test world with Probe registered and its journal attached.
struct ProbeWorld : testing_support::TestWorld {
    Journal journal;

    ProbeWorld() {
        registry.Component<Probe>("Probe")
            .Field("value", &Probe::value)
            .Field("target", &Probe::target)
            .Field("peer", &Probe::peer)
            .Field("peers", &Probe::peers);
        Probe::journal = &journal;
    }
    ~ProbeWorld() { Probe::journal = nullptr; }

    /// An object under parent (or a root) carrying a Probe.
    Probe& Probed(const std::string& name, SceneObject* parent = nullptr) {
        return Create(name, parent).AddComponent<Probe>();
    }
    /// An inactive object carrying a Probe whose hooks have not run.
    Probe& ProbedInactive(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& obj = Create(name, parent);
        obj.SetActive(false);
        return obj.AddComponent<Probe>();
    }
    std::vector<std::string> Take() { return journal.Take(); }
};

using Lines = std::vector<std::string>;

}  // namespace engine::test
