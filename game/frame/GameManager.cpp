#include "game/frame/GameManager.h"

#include <cmath>

namespace game {

engine::Ref<GameManager> GameManager::instance;

void GameManager::OnCreate() {
    // Progress and skin reading join here with the level flow.
    instance = this;
}

void GameManager::ShowHint() {
    if (auto* b = hintButton.Get()) b->SetActive(true);
}

void GameManager::HideHint() {
    if (auto* b = hintButton.Get()) b->SetActive(false);
}

float GameManager::Unitify(float value) {
    if (value == 0.0f) return 0.0f;
    // The steps stay in 32-bit floats on purpose: 1.5 leaves a remainder of
    // 0.29999995 by 0.60000002 and so snaps to 1.2, which levels rely on.
    float a = std::fabs(value);
    float r = std::fmod(a, Unit());
    float s = a / value;
    if (r > Unit() * 0.5f) return (value - s * r) + s * Unit();
    return value - s * r;
}

engine::Vec3 GameManager::UnitifyPosition(engine::Vec3 position) {
    return {Unitify(position.x), Unitify(position.y), 0.0f};
}

}  // namespace game
