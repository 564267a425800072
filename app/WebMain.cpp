// The browser build's entry point (tools/web/build.sh). The page (web/index.html) loads
// coilgate.js, which runs main: it opens the canvas, mounts the saved games and, once
// the browser has read them, starts the game at the main menu. From then on the browser
// owns the loop: Refresh runs once per display refresh and runs as many game frames as
// the clock owes (engine/backend/FrameClock.h), so a 120 Hz phone plays at 60 frames of
// game time like any other.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameSession.h"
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
};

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
        world.RunFrame();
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
        if (running->draw) running->window->Draw(world, *running->renderer);
    });
    PageSays("playing");
}

}  // namespace

/// For the page's tests: a few numbers of the running game, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* coilgate_web_state() {
    static std::string text;
    const bool started = running && running->session;
    std::string scene, reached = "0";
    if (started) {
        engine::World& world = running->session->world;
        scene = world.ActiveScene().Name();
        reached = std::to_string(world.GetPlatform().prefs.GetInt("ReachedLevels"));
    }
    // Scene names are the game's own words (letters only), so they need no escaping.
    text = "{\"started\":" + std::string(started ? "true" : "false") +
           ",\"frames\":" + std::to_string(running ? running->frames : 0) +
           ",\"portrait\":" + std::string(running && running->portrait ? "true" : "false") + ",\"scene\":\"" + scene +
           "\",\"reached\":" + reached + "}";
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
