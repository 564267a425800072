#pragma once
// `coilgate sim`: headless play of one level by a move list; prints the state as JSON.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/core/Result.h"

namespace engine {
class World;
struct Platform;
}  // namespace engine
namespace game {
class PlayerController;
}

namespace app {

struct SimRequest {
    std::string packagedDir;               // the assets folder
    std::optional<std::string> dataDir;    // none: a scratch folder, removed afterwards
    std::optional<std::string> sceneFile;  // none: the packaged "GamePlay" scene
    std::optional<std::string> levelFile;  // a level file played in place of the scene's level `level`
    int level = 0;                         // index among the scene's levels
    std::vector<std::string> moves;        // up, down, left, right, undo, retry, next
    int maxFrames = 6000;
    /// Preference entries stored before the scene loads (ints where the text is a whole number).
    std::vector<std::pair<std::string, std::string>> prefs;
    std::string host = "desktop";  // none or desktop
    /// Called each time the snake rests before the next move (and at the end), for checks.
    std::function<void(const game::PlayerController&)> onRest;
};

struct MoveOutcome {
    int frames = 0;      // frames run, the scene's first included
    int accepted = 0;    // moves that started a step or pressed a control
    std::string status;  // won, failed, idle (at rest) or timeout
};

/// Splits a comma-separated move list ("up,left,undo"); false with error for an unknown word.
bool SplitMoves(const std::string& text, std::vector<std::string>& out, std::string& error);

/// Runs the first frame of world's freshly loaded play scene, then gives the moves (sim move
/// words) one at a time whenever the snake rests or the level has ended, and runs until it
/// rests again, for at most maxFrames frames in all. Errors: an unknown move, a level with no head.
engine::Result<MoveOutcome> PlayMoves(engine::World& world, const std::vector<std::string>& moves, int maxFrames,
                                      const std::function<void(const game::PlayerController&)>& onRest = {});

/// The state of play as the sim command prints it after its first fields (level, frames, moves,
/// status): reached, counters, panels, head, segments, corners, food, boxes, falling. The head is
/// null and the lists empty where no level is being played (the menu).
nlohmann::ordered_json DescribePlay(engine::World& world, const engine::Platform& platform);

/// Plays the request; the state as the sim command prints it, or the error of a bad scene or level.
engine::Result<nlohmann::ordered_json> Simulate(const SimRequest& request);

/// Flags that take a value, for the option parser.
extern const std::vector<std::string> kSimValueFlags;
/// Runs the sim command; returns the exit code. argv0 finds the packaged folder.
int RunSim(const Options& options, const char* argv0);
/// The help text of the sim command (its flags and the fields it prints).
const char* SimUsage();

}  // namespace app
