// Drawing cost per frame on the largest level the format allows (bench/large_level.txt:
// 29 x 16 cells, about 300 blocks, a 20-piece snake), at the window's usual sizes,
// with the snake kept moving and with it idle. The CPU compositor is timed whole, and
// redrawing only where the drawing changed (as the window's CPU path does; changed is the
// share of frames that redrew anything); the
// GPU backend (offscreen through EGL) by its submission alone, the draw list built and
// the GL calls made (a frame whose list was kept makes none, as in the window), with
// the building alone (build_ms) and the wait for the GL to finish (finish_ms, per frame
// drawn) measured apart; drawn is the share of frames that were drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/gl/EglOffscreen.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/data/AssetStore.h"
#include "engine/data/Registry.h"
#include "engine/io/Folders.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelSlot.h"
#include "game/register.h"
#include "game/snake/PlayerController.h"

namespace {

namespace fs = std::filesystem;
using engine::Key;

std::string BuiltAssets() {
    const char* env = std::getenv("COILGATE_ASSETS");
    return env && *env ? env : engine::Folders::DefaultPackagedDir(nullptr);
}

std::string ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "coilgate-render-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "render_bench: cannot make a scratch folder\n");
        std::exit(1);
    }
    return pattern;
}

// The packaged folder copied, with the large level standing in for level 0.
struct LargeLevel {
    std::string scratch = ScratchDir();
    std::string assets = scratch + "/assets";
    std::string data = scratch + "/data";
    engine::Registry registry;
    std::unique_ptr<engine::Platform> platform;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AssetStore> store;
    const Key keys[4] = {Key::Right, Key::Left, Key::Up, Key::Down};
    int next = 0;
    static constexpr int framesPerPlay = 600;
    int played = 0;

    LargeLevel() {
        fs::copy(BuiltAssets(), assets, fs::copy_options::recursive);
        fs::copy_file(COILGATE_BENCH_DIR "/large_level.txt", assets + "/levels/level0.txt",
                      fs::copy_options::overwrite_existing);
        fs::create_directories(data);
        platform = std::make_unique<engine::Platform>(engine::Folders(data, assets));
        game::RegisterAll(registry);
        Reload();
    }
    ~LargeLevel() {
        store.reset();
        world.reset();
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    void Reload() {
        store.reset();
        world.reset();
        world = std::make_unique<engine::World>(registry);
        world->SetPlatform(platform.get());
        store = std::make_unique<engine::AssetStore>(*world, assets);
        world->SetSceneBuilder(game::MakeGameSceneBuilder(*store));
        game::GameManager::ResetRunState();
        game::GameManager::loadLevel = 0;
        if (engine::Status s = world->LoadSceneNow("GamePlay"); !s) {
            std::fprintf(stderr, "render_bench: %s\n", s.ErrorMessage().c_str());
            std::exit(1);
        }
        world->RunFrame();
    }
    /// One frame of the game; a moving snake gets the next key whenever it rests. Its walk
    /// ends up stuck after a couple of thousand frames, so the level starts again every
    /// framesPerPlay: a timing sees the same stretch of play whatever its iteration count.
    void Step(bool moving) {
        game::PlayerController* head = game::PlayerController::Instance();
        if (!head || (moving && ++played >= framesPerPlay)) {
            played = 0;
            Reload();
            return;
        }
        if (moving && head->AtRest()) world->GetInput().PressKey(keys[next++ % 4]);
        world->RunFrame();
    }
};

void BM_CpuDraw(benchmark::State& state) {
    LargeLevel level;
    engine::SceneRenderer renderer(level.assets, engine::ChooseTextFont(level.assets).path);
    engine::RgbaImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool moving = state.range(2) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Step(moving);
        state.ResumeTiming();
        renderer.Render(*level.world, image);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

// The window's CPU path: only the rows whose drawing changed are composited again.
void BM_CpuDrawChanges(benchmark::State& state) {
    LargeLevel level;
    engine::SceneRenderer renderer(level.assets, engine::ChooseTextFont(level.assets).path);
    engine::RgbaImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    renderer.Render(*level.world, image);
    const bool moving = state.range(2) != 0;
    double rows = 0, changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Step(moving);
        state.ResumeTiming();
        const int r = renderer.RenderChanges(*level.world, image);
        rows += r;
        changed += r > 0;
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["rows_redrawn"] = rows / static_cast<double>(state.iterations());
    state.counters["changed"] = changed / static_cast<double>(state.iterations());
}

void BM_GpuSubmit(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    engine::Result<std::unique_ptr<engine::EglOffscreen>> target = engine::EglOffscreen::Open(w, h);
    if (!target) {
        state.SkipWithError(target.ErrorMessage().c_str());
        return;
    }
    engine::Result<std::unique_ptr<engine::GlRenderer>> gpu = engine::GlRenderer::Create();
    if (!gpu) {
        state.SkipWithError(gpu.ErrorMessage().c_str());
        return;
    }
    // kept: the offscreen target keeps its pixels, so changes are drawn straight into it;
    // otherwise the GPU keeps the picture itself and copies it out, as for the window.
    gpu.Value()->SetTargetKeepsPixels(state.range(3) != 0);
    LargeLevel level;
    engine::SceneRenderer renderer(level.assets, engine::ChooseTextFont(level.assets).path);
    const bool moving = state.range(2) != 0;
    double finishMs = 0, buildMs = 0, drawCalls = 0, switches = 0, quads = 0, drawn = 0;
    unsigned long long shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Step(moving);
        state.ResumeTiming();
        auto b = std::chrono::steady_clock::now();
        const engine::DrawList& list = renderer.Build(*level.world, w, h);
        buildMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b).count();
        // As the window does: a list kept from the frame shown is not drawn again.
        if (renderer.ListVersion() == shown) continue;
        shown = renderer.ListVersion();
        gpu.Value()->Draw(list);
        state.PauseTiming();
        auto t = std::chrono::steady_clock::now();
        target.Value()->Finish();
        finishMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        drawCalls += gpu.Value()->LastFrameStats().drawCalls;
        switches += gpu.Value()->LastFrameStats().textureSwitches;
        quads += gpu.Value()->LastFrameStats().quads;
        ++drawn;
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["build_ms"] = buildMs / frames;
    state.counters["drawn"] = drawn / frames;
    state.counters["finish_ms"] = drawn > 0 ? finishMs / drawn : 0;
    state.counters["draw_calls"] = drawn > 0 ? drawCalls / drawn : 0;
    state.counters["tex_switches"] = drawn > 0 ? switches / drawn : 0;
    state.counters["quads"] = drawn > 0 ? quads / drawn : 0;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "moving"});
    for (int moving : {1, 0})
        for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {2400, 1080}}) b->Args({w, h, moving});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_CpuDraw)->Apply(Sizes);
BENCHMARK(BM_CpuDrawChanges)->Apply(Sizes);
void GpuSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "moving", "kept"});
    for (int kept : {0, 1})
        for (int moving : {1, 0})
            for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {2400, 1080}}) b->Args({w, h, moving, kept});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_GpuSubmit)->Apply(GpuSizes);

}  // namespace

BENCHMARK_MAIN();
