#pragma once
// Shows the chosen skin's look wherever a scene places one: one object per skin
// number, and the chosen one is activated when the scene starts and whenever
// the player chooses another skin while it is on screen.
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

    /// Shows the look of skin in place of the one this showed; a skin without a look shows none.
    void ShowSkin(std::int32_t skin);

private:
    engine::SceneObject* Look(std::int32_t skin) const;

    engine::Ref<engine::SceneObject> shown;
};

}  // namespace game
