#include "game/flow/LevelManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "game/flow/RetreatManager.h"
#include "game/frame/GameManager.h"
#include "game/guide/GuideManager.h"
#include "game/menus/TextTranslatorManager.h"
#include "game/snake/PlayerController.h"
#include "game/store/ShopManager.h"

namespace game {

engine::Ref<LevelManager> LevelManager::instance;

namespace {

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

void CollectButtons(engine::SceneObject& obj, std::vector<engine::Button*>& out) {
    for (engine::Button* b : obj.GetComponents<engine::Button>()) out.push_back(b);
    for (int i = 0; i < obj.ChildCount(); ++i)
        if (obj.Child(i).ActiveSelf()) CollectButtons(obj.Child(i), out);
}

}  // namespace

void LevelManager::OnSceneStart() {
    instance = this;
    for (auto& level : levels)
        if (engine::SceneObject* l = level.Get()) l->SetActive(false);
    reachedLevel = GameManager::ReachedLevel();
    std::int32_t n = GameManager::loadLevel;
    if (n == -1) n = GameManager::ContinueLevel(GameManager::ReachedLevel());
    LoadLevel(n);
    PlayerController::CheckInstance();
}

void LevelManager::LoadLevel(std::int32_t levelNum) {
    const auto count = static_cast<std::int32_t>(levels.size());
    if ((levelNum < 0 || levelNum >= count) && count > 0) {
        // A damaged or foreign save can name a level this scene does not have;
        // the last level is the nearest one the player can still play.
        engine::Log("LevelManager: no level " + std::to_string(levelNum) + ", opening level " +
                    std::to_string(levelNum < 0 ? 0 : count - 1));
        levelNum = levelNum < 0 ? 0 : count - 1;
    }
    if (GuideManager* guide = GuideManager::Instance(); guide && guide->Guiding()) guide->EndGuiding();
    // Snapshots of the level left behind would replace this one under its label.
    if (RetreatManager* retreat = RetreatManager::Instance()) retreat->ClearSteps();
    wined = false;
    currentLevel = levelNum;
    GameManager::loadLevel = levelNum;
    if (engine::SceneObject* level = GetCurrentLevelObject()) level->SetActive(true);
    PlayerController::CheckInstance();
    if (engine::TextLabel* label = levelText.Get())
        label->text = ReplaceAll(TextTranslatorManager::Get(TextTranslatorManager::Keys::LevelNum), "{0}",
                                 std::to_string(currentLevel + 1));
    if (GameManager* gm = GameManager::Instance()) gm->ShowHint();
}

void LevelManager::Load() { LoadLevel(currentLevel); }

void LevelManager::LoadMaxLevel() { LoadLevel(GameManager::ContinueLevel(reachedLevel)); }

void LevelManager::Retry() { GameManager::ReloadGamePlay(); }

void LevelManager::Fail() {
    if (engine::SceneObject* level = GetCurrentLevelObject()) level->SetActive(false);
    if (engine::SceneObject* panel = failPanel.Get()) panel->SetActive(true);
}

void LevelManager::RetreatFromFail() {
    // While the level is down the panel is the player's only way on; closing it
    // without a level to play would leave an empty screen.
    RetreatManager* retreat = RetreatManager::Instance();
    if (!retreat || !retreat->StepBack()) return;
    if (engine::SceneObject* panel = failPanel.Get()) panel->SetActive(false);
}

void LevelManager::Win() {
    wined = true;
    if (engine::SceneObject* reward = RewardPanel.Get()) reward->SetActive(false);
    if (GuideManager* guide = GuideManager::Instance(); guide && guide->Recording) guide->EndRecording();
    if (engine::SceneObject* level = GetCurrentLevelObject()) level->SetActive(false);
    engine::SceneObject* panel = winPanel.Get();
    if (panel) panel->SetActive(true);
    // The last level unlocks nothing, but it is completed now: progress one past the
    // last index means every level is done (0 to 11 keep their meaning for older saves).
    const bool last = currentLevel + 1 >= GameManager::MaxLevel();
    if (!last) {
        ++currentLevel;
    } else {
        // After the last level there is no next one: its button goes, and the closing
        // message takes its place.
        if (panel) {
            std::vector<engine::Button*> buttons;
            CollectButtons(*panel, buttons);
            if (buttons.size() > 1) buttons[1]->Object().SetActive(false);
        }
        if (engine::SceneObject* note = closingMessage.Get()) note->SetActive(true);
    }
    const std::int32_t progress = last ? GameManager::MaxLevel() : currentLevel;
    if (progress <= reachedLevel) return;
    reachedLevel = progress;
    // The progress goes into the store first, so that the one save the reward makes
    // (the store writes every key at once) carries both: an app killed at any moment
    // keeps the diamonds and the unlocked level together or neither, and no level pays twice.
    engine::Prefs& prefs = GetWorld().GetPlatform().prefs;
    prefs.SetInt(GameManager::reachedLevelsKey, reachedLevel);
    if (!last) {
        if (engine::SceneObject* reward = RewardPanel.Get()) reward->SetActive(true);
        if (ShopManager* shop = ShopManager::Instance()) {
            shop->AddDiamond(5);
            return;
        }
    }
    if (engine::Status s = prefs.Save(); !s) engine::Log("LevelManager: progress not saved: " + s.ErrorMessage());
}

std::string LevelManager::GetLevelName() const { return "level" + std::to_string(currentLevel); }

engine::SceneObject* LevelManager::GetCurrentLevelObject() const {
    if (currentLevel < 0 || currentLevel >= static_cast<std::int32_t>(levels.size())) return nullptr;
    return levels[static_cast<std::size_t>(currentLevel)].Get();
}

void LevelManager::ExchangeStepsClone(engine::SceneObject& clone) {
    if (currentLevel < 0 || currentLevel >= static_cast<std::int32_t>(levels.size())) return;
    levels[static_cast<std::size_t>(currentLevel)] = clone;
}

}  // namespace game
