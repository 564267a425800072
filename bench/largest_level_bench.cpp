// What play costs on the largest level the format allows (bench/largest_level.txt:
// 29 x 16, 318 blocks, a snake of 20 pieces, 6 food, 6 boxes), each row beside its
// floor where it has one:
//   frame       a headless frame with the snake kept stepping, beside a bare Box2D
//               step over the same colliders (what physics alone costs);
//   step start  a frame in which a step starts (the undo snapshot), beside a plain frame;
//   snapshot    RetreatManager::RecordStep alone, its time and the heap it keeps;
//   save        what a frame pays for a preference save;
//   png         encoding a 1920 x 1080 picture for shot.
// Medians of many runs, printed as one table; run it twice to see the spread.
//
// To see where a row's time goes, run it under callgrind with collection off and
// name the frames to count in COILGATE_BENCH_COLLECT: "step" counts the frames in
// which a key was pressed at rest (the step starts, and the few keys refused),
// "plain" the others, "bare" the bare Box2D steps:
//   COILGATE_BENCH_COLLECT=plain valgrind --tool=callgrind --collect-atstart=no
//       out/build/largest_level_bench 600
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define COILGATE_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define COILGATE_TOGGLE_COLLECT() ((void)0)
#endif

#include "engine/data/AssetStore.h"
#include "engine/data/Registry.h"
#include "engine/io/Folders.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Fonts.h"
#include "engine/render/RgbaImage.h"
#include "engine/render/SceneRenderer.h"
#include "game/flow/LevelManager.h"
#include "game/flow/RetreatManager.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelSlot.h"
#include "game/register.h"
#include "game/snake/PlayerController.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Key;

std::string AssetsDir() {
    const char* env = std::getenv("COILGATE_ASSETS");
    return env && *env ? env : engine::Folders::DefaultPackagedDir(nullptr);
}

std::string LevelFile() {
    const char* env = std::getenv("COILGATE_BENCH_LEVEL");
    return env && *env ? env : std::string(COILGATE_SOURCE_DIR) + "/bench/largest_level.txt";
}

std::string ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "coilgate-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string(".");
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// The play scene with the largest level in slot 0, opened as a fresh run opens it.
struct Play {
    std::string data = ScratchDir();
    engine::Registry registry;
    engine::Platform platform{engine::Folders(data, AssetsDir())};
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AssetStore> store;
    const Key keys[4] = {Key::Right, Key::Left, Key::Up, Key::Down};
    int next = 0;
    int refused = 0;  // keys in a row that started no step

    Play() {
        game::RegisterAll(registry);
        Reload();
    }
    ~Play() {
        store.reset();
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
        game::GameSceneOptions options;
        options.levelFile = LevelFile();
        world->SetSceneBuilder(game::MakeGameSceneBuilder(*store, options));
        game::GameManager::ResetRunState();
        game::GameManager::loadLevel = 0;
        if (engine::Status s = world->LoadSceneNow("GamePlay"); !s) {
            std::fprintf(stderr, "largest_level_bench: %s\n", s.ErrorMessage().c_str());
            std::exit(1);
        }
        // The level's opening is no step start: the first frame has no physics step, and
        // the first step pairs every collider, all new to Box2D, and lands the boxes.
        world->RunFrames(2);
        refused = 0;
    }
    bool Ended() const {
        if (refused > 8) return true;  // the snake has boxed itself in
        game::LevelManager* lm = game::LevelManager::Instance();
        if (!game::PlayerController::Instance()) return true;
        return lm && (lm->wined || (lm->failPanel && lm->failPanel->ActiveInHierarchy()));
    }
    std::size_t Snapshots() const {
        game::RetreatManager* r = game::RetreatManager::Instance();
        return r ? r->reateatSteps.size() : 0;
    }
    /// True when a key went down.
    bool Drive() {
        game::PlayerController* head = game::PlayerController::Instance();
        if (head && head->AtRest()) {
            world->GetInput().PressKey(keys[next++ % 4]);
            ++refused;
            return true;
        }
        return false;
    }
};

// Box2D alone over the colliders of the level as it stands: sensors, static or
// dynamic as ours are, stepped as Physics::Step steps.
struct BareBox2D {
    b2World box2d{b2Vec2(0, -9.81f)};
    std::size_t colliders = 0;

    explicit BareBox2D(engine::World& world) {
        box2d.SetAllowSleeping(false);
        box2d.SetContinuousPhysics(false);
        for (engine::BoxCollider* c : world.FindComponents<engine::BoxCollider>()) {
            const engine::Transform& t = c->GetTransform();
            engine::Vec3 p = t.Position(), s = t.LossyScale();
            b2BodyDef def;
            def.type = c->IsMoving() ? b2_dynamicBody : b2_staticBody;
            def.fixedRotation = true;
            def.allowSleep = false;
            def.gravityScale = 0;
            def.position.Set(p.x, p.y);
            b2Body* body = box2d.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(std::max(1e-4f, std::abs(c->size.x * s.x) * 0.5f),
                         std::max(1e-4f, std::abs(c->size.y * s.y) * 0.5f));
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            fd.density = 0;
            body->CreateFixture(&fd);
            ++colliders;
        }
    }
};

