#pragma once
// The game frame: the grid unit and the constants every subsystem reads, the
// snapping of coordinates to the grid, the player's progress and skin choice as
// the preference store holds them, the switch between the two scenes (and which
// level the play scene opens), and the hint button of the play screen.
#include <cstdint>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class GameManager : public engine::Component {
public:
    // Class-wide values; fixed for the whole run.
    static constexpr float unit = 0.6f;
    static constexpr std::int32_t topLayer = -1;
    static constexpr std::int32_t playerLayer = -1001;
    static constexpr std::int32_t bottomLayer = -2000;
    static constexpr std::int32_t deathAltitude = -5;
    static constexpr std::int32_t maxLevel = 12;

    /// The side of a grid cell, in world units.
    static constexpr float Unit() { return unit; }
    /// Top of the sorting-order band of the blocks' front sprites.
    static constexpr std::int32_t TopLayer() { return topLayer; }
    /// Sorting order of the snake's segments (head one below, corners one above).
    static constexpr std::int32_t PlayerLayer() { return playerLayer; }
    /// Top of the sorting-order band of the blocks' back sprites.
    static constexpr std::int32_t BottomLayer() { return bottomLayer; }
    /// World y at or below which a falling snake is lost.
    static constexpr std::int32_t DeathAltitude() { return deathAltitude; }
    /// The number of levels, numbered from 0.
    static constexpr std::int32_t MaxLevel() { return maxLevel; }

    /// A coordinate snapped to the nearest multiple of Unit; halves go toward zero.
    static float Unitify(float value);
    /// A position snapped to the grid on x and y, with z set to 0.
    static engine::Vec3 UnitifyPosition(engine::Vec3 position);

    // Preference keys and scene names, fixed for the whole game.
    static constexpr const char* reachedLevelsKey = "ReachedLevels";
    static constexpr const char* currentSkinKey = "CurrentSkin";
    static constexpr const char* mainMenuScene = "MainMenu";
    static constexpr const char* gamePlayScene = "GamePlay";

    // Scene field: the hint button of the play screen.
    engine::Ref<engine::SceneObject> hintButton;

    /// The level the play scene opens when it starts; -1: the level reached. Lives for the run.
    static std::int32_t loadLevel;

    /// The GameManager created last, or nullptr once it is gone.
    static GameManager* Instance() { return instance.Get(); }
    /// The highest level reached, as last read from the preference store; MaxLevel once
    /// the last level is completed too.
    static std::int32_t ReachedLevel() { return reachedLevel; }
    /// The level to continue at with progress reached: that level, or the last one when
    /// every level is completed.
    static constexpr std::int32_t ContinueLevel(std::int32_t reached) {
        return reached == maxLevel ? maxLevel - 1 : reached;
    }
    /// The chosen skin; read from the preference store once per run.
    static std::int32_t CurrentSkin();
    /// Chooses a skin and stores the choice at once.
    static void SetCurrentSkin(std::int32_t value);

    /// The play scene at the highest level reached.
    static void StartGame();
    /// The play scene afresh, opening loadLevel.
    static void ReloadGamePlay();

    void OnCreate() override;
    void ToMenu();
    /// Spends a hint and starts the guide, or opens the store when none is left.
    void StartGuiding();
    /// Shows the hint button (the level manager, on loading a level).
    void ShowHint();
    /// Hides the hint button (a head's first accepted step; starting a guide).
    void HideHint();

    /// Forgets the values that live for the run (the next read comes from the store again); for tests.
    static void ResetRunState();

private:
    static engine::Ref<GameManager> instance;
    static std::int32_t reachedLevel;
    static std::int32_t currentSkin;
};

}  // namespace game
