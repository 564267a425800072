#pragma once
// A box that the head can shove one cell ahead of itself. The head drives the
// push; the box settles onto its floor when it starts, reports its neighbours,
// answers whether it may move and snaps itself back onto the grid.
#include "engine/core/Vec3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class PushableObject : public engine::Component {
public:
    // What each probe hit, or empty; every CheckAround overwrites them.
    engine::Ref<engine::SceneObject> up;
    engine::Ref<engine::SceneObject> down;
    engine::Ref<engine::SceneObject> left;
    engine::Ref<engine::SceneObject> right;
    bool falling = false;
    /// Set once the box has begun settling. An undo copy carries it, so a restored box
    /// stands where the snapshot saw it (even in the air) instead of settling anew.
    bool started = false;

    /// Probes the four neighbours (1.0 world units each way) against the head's walls and floors.
    void CheckAround();
    /// False when the neighbour on the side of pushDir (a unit vector) holds an object.
    bool CheckPushable(engine::Vec3 pushDir) const;
    /// Snaps the box's own position to the grid, as n * Unit on each of x, y and z.
    void UnitifyPosition();
    void PushFinish() { UnitifyPosition(); }

    /// Settling: the box sinks from its start until it rests on a floor.
    void OnSceneStart() override;
    void OnPhysicsStep() override;
    void OnContactBegin(const engine::Contact& contact) override;
    void OnContactStay(const engine::Contact& contact) override;

    /// The grid snap of one coordinate that blocks and boxes share.
    static float SnapCoordinate(float c);

private:
    void LandingTest(const engine::Contact& contact);
    /// Lands the box that sank on top of this one, which was at sankFrom when it landed.
    void LandStackAbove(engine::Vec3 sankFrom);
};

}  // namespace game
