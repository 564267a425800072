// The browser build's entry point (tools/web/build.sh). The page (web/index.html) loads
// coilgate.js, which runs main: it opens the canvas, mounts the saved games and, once
// the browser has read them, starts the game at the main menu. From then on the browser
// owns the loop: Refresh runs once per display refresh and runs as many game frames as
// the clock owes (engine/backend/FrameClock.h), so a 120 Hz phone plays at 60 frames of
// game time like any other.
#include <emscripten.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Play.h"
#include "app/Sim.h"
#include "engine/backend/FrameClock.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/web/WebHost.h"
#include "engine/backend/web/WebSaves.h"
#include "engine/core/Log.h"
#include "engine/io/WriteFile.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "game/frame/GameManager.h"

namespace {

constexpr const char* kPackagedDir = "/assets";  // the data package (--preload-file)
constexpr const char* kDataDir = "/saves";       // persisted in IndexedDB

struct WebGame {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SceneRenderer> renderer;
    std::unique_ptr<app::GameSession> session;
    engine::FrameClock clock;
    bool draw = false;  // whether this frame's picture is the one shown
    long frames = 0;
    bool portrait = false;
    // The last few seconds of frame times, in ms: the game's update and the drawing.
    std::deque<double> updateMs, drawMs;
    double lastDraw = 0;
};

constexpr std::size_t kTimedFrames = 600;

void Keep(std::deque<double>& times, double ms) {
    times.push_back(ms);
    if (times.size() > kTimedFrames) times.pop_front();
}

WebGame* running = nullptr;

// The page's own words for the player (the "turn your phone" screen is the page's):
// in portrait the game holds still and draws nothing under it.
EM_JS(int, PagePortrait, (), { return window.innerHeight > window.innerWidth ? 1 : 0; });
EM_JS(void, PageSays, (const char* what), {
    if (window.coilgateHost && window.coilgateHost.status) window.coilgateHost.status(UTF8ToString(what));
});
EM_JS(int, PageLanguageIsEnglish, (), {
    const l = (navigator.language || 'zh').toLowerCase();
    return l.startsWith('zh') ? 0 : 1;
});

void Refresh() {
    if (!running->session) return;
    engine::World& world = running->session->world;
    running->window->PollEvents(world.GetInput());
    running->portrait = PagePortrait() != 0;
    int due = running->clock.FramesDue(emscripten_get_now() / 1000.0);
    if (running->portrait) return;  // the clock still runs, so turning back resumes without a burst
    for (int i = 0; i < due; ++i) {
        engine::web::DeliverHostAnswers(world);
        // Only the last frame of a refresh is drawn: the display shows one picture per refresh.
        running->draw = i == due - 1;
        running->lastDraw = 0;
        const double start = emscripten_get_now();
        world.RunFrame();
        Keep(running->updateMs, emscripten_get_now() - start - running->lastDraw);
        if (running->draw) Keep(running->drawMs, running->lastDraw);
        ++running->frames;
    }
}

void StartGame() {
    app::SessionConfig config;
    config.packagedDir = kPackagedDir;
    config.dataDir = kDataDir;
    // One tab is one player: the browser's storage has no second game to fence off.
    config.dataDirLocked = true;
    config.host = "web";
    config.sceneName = game::GameManager::mainMenuScene;
    config.loadLevel = -1;
    config.scene.language = PageLanguageIsEnglish() ? game::TextTranslatorManager::Language::English
                                                    : game::TextTranslatorManager::Language::Chinese;
    engine::Result<std::unique_ptr<app::GameSession>> started = app::GameSession::Start(config);
    if (!started) {
        std::fprintf(stderr, "coilgate: %s\n", started.ErrorMessage().c_str());
        PageSays(("error: " + started.ErrorMessage()).c_str());
        return;
    }
    running->session = std::move(started.Value());
    running->session->world.SetRenderer([](engine::World& world) {
        if (!running->draw) return;
        const double start = emscripten_get_now();
        running->window->Draw(world, *running->renderer);
        running->lastDraw = emscripten_get_now() - start;
    });
    PageSays("playing");
}

nlohmann::ordered_json Figures(const std::deque<double>& times) {
    const app::FrameFigures f = app::Summarize(std::vector<double>(times.begin(), times.end()));
    return {{"count", f.count}, {"mean", f.mean}, {"median", f.median}, {"p95", f.p95}, {"max", f.max}};
}

}  // namespace

/// For the page's tests and the curious: the running game as JSON, the sim's description of
/// play (counters, panels, the snake, food, boxes) with the scene, the frames run, whether the
/// phone is held upright, and the frame times of the last ten seconds in ms.
extern "C" EMSCRIPTEN_KEEPALIVE const char* coilgate_web_state() {
    static std::string text;
    nlohmann::ordered_json out;
    const bool started = running && running->session;
    out["started"] = started;
    out["frames"] = running ? running->frames : 0;
    out["portrait"] = running && running->portrait;
    if (started) {
        engine::World& world = running->session->world;
        out["scene"] = world.ActiveScene().Name();
        out.update(app::DescribePlay(world, running->session->platform));
        out["stats"] = {{"update", Figures(running->updateMs)}, {"draw", Figures(running->drawMs)}};
    }
    text = out.dump();
    return text.c_str();
}

int main() {
    // The debug log goes to the page's console (stdout is console.log).
    engine::AddLogSink([](std::string_view line) { std::printf("%.*s\n", int(line.size()), line.data()); });
    running = new WebGame();  // lives as long as the page
    engine::Result<std::unique_ptr<engine::SdlWindow>> opened = engine::SdlWindow::Open();
    if (!opened) {
        PageSays(("error: " + opened.ErrorMessage()).c_str());
        return 1;
    }
    running->window = std::move(opened.Value());
    const engine::TextFont font = engine::ChooseTextFont(kPackagedDir);
    running->renderer = std::make_unique<engine::SceneRenderer>(kPackagedDir, font.path);
    engine::SetAfterWrite(engine::web::FlushSaves);
    engine::web::MountSaves(kDataDir, StartGame);
    // 0: at the display's rate (requestAnimationFrame); main returns and the page keeps running.
    emscripten_set_main_loop(Refresh, 0, 0);
    return 0;
}
