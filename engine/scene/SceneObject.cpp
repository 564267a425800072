/*
 * Owns a subtree of objects with their components and works out whether an object is active in the
 * hierarchy. That answer is kept with the hierarchy version it was computed at and reused until
 * the world's version moves on. A change of activity must therefore advance the version before
 * asking again, as SetActive does.
 */
#include "engine/scene/SceneObject.h"

#include "engine/loop/World.h"
#include "engine/scene/Blocks.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(World& w, std::string n)
    : world(&w),
      hierarchyVersion(&w.hierarchyVersion),
      name(std::move(n)),
      anchor(std::allocate_shared<detail::Anchor>(BlockAllocator<detail::Anchor>())),
      transform(*this) {
    anchor->object = this;
}

SceneObject::~SceneObject() {
    // Cleared first, so Refs to this object read empty while its children and components are being
    // destroyed.
    anchor->object = nullptr;
    // Children first, then own components: a component may still look at its children.
    children.clear();
    components.clear();
}

void* SceneObject::operator new(std::size_t size) { return AllocateBlock(size); }

void SceneObject::operator delete(void* p, std::size_t size) noexcept { FreeBlock(p, size); }

bool SceneObject::ActiveInHierarchyNow() const {
    unsigned long long version = *hierarchyVersion;
    // The parent's answer is cached too, so a whole level costs one step per object.
    bool active = activeSelf && (parent ? parent->ActiveInHierarchy() : scene && scene->Live());
    activeCached = active;
    activeVersion = version;
    return active;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) return;
    // The old answer must be taken before the flag changes. Under an inactive parent both answers
    // are false, and the world is not told.
    bool was = ActiveInHierarchy();
    activeSelf = value;
    world->HierarchyChanged();
    bool now = ActiveInHierarchy();
    if (was != now) world->OnActiveChanged(*this, now);
}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->parent) o = o->parent;
    return o->scene;
}

std::string SceneObject::Path() const {
    if (!parent) return name;
    return parent->Path() + "/" + name;
}

SceneObject* SceneObject::FindChild(const std::string& childName) const { return FindAmong(children, childName); }

Component& SceneObject::AddComponent(const ComponentType& type) { return world->AddComponent(*this, type); }

}  // namespace engine
