#include "engine/loop/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiEvents.h"

namespace engine {
namespace {
// Live worlds in creation order. A list rather than a saved predecessor, so that
// worlds destroyed out of order never leave Current() pointing at a dead one.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
}  // namespace

World::World(const Registry& registry_, WorldSettings settings_)
    : registry(registry_), settings(settings_), templates(std::make_unique<Scene>("templates", false)) {
    physics = std::make_unique<Physics>(*this);
    physics->SetGravity(settings.gravity);
    LiveWorlds().push_back(this);
}

World::~World() {
    tasks.StopAll();
    // Objects go before the physics world their colliders live in.
    scenes.clear();
    kept.reset();
    templates.reset();
    physics.reset();
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

World* World::Current() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

Vec3 World::DrawnLag(const Transform& t) const {
    if (!physics->Lagging()) return Vec3::Zero();
    // The frame is drawn at the game time it ends at: the steps owed by then have run.
    const double now = static_cast<double>(frame) * settings.frameTime;
    const float alpha = static_cast<float>((now - physicsTime) / settings.physicsStep);
    return physics->DrawnLag(t.Object(), alpha);
}

float World::DeltaTime() const { return inPhysics ? settings.physicsStep : static_cast<float>(settings.frameTime); }

Vec3 World::Gravity() const { return physics->Gravity(); }

Platform& World::GetPlatform() const {
    assert(platform && "the world was given no platform");
    return *platform;
}

// --- scenes and objects ----------------------------------------------------

Scene& World::ActiveScene() {
    if (scenes.empty()) scenes.push_back(std::make_unique<Scene>("Untitled"));
    return *scenes.back();
}

Scene& World::CreateScene(std::string name) {
    scenes.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes.back();
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes) out.push_back(s.get());
    if (kept) out.push_back(kept.get());
    return out;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    return CreateObjectIn(parent ? *parent->GetScene() : ActiveScene(), std::move(name), parent);
}

SceneObject& World::CreateObjectIn(Scene& scene, std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *obj;
    Attach(std::move(obj), parent, &scene);
    if (ref.ActiveInHierarchy()) Activate(ref);
    return ref;
}

void World::Attach(std::unique_ptr<SceneObject> obj, SceneObject* parent, Scene* scene) {
    HierarchyChanged();
    // A new place in the tree is a new world pose for the object and everything below it.
    ++parentsVersion;
    obj->transform.changedAt = NextPoseVersion();
    if (parent) {
        obj->parent = parent;
        obj->scene = nullptr;
        parent->children.push_back(std::move(obj));
    } else {
        obj->parent = nullptr;
        obj->scene = scene;
        scene->roots.push_back(std::move(obj));
    }
}

std::unique_ptr<SceneObject> World::Detach(SceneObject& obj) {
    auto& list = obj.parent ? obj.parent->children : obj.scene->roots;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &obj; });
    assert(it != list.end());
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    obj.parent = nullptr;
    obj.scene = nullptr;
    HierarchyChanged();
    return owned;
}

void World::Reparent(SceneObject& obj, SceneObject* parent) {
    for (SceneObject* p = parent; p; p = p->parent) assert(p != &obj && "an object cannot be its own ancestor");
    bool was = obj.ActiveInHierarchy();
    // Asked before the move, while the answers up the new parent's line are likely still
    // kept: taking obj out and putting it below parent changes nothing above obj, so the
    // answer holds afterwards, and the walk of obj's subtree need not go up that line again.
    const bool parentActive = parent && parent->ActiveInHierarchy();
    Scene* scene = parent ? nullptr : obj.GetScene();
    if (!scene && !parent) scene = &ActiveScene();
    auto owned = Detach(obj);
    Attach(std::move(owned), parent, scene);
    if (parent) {
        parent->activeCached = parentActive;
        parent->activeVersion = hierarchyVersion;
    }
    bool now = obj.ActiveInHierarchy();
    if (was && now) TouchSubtree(obj);  // in a new place of the hierarchy order
    if (was != now) OnActiveChanged(obj, now);
}

