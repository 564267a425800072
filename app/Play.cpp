#include "app/Play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/GameSession.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Log.h"
#include "engine/io/FolderLock.h"
#include "engine/io/Folders.h"
#include "engine/render/Fonts.h"
#include "engine/render/ImageCache.h"
#include "engine/render/SceneRenderer.h"
#include "game/frame/GameManager.h"

namespace app {

const std::vector<std::string> kPlayValueFlags = {"--frames", "--screenshot", "--lang",    "--host",
                                                  "--scene",  "--level",      "--renderer"};
const std::vector<std::string> kPlaySwitchFlags = {"--stats"};

const char* PlayUsage() {
    return "usage: coilgate play [--level N | --scene MainMenu|GamePlay] [--frames N] [--screenshot FILE]\n"
           "                     [--lang zh|en] [--host none|desktop] [--renderer gpu|cpu] [--stats]\n"
           "                     [--data-dir DIR] [--verbose]\n"
           "\n"
           "Opens the game in a window (1280 x 720 at first, resizable; the picture keeps 16:9\n"
           "with bars) at the main menu: the title and the level board. Keys: W A S D or the\n"
           "arrows move the snake, Z or Backspace undoes, H asks for a hint, R retries, Escape\n"
           "goes to the menu, Enter starts; the mouse (or a finger) presses the on-screen controls.\n"
           "One game runs per data folder: a second one on the same folder says so and exits 1.\n"
           "  --level N          go straight into level N (counted from 0), locked or not\n"
           "  --scene NAME       open that scene first: MainMenu (the default) or GamePlay (at\n"
           "                     the level reached)\n"
           "  --frames N         quit after N frames (60 a second)\n"
           "  --screenshot FILE  write the last frame shown as a PNG file on quitting\n"
           "  --lang zh|en       the language of the texts (default: from LANG/LC_ALL, Chinese\n"
           "                     unless they name another language)\n"
           "  --host NAME        none (no adverts) or desktop (placeholder adverts; default)\n"
           "  --renderer gpu|cpu who draws the picture: gpu (OpenGL ES 2.0, the default) or cpu\n"
           "                     (the compositor shot uses); without a GL context, cpu (logged)\n"
           "  --stats            print frame times at the end: update (the game) and draw\n"
           "                     (picture, upload and present), count, mean, median, 95th\n"
           "                     percentile and max, in ms; with the GPU, also the last\n"
           "                     frame's draw calls and texture switches\n"
           "Without a display, run it headless: xvfb-run -a coilgate play --frames 180 --screenshot f.png\n";
}

namespace {

/// Debug log to <data>/coilgate.log, started anew each run, and to stderr when verbose.
class LogOutputs {
public:
    LogOutputs(const std::string& file, bool verbose) : out(file, std::ios::trunc) {
        if (out) fileSink = engine::AddLogSink([this](std::string_view line) { out << line << '\n' << std::flush; });
        if (verbose) errSink = engine::AddLogSink([](std::string_view line) { std::cerr << line << '\n'; });
    }
    ~LogOutputs() {
        if (fileSink) engine::RemoveLogSink(fileSink);
        if (errSink) engine::RemoveLogSink(errSink);
    }
    LogOutputs(const LogOutputs&) = delete;
    LogOutputs& operator=(const LogOutputs&) = delete;

private:
    std::ofstream out;
    int fileSink = 0;
    int errSink = 0;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "coilgate play: %s\n", message.c_str());
    return 1;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void PrintFigures(const char* what, const FrameFigures& f) {
    std::printf("%-7s count %d  mean %.3f  median %.3f  p95 %.3f  max %.3f ms\n", what, f.count, f.mean, f.median,
                f.p95, f.max);
}

}  // namespace

std::string DisplayProblem(const char* display, const char* waylandDisplay, const char* videoDriver,
                           const std::string& program) {
#ifdef __linux__
    auto set = [](const char* v) { return v && *v; };
    // A driver chosen by hand (kmsdrm, say) needs neither; SDL will tell if it fails.
    if (set(display) || set(waylandDisplay) || set(videoDriver)) return "";
    return "no display: run it in a desktop session, or headless with: xvfb-run -a " + program + " play ...";
#else
    (void)display, (void)waylandDisplay, (void)videoDriver, (void)program;
    return "";
#endif
}

FrameFigures Summarize(std::vector<double> ms) {
    FrameFigures f;
    f.count = static_cast<int>(ms.size());
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const std::size_t n = ms.size();
    f.mean = sum / n;
    f.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    // Nearest rank: the smallest figure that at least 95 % of frames do not exceed.
    f.p95 = ms[static_cast<std::size_t>(std::ceil(0.95 * n)) - 1];
    f.max = ms.back();
    return f;
}

namespace {

/// What the flags ask of the run.
struct PlayRequest {
    SessionConfig config;
    int maxFrames = 0;  // 0: until the window is closed
    const std::string* screenshot = nullptr;
    bool gpu = true;
};

/// Reads the flags into request; the message for the first bad one, or "".
std::string ReadPlayFlags(const Options& o, PlayRequest& request) {
    auto value = [&](const char* flag) -> const std::string* {
        auto it = o.values.find(flag);
        return it == o.values.end() ? nullptr : &it->second;
    };
    SessionConfig& config = request.config;
    if (auto* v = value("frames"); v && (!ParseCount(*v, request.maxFrames) || request.maxFrames == 0))
        return "bad --frames " + *v + " (a number of frames, 1 or more)";
    game::TextTranslatorManager::Language language{};
    if (auto* v = value("lang")) {
        if (!ParseLanguage(*v, language)) return "bad --lang " + *v + " (zh or en)";
    } else {
        language = LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    }
    config.scene.language = language;
    if (auto* v = value("host")) config.host = *v;
    request.screenshot = value("screenshot");
    if (auto* v = value("renderer")) {
        if (*v != "gpu" && *v != "cpu") return "bad --renderer " + *v + " (gpu or cpu)";
        request.gpu = *v == "gpu";
    }
    // A fresh app opens the menu; authors and tests may go straight into a level.
    config.sceneName = game::GameManager::mainMenuScene;
    config.loadLevel = -1;  // as the menu's start leaves it: the level reached
    if (auto* v = value("scene")) {
        if (*v != game::GameManager::mainMenuScene && *v != game::GameManager::gamePlayScene)
            return "bad --scene " + *v + " (MainMenu or GamePlay)";
        config.sceneName = *v;
    }
    if (auto* v = value("level")) {
        if (!ParseCount(*v, config.loadLevel, 1000)) return "bad --level " + *v + " (a level number, 0 or more)";
        if (value("scene") && config.sceneName != game::GameManager::gamePlayScene)
            return "--level opens the play scene; it does not go with --scene " + config.sceneName;
        config.sceneName = game::GameManager::gamePlayScene;
    }
    return "";
}

/// The frame times of a run, in milliseconds: the game's update and the drawing.
struct FrameTimes {
    std::vector<double> updateMs, drawMs;
};

/// Runs frames until the window closes or maxFrames (0: no limit) have run.
FrameTimes RunFrames(GameSession& session, engine::SdlWindow& window, engine::SceneRenderer& renderer, int maxFrames) {
    using Clock = std::chrono::steady_clock;
    FrameTimes times;
    double lastDraw = 0;
    // Drawn inside the frame, where the frame order puts rendering: before the end of
    // the frame destroys objects or replaces the scene.
    session.world.SetRenderer([&](engine::World& world) {
        Clock::time_point t = Clock::now();
        window.Draw(world, renderer);
        lastDraw = Ms(Clock::now() - t);
    });
    int frames = 0;
    while (window.PollEvents(session.world.GetInput())) {
        lastDraw = 0;
        Clock::time_point t = Clock::now();
        session.world.RunFrame();
        const double total = Ms(Clock::now() - t);
        times.updateMs.push_back(total - lastDraw);
        times.drawMs.push_back(lastDraw);
        if (maxFrames && ++frames >= maxFrames) break;
        window.WaitForNextFrame();
    }
    session.world.SetRenderer(nullptr);
    engine::Log("coilgate ends after " + std::to_string(times.updateMs.size()) + " frames; " +
                std::to_string(window.FramesShown()) + " drawn, " + std::to_string(window.FramesUnchanged()) +
                " unchanged and not drawn again");
    return times;
}

/// The screenshot and the figures asked for, after the run; the exit code.
int FinishPlay(const Options& o, const PlayRequest& request, const engine::SdlWindow& window, const FrameTimes& times) {
    int code = 0;
    if (request.screenshot) {
        const engine::RgbaImage& last = window.LastFrame();
        if (last.width == 0) code = Fail("no frame was drawn, so there is no screenshot");
        else if (engine::Status s = engine::WritePng(last, *request.screenshot); !s)
            code = Fail(s.ErrorMessage());
    }
    if (o.switches.count("stats")) {
        PrintFigures("update", Summarize(times.updateMs));
        PrintFigures("draw", Summarize(times.drawMs));
        if (const engine::GlFrameStats* gpu = window.GpuFrameStats())
            std::printf("gpu     draw calls %d  texture switches %d  quads %d (the last frame)\n", gpu->drawCalls,
                        gpu->textureSwitches, gpu->quads);
    }
    return code;
}

/// The window, the renderer and the frames of a started session; the exit code.
int PlayInWindow(const Options& o, const PlayRequest& request, GameSession& session, const std::string& program) {
    // fontconfig reads its configuration and caches (5 to 10 ms) while SDL opens the window
    // and loads the GL driver, which wait mostly on the disk and the display. Nothing else
    // runs fontconfig meanwhile, and the lookup logs nothing: the choice is logged below.
    std::future<std::string> systemFont = std::async(std::launch::async, engine::FindSystemFont);
    // So are the images the first frame shows, the slowest part of its drawing.
    std::future<std::vector<std::pair<std::string, engine::Result<engine::raster::Texture>>>> firstImages = std::async(
        std::launch::async, engine::DecodeImages, request.config.packagedDir, engine::ImagesShownBy(session.world));
    engine::WindowOptions options;
    options.gpu = request.gpu;
    engine::Result<std::unique_ptr<engine::SdlWindow>> opened = engine::SdlWindow::Open(options);
    if (!opened)
        return Fail(opened.ErrorMessage() + "\nWithout a display, run it headless: xvfb-run -a " + program +
                    " play ...");
    engine::SdlWindow& window = *opened.Value();
    // The GPU's picture is read back only for the screenshot.
    window.KeepFrames(request.screenshot != nullptr);

    const engine::TextFont font = engine::ChooseTextFont(request.config.packagedDir, systemFont.get());
    if (font.path.empty())
        std::fprintf(stderr, "coilgate play: no font (the game's own %s is missing); texts are not drawn\n",
                     engine::kPackagedFont);
    engine::SceneRenderer renderer(request.config.packagedDir, font.path);
    renderer.TakeImagesDecodedAhead(firstImages.get());
#ifdef __GLIBC__
    // The decoding thread's heap keeps the decoder's scratch (some 4 MB) as free memory of
    // its own that this thread never reuses: given back before the GL's first draw adds its own.
    malloc_trim(0);
#endif
    const FrameTimes times = RunFrames(session, window, renderer, request.maxFrames);
    return FinishPlay(o, request, window, times);
}

}  // namespace

int RunPlay(const Options& o, const char* argv0) {
    const std::string program = argv0 ? argv0 : "coilgate";
    PlayRequest request;
    if (std::string bad = ReadPlayFlags(o, request); !bad.empty()) return Fail(bad);

    // Checked before SDL, whose own words for it ("No available video device") say
    // nothing about what to do.
    std::string problem =
        DisplayProblem(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"), program);
    if (!problem.empty()) return Fail(problem);

    engine::Folders folders(o.dataDir.value_or(engine::Folders::DefaultDataDir()),
                            engine::Folders::DefaultPackagedDir(argv0));
    if (engine::Status s = folders.EnsureDataDir(); !s) return Fail(s.ErrorMessage());
    // Held for the whole run, and taken before the log file there is started anew: a second
    // game on the same folder must leave the first one's log and progress alone.
    engine::Result<std::unique_ptr<engine::FolderLock>> lock = engine::FolderLock::Take(folders.DataDir());
    if (!lock) return Fail(lock.ErrorMessage());
    LogOutputs logs(engine::Folders::PathJoin(folders.DataDir(), "coilgate.log"), o.verbose);
    SessionConfig& config = request.config;
    engine::Log("coilgate started; data folder " + folders.DataDir() + ", packaged folder " + folders.PackagedDir() +
                ", first scene " + config.sceneName);

    config.packagedDir = folders.PackagedDir();
    config.dataDir = folders.DataDir();
    config.dataDirLocked = true;
    engine::Result<std::unique_ptr<GameSession>> started = GameSession::Start(config);
    if (!started) return Fail(started.ErrorMessage());
    return PlayInWindow(o, request, *started.Value(), program);
}

}  // namespace app
