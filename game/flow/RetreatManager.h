#pragma once
// Undo of steps: before every accepted step the values the step can change are
// recorded onto a stack (RetreatStep); taking a step back writes the newest record
// into the live level again, for one retreat chance of the store.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/RetreatStep.h"

namespace game {

class PushableObject;

class RetreatManager : public engine::Component {
public:
    /// The recorded steps, newest last.
    std::vector<RetreatStep> reateatSteps;

    static RetreatManager* Instance() { return instance.Get(); }

    void OnCreate() override;
    /// Between steps, makes the room the next record will be written into.
    void OnFrame() override;
    /// Records the live level as the current head's step begins.
    void RecordStep();
    /// The same, with food the hit of RetreatStep::FoodAhead as the head's own checks
    /// already cast it.
    void RecordStep(const engine::RayHit& food);
    /// Takes one step back for one retreat chance, or opens the store when it cannot.
    void Retreat() { StepBack(); }
    /// Retreat, telling whether a step was taken back (false: the store opened instead).
    bool StepBack();
    /// Drops every record: they belong to the level being left and must never come
    /// back into another level's slot.
    void ClearSteps();

    /// The live level object: the level manager's current level; without a level
    /// manager (a level played on its own), the current head's ancestor that
    /// carries a LevelSlot, or the head's root object.
    static engine::SceneObject* GetCurrentLevelObject();

private:
    static engine::Ref<RetreatManager> instance;
    // The boxes of the level last recorded, looked up once per level: a step never
    // adds or removes one.
    engine::Ref<engine::SceneObject> boxesLevel;
    std::vector<engine::Ref<PushableObject>> boxes;
    // The next record's room, made in a frame before the step that fills it, so the
    // step's own frame takes nothing new from the heap.
    RetreatStep room;
};

}  // namespace game
