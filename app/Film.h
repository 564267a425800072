#pragma once
// `coilgate film`: frames of a run drawn side by side on one contact sheet, each with its
// frame number, so a motion can be looked at frame by frame without a window (the same
// pixels as `shot`, the CPU compositor's).
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Result.h"
#include "engine/render/RgbaImage.h"
#include "game/menus/TextTranslatorManager.h"

namespace app {

struct FilmRequest {
    std::string out;                       // the PNG file written
    std::string packagedDir;               // the assets folder
    std::optional<std::string> dataDir;    // none: a scratch folder, removed afterwards
    std::optional<int> level;              // the play scene's level; none: the level reached
    std::optional<std::string> levelFile;  // a level file played in place of level (0 if not given)
    std::vector<std::string> moves;        // sim move words, given whenever the snake rests
    long long from = 1, to = 60;           // the frames drawn, counted from the scene's first (1)
    int every = 1;                         // every K-th frame of them
    int columns = 8;
    int width = 480, height = 270;  // each frame's picture
    /// 1: the whole screen; Z > 1: Z times closer, around where the head is in the first frame
    /// drawn (fixed for the sheet, so that motion shows against the level).
    int zoom = 1;
    std::optional<game::TextTranslatorManager::Language> language;
};

/// Runs the level with the moves (and on, while frames are still wanted) and lays the
/// frames asked for out in rows of `columns`; the error of a bad level, move or range.
engine::Result<engine::RgbaImage> Film(const FilmRequest& request);

extern const std::vector<std::string> kFilmValueFlags;
const char* FilmUsage();
/// Runs the film command; returns the exit code. argv0 finds the packaged folder.
int RunFilm(const Options& options, const char* argv0);

}  // namespace app
