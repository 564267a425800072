#pragma once
// `coilgate shot`: a scene or a level drawn to a PNG file, with no display (the
// CPU renderer alone), for level authors and for checking the picture in CI.
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Result.h"
#include "game/menus/TextTranslatorManager.h"

namespace app {

struct ShotRequest {
    std::string out;                       // the PNG file written
    std::string packagedDir;               // the assets folder
    std::optional<std::string> dataDir;    // none: a scratch folder, removed afterwards
    std::string scene = "GamePlay";        // a packaged scene's name, or a scene file (*.json)
    std::optional<int> level;              // the play scene's level; none: the level reached
    std::optional<std::string> levelFile;  // a level file drawn in place of level (0 if not given)
    std::vector<std::string> moves;        // sim move words played before the frames
    int frames = 2;                        // frames run before the picture, the last one drawn
    int width = 1280, height = 720;
    std::optional<game::TextTranslatorManager::Language> language;
    std::string host = "desktop";
};

/// Runs the scene as asked and writes the last frame's picture; the error of a bad scene,
/// level, move list or file.
engine::Status TakeShot(const ShotRequest& request);

extern const std::vector<std::string> kShotValueFlags;
const char* ShotUsage();
/// Runs the shot command; returns the exit code. argv0 finds the packaged folder.
int RunShot(const Options& options, const char* argv0);

}  // namespace app
