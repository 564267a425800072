#pragma once
// An event with two kinds of receivers: bindings written in scene files (an
// operation of a component on some object, found by name at load time and
// copied with the scene) and listeners added by code (runtime only; a copy
// starts without them). A binding in a scene file reads
//   {"target": "Menu/Levels", "component": "LevelMenu", "operation": "Open", "argument": "3"}
// where the argument is optional and the target is an object path of the file.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EventList.h"
#include "engine/data/FieldTraits.h"
#include "engine/data/Registry.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;

struct OperationBinding {
    Ref<Component> target;
    /// The target's registered type, kept so the binding still names it once the target is gone.
    const ComponentType* type = nullptr;
    std::string operation;
    /// Parsed by the operation's argument kind on every call; ignored by operations without one.
    std::string argument;

    /// A binding to target's operation registered under this name (asserts that there is one).
    static OperationBinding To(Component& target, std::string operation, std::string argument = {});
    /// Calls the operation while the target lives; a failing call is logged with the target's path.
    void Invoke() const;
};

class PersistentEvent {
public:
    /// From the scene file, in call order.
    std::vector<OperationBinding> bindings;

    /// Adds a code listener; the id removes just this one. Listeners run after the bindings.
    int Add(EventList::Listener fn) { return listeners.Add(std::move(fn)); }
    void Remove(int id) { listeners.Remove(id); }
    void RemoveAll() { listeners.RemoveAll(); }
    std::size_t ListenerCount() const { return listeners.Count(); }

    /// Runs every binding, then every listener.
    void Invoke();

private:
    EventList listeners;
};

/// Checks that text is a valid argument for an operation of this kind.
Status CheckArgument(ArgKind kind, const std::string& text);

template <>
struct FieldTraits<OperationBinding> {
    static void Copy(const OperationBinding& s, OperationBinding& d, const CopyMap& map) {
        // A target inside the copied subtree becomes its copy; one outside stays.
        d.target = Ref<Component>(map.Map(s.target.Get()));
        d.type = s.type;
        d.operation = s.operation;
        d.argument = s.argument;
    }
    static Status Load(const nlohmann::json& j, OperationBinding& v, FieldLoadContext& ctx);
    static nlohmann::json Dump(const OperationBinding& v);
};

template <>
struct FieldTraits<PersistentEvent> {
    using List = FieldTraits<std::vector<OperationBinding>>;
    static void Copy(const PersistentEvent& s, PersistentEvent& d, const CopyMap& map) {
        List::Copy(s.bindings, d.bindings, map);
    }
    static Status Load(const nlohmann::json& j, PersistentEvent& v, FieldLoadContext& ctx) {
        return List::Load(j, v.bindings, ctx);
    }
    static nlohmann::json Dump(const PersistentEvent& v) { return List::Dump(v.bindings); }
};

}  // namespace engine
