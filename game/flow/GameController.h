#pragma once
// The four on-screen direction buttons: each press is one step request to
// whichever head is the class-wide head at that moment.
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
    void OnUp();
    void OnDown();
    void OnLeft();
    void OnRight();
};

}  // namespace game
