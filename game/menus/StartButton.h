#pragma once
// The main menu's start control: play continues at the furthest level reached.
#include "engine/scene/Component.h"

namespace game {

class StartButton : public engine::Component {
public:
    /// Opens the play scene at the level reached (bound to the start control).
    void OnClick();
};

}  // namespace game
