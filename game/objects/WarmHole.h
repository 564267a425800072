#pragma once
// The level's exit gate. The head knows the gate by its tag alone and does the
// pulling in itself; this component only turns and shows the gate's opening
// marker, the object's second child, for the way the snake travels, and shows its
// mask (the third child) while the head heads into it, so that the pieces going in
// are hidden over the gate instead of drawn across it.
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace game {

class WarmHole : public engine::Component {
public:
    /// Euler angles in degrees for the marker when the snake travels by the grid step direction.
    static engine::Vec3 GetGateAngle(engine::Vec3 direction);
    /// Turns the marker (child 1) to GetGateAngle(direction) in world space and shows it.
    void OpenTheGate(engine::Vec3 direction);

    void OnFrame() override;
};

}  // namespace game
