// The frame time of play: the packaged play scene with the snake kept stepping,
// its update (World::RunFrame, everything but drawing) and its draw (the CPU
// picture at the window's usual sizes) measured apart, since the window pays both
// inside one 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/AssetStore.h"
#include "engine/data/Registry.h"
#include "engine/io/Folders.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Transform.h"
#include "game/flow/LevelManager.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelSlot.h"
#include "game/register.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace {

using engine::Key;

std::string AssetsDir() {
    const char* env = std::getenv("COILGATE_ASSETS");
    return env && *env ? env : engine::Folders::DefaultPackagedDir(nullptr);
}

std::string ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "coilgate-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string(".");
}

// The play scene at level 0, as a fresh run opens it.
struct Play {
    std::string data = ScratchDir();
    engine::Registry registry;
    engine::Platform platform{engine::Folders(data, AssetsDir())};
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AssetStore> store;
    // Right and left first: the snake steps to and fro; the others when those are refused.
    const Key keys[4] = {Key::Right, Key::Left, Key::Up, Key::Down};
    int next = 0;
    bool pressed = false;
    long steps = 0;  // steps started: shows the snake really moved while measured

    Play() {
        game::RegisterAll(registry);
        Reload();
    }
    ~Play() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Reload() {
        store.reset();
        world.reset();
        world = std::make_unique<engine::World>(registry);
        world->SetPlatform(&platform);
        store = std::make_unique<engine::AssetStore>(*world, AssetsDir());
        world->SetSceneBuilder(game::MakeGameSceneBuilder(*store));
        game::GameManager::ResetRunState();
        game::GameManager::loadLevel = 0;
        if (engine::Status s = world->LoadSceneNow("GamePlay"); !s) {
            std::fprintf(stderr, "frame_bench: %s\n", s.ErrorMessage().c_str());
            std::exit(1);
        }
        world->RunFrame();
    }
    bool AtRest() const {
        game::PlayerController* head = game::PlayerController::Instance();
        return head && head->AtRest();
    }
    bool Ended() const {
        game::LevelManager* lm = game::LevelManager::Instance();
        if (!game::PlayerController::Instance()) return true;
        return lm && (lm->wined || (lm->failPanel && lm->failPanel->ActiveInHierarchy()));
    }
    /// Presses the next key whenever the snake rests: a step starts every few frames.
    void Drive() {
        pressed = AtRest();
        if (pressed) world->GetInput().PressKey(keys[next++ % 4]);
    }
    void Frame() {
        world->RunFrame();
        game::PlayerController* head = game::PlayerController::Instance();
        if (pressed && head && !head->allComplete) ++steps;
    }
};

void BM_PlayUpdate(benchmark::State& state) {
    Play p;
    for (auto _ : state) {
        if (p.Ended()) {
            state.PauseTiming();
            p.Reload();
            state.ResumeTiming();
        }
        p.Drive();
        p.Frame();
    }
    state.counters["steps"] = static_cast<double>(p.steps);
}
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlayDraw(benchmark::State& state) {
    Play p;
    engine::SceneRenderer renderer(AssetsDir(), engine::ChooseTextFont(AssetsDir()).path);
    engine::RgbaImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        if (p.Ended()) p.Reload();
        p.Drive();
        p.Frame();
        state.ResumeTiming();
        renderer.Render(*p.world, image);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["steps"] = static_cast<double>(p.steps);
}
BENCHMARK(BM_PlayDraw)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// What drawing the poses between physics steps adds to a frame: the lag of every sprite
// of the scene (World::DrawnLag, asked once per sprite per frame) while the snake falls,
// the case in which it is not zero, against the same walk of the sprites asking nothing.
void BM_DrawnLag(benchmark::State& state) {
    Play p;
    const bool ask = state.range(0) != 0;
    std::vector<engine::SpriteRenderer*> sprites = p.world->FindComponents<engine::SpriteRenderer>();
    float sum = 0;
    long lagging = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::PlayerController* head = game::PlayerController::Instance();
        // Kept falling: lifted two cells whenever it has landed, and let go.
        if (head && head->AtRest()) {
            auto lift = [](engine::Transform& t) { t.SetPosition(t.Position() + engine::Vec3(0, 1.2f, 0)); };
            lift(head->GetTransform());
            for (auto& b : head->bodies)
                if (b) lift(b->GetTransform());
            head->SetIsFalling(true);
        }
        p.world->RunFrame();
        lagging += p.world->GetPhysics().Lagging() ? 1 : 0;
        if (p.Ended()) {
            p.Reload();
            sprites = p.world->FindComponents<engine::SpriteRenderer>();
        }
        state.ResumeTiming();
        for (engine::SpriteRenderer* r : sprites)
            sum += ask ? p.world->DrawnLag(r->GetTransform()).y : static_cast<float>(r->GetTransform().ChangedAt());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
    state.counters["lagging"] = benchmark::Counter(static_cast<double>(lagging), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawnLag)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
