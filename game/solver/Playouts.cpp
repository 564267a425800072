#include "game/solver/Playouts.h"

#include <cstdlib>
#include <limits>
#include <random>

namespace game::solver {

bool GreedyWins(const Rules& rules, int maxMoves) {
    const Board& board = rules.GetBoard();
    if (!board.HasGate()) return false;
    State s = rules.Start();
    for (int n = 0; n < maxMoves; ++n) {
        int best = std::numeric_limits<int>::max();
        State bestState;
        // Ties go the way the levels read: right first, then up, left, down.
        for (Dir d : {Dir::Right, Dir::Up, Dir::Left, Dir::Down}) {
            State t = s;
            StepResult r = rules.Apply(t, d);
            if (r.outcome == Outcome::Won) return true;
            if (r.outcome != Outcome::Rest) continue;
            int dist = std::abs(t.Head().col - board.Gate().col) + std::abs(t.Head().row - board.Gate().row);
            if (dist < best) {
                best = dist;
                bestState = t;
            }
        }
        if (best == std::numeric_limits<int>::max()) return false;
        s = bestState;
    }
    return false;
}

double RandomWinRate(const Rules& rules, int tries, int maxMoves, uint32_t seed) {
    if (tries <= 0) return 0;
    int wins = 0;
    const State start = rules.Start();
    for (int i = 0; i < tries; ++i) {
        // mt19937 is the same sequence on every standard library; the modulo keeps the
        // choice of a direction the same too (distributions are not portable).
        std::mt19937 rng(seed + static_cast<uint32_t>(i));
        State s = start;
        for (int n = 0; n < maxMoves; ++n) {
            State t = s;
            StepResult r = rules.Apply(t, kDirs[rng() % 4]);
            if (r.outcome == Outcome::Won) {
                ++wins;
                break;
            }
            if (r.outcome == Outcome::Lost) break;
            if (r.outcome == Outcome::Rest) s = t;
        }
    }
    return static_cast<double>(wins) / tries;
}

}  // namespace game::solver
