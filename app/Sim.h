#pragma once
// `coilgate sim`: headless play of one level by a move list; prints the state as JSON.
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/core/Result.h"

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
    std::string host = "desktop";          // none or desktop
    /// Called each time the snake rests before the next move (and at the end), for checks.
    std::function<void(const game::PlayerController&)> onRest;
};

/// Plays the request; the state as the sim command prints it, or the error of a bad scene or level.
engine::Result<nlohmann::ordered_json> Simulate(const SimRequest& request);

/// Flags that take a value, for the option parser.
extern const std::vector<std::string> kSimValueFlags;
/// Runs the sim command; returns the exit code. argv0 finds the packaged folder.
int RunSim(const Options& options, const char* argv0);
/// The help text of the sim command (its flags and the fields it prints).
const char* SimUsage();

}  // namespace app
