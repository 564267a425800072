#pragma once
// Breadth-first search over the rests of a level, with the rules of Rules. States are
// packed (Packer) into one flat array and found again through an open-addressing hash
// table of indices, so a search holds millions of states in a few hundred bytes each.
#include <cstdint>
#include <string>
#include <vector>

#include "game/solver/Packer.h"
#include "game/solver/Rules.h"

namespace game::solver {

struct SolveOptions {
    uint8_t forbid = 0;            // Mechanic bits whose steps are not taken
    bool all = false;              // explore every reachable rest, not just up to the shortest win
    int64_t maxStates = 30000000;  // give up beyond this many rests
};

struct SolveResult {
    bool solved = false;
    bool gaveUp = false;     // the state limit was reached first
    std::vector<Dir> moves;  // one shortest winning move list
    uint64_t solutions = 0;  // shortest winning move lists (saturates at UINT64_MAX)
    int64_t states = 0;      // rests explored
    double seconds = 0;
    uint8_t used = 0;  // Mechanic bits along the shortest move list found
    // With all:
    int64_t deadEnds = -1;    // rests from which no win is reachable
    int decisionPoints = -1;  // rests on the path where another accepted move leads to a dead end or a loss
};

class Solver {
public:
    explicit Solver(const Board& board);
    SolveResult Solve(const SolveOptions& options);

    /// After Solve: the rests found, for checks over every reachable state.
    int64_t StateCount() const { return static_cast<int64_t>(depth.size()); }
    void StateAt(int64_t i, State& out) const { packer.Unpack(&arena[static_cast<std::size_t>(i) * words], out); }
    const Rules& GetRules() const { return rules; }

private:
    // Successor codes besides a state index.
    static constexpr uint32_t kRefused = 0xffffffffu, kWon = 0xfffffffeu, kLost = 0xfffffffdu;
    static constexpr uint32_t kUnseen = 0xfffffffcu;  // not generated (search stopped first)

    /// The index of the packed state w, adding it when new (added true).
    uint32_t Intern(const uint64_t* w, bool& added);
    void Grow();

    Rules rules;
    Packer packer;
    int words;
    std::vector<uint64_t> arena;
    // Per slot: the hash's high half, then index + 1 (0 is an empty slot); the hash half
    // saves most visits to the arena on a miss.
    std::vector<uint64_t> table;
    uint64_t tableMask = 0;
    std::vector<uint32_t> parent;
    std::vector<uint8_t> parentMove;
    std::vector<uint8_t> stepUsed;  // the Mechanic bits of the step that first reached the state
    std::vector<uint32_t> depth;
    std::vector<uint64_t> count;
    std::vector<uint32_t> next;  // four successor codes per state
};

/// Plays moves from the start; the outcome of the last move played, the moves accepted,
/// and the final rest in out. Stops at a win or a loss.
struct PlayResult {
    Outcome outcome = Outcome::Rest;  // Rest: the moves ran out with the snake at rest
    int accepted = 0;
    int played = 0;
};
PlayResult PlayModel(const Rules& rules, const std::vector<Dir>& moves, State& out);

}  // namespace game::solver
