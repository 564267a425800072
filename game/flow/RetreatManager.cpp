#include "game/flow/RetreatManager.h"

#include <typeinfo>

#include "engine/loop/World.h"
#include "game/flow/LevelManager.h"
#include "game/guide/GuideManager.h"
#include "game/level/LevelSlot.h"
#include "game/objects/Block.h"
#include "game/snake/PlayerController.h"
#include "game/store/ShopManager.h"

namespace game {

engine::Ref<RetreatManager> RetreatManager::instance;

void RetreatManager::OnCreate() {
    instance = this;
    reateatSteps.clear();
    sharedBlocks.clear();
}

namespace {
// A ground block: nothing in a step moves, changes or removes one (food is a kind
// of block, but an eaten one goes, so only the exact type counts).
bool IsGroundBlock(const engine::SceneObject& obj) {
    for (auto& c : obj.Components()) {
        const engine::Component& component = *c;
        if (typeid(component) == typeid(Block)) return true;
    }
    return false;
}
}  // namespace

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
    std::vector<engine::World::LeftOutUnder> blocks;
    engine::SceneObject& copy = GetWorld().CopyInactive(*level, level->Parent(), IsGroundBlock, blocks);
    reateatSteps.push_back(copy);
    sharedBlocks.push_back(std::move(blocks));
}

void RetreatManager::ClearSteps() {
    // The snapshots are inactive copies that nothing else refers to.
    for (auto& step : reateatSteps)
        if (engine::SceneObject* copy = step.Get()) GetWorld().Destroy(*copy);
    reateatSteps.clear();
    sharedBlocks.clear();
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
    std::vector<engine::World::LeftOutUnder> blocks;
    if (sharedBlocks.size() > reateatSteps.size()) {
        blocks = std::move(sharedBlocks.back());
        sharedBlocks.pop_back();
    }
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
    // The ground blocks go over from the level left behind to their places in the copy.
    GetWorld().PutBack(blocks);
    copy->SetActive(true);
    PlayerController::CheckInstance();
    if (level) GetWorld().Destroy(*level);
    lm->ExchangeStepsClone(*copy);
    return true;
}

}  // namespace game
