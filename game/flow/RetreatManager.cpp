#include "game/flow/RetreatManager.h"

#include "engine/loop/World.h"
#include "game/flow/LevelManager.h"
#include "game/guide/GuideManager.h"
#include "game/level/LevelSlot.h"
#include "game/snake/PlayerController.h"
#include "game/store/ShopManager.h"

namespace game {

engine::Ref<RetreatManager> RetreatManager::instance;

void RetreatManager::OnCreate() {
    instance = this;
    reateatSteps.clear();
}

engine::SceneObject* RetreatManager::GetCurrentLevelObject() {
    if (LevelManager* lm = LevelManager::Instance()) return lm->GetCurrentLevelObject();
    PlayerController* head = PlayerController::Instance();
    if (!head) return nullptr;
    // A level of the play scene is the object with the LevelSlot above the head;
    // a level made on its own (tools, tests) is the head's root object.
    engine::SceneObject* obj = &head->Object();
    for (engine::SceneObject* o = obj; o; o = o->Parent())
        if (o->GetComponent<LevelSlot>()) return o;
    while (obj->Parent()) obj = obj->Parent();
    return obj;
}

void RetreatManager::RecordStep() {
    engine::SceneObject* level = GetCurrentLevelObject();
    if (!level) return;
    // Made switched off: its components are created, activated and started only if a
    // retreat switches it on, so a snapshot never touches physics or the head reference.
    engine::SceneObject& copy = GetWorld().CopyInactive(*level, level->Parent());
    reateatSteps.push_back(copy);
}

void RetreatManager::ClearSteps() {
    // The snapshots are inactive copies that nothing else refers to.
    for (auto& step : reateatSteps)
        if (engine::SceneObject* copy = step.Get()) GetWorld().Destroy(*copy);
    reateatSteps.clear();
}

bool RetreatManager::StepBack() {
    ShopManager* shop = ShopManager::Instance();
    LevelManager* lm = LevelManager::Instance();
    if (reateatSteps.empty() || ShopManager::RetreatChanceNum < 1 || !shop || !lm) {
        if (shop) shop->OpenStore();
        return false;
    }
    engine::Ref<engine::SceneObject> copy = reateatSteps.back();
    reateatSteps.pop_back();
    engine::SceneObject* level = lm->GetCurrentLevelObject();
    // A snapshot destroyed with its parent (a scene reload) cannot come back; the
    // step is not paid for.
    if (!copy) {
        shop->OpenStore();
        return false;
    }
    shop->UseRetreat(1);
    if (GuideManager* guide = GuideManager::Instance(); guide && guide->Guiding()) guide->EndGuiding();
    if (level) level->SetActive(false);
    copy->SetActive(true);
    PlayerController::CheckInstance();
    if (level) GetWorld().Destroy(*level);
    lm->ExchangeStepsClone(*copy);
    return true;
}

}  // namespace game