void World::TouchType(Component& c) const {
    const ComponentType& type = *c.type;
    std::uint64_t fresh = ~type.notOfSlots & ~foundDirty;
    const std::size_t slots = std::min(foundIsClass.size(), kMarkedSlots);
    for (std::size_t slot = 0; fresh && slot < slots; ++slot) {
        const std::uint64_t bit = std::uint64_t{1} << slot;
        if (!(fresh & bit)) continue;
        fresh &= ~bit;
        std::vector<signed char>& kinds = type.kindBySlot;
        if (slot >= kinds.size()) kinds.resize(slot + 1, -1);
        if (kinds[slot] < 0) {
            kinds[slot] = foundIsClass[slot](&c) ? 1 : 0;
            if (!kinds[slot]) type.notOfSlots |= bit;
        }
    }
    TouchType(type);
}

void World::TouchSubtree(const SceneObject& obj) const {
    for (auto& c : obj.components) TouchType(*c);
    for (auto& ch : obj.children) TouchSubtree(*ch);
}

Component& World::AddComponent(SceneObject& obj, const ComponentType& type) {
    std::unique_ptr<Component> c = type.make();
    c->object = &obj;
    c->type = &type;
    Component& ref = *c;
    obj.components.push_back(std::move(c));
    HierarchyChanged();
    TouchType(ref);
    if (obj.ActiveInHierarchy()) {
        ref.created = true;
        ref.OnCreate();
        if (ref.enabled && obj.ActiveInHierarchy() && !ref.activated) {
            ref.activated = true;
            ref.OnActivate();
            pendingStarts.emplace_back(&ref);
        }
    }
    return ref;
}

std::unique_ptr<SceneObject> World::CloneTree(const SceneObject& src, CopyMap& map,
                                              const std::function<bool(const SceneObject&)>* leaveOut,
                                              std::vector<LeftOutUnder>* out) {
    auto obj = std::make_unique<SceneObject>(*this, src.name);
    obj->tag = src.tag;
    obj->layer = src.layer;
    obj->activeSelf = src.activeSelf;
    obj->transform.localPosition = src.transform.localPosition;
    obj->transform.localRotation = src.transform.localRotation;
    obj->transform.localScale = src.transform.localScale;
    map.objects.emplace_back(&src, obj.get());
    obj->components.reserve(src.components.size());
    obj->children.reserve(src.children.size());
    for (auto& sc : src.components) {
        std::unique_ptr<Component> c = sc->type->make();
        c->object = obj.get();
        c->type = sc->type;
        c->enabled = sc->enabled;
        map.components.emplace_back(sc.get(), c.get());
        obj->components.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < src.children.size(); ++i) {
        const SceneObject& ch = *src.children[i];
        if (leaveOut && (*leaveOut)(ch)) {
            if (out->empty() || out->back().copyParent.Get() != obj.get()) {
                out->emplace_back();
                out->back().copyParent = Ref<SceneObject>(obj.get());
            }
            out->back().objects.push_back(
                LeftOut{Ref<SceneObject>(const_cast<SceneObject*>(&ch)), static_cast<int>(i)});
            continue;
        }
        auto child = CloneTree(ch, map, leaveOut, out);
        child->parent = obj.get();
        obj->children.push_back(std::move(child));
    }
    return obj;
}

SceneObject& World::Copy(const SceneObject& source, SceneObject* parent, std::optional<Vec3> position,
                         std::optional<Quat> rotation) {
    return CopyTo(source, parent, parent ? nullptr : &ActiveScene(), position, rotation);
}

SceneObject& World::CopyInactive(const SceneObject& source, SceneObject* parent) {
    std::vector<LeftOutUnder> none;
    return CopyInactive(source, parent, nullptr, none);
}

SceneObject& World::CopyInactive(const SceneObject& source, SceneObject* parent,
                                 const std::function<bool(const SceneObject&)>& leaveOut,
                                 std::vector<LeftOutUnder>& out) {
    CopyMap map;
    out.clear();
    std::unique_ptr<SceneObject> root = CloneTree(source, map, leaveOut ? &leaveOut : nullptr, &out);
    root->activeSelf = false;
    map.Seal();
    for (auto& [src, dst] : map.components)
        for (auto& field : src->type->fields) field.copy(*src, *dst, map);
    SceneObject& ref = *root;
    Attach(std::move(root), parent, parent ? nullptr : &ActiveScene());
    return ref;
}

