#pragma once
// The levels of the play scene: all of them live in the scene at once, and this
// keeps exactly the current one active, shows its number, and ends it as won
// (with the first-time reward) or as lost. It is the one place progress advances.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

namespace game {

class LevelManager : public engine::Component {
public:
    // Scene fields, in the order the scene knows them.
    std::vector<engine::Ref<engine::SceneObject>> levels;
    std::int32_t currentLevel = 0;
    std::int32_t reachedLevel = 0;
    engine::Ref<engine::SceneObject> winPanel;
    engine::Ref<engine::SceneObject> RewardPanel;
    engine::Ref<engine::SceneObject> failPanel;
    engine::Ref<engine::TextLabel> levelText;
    bool wined = false;
    /// Shown on winPanel in the next level's place once the last level is won.
    engine::Ref<engine::SceneObject> closingMessage;

    /// The manager of the play scene, set when its scene starts; nullptr without one.
    static LevelManager* Instance() { return instance.Get(); }

    void OnSceneStart() override;

    /// Opens level levelNum (an index into levels).
    void LoadLevel(std::int32_t levelNum);
    /// Opens currentLevel: after a win, the next level.
    void Load();
    void LoadMaxLevel();
    /// Loads the play scene afresh, which opens the level last opened.
    void Retry();
    /// The snake is lost: the level goes and the fail panel shows.
    void Fail();
    /// The fail panel's undo: takes the fatal step back and closes the panel, which
    /// stays (under the store) when nothing could be taken back.
    void RetreatFromFail();
    /// The level is won: the win panel, and the reward when it unlocks a new level.
    void Win();
    /// "level<currentLevel>", counting from 0.
    std::string GetLevelName() const;
    engine::SceneObject* GetCurrentLevelObject() const;
    /// clone takes the current level's place in levels.
    void ExchangeStepsClone(engine::SceneObject& clone);

private:
    static engine::Ref<LevelManager> instance;
};

}  // namespace game
