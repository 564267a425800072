/*
 * Snaps coordinates to the grid, keeps progress and skin choice in statics backed by the
 * preference store, and switches scenes. The statics belong to no instance, so StartGame can set
 * loadLevel before it asks for the play scene. Without a current World, reads fall back to
 * defaults and scene loads do nothing.
 */
#include "game/frame/GameManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "game/guide/GuideManager.h"
#include "game/store/ShopManager.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;
std::int32_t GameManager::loadLevel = -1;
std::int32_t GameManager::reachedLevel = 0;
// -1 means not read yet, so it cannot serve as a skin number.
std::int32_t GameManager::currentSkin = -1;

namespace {

engine::Prefs* Store() {
    engine::World* world = engine::World::Current();
    return world ? &world->GetPlatform().prefs : nullptr;
}

std::int32_t ReadReached() {
    engine::Prefs* prefs = Store();
    return prefs ? prefs->GetInt(GameManager::reachedLevelsKey, 0) : 0;
}

void LoadScene(const char* name) {
    if (engine::World* world = engine::World::Current()) world->LoadScene(name);
}

}  // namespace

void GameManager::OnCreate() {
    instance = this;
    reachedLevel = ReadReached();
}

void GameManager::ResetRunState() {
    loadLevel = -1;
    reachedLevel = 0;
    currentSkin = -1;
}

std::int32_t GameManager::CurrentSkin() {
    if (currentSkin == -1)
        if (engine::Prefs* prefs = Store()) currentSkin = prefs->GetInt(currentSkinKey, 0);
    // Without a store the value stays -1, so this call answers 0 and the next one tries the store
    // again.
    return currentSkin == -1 ? 0 : currentSkin;
}

void GameManager::SetCurrentSkin(std::int32_t value) {
    currentSkin = value;
    engine::Prefs* prefs = Store();
    if (!prefs) return;
    prefs->SetInt(currentSkinKey, value);
    // Saved at once, so that a killed app still finds the choice.
    if (engine::Status s = prefs->Save(); !s) engine::Log("GameManager: skin choice not saved: " + s.ErrorMessage());
}

void GameManager::StartGame() {
    reachedLevel = ReadReached();
    // With all 12 levels completed, reachedLevel is 12 and level 11 opens.
    loadLevel = ContinueLevel(reachedLevel);
    LoadScene(gamePlayScene);
}

void GameManager::ReloadGamePlay() { LoadScene(gamePlayScene); }

void GameManager::ToMenu() { LoadScene(mainMenuScene); }

void GameManager::StartGuiding() {
    ShopManager* shop = ShopManager::Instance();
    if (ShopManager::HintChanceNum < 1) {
        if (shop) shop->OpenStore();
        return;
    }
    // Without a shop no hint can be spent, so no guide starts.
    if (!shop) return;
    shop->UseHint(1);
    if (GuideManager* guide = GuideManager::Instance()) guide->StartGuide();
}

void GameManager::ShowHint() {
    if (auto* b = hintButton.Get()) b->SetActive(true);
}

void GameManager::HideHint() {
    if (auto* b = hintButton.Get()) b->SetActive(false);
}

float GameManager::Unitify(float value) {
    // Zero must leave here: a / value below would be 0 / 0.
    if (value == 0.0f) return 0.0f;
    // The steps stay in 32-bit floats on purpose: 1.5 leaves a remainder of
    // 0.29999995 by 0.60000002 and so snaps to 1.2, which levels rely on.
    float a = std::fabs(value);
    float r = std::fmod(a, Unit());
    // s is the sign of value, 1 or -1. For -1.0 the remainder r is 0.4, over half a cell, so the
    // result is -1.0 + 0.4 - 0.6 = -1.2.
    float s = a / value;
    if (r > Unit() * 0.5f) return (value - s * r) + s * Unit();
    return value - s * r;
}

engine::Vec3 GameManager::UnitifyPosition(engine::Vec3 position) {
    return {Unitify(position.x), Unitify(position.y), 0.0f};
}

}  // namespace game
