#pragma once
// Undo by whole-level snapshots: before every accepted step the live level is
// copied, inactive, onto a stack. Taking a step back (Retreat) needs the level
// manager and the store and joins with the level-flow issue.
#include <vector>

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

    /// The live level object: the current head's ancestor that carries a LevelSlot,
    /// or the head's root object. The level manager takes over this answer.
    static engine::SceneObject* GetCurrentLevelObject();

private:
    static engine::Ref<RetreatManager> instance;
};

}  // namespace game
