#pragma once
// The component registry: each component type by name, with its scene fields
// and the operations that controls and hosts may call by name. The same
// description serves scene loading, copying, host messages and dumps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"

namespace engine {

class Component;
class SceneObject;
class FieldLoadContext;

/// Where references into a copied subtree must point in the copy: each original with its
/// copy, in the order the copy made them (hierarchy order). Most copies are a template of
/// a few objects, looked through as they stand; a bigger one is sorted once by Seal.
struct CopyMap {
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> components;
    /// Called once every pair is in, before the first Map.
    void Seal();
    /// The copy of o when o lies inside the copied subtree, else o itself.
    SceneObject* Map(SceneObject* o) const;
    Component* Map(Component* c) const;

private:
    std::vector<std::pair<const SceneObject*, SceneObject*>> objectsSorted;
    std::vector<std::pair<const Component*, Component*>> componentsSorted;
};

struct FieldInfo {
    std::string name;
    std::function<void(const Component& src, Component& dst, const CopyMap&)> copy;
    std::function<Status(const nlohmann::json&, Component&, FieldLoadContext&)> load;
    std::function<nlohmann::json(const Component&)> dump;
};

enum class ArgKind { None, Int, Float, Bool, String };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// Reachable from a host message; everything else is not.
    bool hostCallable = false;
    /// Calls the operation; arg is parsed by kind (ignored for None). Fails on a bad argument.
    std::function<Status(Component&, const std::string& arg)> invoke;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view opName) const;

    /// Whether components of this type are of the class the world's lookup numbered slot
    /// (World::FindComponents): -1 not known yet, else 0 or 1. Every component of a type
    /// is made by the same class, so the answer once found holds for all of them; kept
    /// here, next to the type, it costs a lookup no hash.
    mutable std::vector<signed char> kindBySlot;
    /// Bit s set: found not to be of the class of slot s (for the first 64 slots), so its
    /// changes leave that lookup's list as it is.
    mutable std::uint64_t notOfSlots = 0;
    /// Likewise for the classes components are asked to be (ComponentAs): by the number of
    /// the class, -1 not known yet, else 0 or 1.
    mutable std::vector<signed char> isClass;
    /// The per-frame hooks (World::Hook bits) the class of this type is known to leave as
    /// the base class has them: a property of the class, so learnt once for every world.
    mutable unsigned hooksAbsent = 0;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
    /// The name of a value, or "" when it has none.
    std::string NameOf(long long v) const;
    bool Find(std::string_view valueName, long long& out) const;
};

template <class T>
class ComponentBuilder;

class Registry {
public:
    Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    /// Registers T under name; the builder adds fields and operations (see data/Register.h).
    template <class T>
    ComponentBuilder<T> Component(std::string name);
    template <class E>
    void Enum(std::string name, std::vector<std::pair<std::string, E>> values) {
        EnumInfo info{std::move(name), {}};
        for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<long long>(v));
        enums[typeid(E)] = std::move(info);
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    template <class T>
    const ComponentType& Of() const {
        auto* t = Find(std::type_index(typeid(T)));
        if (!t) MissingType(typeid(T).name());
        return *t;
    }
    const EnumInfo* FindEnum(std::type_index type) const;
    const std::vector<std::unique_ptr<ComponentType>>& Types() const { return types; }

    ComponentType& Add(std::unique_ptr<ComponentType> type);

private:
    [[noreturn]] static void MissingType(const char* typeName);
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
    std::unordered_map<std::type_index, EnumInfo> enums;
};

}  // namespace engine
