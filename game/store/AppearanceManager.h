#pragma once
// Shows the chosen skin's look wherever a scene places one: one object per skin
// number, and the chosen one is activated when the scene starts.
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class AppearanceManager : public engine::Component {
public:
    // Scene fields. The other entries keep the activation the scene gives them.
    std::vector<engine::Ref<engine::SceneObject>> Skins;
    std::int32_t skinNo = 0;  // set when the scene starts

    void OnSceneStart() override;
};

}  // namespace game
