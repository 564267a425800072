/*
 * Turns C++ members into the type-erased descriptions that the registry holds. Registry::Component
 * creates a ComponentType, hands it to the registry and returns a builder; chained Field and
 * Operation calls then append to that stored entry, so its lists grow after it has been added.
 * Each appended function that touches an object takes a plain Component, casts it to T without a
 * check and reaches the member through a captured pointer. Callers must therefore pass a component
 * that really is a T.
 */
#pragma once
// Registration of components, for the register.cpp of each folder:
//   reg.Component<PushableObject>("PushableObject").Field("falling", &PushableObject::falling);
#include <memory>
#include <string>
#include <type_traits>

#include "engine/data/FieldTraits.h"
#include "engine/data/Registry.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
template <class A>
Status ParseArg(const std::string& text, A& out) {
    // The standard conversions throw when the text holds no number or one out of range, so "abc"
    // or "99999999999" for an int becomes a returned error in the catch below.
    try {
        if constexpr (std::is_same_v<A, std::string>) {
            out = text;
        } else if constexpr (std::is_same_v<A, bool>) {
            if (text == "true") out = true;
            else if (text == "false")
                out = false;
            else
                return Error{"expected true or false, got \"" + text + "\""};
        } else if constexpr (std::is_same_v<A, int>) {
            std::size_t used = 0;
            // stoi stops at the first character it cannot use: "1.5" gives 1 with used at 1 of 3
            // characters, which the length check refuses. By then out is already written, so a
            // caller must drop it on failure.
            out = std::stoi(text, &used);
            if (used != text.size()) return Error{"expected a whole number, got \"" + text + "\""};
        } else {
            std::size_t used = 0;
            out = std::stof(text, &used);
            if (used != text.size()) return Error{"expected a number, got \"" + text + "\""};
        }
    } catch (const std::exception&) {
        return Error{"bad argument \"" + text + "\""};
    }
    return {};
}
// Must keep the same cases as ParseArg, so that the recorded kind matches how the text is read; a
// type other than the three named counts as Float.
template <class A>
constexpr ArgKind KindOf() {
    if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<A, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, int>)
        return ArgKind::Int;
    else
        return ArgKind::Float;
}
}  // namespace detail

template <class T>
class ComponentBuilder {
public:
    ComponentBuilder(const Registry& registry_, ComponentType& type_) : registry(&registry_), type(&type_) {}

    /// A scene field: read from scene files, copied with its object, dumped.
    template <class M>
    ComponentBuilder& Field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.copy = [member](const Component& src, Component& dst, const CopyMap& map) {
            FieldTraits<M>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, map);
        };
        f.load = [member](const nlohmann::json& j, Component& c, FieldLoadContext& ctx) {
            return FieldTraits<M>::Load(j, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (std::is_enum_v<M>) {
            // Enumerations are written by name; the registry knows the names by the time a dump runs.
            const Registry* reg = registry;
            // The enumeration is looked up at each dump, not here, so it may be registered after
            // this field. Without an entry or a name for the value, the number itself is written.
            // The return type is spelled out because the two returns differ.
            f.dump = [member, reg](const Component& c) -> nlohmann::json {
                long long v = static_cast<long long>(static_cast<const T&>(c).*member);
                const EnumInfo* info = reg->FindEnum(typeid(M));
                std::string n = info ? info->NameOf(v) : std::string();
                if (n.empty()) return v;
                return n;
            };
        } else {
            f.dump = [member](const Component& c) { return FieldTraits<M>::Dump(static_cast<const T&>(c).*member); };
        }
        // Registration order is kept, and scene dumps write the fields in it.
        type->fields.push_back(std::move(f));
        return *this;
    }

    /// An operation that controls in scene files may be bound to by name.
    ComponentBuilder& Operation(std::string name, void (T::*op)()) {
        return AddOp(std::move(name), ArgKind::None, false, [op](Component& c, const std::string&) -> Status {
            (static_cast<T&>(c).*op)();
            return {};
        });
    }
    /// A class-wide operation, reached through any component of the type.
    ComponentBuilder& Operation(std::string name, void (*op)()) {
        return AddOp(std::move(name), ArgKind::None, false, [op](Component&, const std::string&) -> Status {
            op();
            return {};
        });
    }
    template <class A>
    ComponentBuilder& Operation(std::string name, void (T::*op)(A)) {
        using Arg = std::decay_t<A>;
        return AddOp(std::move(name), detail::KindOf<Arg>(), false,
                     [op](Component& c, const std::string& text) -> Status {
                         Arg a{};
                         Status s = detail::ParseArg(text, a);
                         // A bad argument returns here, before the operation runs.
                         if (!s) return s;
                         (static_cast<T&>(c).*op)(a);
                         return {};
                     });
    }
    /// An operation that a host may also reach by a message naming the object.
    template <class Op>
    ComponentBuilder& HostOperation(std::string name, Op op) {
        // Overload resolution picks the member, class-wide or one-argument form. Each appends
        // exactly one entry, so back() is the one just added.
        Operation(std::move(name), op);
        type->operations.back().hostCallable = true;
        return *this;
    }

private:
    ComponentBuilder& AddOp(std::string name, ArgKind kind, bool host,
                            std::function<Status(Component&, const std::string&)> fn) {
        type->operations.push_back(OperationInfo{std::move(name), kind, host, std::move(fn)});
        return *this;
    }
    const Registry* registry;
    ComponentType* type;
};

template <class T>
ComponentBuilder<T> Registry::Component(std::string name) {
    // Inside Registry the bare name Component means this member template, hence the engine::
    // prefix.
    static_assert(std::is_base_of_v<engine::Component, T>, "components derive from engine::Component");
    auto t = std::make_unique<ComponentType>();
    t->name = std::move(name);
    t->type = typeid(T);
    t->make = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
    // The registry holds the entry by unique_ptr, so the builder's pointer to it survives later
    // registrations.
    return ComponentBuilder<T>(*this, Add(std::move(t)));
}

}  // namespace engine
