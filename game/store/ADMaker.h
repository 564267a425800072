#pragma once
// An advert point: asks the host for an advert by name when its scene starts,
// each time its object is shown, or each time the button on its object is clicked.
#include <cstdint>

#include "engine/scene/Component.h"
#include "game/store/ADManager.h"

namespace game {

class ADMaker : public engine::Component {
public:
    enum class ADShowPoint : std::int32_t {
        AtSceneStart = 0,
        AtActivation = 1,
        AtClick = 2,
    };

    // Scene fields.
    ADShowPoint ShowTime = ADShowPoint::AtActivation;
    ADManager::ADName AD = ADManager::ADName::None;

    void OnCreate() override;
    void OnSceneStart() override;
    void OnActivate() override;

private:
    void Request() const;
};

}  // namespace game
