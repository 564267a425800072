#pragma once
// An object of a scene: name, tag, physics layer, active flag, transform,
// children by index and components.
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;
class World;

namespace detail {
// Each class that components are asked to be gets a number of its own.
inline std::size_t classSlots = 0;
template <class T>
std::size_t ClassSlot() {
    static const std::size_t slot = classSlots++;
    return slot;
}
}  // namespace detail

/// dynamic_cast<T*>(c) for a component c, found out once per component type and kept
/// with the type (ComponentType::isClass): every component of a type is made by the same
/// class, so one cast answers for all of them. Walks of a level asking each of its
/// components cost a lookup each, not a search of the class tree.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        const ComponentType* type = c->TypeIfAny();
        if (!type) return dynamic_cast<T*>(c);
        const std::size_t slot = detail::ClassSlot<T>();
        std::vector<signed char>& known = type->isClass;
        if (slot >= known.size()) known.resize(slot + 1, -1);
        if (known[slot] < 0) known[slot] = dynamic_cast<T*>(c) != nullptr ? 1 : 0;
        return known[slot] ? static_cast<T*>(c) : nullptr;
    }
}

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    // Objects are small blocks (engine/scene/Blocks.h), as their components are.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // A class aligned beyond the heap's default takes the heap's aligned blocks.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

    World& GetWorld() const { return *world; }
    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    /// Physics layer index, 0 to 31.
    int Layer() const { return layer; }
    void SetLayer(int l) { layer = l; }

    bool ActiveSelf() const { return activeSelf; }
    /// Active itself, all its ancestors active, and in a loaded scene. Kept until
    /// the world's hierarchy changes (World::HierarchyVersion).
    bool ActiveInHierarchy() const {
        // The answer kept for the hierarchy as it stands is read without a call.
        if (activeVersion == *hierarchyVersion) return activeCached;
        return ActiveInHierarchyNow();
    }
    /// Changing what is active in the hierarchy runs the creation and activation hooks at once.
    void SetActive(bool value);
    /// Marked for destruction at the end of this frame.
    bool DestroyRequested() const { return destroyRequested; }

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    SceneObject* Parent() const { return parent; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    SceneObject& Child(int i) const { return *children.at(i); }
    /// The scene this object's root belongs to.
    Scene* GetScene() const;
    /// "Root/Child/Grandchild": the names from the scene root down.
    std::string Path() const;
    /// The first direct child with this name, or nullptr.
    SceneObject* FindChild(const std::string& childName) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    /// Adds a registered component; runs its creation and activation hooks when the object is active.
    template <class T>
    T& AddComponent();
    Component& AddComponent(const ComponentType& type);

    /// The first component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    /// The first T on this object or its descendants, depth first; inactive objects
    /// are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every T on this object and its descendants, in hierarchy order (this object's own
    /// first, then each child's subtree in turn); unless includeInactive, an object that is
    /// inactive in the hierarchy is left out with its whole subtree, as GetComponentInChildren does.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive) const {
        std::vector<T*> out;
        if (includeInactive || ActiveInHierarchy()) CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }

    const std::shared_ptr<detail::Anchor>& AnchorPtr() const { return anchor; }

private:
    // Below an object active in the hierarchy, a child is so exactly when it is active itself.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children)
            if (includeInactive || ch->activeSelf) ch->CollectInChildren(out, includeInactive);
    }

    friend class World;
    friend class Transform;
    friend class Scene;

    bool ActiveInHierarchyNow() const;

    World* world;
    const unsigned long long* hierarchyVersion;  // the world's (World::HierarchyVersion)
    std::string name;
    std::string tag;
    int layer = 0;
    bool activeSelf = true;
    bool destroyRequested = false;
    std::shared_ptr<detail::Anchor> anchor;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<SceneObject>> children;
    SceneObject* parent = nullptr;
    Scene* scene = nullptr;                        // set on roots only
    mutable unsigned long long activeVersion = 0;  // the hierarchy version activeCached holds for
    mutable bool activeCached = false;
};

template <class T>
T* Component::GetComponent() const {
    return object->GetComponent<T>();
}

}  // namespace engine
