#pragma once
// Weak references between objects and components. A Ref reads empty once its
// target has been destroyed at the end of a frame; until then it stays valid,
// even for a target marked for destruction.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Callback.h"

namespace engine {

class Component;
class SceneObject;

namespace detail {
// Shared by a target and every Ref to it; the target clears it when it is destroyed.
struct Anchor {
    Component* component = nullptr;
    SceneObject* object = nullptr;
};
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) anchor = target->AnchorPtr();
    }
    Ref(T& target) : anchor(target.AnchorPtr()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : anchor(other.RawAnchor()) {}

    /// The target, or nullptr once it has been destroyed (or for an empty Ref).
    T* Get() const {
        if (!anchor) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return anchor->object;
        } else {
            return static_cast<T*>(anchor->component);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Target() != nullptr; }
    bool operator==(const Ref& o) const { return Target() == o.Target(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { anchor.reset(); }

    /// A Ref to the same target seen as another component type, empty when it is not one.
    template <class U>
    Ref<U> As() const {
        Ref<U> r;
        if (auto* p = Get()) {
            if (auto* u = dynamic_cast<U*>(p)) r = Ref<U>(u);
        }
        return r;
    }

    const std::shared_ptr<detail::Anchor>& RawAnchor() const { return anchor; }

private:
    // Works on incomplete types, so headers can test Refs without including the target.
    const void* Target() const {
        if (!anchor) return nullptr;
        if (anchor->object) return anchor->object;
        return anchor->component;
    }

    std::shared_ptr<detail::Anchor> anchor;
};

/// A callback that runs target's operation while target lives.
template <class T>
Callback Bind(Ref<T> target, void (T::*op)()) {
    return Callback([target, op] { (target.Get()->*op)(); }, [target] { return static_cast<bool>(target); });
}

}  // namespace engine
