// Speed of the level solver: a whole reachable space explored breadth first (packing,
// hashing and the step rules together), reported as rests per second.
#include <benchmark/benchmark.h>

#include "game/level/LevelFile.h"
#include "game/solver/Solver.h"

namespace {

// The shape of the last packaged level: food, boxes, ledges and pits, about 900,000 rests.
const char* kLevel =
    "name: Bench\n"
    "map:\n"
    ".............................\n"
    ".............................\n"
    ".............................\n"
    ".............................\n"
    ".............................\n"
    "...............*.............\n"
    ".............###.............\n"
    "..............##....#O#......\n"
    "..............##....###......\n"
    ".*..>>H..$....##....###......\n"
    "##..############....###......\n"
    "##..############....###......\n";

void BM_SolveWholeSpace(benchmark::State& st) {
    engine::Result<game::LevelData> level = game::ParseLevel(kLevel, "bench");
    if (!level) {
        st.SkipWithError(level.ErrorMessage().c_str());
        return;
    }
    engine::Result<game::solver::Board> board = game::solver::Board::FromLevel(level.Value());
    game::solver::Solver solver(board.Value());
    game::solver::SolveOptions opt;
    opt.all = true;
    int64_t states = 0;
    for (auto _ : st) {
        game::solver::SolveResult r = solver.Solve(opt);
        states += r.states;
        benchmark::DoNotOptimize(r.solutions);
    }
    st.counters["states"] = static_cast<double>(states) / static_cast<double>(st.iterations());
    st.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveWholeSpace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
