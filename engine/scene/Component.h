#pragma once
// The base of every component. The world calls the hooks; a component never
// calls its own hooks. Components are made by the registry and owned by their object.
#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Guides;
struct ComponentType;
struct Contact;
class FrameTask;
class TaskHandle;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components are small blocks (engine/scene/Blocks.h): each bend of the snake makes and
    // drops a corner piece's three.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // A class aligned beyond the heap's default takes the heap's aligned blocks.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

    SceneObject& Object() const { return *object; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    /// The registered type of this component (its name, fields and operations).
    const ComponentType& Type() const { return *type; }
    /// The registered type, or nullptr for a component no world has made.
    const ComponentType* TypeIfAny() const { return type; }

    bool Enabled() const { return enabled; }
    /// Enabling an active object's component runs OnActivate (and queues its scene start).
    void SetEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Starts task bound to this component: its first stretch runs inside this call.
    /// The task ends with the object, when the object is deactivated, or by the handle.
    TaskHandle StartTask(FrameTask task);
    /// Ends every task bound to this component.
    void StopAllTasks();

    template <class T>
    T* GetComponent() const;

    const std::shared_ptr<detail::Anchor>& AnchorPtr() const { return anchor; }

    // Hooks. Creation runs the first time the object is active in the hierarchy
    // (at once for an active object that is created or copied), whether or not the
    // component is enabled. Scene start runs once, before the first physics-step or
    // frame callback. Activation hooks follow "active and enabled".
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnSceneStart() {}
    // A type that keeps these two as they are here is told so on its first call and
    // is left out of the per-frame dispatch from then on.
    virtual void OnFrame();
    virtual void OnPhysicsStep();
    // Likewise a component that keeps one of these as it is here hears no more of
    // that kind of report after the first.
    virtual void OnContactBegin(const Contact&);
    virtual void OnContactStay(const Contact&);
    virtual void OnTriggerEnter(const Contact&);
    /// Runs when the component is destroyed, if its creation hook ran.
    virtual void OnDestroy() {}
    // Author-tool hooks, called by tools and the scene editor only.
    virtual void OnEdited(const std::string& /*field*/) {}
    virtual void OnReset() {}
    virtual void OnDrawGuides(Guides&) {}

    bool Created() const { return created; }
    /// Marked for destruction at the end of this frame (on its own or with its object).
    bool DestroyRequested() const;
    bool Started() const { return started; }

    /// The contact reports (1 begin, 2 stay, 4 trigger entry) this component is known not to take.
    unsigned ContactHooksAbsent() const { return contactHooksAbsent; }

private:
    friend class World;
    friend class SceneObject;
    friend class TaskScheduler;
    SceneObject* object = nullptr;
    const ComponentType* type = nullptr;
    std::shared_ptr<detail::Anchor> anchor;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool activated = false;  // OnActivate ran more recently than OnDeactivate
    bool destroyRequested = false;
    unsigned char contactHooksAbsent = 0;
    // Tasks bound to this component that have not ended: a component without any (most)
    // is passed over at once when its object is switched off or destroyed.
    int ownedTasks = 0;
};

}  // namespace engine
