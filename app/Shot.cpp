/*
 * Turns flags into a ShotRequest, starts a game session from it, plays any moves, runs the frames
 * and writes the last one as a PNG. RunShot parses and prints; TakeShot does the work and checks
 * the request itself, so it can also be called without the flags. The picture is taken by a render
 * callback that is set on the world for the last frame alone.
 */
#include "app/Shot.h"

#include <cstdio>
#include <memory>

#include "app/GameSession.h"
#include "app/Sim.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/io/Folders.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"

namespace app {

const std::vector<std::string> kShotValueFlags = {"--out",  "--scene", "--level", "--level-file", "--frames",
                                                  "--size", "--lang",  "--moves", "--host"};

const char* ShotUsage() {
    return "usage: coilgate shot --out FILE [--scene NAME|FILE] [--level N] [--level-file FILE]\n"
           "                     [--moves up,left,...] [--frames N] [--size WxH] [--lang zh|en]\n"
           "                     [--host none|desktop] [--data-dir DIR]\n"
           "\n"
           "Draws a scene to a PNG file without a display. The scene is GamePlay (default) or\n"
           "MainMenu, or a scene file; the play scene opens level N (default: the level reached,\n"
           "the first in a fresh data folder), or the level file FILE in its place. --moves plays\n"
           "sim moves first (coilgate sim --help). Then N frames run (default 2) and the last is\n"
           "drawn at WxH pixels (default 1280x720; other shapes get bars). Without --data-dir a\n"
           "scratch folder is used and removed. Errors are printed and exit 1.\n";
}

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "coilgate shot: %s\n", message.c_str());
    return 1;
}

// The length test keeps size() - 5 from wrapping below zero on short names. A bare ".json" is
// taken as a scene name, "a.json" as a file.
bool IsSceneFile(const std::string& s) { return s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0; }

}  // namespace

engine::Status TakeShot(const ShotRequest& req) {
    if (req.out.empty()) return engine::Error{"no output file (--out FILE)"};
    if (req.frames < 1) return engine::Error{"at least one frame must run before the picture"};
    if (req.width < 1 || req.height < 1) return engine::Error{"the picture needs a size"};
    // Nothing here opens a window, but should SDL's video start anyway it must not look for a display.
    engine::KeepVideoOffscreen();

    SessionConfig config;
    config.packagedDir = req.packagedDir;
    config.dataDir = req.dataDir;
    config.host = req.host;
    config.scene.language = req.language;
    if (IsSceneFile(req.scene)) config.scene.sceneFile = req.scene;
    else
        config.sceneName = req.scene;
    if (req.level) config.loadLevel = *req.level;
    // The file takes the slot of the level asked for, and loadLevel must name that same slot for
    // the file to be what opens: with level 3 both are 3, with none both are 0.
    if (req.levelFile) {
        config.scene.levelFile = *req.levelFile;
        config.scene.levelFileSlot = req.level.value_or(0);
        config.loadLevel = config.scene.levelFileSlot;
    }
    engine::Result<std::unique_ptr<GameSession>> started = GameSession::Start(config);
    if (!started) return engine::Error{started.ErrorMessage()};
    engine::World& world = started.Value()->world;
    // These frames come on top of req.frames. Only an error stops the shot: the outcome is not
    // looked at, so refused moves or reaching the 6000 frames still give a picture.
    if (!req.moves.empty()) {
        engine::Result<MoveOutcome> played = PlayMoves(world, req.moves, 6000);
        if (!played) return engine::Error{played.ErrorMessage()};
    }

    engine::SceneRenderer renderer(req.packagedDir, engine::ChooseTextFont(req.packagedDir).path);
    engine::RgbaImage image(req.width, req.height);
    const engine::Viewport view = engine::Viewport::Letterboxed(req.width, req.height);
    // The world is told the size of the view, not of the whole image, before the frames that lead
    // to the picture run.
    world.SetScreenSize(view.width, view.height);
    // With frames = 2, one frame runs undrawn here and the second is drawn below. With 1 this runs
    // none; the check at the top keeps the count from going negative.
    world.RunFrames(req.frames - 1);
    // Drawn where the frame draws, so the picture is what a window would show for it.
    world.SetRenderer([&](engine::World& w) { renderer.Render(w, image); });
    world.RunFrame();
    // The callback refers to renderer and image, which are destroyed before the session because
    // they were declared after it, so it must not stay set.
    world.SetRenderer(nullptr);
    return engine::WritePng(image, req.out);
}

int RunShot(const Options& o, const char* argv0) {
    auto value = [&](const char* flag) -> const std::string* {
        auto it = o.values.find(flag);
        return it == o.values.end() ? nullptr : &it->second;
    };
    ShotRequest req;
    req.packagedDir = engine::Folders::DefaultPackagedDir(argv0);
    req.dataDir = o.dataDir;
    if (auto* v = value("out")) req.out = *v;
    else
        return Fail("--out FILE is required");
    if (auto* v = value("scene")) req.scene = *v;
    int n = 0;
    // level is set only when the flag is given, because --level 0 and no --level differ: the
    // latter opens the level reached.
    if (auto* v = value("level")) {
        if (!ParseCount(*v, n)) return Fail("bad --level " + *v);
        req.level = n;
    }
    if (auto* v = value("level-file")) req.levelFile = *v;
    if (auto* v = value("frames"); v && (!ParseCount(*v, req.frames) || req.frames == 0))
        return Fail("bad --frames " + *v + " (1 or more)");
    if (auto* v = value("size"); v && !ParseSize(*v, req.width, req.height))
        return Fail("bad --size " + *v + " (WxH, e.g. 1280x720)");
    if (auto* v = value("lang")) {
        game::TextTranslatorManager::Language language{};
        if (!ParseLanguage(*v, language)) return Fail("bad --lang " + *v + " (zh or en)");
        req.language = language;
    }
    std::string error;
    if (auto* v = value("moves"); v && !SplitMoves(*v, req.moves, error)) return Fail(error);
    if (auto* v = value("host")) req.host = *v;
    if (engine::Status s = TakeShot(req); !s) return Fail(s.ErrorMessage());
    std::printf("wrote %s (%dx%d)\n", req.out.c_str(), req.width, req.height);
    return 0;
}

}  // namespace app
