#pragma once
// The running game world: the loaded scenes, the frame loop, physics, input
// and frame tasks. One thread; each frame runs, in this order:
//   1. input is latched;
//   2. the physics steps owed by elapsed game time, each: physics-step
//      callbacks, the physics engine's step, contact and trigger reports;
//   3. frame callbacks, then user-interface events (clicks);
//   4. frame tasks that are due;
//   5. rendering;
//   6. end of frame: destruction of marked objects, then a requested scene load.
// Scene-start steps run before a component's first physics-step or frame callback.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Result.h"
#include "engine/core/Vec3.h"
#include "engine/data/Assets.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameTask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Registry;
class Physics;
class Guides;
struct ComponentType;
struct Platform;

struct WorldSettings {
    /// Game time of one frame, in seconds. Headless runs keep exactly 1/60.
    double frameTime = 1.0 / 60.0;
    /// Length of one physics step, in seconds.
    float physicsStep = 0.02f;
    Vec3 gravity{0, -9.81f, 0};
};

/// Builds the objects of a named scene into an empty, not yet live scene.
using SceneBuilder = std::function<Status(World&, const std::string& name, Scene& into)>;

class World {
public:
    explicit World(const Registry& registry, WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world most recently created and not yet destroyed (class-wide lookups use it).
    static World* Current();

    const Registry& GetRegistry() const { return registry; }
    Physics& GetPhysics() { return *physics; }
    Input& GetInput() { return input; }
    TaskScheduler& Tasks() { return tasks; }

    // --- objects and scenes -------------------------------------------------
    /// The scene that new root objects go into: the latest loaded or created (an empty one on first use).
    Scene& ActiveScene();
    /// Adds an empty live scene and makes it the active one.
    Scene& CreateScene(std::string name);
    /// Live scenes in load order; the scene of objects kept across loads comes last.
    std::vector<Scene*> LoadedScenes() const;
    /// The holder of templates: never live, so its objects are never active.
    Scene& TemplateHolder() { return *templates; }

    /// An empty object under parent, or a root of the active scene.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// An empty root object of the given scene (for loaders and the template holder).
    SceneObject& CreateObjectIn(Scene& scene, std::string name, SceneObject* parent = nullptr);
    /// Copies source with its subtree under parent (nullptr: a root of the active
    /// scene), keeping its local pose unless a world position or rotation is given.
    /// Scene fields are copied, references into the subtree re-pointed, everything else
    /// starts at its default. Creation hooks run at once if the copy is active.
    SceneObject& Copy(const SceneObject& source, SceneObject* parent = nullptr,
                      std::optional<Vec3> position = std::nullopt, std::optional<Quat> rotation = std::nullopt);
    /// Copies source under parent (nullptr: a root of the active scene) with the copy's
    /// root switched off from the start: no hook runs and no collider joins physics
    /// until it is switched on (undo snapshots, which are kept and seldom used).
    SceneObject& CopyInactive(const SceneObject& source, SceneObject* parent = nullptr);
    /// An object that CopyInactive left out, and where it belongs in the copy: its index
    /// among the children of the copy of its parent (PutBack puts it there).
    struct LeftOut {
        Ref<SceneObject> object;
        int index = 0;
    };
    struct LeftOutUnder {
        Ref<SceneObject> copyParent;
        std::vector<LeftOut> objects;  // in increasing index order
    };
    /// CopyInactive without the subtrees of the objects below source for which leaveOut
    /// holds; those are listed in out, in hierarchy order. References from the copy into a
    /// left-out subtree keep pointing at the original.
    SceneObject& CopyInactive(const SceneObject& source, SceneObject* parent,
                              const std::function<bool(const SceneObject&)>& leaveOut, std::vector<LeftOutUnder>& out);
    /// Moves the objects a CopyInactive left out into the copy, each at its index, so the
    /// copy is whole again; their components start again, as a fresh copy's would, once
    /// they are active. Objects gone since are skipped.
    void PutBack(const std::vector<LeftOutUnder>& leftOut);
    /// Copies source under parent, or as a root of scene when parent is nullptr (loaders
    /// building a scene that is not live yet use this; no hooks run there).
    SceneObject& CopyInto(Scene& scene, const SceneObject& source, SceneObject* parent = nullptr);
    /// A copy of a template's object tree.
    SceneObject& Instantiate(const Template& tmpl, SceneObject* parent = nullptr,
                             std::optional<Vec3> position = std::nullopt, std::optional<Quat> rotation = std::nullopt);
    /// Marks obj (and its subtree) for destruction at the end of this frame.
    void Destroy(SceneObject& obj);
    void Destroy(Component& component);
    /// Calls call at the end of this frame, where marked objects go: for work that must
    /// see the frame's destructions or happen with them (anything call marks goes too).
    void AtEndOfFrame(std::function<void()> call) { endOfFrameCalls.push_back(std::move(call)); }
    /// Moves obj's root object into the scene that survives scene loads.
    void KeepAcrossScenes(SceneObject& obj);

    /// Asks for the named scene to replace the loaded ones at the end of this frame.
    void LoadScene(std::string name) { pendingLoad = std::move(name); }
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder = std::move(builder); }
    /// Loads a scene now (outside the frame loop: start-up and tests).
    Status LoadSceneNow(const std::string& name);

