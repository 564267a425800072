#pragma once
// A headless world laid out on the game's grid (cells of 0.6 world units), with
// 0.6 boxes whose objects write every report they hear into one journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LayerSet.h"
#include "engine/data/Register.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace engine::test {

constexpr float kUnit = 0.6f;

/// The centre of grid cell (x, y), formed as n × unit like the game's snapping.
inline Vec3 Cell(int x, int y) { return {kUnit * static_cast<float>(x), kUnit * static_cast<float>(y), 0}; }

/// Writes "<own object> <begin|stay|enter> <other object>" for each report it hears;
/// an optional action runs after the line is written.
struct Listener : Component {
    std::vector<std::string>* journal = nullptr;
    std::function<void(const Contact&)> onReport;
    void OnContactBegin(const Contact& c) override { Note("begin", c); }
    void OnContactStay(const Contact& c) override { Note("stay", c); }
    void OnTriggerEnter(const Contact& c) override { Note("enter", c); }
    void Note(const char* kind, const Contact& c) {
        journal->push_back(Object().Name() + " " + kind + " " + (c.otherObject ? c.otherObject->Name() : "?"));
        if (onReport) onReport(c);
    }
};

class PhysicsScene {
public:
    PhysicsScene() { tw.registry.Component<Listener>("PhysicsTestListener"); }

    testing_support::TestWorld tw;
    std::vector<std::string> journal;

    World& GetWorld() { return tw.world; }
    Physics& GetPhysics() { return tw.world.GetPhysics(); }

    /// A 0.6 box with a listener; moving ones carry a Rigidbody on their own object.
    SceneObject& Box(const std::string& name, Vec3 position, bool moving, int layer = Layers::Ground,
                     SceneObject* parent = nullptr) {
        SceneObject& obj = tw.Create(name, parent);
        obj.SetLayer(layer);
        obj.GetTransform().SetLocalPosition(position);
        if (moving) obj.AddComponent<Rigidbody>();
        // Sized after joining, as a scene loader would: the next sync reshapes it.
        obj.AddComponent<BoxCollider>().size = {kUnit, kUnit, 0};
        obj.AddComponent<Listener>().journal = &journal;
        return obj;
    }
    static BoxCollider& ColliderOf(SceneObject& obj) { return *obj.GetComponent<BoxCollider>(); }
    static Listener& ListenerOf(SceneObject& obj) { return *obj.GetComponent<Listener>(); }

    /// One physics step called directly; returns the lines written during it.
    std::vector<std::string> Step() {
        journal.clear();
        GetPhysics().Step(tw.world.PhysicsStepLength());
        return journal;
    }
};

using Lines = std::vector<std::string>;

}  // namespace engine::test