void World::ForgetStarts(SceneObject& obj) {
    for (auto& c : obj.components) c->started = false;
    for (auto& ch : obj.children) ForgetStarts(*ch);
}

void World::PutBack(const std::vector<LeftOutUnder>& leftOut) {
    for (const LeftOutUnder& group : leftOut) {
        SceneObject* parent = group.copyParent.Get();
        if (!parent) continue;
        for (const LeftOut& item : group.objects) {
            SceneObject* obj = item.object.Get();
            if (!obj || obj == parent) continue;
            bool was = obj->ActiveInHierarchy();
            ForgetStarts(*obj);
            std::unique_ptr<SceneObject> owned = Detach(*obj);
            auto at = parent->children.begin() + std::min<std::ptrdiff_t>(item.index, parent->ChildCount());
            owned->parent = parent;
            parent->children.insert(at, std::move(owned));
            HierarchyChanged();
            ++parentsVersion;
            obj->transform.changedAt = NextPoseVersion();
            bool now = obj->ActiveInHierarchy();
            if (was && now) TouchSubtree(*obj);
            if (was != now) OnActiveChanged(*obj, now);
        }
    }
}

SceneObject& World::CopyInto(Scene& scene, const SceneObject& source, SceneObject* parent) {
    return CopyTo(source, parent, parent ? nullptr : &scene, std::nullopt, std::nullopt);
}

SceneObject& World::CopyTo(const SceneObject& source, SceneObject* parent, Scene* scene, std::optional<Vec3> position,
                           std::optional<Quat> rotation) {
    CopyMap map;
    // Room for a template's few objects at once (a corner piece has 2 and 3 components).
    map.objects.reserve(4);
    map.components.reserve(8);
    std::unique_ptr<SceneObject> root = CloneTree(source, map);
    // Fields are copied once the whole tree exists, so references can be re-pointed.
    map.Seal();
    for (auto& [src, dst] : map.components)
        for (auto& field : src->type->fields) field.copy(*src, *dst, map);
    SceneObject& ref = *root;
    Attach(std::move(root), parent, scene);
    if (position && rotation) ref.transform.SetPositionAndRotation(*position, *rotation);
    else if (position)
        ref.transform.SetPosition(*position);
    else if (rotation)
        ref.transform.SetRotation(*rotation);
    if (ref.ActiveInHierarchy()) Activate(ref);
    return ref;
}

SceneObject& World::Instantiate(const Template& tmpl, SceneObject* parent, std::optional<Vec3> position,
                                std::optional<Quat> rotation) {
    assert(tmpl && tmpl->root && "instantiating an empty template");
    return Copy(*tmpl->root, parent, position, rotation);
}

void World::Destroy(SceneObject& obj) {
    if (obj.destroyRequested) return;
    obj.destroyRequested = true;
    destroyQueue.emplace_back(&obj);
}

void World::Destroy(Component& component) {
    if (component.destroyRequested) return;
    component.destroyRequested = true;
    componentDestroyQueue.emplace_back(&component);
}

void World::KeepAcrossScenes(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->parent) root = root->parent;
    if (!kept) kept = std::make_unique<Scene>("KeptAcrossScenes");
    if (root->scene == kept.get()) return;
    if (root->scene && !root->scene->Live()) return;  // templates stay templates
    bool was = root->ActiveInHierarchy();
    auto owned = Detach(*root);
    Attach(std::move(owned), nullptr, kept.get());
    if (was) TouchSubtree(*root);  // the kept scene's objects come last
    if (!was && root->ActiveInHierarchy()) OnActiveChanged(*root, true);
}

// --- activation ------------------------------------------------------------