    /// Components of type T on the active objects of the loaded scenes, in hierarchy order.
    template <class T>
    std::vector<T*> FindComponents() const {
        const std::vector<void*>& found = Found<T>();
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* t : found) out.push_back(static_cast<T*>(t));
        return out;
    }
    /// The list FindComponents copies, as the world keeps it: valid until the hierarchy
    /// next changes, so only for a walk whose steps change nothing in it.
    template <class T>
    class FoundList {
    public:
        explicit FoundList(const std::vector<void*>& items_) : items(&items_) {}
        std::size_t size() const { return items->size(); }
        T* operator[](std::size_t i) const { return static_cast<T*>((*items)[i]); }

    private:
        const std::vector<void*>* items;
    };
    template <class T>
    FoundList<T> FindComponentsInPlace() const {
        return FoundList<T>(Found<T>());
    }
    template <class T>
    T* FindComponent() const {
        const std::vector<void*>& found = Found<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    /// Every component (enabled or not) on the active objects of the loaded scenes, in
    /// hierarchy order; kept until the hierarchy changes.
    const std::vector<Component*>& ActiveComponents() const;

    // --- the frame ----------------------------------------------------------
    /// Runs one frame of the frame loop.
    void RunFrame();
    /// Runs n frames.
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) RunFrame();
    }
    /// Frames begun so far (the first frame is 1).
    long long FrameCount() const { return frame; }
    /// Game time in seconds at the start of the current frame.
    double Time() const { return time; }
    /// Duration of the current frame in seconds; inside physics-step work, one physics step.
    float DeltaTime() const;
    float PhysicsStepLength() const { return settings.physicsStep; }
    /// Where to draw t's object relative to its pose now: what the latest physics step
    /// moved is drawn between its poses before and after that step, by how far game time
    /// has gone toward the next step (Physics::DrawnLag). The rules, ray casts and scene
    /// dumps see the poses themselves. Zero when the latest step moved nothing there.
    Vec3 DrawnLag(const Transform& t) const;
    /// Bumped in each frame in which some drawn pose lags its object's pose: a cache of
    /// drawn poses keyed on transform versions must also watch this one.
    std::uint64_t DrawnLagVersion() const { return drawnLagVersion; }
    Vec3 Gravity() const;
    const WorldSettings& Settings() const { return settings; }

    /// The folders and preference store of this run; set by the executable or the test harness.
    void SetPlatform(Platform* p) { platform = p; }
    Platform& GetPlatform() const;

    /// The size in pixels of the view the game is shown in (the 16:9 picture inside a
    /// window's bars), as the drawing backend last reported it; headless runs keep the
    /// 1920 x 1080 reference.
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    void SetScreenSize(int width, int height) {
        if (width > 0 && height > 0) screenWidth = width, screenHeight = height;
    }

    /// Called once per frame, after frame tasks (the drawing backend).
    void SetRenderer(std::function<void(World&)> r) { renderer = std::move(r); }
    /// Where runtime debug lines go; none in normal play.
    void SetDebugGuides(Guides* g) { debugGuides = g; }
    Guides* DebugGuides() const { return debugGuides; }

    /// A number no other world of this run has: caches keyed on the versions below tell
    /// a new world apart from an old one that stood at the same address.
    std::uint64_t Serial() const { return serial; }

    // --- used by the scene graph itself -----------------------------------
    /// Bumped whenever what is active, enabled or attached where may have changed
    /// (activation, parents, components coming or going): caches keyed on it hold until then.
    unsigned long long HierarchyVersion() const { return hierarchyVersion; }
    void HierarchyChanged() { ++hierarchyVersion; }
    enum class Hook : unsigned { Frame = 1, PhysicsStep = 2 };

    /// The stamp of the latest change of any transform of this world (local pose or
    /// parent): while it stays the same, nothing moved. See Transform::ChangedSince.
    std::uint64_t PoseVersion() const { return poseVersion; }
    /// Stamps one transform change (Transform calls this).
    std::uint64_t NextPoseVersion() { return ++poseVersion; }
    /// Bumped when an object changes parent: what sits above a collider may differ.
    std::uint64_t ParentsVersion() const { return parentsVersion; }
    /// Components of type never need hook: they are left out of its dispatch from now on.
    void NoteHookAbsent(const ComponentType& type, Hook hook);
    void OnComponentEnabledChanged(Component& c);
    void OnActiveChanged(SceneObject& obj, bool nowActive);
    Component& AddComponent(SceneObject& obj, const ComponentType& type);
    /// Moves obj under parent (nullptr: a root of obj's own scene), running activation hooks on change.
    void Reparent(SceneObject& obj, SceneObject* parent);

