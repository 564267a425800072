#include "game/flow/RetreatManager.h"

#include "engine/scene/World.h"
#include "game/level/LevelSlot.h"
#include "game/snake/PlayerController.h"

namespace game {

engine::Ref<RetreatManager> RetreatManager::instance;

void RetreatManager::OnCreate() {
    instance = this;
    reateatSteps.clear();
}

engine::SceneObject* RetreatManager::GetCurrentLevelObject() {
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
    // The copy's components are created at once (its head takes the class-wide
    // head reference; the caller takes it back); their scene starts wait for the
    // copy's activation by a retreat.
    engine::SceneObject& copy = GetWorld().Copy(*level, level->Parent());
    copy.SetActive(false);
    reateatSteps.push_back(copy);
}

}  // namespace game