namespace {
// Calls fn on each of the children as they are now: hooks run on them may add, move or
// reorder children. A small tree (a corner piece has one child) is listed on the stack.
template <class Fn>
void ForChildrenNow(const std::vector<std::unique_ptr<SceneObject>>& children, Fn fn) {
    const std::size_t n = children.size();
    if (n == 0) return;
    constexpr std::size_t kOnStack = 8;
    SceneObject* onStack[kOnStack];
    std::vector<SceneObject*> onHeap;
    SceneObject** kids = onStack;
    if (n > kOnStack) {
        onHeap.resize(n);
        kids = onHeap.data();
    }
    for (std::size_t i = 0; i < n; ++i) kids[i] = children[i].get();
    for (std::size_t i = 0; i < n; ++i) fn(*kids[i]);
}
}  // namespace

void World::OnActiveChanged(SceneObject& obj, bool nowActive) {
    if (nowActive) Activate(obj);
    else
        Deactivate(obj);
}

void World::Activate(SceneObject& obj) {
    // Hooks may change what is active; every step re-checks.
    for (std::size_t i = 0; i < obj.components.size(); ++i) {
        if (!obj.ActiveInHierarchy()) return;
        Component* c = obj.components[i].get();
        TouchType(*c);
        if (!c->created) {
            c->created = true;
            c->OnCreate();
        }
        if (c->enabled && !c->activated && obj.ActiveInHierarchy()) {
            c->activated = true;
            c->OnActivate();
            if (!c->started) pendingStarts.emplace_back(c);
        }
    }
    ForChildrenNow(obj.children, [&](SceneObject& ch) {
        if (ch.parent == &obj && ch.ActiveInHierarchy()) Activate(ch);
    });
}

void World::Deactivate(SceneObject& obj) {
    for (std::size_t i = 0; i < obj.components.size(); ++i) {
        Component* c = obj.components[i].get();
        TouchType(*c);
        if (c->activated) {
            c->activated = false;
            c->OnDeactivate();
        }
        tasks.StopOwnedBy(*c);
    }
    ForChildrenNow(obj.children, [&](SceneObject& ch) {
        if (ch.parent == &obj && ch.activeSelf) Deactivate(ch);
    });
}

void World::OnComponentEnabledChanged(Component& c) {
    HierarchyChanged();
    if (!c.object->ActiveInHierarchy()) return;
    if (c.enabled && !c.activated) {
        if (!c.created) {
            c.created = true;
            c.OnCreate();
        }
        c.activated = true;
        c.OnActivate();
        if (!c.started) pendingStarts.emplace_back(&c);
    } else if (!c.enabled && c.activated) {
        c.activated = false;
        c.OnDeactivate();
    }
}

namespace {
// What queue holds, taken out as a batch; queue is left empty with the room of an earlier
// batch (spare), so the queues a step fills do not ask the heap again at every step.
template <class T>
std::vector<T> TakeBatch(std::vector<T>& queue, std::vector<T>& spare) {
    std::vector<T> batch;
    batch.swap(spare);
    batch.swap(queue);
    return batch;
}
// A batch done with: emptied, its room kept for the next one.
template <class T>
void KeepRoom(std::vector<T>& batch, std::vector<T>& spare) {
    batch.clear();
    if (batch.capacity() > spare.capacity()) spare.swap(batch);
}
}  // namespace

void World::FlushStarts() {
    // Scene starts may create objects whose starts join the queue; run those too.
    while (!pendingStarts.empty()) {
        std::vector<Ref<Component>> batch = TakeBatch(pendingStarts, spareStarts);
        for (auto& r : batch) {
            Component* c = r.Get();
            if (!c || c->started || !c->IsActiveAndEnabled()) continue;
            c->started = true;
            c->OnSceneStart();
        }
        KeepRoom(batch, spareStarts);
    }
}

// --- finding and dispatch --------------------------------------------------

namespace {
bool WalkActive(const SceneObject& obj, const std::function<bool(Component&)>& fn) {
    if (!obj.ActiveSelf()) return true;
    for (auto& c : obj.Components())
        if (!fn(*c)) return false;
    for (int i = 0; i < obj.ChildCount(); ++i)
        if (!WalkActive(obj.Child(i), fn)) return false;
    return true;
}
}  // namespace

