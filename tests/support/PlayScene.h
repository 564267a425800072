#pragma once
// The packaged play scene in a test world, started as a fresh app would start it:
// the run's class-wide values reset, preferences seeded first, then the scene
// loaded and its first frame run (the level manager opens a level there).
#include <string>
#include <utility>
#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSlot.h"
#include "game/snake/PlayerController.h"
#include "support/TestWorld.h"

namespace testing_support {

struct PlaySceneOptions {
    std::vector<std::pair<std::string, int>> prefs;  // stored before the scene loads
    game::GameSceneOptions scene;
    int loadLevel = -1;                           // as the menu leaves it: -1 opens the level reached
    std::string assets = TestWorld::AssetsDir();  // the packaged folder: the test levels, or the shipped ones
};

class PlayScene {
public:
    explicit PlayScene(const PlaySceneOptions& options = {});

    TestWorld tw;
    engine::AssetStore store{tw.world, tw.assets};

    game::LevelManager& Levels() const { return *game::LevelManager::Instance(); }
    game::PlayerController* Head() const { return game::PlayerController::Instance(); }
    /// The object at path in the active scene; fails the test when missing.
    engine::SceneObject& Find(const std::string& path);
    /// Clicks the button at path (as a pointer would) and runs the frame.
    void Click(const std::string& path);
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    /// Presses key and runs frames until the snake rests again or the level ends (at most limit). False on timeout.
    bool Step(engine::Key key, int limit = 400);
    /// Runs frames until the snake rests or the level ends; false after limit frames.
    bool Settle(int limit = 400);
};

}  // namespace testing_support