private:
    friend class SceneObject;  // reads hierarchyVersion in place
    // The components of one class among ActiveComponents, kept (as T*) until a change
    // that may concern them: a lookup made every frame or at every press walks the scene
    // only after components of a type that is (or may be) a T came, went, moved in the
    // hierarchy or changed activity. A step of the snake changes only corner pieces and
    // segments, so it leaves the lists of controls and cameras as they were.
    struct FoundOfType {
        unsigned long long version = 0;  // for slots past the first 64, kept by hierarchy version
        std::vector<void*> items;
    };
    // Each class looked up gets a number of its own, by which its list is found here
    // and its answer per component type is kept (ComponentType::kindBySlot).
    static inline std::size_t foundSlots = 0;
    // By slot: whether a component is of that slot's class.
    static inline std::vector<bool (*)(Component*)> foundIsClass;
    template <class T>
    static std::size_t FoundSlot() {
        static const std::size_t slot = [] {
            foundIsClass.push_back([](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
            return foundSlots++;
        }();
        return slot;
    }
    static constexpr std::size_t kMarkedSlots = 64;
    /// Components of type came, went, moved or changed activity: the lists that hold or may
    /// hold them are made again when next asked for.
    void TouchType(const ComponentType& type) const { foundDirty |= ~type.notOfSlots; }
    /// TouchType for c's type, which first learns what c is for the lists it would mark
    /// afresh: a type no list has met yet (one seen only outside the scenes, or new to
    /// them) then marks only the lists that may hold it.
    void TouchType(Component& c) const;
    /// TouchType for every component of obj's subtree (it moved in the hierarchy).
    void TouchSubtree(const SceneObject& obj) const;
    void TouchAll() const { foundDirty = ~std::uint64_t{0}; }

    template <class T>
    const std::vector<void*>& Found() const {
        const std::size_t slot = FoundSlot<T>();
        if (slot >= found.size()) found.resize(slot + 1);
        FoundOfType& f = found[slot];
        const bool marked = slot < kMarkedSlots;
        const std::uint64_t bit = marked ? std::uint64_t{1} << slot : 0;
        if (marked ? (foundDirty & bit) != 0 : f.version != hierarchyVersion) {
            f.items.clear();
            // Neighbours are often of one type (a row of blocks): the latest answer is reused.
            const ComponentType* lastType = nullptr;
            bool lastIsT = false;
            for (Component* c : ActiveComponents()) {
                if (&c->Type() != lastType) {
                    lastType = &c->Type();
                    std::vector<signed char>& kinds = lastType->kindBySlot;
                    if (slot >= kinds.size()) kinds.resize(slot + 1, -1);
                    if (kinds[slot] < 0) {
                        kinds[slot] = dynamic_cast<T*>(c) != nullptr ? 1 : 0;
                        if (!kinds[slot]) lastType->notOfSlots |= bit;
                    }
                    lastIsT = kinds[slot] != 0;
                }
                if (lastIsT) f.items.push_back(static_cast<T*>(c));
            }
            foundDirty &= ~bit;
            f.version = hierarchyVersion;
        }
        return f.items;
    }

    void ForEachActiveComponent(const std::function<bool(Component&)>& fn) const;
    void RebuildHookLists();
    void CollectHooks(const SceneObject& obj);
    /// Calls hook on the active, enabled components that have it, in hierarchy order.
    void Dispatch(Hook hook);
    void Activate(SceneObject& obj);
    void Deactivate(SceneObject& obj);
    void FlushStarts();
    void ForgetStarts(SceneObject& obj);
    void EndOfFrame();
    void DestroyNow(SceneObject& obj);
    void DestroyComponentNow(Component& c);
    void ReleaseSubtree(SceneObject& obj);
    std::unique_ptr<SceneObject> Detach(SceneObject& obj);
    void Attach(std::unique_ptr<SceneObject> obj, SceneObject* parent, Scene* scene);
    std::unique_ptr<SceneObject> CloneTree(const SceneObject& src, struct CopyMap& map,
                                           const std::function<bool(const SceneObject&)>* leaveOut = nullptr,
                                           std::vector<LeftOutUnder>* out = nullptr);
    SceneObject& CopyTo(const SceneObject& source, SceneObject* parent, Scene* scene, std::optional<Vec3> position,
                        std::optional<Quat> rotation);
    void ReplaceScenes(std::unique_ptr<Scene> next);

    const Registry& registry;
    WorldSettings settings;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::unique_ptr<Physics> physics;
    Input input;
    TaskScheduler tasks;

    std::vector<std::unique_ptr<Scene>> scenes;  // live scenes in load order
    std::unique_ptr<Scene> kept;                 // objects kept across scene loads
    std::unique_ptr<Scene> templates;
    std::vector<Ref<Component>> pendingStarts;
    std::vector<Ref<SceneObject>> destroyQueue;
    std::vector<std::function<void()>> endOfFrameCalls;
    std::vector<Ref<Component>> componentDestroyQueue;
    // The room of the queues above as last emptied (see FlushStarts and EndOfFrame).
    std::vector<Ref<Component>> spareStarts, spareComponents;
    std::vector<Ref<SceneObject>> spareObjects;
    std::vector<std::function<void()>> spareCalls;
    std::optional<std::string> pendingLoad;
    SceneBuilder sceneBuilder;
    std::function<void(World&)> renderer;
    Guides* debugGuides = nullptr;
    Platform* platform = nullptr;

    long long frame = 0;
    double time = 0;
    double physicsTime = 0;  // game time that physics has caught up with
    std::uint64_t drawnLagVersion = 0;
    bool inPhysics = false;

    // The components with a frame or physics-step hook, active and enabled, in hierarchy
    // order as of hookVersion; rebuilt only when the hierarchy has changed since.
    std::vector<Component*> frameHooks, physicsHooks, dispatchScratch;
    unsigned long long hierarchyVersion = 1;
    unsigned long long hookVersion = 0;
    unsigned long long freedVersion = 0;  // bumped when components are freed
    std::uint64_t poseVersion = 0;
    std::uint64_t parentsVersion = 0;
    mutable std::vector<Component*> activeComponents;
    mutable unsigned long long activeComponentsVersion = 0;
    mutable std::vector<FoundOfType> found;                // by FoundSlot
    mutable std::uint64_t foundDirty = ~std::uint64_t{0};  // bit s: the list of slot s is to be made again
    static inline std::uint64_t worldsMade = 0;
    std::uint64_t serial = ++worldsMade;
};

template <class T>
T& SceneObject::AddComponent() {
    return static_cast<T&>(AddComponent(GetWorld().GetRegistry().template Of<T>()));
}

}  // namespace engine
