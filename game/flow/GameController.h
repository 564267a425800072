#pragma once
// The four on-screen direction buttons: each press is one step request to
// whichever head is the class-wide head at that moment. On a touch screen a swipe
// on the play area stands for a press of the button of its direction.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"

namespace game {

class GameController : public engine::Component {
public:
    engine::Ref<engine::Button> upBtn;
    engine::Ref<engine::Button> downBtn;
    engine::Ref<engine::Button> leftBtn;
    engine::Ref<engine::Button> rightBtn;

    void OnSceneStart() override;
    /// Swipes: a finger that went down away from every control and has travelled a third of a
    /// cell's size on screen, mostly along one axis, presses that direction's button once,
    /// when the button itself could be pressed (no panel over it).
    void OnFrame() override;
    void OnUp();
    void OnDown();
    void OnLeft();
    void OnRight();
};

}  // namespace game
