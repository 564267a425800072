// Costs of the scene graph that every frame and every step of play pays:
// one frame of dispatch over a level-sized hierarchy, and the copy of a whole
// level that each undo snapshot makes.
#include <benchmark/benchmark.h>

#include "engine/data/Register.h"
#include "engine/loop/FrameTask.h"
#include "engine/loop/World.h"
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

}  // namespace

BENCHMARK_MAIN();
