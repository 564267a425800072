#pragma once
// Cheap players, to tell how hard a level is: a greedy walker that always takes the
// step bringing the head nearest the gate, and seeded random play.
#include <cstdint>

#include "game/solver/Rules.h"

namespace game::solver {

/// Greedy walk: at each rest, a winning step if there is one, else the step that is not
/// lost and leaves the head nearest the gate (by cells across plus cells up or down),
/// the first of right, up, left, down on a tie. True when it wins within maxMoves.
bool GreedyWins(const Rules& rules, int maxMoves = 200);

/// Share of tries won when each of up to maxMoves moves is one of the four directions
/// at random (a refused move counts as a move); try i is seeded with seed + i.
double RandomWinRate(const Rules& rules, int tries = 1000, int maxMoves = 200, uint32_t seed = 1);

}  // namespace game::solver