void World::ForEachActiveComponent(const std::function<bool(Component&)>& fn) const {
    for (Scene* s : LoadedScenes())
        for (int i = 0; i < s->RootCount(); ++i)
            if (!WalkActive(s->Root(i), fn)) return;
}

namespace {
// WalkActive's order without a call through std::function for each component: the
// list is rebuilt whenever the hierarchy changed, which a step start does.
void CollectActive(const SceneObject& obj, std::vector<Component*>& out) {
    if (!obj.ActiveSelf()) return;
    for (auto& c : obj.Components()) out.push_back(c.get());
    for (int i = 0; i < obj.ChildCount(); ++i) CollectActive(obj.Child(i), out);
}
}  // namespace

const std::vector<Component*>& World::ActiveComponents() const {
    if (activeComponentsVersion == hierarchyVersion) return activeComponents;
    activeComponents.clear();
    for (Scene* s : LoadedScenes())
        for (int i = 0; i < s->RootCount(); ++i) CollectActive(s->Root(i), activeComponents);
    activeComponentsVersion = hierarchyVersion;
    return activeComponents;
}

void World::NoteHookAbsent(const ComponentType& type, Hook hook) {
    type.hooksAbsent |= static_cast<unsigned>(hook);
    HierarchyChanged();
}

void World::CollectHooks(const SceneObject& obj) {
    if (!obj.activeSelf) return;
    for (auto& c : obj.components) {
        if (!c->enabled) continue;
        const unsigned absent = c->type->hooksAbsent;
        if (!(absent & static_cast<unsigned>(Hook::Frame))) frameHooks.push_back(c.get());
        if (!(absent & static_cast<unsigned>(Hook::PhysicsStep))) physicsHooks.push_back(c.get());
    }
    for (auto& ch : obj.children) CollectHooks(*ch);
}

void World::RebuildHookLists() {
    frameHooks.clear();
    physicsHooks.clear();
    for (auto& s : scenes)
        for (auto& r : s->roots) CollectHooks(*r);
    if (kept)
        for (auto& r : kept->roots) CollectHooks(*r);
    hookVersion = hierarchyVersion;
}

void World::Dispatch(Hook hook) {
    if (hookVersion != hierarchyVersion) RebuildHookLists();
    // Hooks may change the hierarchy: the components of this moment are called, each
    // only while it is still active, enabled and not marked for destruction.
    dispatchScratch = hook == Hook::Frame ? frameHooks : physicsHooks;
    unsigned long long freed = freedVersion;
    for (Component* c : dispatchScratch) {
        // A hook that loaded a scene at once freed the components after it.
        if (freedVersion != freed) break;
        if (c->destroyRequested || !c->IsActiveAndEnabled()) continue;
        if (hook == Hook::Frame) c->OnFrame();
        else
            c->OnPhysicsStep();
    }
}

// --- the frame -------------------------------------------------------------

void World::RunFrame() {
    ++frame;
    time = static_cast<double>(frame - 1) * settings.frameTime;
    tasks.SetClock(frame, time);

    input.Latch();

    // Physics owes one step for each whole step length of game time that has passed.
    double now = static_cast<double>(frame) * settings.frameTime;
    while (physicsTime + settings.physicsStep <= now + 1e-9) {
        physicsTime += settings.physicsStep;
        FlushStarts();
        inPhysics = true;
        physics->BeginStep();
        Dispatch(Hook::PhysicsStep);
        physics->Step(settings.physicsStep);
        inPhysics = false;
    }

    FlushStarts();
    Dispatch(Hook::Frame);
    DispatchPointerPresses(*this);

    tasks.ResumeDue(frame, time);

    if (physics->Lagging()) ++drawnLagVersion;
    if (renderer) renderer(*this);

    EndOfFrame();
}