struct Row {
    std::string name;
    double value;
    std::string unit;
    double floor = 0;  // 0: none
};

void Print(const std::vector<Row>& rows) {
    std::printf("%-28s %12s   %s\n", "row", "median", "ratio to floor");
    for (const Row& r : rows) {
        std::printf("%-28s %10.1f %-3s", r.name.c_str(), r.value, r.unit.c_str());
        if (r.floor > 0) std::printf(" %6.2fx", r.value / r.floor);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
    const char* collectEnv = std::getenv("COILGATE_BENCH_COLLECT");
    const std::string collect = collectEnv ? collectEnv : "";
    std::vector<Row> rows;
    Play p;

    // Frames, split by whether a step started in them.
    std::vector<double> plain, stepStart;
    long steps = 0;
    for (int i = 0; i < frames; ++i) {
        if (p.Ended()) p.Reload();
        const bool pressed = p.Drive();
        const bool counted = collect == (pressed ? "step" : "plain");
        std::size_t before = p.Snapshots();
        if (counted) COILGATE_TOGGLE_COLLECT();
        auto t0 = Clock::now();
        p.world->RunFrame();
        double us = Micros(Clock::now() - t0);
        if (counted) COILGATE_TOGGLE_COLLECT();
        if (p.Snapshots() > before) {
            p.refused = 0;
            stepStart.push_back(us);
            ++steps;
        } else {
            plain.push_back(us);
        }
    }

    p.Reload();
    BareBox2D bare(*p.world);
    std::vector<double> bareSteps;
    if (collect == "bare") COILGATE_TOGGLE_COLLECT();
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        bare.box2d.Step(p.world->PhysicsStepLength(), 1, 1);
        bareSteps.push_back(Micros(Clock::now() - t0));
    }
    if (collect == "bare") COILGATE_TOGGLE_COLLECT();
    double bareStep = Median(bareSteps);
    rows.push_back({"bare Box2D step", bareStep, "us"});
    rows.push_back({"frame (snake moving)", Median(plain), "us", bareStep});
    rows.push_back({"step-start frame", Median(stepStart), "us", Median(plain)});

    // The snapshot alone, on the level as it opens.
    std::vector<double> snapTimes, snapBytes;
    game::RetreatManager* retreat = game::RetreatManager::Instance();
    for (int i = 0; i < 200 && retreat; ++i) {
        std::size_t heap = HeapInUse();
        auto t0 = Clock::now();
        retreat->RecordStep();
        snapTimes.push_back(Micros(Clock::now() - t0));
        snapBytes.push_back(static_cast<double>(HeapInUse() - heap) / 1024.0);
        if (i % 20 == 19) {
            retreat->ClearSteps();
            p.world->RunFrame();
            retreat = game::RetreatManager::Instance();
        }
    }
    rows.push_back({"snapshot", Median(snapTimes), "us"});
    rows.push_back({"snapshot heap", Median(snapBytes), "KiB"});

    // A save as the frame pays for it, handed to the writer thread as the game's
    // sessions do; what is queued lands before the store goes.
    std::vector<double> saves;
    engine::Prefs& prefs = p.platform.prefs;
    prefs.SetBackgroundSaves(true);
    for (int i = 0; i < 40; ++i) {
        auto t0 = Clock::now();
        prefs.SetInt("BenchCounter", i);
        if (engine::Status s = prefs.Save(); !s) std::fprintf(stderr, "save: %s\n", s.ErrorMessage().c_str());
        saves.push_back(Micros(Clock::now() - t0));
    }
    rows.push_back({"save (frame's share)", Median(saves), "us"});

    // PNG encoding of a drawn 1920 x 1080 picture.
    engine::SceneRenderer renderer(AssetsDir(), engine::ChooseTextFont(AssetsDir()).path);
    engine::RgbaImage image(1920, 1080);
    renderer.Render(*p.world, image);
    std::string png = p.data + "/bench.png";
    std::vector<double> encodes;
    for (int i = 0; i < 7; ++i) {
        auto t0 = Clock::now();
        if (engine::Status s = engine::WritePng(image, png); !s) std::fprintf(stderr, "%s\n", s.ErrorMessage().c_str());
        encodes.push_back(Micros(Clock::now() - t0) / 1000.0);
    }
    rows.push_back({"png 1920x1080", Median(encodes), "ms"});

    std::printf("largest level: %zu colliders, %ld steps started in %d frames\n", bare.colliders, steps, frames);
    Print(rows);
    return 0;
}
