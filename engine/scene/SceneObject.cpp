#include "engine/scene/SceneObject.h"

#include "engine/loop/World.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(World& w, std::string n)
    : world(&w), name(std::move(n)), anchor(std::make_shared<detail::Anchor>()), transform(*this) {
    anchor->object = this;
}

SceneObject::~SceneObject() {
    anchor->object = nullptr;
    // Children first, then own components: a component may still look at its children.
    children.clear();
    components.clear();
}

bool SceneObject::ActiveInHierarchy() const {
    const SceneObject* o = this;
    while (o) {
        if (!o->activeSelf) return false;
        if (!o->parent) return o->scene && o->scene->Live();
        o = o->parent;
    }
    return false;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) return;
    bool was = ActiveInHierarchy();
    activeSelf = value;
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
