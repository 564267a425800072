/*
 * Ties events to component operations named in scene files. Load checks a binding in two stages:
 * keys, type, operation and argument at once, the target object in a deferred step, when the
 * file's objects exist. At run time an event invokes its bindings, and each looks its operation up
 * by name on the stored type and passes the argument as text. Dump writes a binding back as JSON.
 */
#include "engine/ui/PersistentEvent.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/data/Register.h"
#include "engine/data/SceneFilePath.h"
#include "engine/scene/SceneObject.h"

namespace engine {

OperationBinding OperationBinding::To(Component& target, std::string operation, std::string argument) {
    // Checked only in builds that keep asserts; elsewhere an unknown name gives a binding whose
    // Invoke() does nothing.
    assert(target.Type().FindOperation(operation) && "binding to an operation that is not registered");
    OperationBinding b;
    b.target = Ref<Component>(&target);
    b.type = &target.Type();
    b.operation = std::move(operation);
    b.argument = std::move(argument);
    return b;
}

void OperationBinding::Invoke() const {
    Component* c = target.Get();
    if (!c || !type) return;
    const OperationInfo* op = type->FindOperation(operation);
    if (!op) return;
    Status s = op->invoke(*c, argument);
    if (!s) Log(c->Object().Path() + ": " + type->name + "." + operation + ": " + s.ErrorMessage());
}

void PersistentEvent::Invoke() {
    // Copied: a bound operation may load new bindings into this very event.
    std::vector<OperationBinding> now = bindings;
    for (const OperationBinding& b : now) b.Invoke();
    listeners.Invoke();
}

// Parses into a throwaway variable and keeps only the status, so Load can report a bad argument
// before the operation is ever called.
Status CheckArgument(ArgKind kind, const std::string& text) {
    switch (kind) {
        case ArgKind::None: {
            if (!text.empty()) return Error{"the operation takes no argument, got \"" + text + "\""};
            return {};
        }
        case ArgKind::Int: {
            int v = 0;
            return detail::ParseArg(text, v);
        }
        case ArgKind::Float: {
            float v = 0;
            return detail::ParseArg(text, v);
        }
        case ArgKind::Bool: {
            bool v = false;
            return detail::ParseArg(text, v);
        }
        case ArgKind::String: return {};
    }
    return {};
}

Status FieldTraits<OperationBinding>::Load(const nlohmann::json& j, OperationBinding& v, FieldLoadContext& ctx) {
    if (!j.is_object()) return Expected("an object with target, component and operation", j);
    for (const char* key : {"target", "component", "operation"}) {
        if (!j.contains(key)) return Error{std::string("missing \"") + key + "\""};
        if (!j[key].is_string()) return Error{std::string("\"") + key + "\": " + Expected("a string", j[key]).message};
    }
    // Unknown keys are errors, so a misspelt "argument" is reported instead of silently leaving
    // the operation without one.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "argument")
            return Error{"unknown key \"" + it.key() + "\""};

    std::string path = j["target"].get<std::string>();
    std::string typeName = j["component"].get<std::string>();
    const ComponentType* type = ctx.GetRegistry().Find(typeName);
    if (!type) return Error{"no component type named \"" + typeName + "\""};
    std::string opName = j["operation"].get<std::string>();
    const OperationInfo* op = type->FindOperation(opName);
    if (!op) return Error{typeName + " has no operation named \"" + opName + "\""};

    std::string argument;
    // Everything ends up as text: 3 and "3" give the same argument, true becomes "true", and null
    // counts as no argument.
    if (j.contains("argument")) {
        const nlohmann::json& a = j["argument"];
        // Numbers and booleans are accepted as written, so files need not quote them.
        if (a.is_string()) argument = a.get<std::string>();
        else if (a.is_number() || a.is_boolean())
            argument = a.dump();
        else if (!a.is_null())
            return Error{"\"argument\": " + Expected("a string, number or boolean", a).message};
    }
    Status s = CheckArgument(op->arg, argument);
    if (!s) return Error{typeName + "." + opName + ": " + s.ErrorMessage()};

    v.target = Ref<Component>();
    v.type = type;
    v.operation = opName;
    v.argument = argument;
    // Resolved once the file's objects exist; the message names the binding, as the
    // list's item number is no longer known then.
    std::string what = typeName + "." + opName + ": ";
    // v and ctx are captured by reference, so both must still exist, and the binding must not have
    // moved, when this runs; path and what are copied because they are locals of Load.
    ctx.Defer([path, type, what, &v, &ctx]() -> Status {
        Result<SceneObject*> found = ctx.FindObject(path);
        if (!found) return Error{what + found.ErrorMessage()};
        for (const auto& c : found.Value()->Components()) {
            // Types are compared by address, so the first component with exactly this registered
            // type becomes the target.
            if (&c->Type() == type) {
                v.target = Ref<Component>(c.get());
                return {};
            }
        }
        return Error{what + "the object at \"" + path + "\" has no " + type->name};
    });
    return {};
}

nlohmann::json FieldTraits<OperationBinding>::Dump(const OperationBinding& v) {
    nlohmann::json out = nlohmann::json::object();
    Component* c = v.target.Get();
    // A target that is gone is written as null, while the component name still comes from the
    // stored type.
    out["target"] = c ? nlohmann::json(ReferencePath(c->Object())) : nlohmann::json(nullptr);
    out["component"] = v.type ? v.type->name : std::string();
    out["operation"] = v.operation;
    // Written as a string whatever the file had, so an argument read as the number 3 comes out as
    // "3".
    if (!v.argument.empty()) out["argument"] = v.argument;
    return out;
}

}  // namespace engine
