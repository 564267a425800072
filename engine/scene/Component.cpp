/*
 * Connects a component to its object and world, and to the Refs that point at it. The object
 * pointer starts null, so the calls that reach the transform, the world or the tasks need a
 * component already placed on an object. The constructor points the anchor at the component and
 * the destructor clears it, while the anchor itself lives on as long as a Ref shares it.
 */
#include "engine/scene/Component.h"

#include "engine/loop/FrameTask.h"
#include "engine/loop/World.h"
#include "engine/scene/Blocks.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The anchor is a small block: components come and go by the dozen at each step.
Component::Component() : anchor(std::allocate_shared<detail::Anchor>(BlockAllocator<detail::Anchor>())) {
    anchor->component = this;
}

Component::~Component() { anchor->component = nullptr; }

void* Component::operator new(std::size_t size) { return AllocateBlock(size); }

void Component::operator delete(void* p, std::size_t size) noexcept { FreeBlock(p, size); }

Transform& Component::GetTransform() const { return object->GetTransform(); }

World& Component::GetWorld() const { return object->GetWorld(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // The flag is already switched here, so IsActiveAndEnabled gives the new answer while the
    // world reacts.
    if (object) object->GetWorld().OnComponentEnabledChanged(*this);
}

void Component::OnFrame() {
    if (object && type) object->GetWorld().NoteHookAbsent(*type, World::Hook::Frame);
}

void Component::OnPhysicsStep() {
    if (object && type) object->GetWorld().NoteHookAbsent(*type, World::Hook::PhysicsStep);
}

void Component::OnContactBegin(const Contact&) { contactHooksAbsent |= 1; }

void Component::OnContactStay(const Contact&) { contactHooksAbsent |= 2; }

void Component::OnTriggerEnter(const Contact&) { contactHooksAbsent |= 4; }

bool Component::DestroyRequested() const {
    // A mark on an ancestor counts too, as each object owns its children.
    for (const SceneObject* o = object; o; o = o->Parent())
        if (o->DestroyRequested()) return true;
    return destroyRequested;
}

bool Component::IsActiveAndEnabled() const { return enabled && object && object->ActiveInHierarchy(); }

TaskHandle Component::StartTask(FrameTask task) { return GetWorld().Tasks().Start(*this, std::move(task)); }

void Component::StopAllTasks() { GetWorld().Tasks().StopOwnedBy(*this); }

}  // namespace engine
