// Costs of the scene graph that every frame and every step of play pays:
// one frame of dispatch over a level-sized hierarchy, the copy of a whole
// level, the corner piece made and dropped at each bend, and frame task starts.
#include <benchmark/benchmark.h>

#include "engine/data/AnimatorControllerAsset.h"
#include "engine/data/Register.h"
#include "engine/data/SpriteAsset.h"
#include "engine/loop/FrameTask.h"
#include "engine/loop/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "engine/scene/SceneObject.h"
#include "game/register.h"

namespace {

using namespace engine;

struct Ticker : Component {
    int frames = 0;
    float speed = 1;
    Ref<SceneObject> neighbour;
    void OnFrame() override { ++frames; }
    void OnPhysicsStep() override { GetTransform().SetLocalPosition(GetTransform().LocalPosition()); }
};

struct Fixture {
    Registry reg;
    std::unique_ptr<World> world;
    SceneObject* level = nullptr;

    explicit Fixture(int blocks) {
        game::RegisterAll(reg);
        reg.Component<Ticker>("BenchTicker").Field("speed", &Ticker::speed).Field("neighbour", &Ticker::neighbour);
        world = std::make_unique<World>(reg);
        world->CreateScene("Bench");
        level = &world->CreateObject("Level");
        SceneObject* previous = nullptr;
        for (int i = 0; i < blocks; ++i) {
            SceneObject& b = world->CreateObject("Block", level);
            b.GetTransform().SetLocalPosition({0.6f * (i % 29), 0.6f * (i / 29), 0});
            world->CreateObject("Front", &b);
            world->CreateObject("Back", &b);
            auto& t = b.AddComponent<Ticker>();
            t.neighbour = Ref<SceneObject>(previous);
            previous = &b;
        }
    }
};

void BM_FrameDispatch(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) f.world->RunFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameDispatch)->Arg(50)->Arg(200)->Arg(400);

void BM_LevelCopy(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SceneObject& copy = f.world->Copy(*f.level, nullptr);
        copy.SetActive(false);
        f.world->Destroy(copy);
        f.world->RunFrame();  // end of frame frees the copy
    }
}
BENCHMARK(BM_LevelCopy)->Arg(50)->Arg(200)->Arg(400);

// What the bends of the snake pay for their corner pieces: a template of a sprite, an
// animator and a child with a mask, instantiated 16 times (a step's worth on the largest
// level) into a level, and destroyed again at the end of a frame.
void BM_CornerPieces(benchmark::State& state) {
    Fixture f(50);
    auto controller = std::make_shared<AnimatorControllerAsset>();
    controller->name = "bench-corner";
    controller->triggers = {"Idle0", "Idle1", "Rotate0", "Rotate1", "RightRotate"};
    auto sprite = std::make_shared<SpriteAsset>();
    sprite->name = "corner";
    for (const std::string& t : controller->triggers) {
        controller->states.push_back({t, {Sprite(sprite), Sprite(sprite)}, 12, false});
        controller->transitions.push_back({"Any", t, t, "", true, false});
    }
    SceneObject& root = f.world->CreateObjectIn(f.world->TemplateHolder(), "Corner");
    root.AddComponent<SpriteRenderer>();
    root.AddComponent<Animator>().controller = AnimatorController(controller);
    f.world->CreateObjectIn(f.world->TemplateHolder(), "Trim", &root).AddComponent<SpriteMask>();
    auto tmpl = std::make_shared<TemplateAsset>();
    tmpl->name = "Corner";
    tmpl->root = &root;
    const Template corner(tmpl);
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            SceneObject& piece = f.world->Instantiate(corner, f.level);
            piece.GetComponent<Animator>()->SetTrigger("Rotate1");
            f.world->Destroy(piece);
        }
        f.world->RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_CornerPieces);

FrameTask Glide(Ticker& t, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    t.frames += frames;
}

FrameTask GlideInTwo(Ticker& t) { co_await Glide(t, 1); }

// Starting frame tasks as a step starts them on every piece of the snake: one that ends at
// once, one that waits a frame, and one that waits on a task it starts.
void BM_TaskStarts(benchmark::State& state) {
    Fixture f(50);
    Ticker& t = f.level->AddComponent<Ticker>();
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            t.StartTask(Glide(t, 0));
            t.StartTask(Glide(t, 1));
            t.StartTask(GlideInTwo(t));
        }
        f.world->RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_TaskStarts);

}  // namespace

BENCHMARK_MAIN();
