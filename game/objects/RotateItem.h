#pragma once
// A decoration that spins its object about its own axes, a fixed amount each
// physics step; it takes no part in play.
#include "engine/scene/Component.h"

namespace game {
namespace ScriptAnimation {

class RotateItem : public engine::Component {
public:
    float speed = 5;  // turns per second about each chosen axis; edited within -10 to 10
    bool x = false;
    bool y = true;
    bool z = false;

    void OnPhysicsStep() override;
};

}  // namespace ScriptAnimation
}  // namespace game
