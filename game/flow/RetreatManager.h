#pragma once
// Undo by level snapshots: before every accepted step the live level is copied,
// switched off from the start (no hooks, no physics), onto a stack, all but its
// ground blocks, which no step changes: the snapshot shares the live ones; taking a step back swaps the newest copy in
// for the live level, for one retreat chance of the store.
#include <vector>

#include "engine/loop/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class RetreatManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> reateatSteps;

    static RetreatManager* Instance() { return instance.Get(); }

    void OnCreate() override;
    /// Pushes an inactive copy of the live level, made under the same parent.
    void RecordStep();
    /// Takes one step back for one retreat chance, or opens the store when it cannot.
    void Retreat() { StepBack(); }
    /// Retreat, telling whether a step was taken back (false: the store opened instead).
    bool StepBack();
    /// Drops every snapshot: they belong to the level being left and must never
    /// come back into another level's slot.
    void ClearSteps();

    /// The live level object: the level manager's current level; without a level
    /// manager (a level played on its own), the current head's ancestor that
    /// carries a LevelSlot, or the head's root object.
    static engine::SceneObject* GetCurrentLevelObject();

private:
    static engine::Ref<RetreatManager> instance;
    // For each snapshot, the live ground blocks it left out and where they go back in it.
    std::vector<std::vector<engine::World::LeftOutUnder>> sharedBlocks;
};

}  // namespace game