void World::EndOfFrame() {
    // Destruction hooks may mark more objects; keep going until none is left.
    while (!endOfFrameCalls.empty() || !destroyQueue.empty() || !componentDestroyQueue.empty()) {
        std::vector<std::function<void()>> calls = TakeBatch(endOfFrameCalls, spareCalls);
        for (auto& call : calls) call();
        std::vector<Ref<Component>> comps = TakeBatch(componentDestroyQueue, spareComponents);
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(*c);
        std::vector<Ref<SceneObject>> objs = TakeBatch(destroyQueue, spareObjects);
        for (auto& r : objs)
            if (SceneObject* o = r.Get()) DestroyNow(*o);
        KeepRoom(objs, spareObjects);
        KeepRoom(comps, spareComponents);
        KeepRoom(calls, spareCalls);
    }
    if (pendingLoad) {
        std::string name = *pendingLoad;
        pendingLoad.reset();
        Status s = LoadSceneNow(name);
        if (!s) Log("Scene \"" + name + "\" not loaded: " + s.ErrorMessage());
    }
}

void World::DestroyComponentNow(Component& c) {
    SceneObject& obj = *c.object;
    const ComponentType& type = *c.type;
    if (c.activated) {
        c.activated = false;
        c.OnDeactivate();
    }
    tasks.StopOwnedBy(c);
    if (c.created) c.OnDestroy();
    tasks.StopOwnedBy(c);  // tasks the hook started
    auto it = std::find_if(obj.components.begin(), obj.components.end(), [&](auto& p) { return p.get() == &c; });
    if (it != obj.components.end()) obj.components.erase(it);
    HierarchyChanged();
    TouchType(type);  // a list made by a destruction hook may still hold it
    ++freedVersion;
}

void World::ReleaseSubtree(SceneObject& obj) {
    // By index: a destruction hook may add components or children to the dying
    // tree (they go with it), which would invalidate iterators.
    for (std::size_t i = 0; i < obj.components.size(); ++i) {
        Component& c = *obj.components[i];
        tasks.StopOwnedBy(c);
        if (c.created) c.OnDestroy();
        // A task started by the hook itself must not outlive the component.
        tasks.StopOwnedBy(c);
    }
    for (std::size_t i = 0; i < obj.children.size(); ++i) ReleaseSubtree(*obj.children[i]);
}

void World::DestroyNow(SceneObject& obj) {
    const bool was = obj.ActiveInHierarchy();
    if (was) Deactivate(obj);
    ReleaseSubtree(obj);
    std::unique_ptr<SceneObject> owned = Detach(obj);
    // Until here the subtree was still in the hierarchy, where a destruction hook's lookup saw it.
    if (was) TouchSubtree(*owned);
    owned.reset();  // anchors clear: Refs to the subtree read empty from here on
    ++freedVersion;
}

Status World::LoadSceneNow(const std::string& name) {
    if (!sceneBuilder) return Error{"no scene builder is set"};
    auto next = std::make_unique<Scene>(name, false);
    Status s = sceneBuilder(*this, name, *next);
    if (!s) {
        // Whatever the builder made is dropped without hooks: none of it was ever live.
        return s;
    }
    ReplaceScenes(std::move(next));
    return {};
}

void World::ReplaceScenes(std::unique_ptr<Scene> next) {
    for (auto& scene : scenes) {
        std::vector<SceneObject*> roots;
        for (auto& r : scene->roots) roots.push_back(r.get());
        for (SceneObject* r : roots) {
            if (r->ActiveInHierarchy()) Deactivate(*r);
            ReleaseSubtree(*r);
        }
    }
    scenes.clear();
    HierarchyChanged();
    TouchAll();
    ++freedVersion;
    pendingStarts.erase(std::remove_if(pendingStarts.begin(), pendingStarts.end(), [](auto& r) { return !r; }),
                        pendingStarts.end());
    Scene& s = *next;
    s.live = true;
    scenes.push_back(std::move(next));
    HierarchyChanged();
    std::vector<SceneObject*> roots;
    for (auto& r : s.roots) roots.push_back(r.get());
    for (SceneObject* r : roots)
        if (r->ActiveInHierarchy()) Activate(*r);
}

}  // namespace engine
