#include "game/flow/RetreatManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/data/Registry.h"

#include "engine/loop/World.h"
#include "game/flow/LevelManager.h"
#include "game/guide/GuideManager.h"
#include "game/level/LevelSlot.h"
#include "game/objects/PushableObject.h"
#include "game/snake/PlayerController.h"
#include "game/store/ShopManager.h"

namespace game {

namespace {

// Every PushableObject in the subtree, switched off or not, in hierarchy order (the
// object's own first, then each child's subtree), as GetComponentsInChildren gives them.
// A level is hundreds of blocks of a few kinds: every component of one registered type
// is made by the same class, so one cast per type answers for all of them.
void CollectBoxes(const engine::SceneObject& obj, std::vector<std::pair<const engine::ComponentType*, bool>>& kinds,
                  std::vector<engine::Ref<PushableObject>>& out) {
    for (const auto& c : obj.Components()) {
        const engine::ComponentType* type = &c->Type();
        auto kind = std::find_if(kinds.begin(), kinds.end(), [type](const auto& k) { return k.first == type; });
        if (kind == kinds.end())
            kind = kinds.insert(kinds.end(), {type, dynamic_cast<PushableObject*>(c.get()) != nullptr});
        if (kind->second) out.emplace_back(static_cast<PushableObject*>(c.get()));
    }
    for (int i = 0; i < obj.ChildCount(); ++i) CollectBoxes(obj.Child(i), kinds, out);
}

}  // namespace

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
    if (PlayerController* head = PlayerController::Instance()) RecordStep(RetreatStep::FoodAhead(*head));
}

void RetreatManager::RecordStep(const engine::RayHit& food) {
    engine::SceneObject* level = GetCurrentLevelObject();
    PlayerController* head = PlayerController::Instance();
    if (!level || !head) return;
    if (boxesLevel.Get() != level) {
        boxesLevel = level;
        boxes.clear();
        std::vector<std::pair<const engine::ComponentType*, bool>> kinds;
        CollectBoxes(*level, kinds, boxes);
    }
    reateatSteps.push_back(RetreatStep::Record(*level, *head, boxes, food, &Object(), std::move(room)));
    room = RetreatStep();
}

void RetreatManager::OnFrame() {
    PlayerController* head = PlayerController::Instance();
    if (!head) return;
    // A step grows the snake by at most its one meal and puts a piece or two beside it;
    // room for a little more than now keeps the next record in it.
    constexpr std::size_t kSpare = 4;
    const engine::SceneObject* parent = head->Object().Parent();
    const std::size_t segments = head->bodies.size() + kSpare;
    const std::size_t siblings = (parent ? static_cast<std::size_t>(parent->ChildCount()) : 0) + kSpare;
    if (!room.Fits(segments - kSpare / 2, siblings - kSpare / 2, boxes.size()))
        room.Prepare(segments, siblings, boxes.size());
    // The stack itself grows into room made here too, rather than in a step's frame.
    if (reateatSteps.size() == reateatSteps.capacity())
        reateatSteps.reserve(std::max<std::size_t>(16, 2 * reateatSteps.size()));
}

void RetreatManager::ClearSteps() {
    for (RetreatStep& step : reateatSteps) step.Drop();
    reateatSteps.clear();
}

bool RetreatManager::StepBack() {
    ShopManager* shop = ShopManager::Instance();
    LevelManager* lm = LevelManager::Instance();
    if (reateatSteps.empty() || ShopManager::RetreatChanceNum < 1 || !shop || !lm) {
        if (shop) shop->OpenStore();
        return false;
    }
    RetreatStep step = std::move(reateatSteps.back());
    reateatSteps.pop_back();
    // A level destroyed since (a scene reload) cannot come back; the step is not paid for.
    if (!step.CanRestore()) {
        step.Drop();
        shop->OpenStore();
        return false;
    }
    shop->UseRetreat(1);
    if (GuideManager* guide = GuideManager::Instance(); guide && guide->Guiding()) guide->EndGuiding();
    // The step's level takes the current slot back from whatever level holds it now.
    engine::SceneObject* current = lm->GetCurrentLevelObject();
    if (current && current != step.Level()) {
        current->SetActive(false);
        GetWorld().Destroy(*current);
    }
    step.Restore();
    PlayerController::CheckInstance();
    lm->ExchangeStepsClone(*step.Level());
    return true;
}

}  // namespace game
