// Costs of physics that play pays: one physics step with its contact walk over a
// level-sized layout (200 static blocks, 10 moving boxes resting on them), and the
// ray casts that every step request and every box probe makes among them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/LayerSet.h"
#include "engine/loop/World.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "game/register.h"

namespace {

using namespace engine;

constexpr float kUnit = 0.6f;

Vec3 Cell(int x, int y) { return {kUnit * static_cast<float>(x), kUnit * static_cast<float>(y), 0}; }

struct Level {
    Registry reg;
    std::unique_ptr<World> world;
    std::vector<SceneObject*> movers;

    Level() {
        game::RegisterAll(reg);
        world = std::make_unique<World>(reg);
        world->CreateScene("Bench");
        SceneObject& level = world->CreateObject("Level");
        int blocks = 0;
        // Six full rows of ground (174 blocks) and a ledge of 26 higher up.
        for (int y = -8; y <= -3; ++y)
            for (int x = -14; x <= 14; ++x, ++blocks) AddBox(level, Cell(x, y), Layers::Ground, false);
        for (int x = -13; x <= 12; ++x, ++blocks) AddBox(level, Cell(x, 4), Layers::Ground, false);
        // Ten boxes resting on the top row: each touches the block below and two at its corners.
        for (int i = 0; i < 10; ++i) movers.push_back(&AddBox(level, Cell(-13 + 3 * i, -2), Layers::Box, true));
        if (blocks != 200) std::abort();
        world->GetPhysics().Step(world->PhysicsStepLength());
    }

    SceneObject& AddBox(SceneObject& parent, Vec3 at, int layer, bool moving) {
        SceneObject& b = world->CreateObject("Block", &parent);
        b.SetLayer(layer);
        b.GetTransform().SetLocalPosition(at);
        if (moving) b.AddComponent<Rigidbody>();
        b.AddComponent<BoxCollider>().size = {kUnit, kUnit, 0};
        return b;
    }
};

void BM_StepResting(benchmark::State& state) {
    Level level;
    Physics& physics = level.world->GetPhysics();
    for (auto _ : state) physics.Step(0.02f);
}
BENCHMARK(BM_StepResting);

// The game's fall after every step: sunk by gravity × step, then snapped back.
void BM_StepMovingTeleported(benchmark::State& state) {
    Level level;
    Physics& physics = level.world->GetPhysics();
    bool sunk = false;
    for (auto _ : state) {
        sunk = !sunk;
        for (SceneObject* m : level.movers) {
            Vec3 p = m->GetTransform().LocalPosition();
            m->GetTransform().SetLocalPosition({p.x, sunk ? Cell(0, -2).y - 0.1962f : Cell(0, -2).y, 0});
        }
        physics.Step(0.02f);
    }
}
BENCHMARK(BM_StepMovingTeleported);

void BM_RayCastOneCell(benchmark::State& state) {
    Level level;
    Physics& physics = level.world->GetPhysics();
    Vec3 from = level.movers[4]->GetTransform().Position();
    LayerSet mask = LayerSet::Of(Layers::Ground);
    for (auto _ : state) benchmark::DoNotOptimize(physics.RayCast(from.x, from.y, 0, -1, kUnit, mask));
}
BENCHMARK(BM_RayCastOneCell);

// A miss along the top of the ground: every block of the top row is a candidate.
void BM_RayCastAcrossTheLevel(benchmark::State& state) {
    Level level;
    Physics& physics = level.world->GetPhysics();
    Vec3 from = Cell(-14, -2);
    LayerSet mask = LayerSet::Of(Layers::Ground);
    for (auto _ : state) benchmark::DoNotOptimize(physics.RayCast(from.x, from.y, 1, 0, 29 * kUnit, mask));
}
BENCHMARK(BM_RayCastAcrossTheLevel);

// What every ray cast pays first: comparing 210 transforms with what Box2D holds.
void BM_SyncUnchanged(benchmark::State& state) {
    Level level;
    Physics& physics = level.world->GetPhysics();
    for (auto _ : state) physics.SyncTransforms();
}
BENCHMARK(BM_SyncUnchanged);

}  // namespace

BENCHMARK_MAIN();
