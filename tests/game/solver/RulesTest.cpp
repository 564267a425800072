// The solver's step rules on small maps, one rule a case: where the model's answer is
// not what a player would guess (the two-cell box probe, boxes sharing a cell, wins
// during a fall), the case is the engine's behaviour, which tests/app/ModelAgreesTest
// holds the model to at large.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level/LevelFile.h"
#include "game/solver/Rules.h"

namespace game::solver {
namespace {

using Cells = std::vector<Cell>;

// The running result of Play: outcome stays Rest until a move wins or loses, accepted counts the
// moves that were not refused, the ending one included, and used gathers the mechanic bits of
// those moves.
struct Played {
    Outcome outcome = Outcome::Rest;
    int accepted = 0;
    uint8_t used = 0;
    State end;
};

// Plays moves in order from the settled start of map, which is only the rows; the level header is
// put in front here.
Played Play(const std::string& map, const std::vector<Dir>& moves) {
    Played p;
    engine::Result<LevelData> level = ParseLevel("name: T\nmap:\n" + map, "t.txt");
    EXPECT_TRUE(level) << level.ErrorMessage();
    // A map that does not parse has already failed the test above; ASSERT cannot be used in a
    // function that returns a value, so the default Played goes back instead.
    if (!level) return p;
    engine::Result<Board> board = Board::FromLevel(level.Value());
    Rules rules(board.Value());
    p.end = rules.Start();
    for (Dir d : moves) {
        // Apply works on a copy, so a refused move leaves p.end as it was and the next move starts
        // from there.
        State s = p.end;
        StepResult r = rules.Apply(s, d);
        if (r.outcome == Outcome::Refused) continue;
        ++p.accepted;
        p.used |= r.used;
        p.end = s;
        // A win or a loss ends the run and the moves left over are not tried: {R, R, R} over the
        // pit is lost on the second step, so accepted is 2.
        if (r.outcome != Outcome::Rest) {
            p.outcome = r.outcome;
            break;
        }
    }
    return p;
}

// Only the first length entries belong to the snake; the rest of the array is left out of the
// comparison.
Cells Snake(const State& s) { return Cells(s.cells.begin(), s.cells.begin() + s.length); }
// Boxes are alike: sorted by row, then column.
Cells Boxes(const State& s) {
    Cells out(s.boxes.begin(), s.boxes.begin() + s.boxCount);
    // Expected lists have to be written in this order too, for example {4, 2}, {4, 3}, {5, 3}.
    std::sort(out.begin(), out.end(), [](Cell a, Cell b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return out;
}

// Cells are {column, row} with row 0 the top line of the map, so Up lowers the row: a head at {4,
// 0} goes to {4, -1}, above the map.
constexpr Dir U = Dir::Up, D = Dir::Down, L = Dir::Left, R = Dir::Right;

TEST(SolverRules, EachStepEndsAsThePlayedGameEndsIt) {
    struct Case {
        const char* what;
        const char* map;
        std::vector<Dir> moves;
        Outcome outcome;
        // Smaller than the number of moves when some are refused or the game ends early.
        int accepted;
        Cells snake;  // at the end, head first (empty: not checked)
        Cells boxes;  // at the end (empty: not checked)
    };
    // The two cases that push a box onto another and walk on share their first two moves. With the
    // head then at {4, 0}, a third right ends with both boxes in the head's new cell {5, 0}, while
    // up leaves one at {5, 0} and puts the other at {4, -2}, one cell beyond the head.
    const Case cases[] = {
        {"a straight step: the body takes the cells ahead of it",
         ".>>H..\n######\n",
         {R},
         Outcome::Rest,
         1,
         {{4, 0}, {3, 0}, {2, 0}},
         {}},
        {"the way back and the tail's own cell are refused",
         "v<....\n>H....\n######\n",
         {L, U},
         Outcome::Rest,
         0,
         {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
         {}},
        {"eating: the head moves, the body stays, one longer",
         ".>>H*.\n######\n",
         {R},
         Outcome::Rest,
         1,
         {{4, 0}, {3, 0}, {2, 0}, {1, 0}},
         {}},
        {"one piece on the ground holds the whole snake over a pit",
         ".>>H...\n###....\n",
         {R},
         Outcome::Rest,
         1,
         {{4, 0}, {3, 0}, {2, 0}},
         {}},
        {"nothing below: lost", ".>>H...\n###....\n", {R, R, R}, Outcome::Lost, 2, {}, {}},
        {"the fall stops on food as on ground",
         ">>H..\n#....\n..*..\n",
         {R},
         Outcome::Rest,
         1,
         {{3, 1}, {2, 1}, {1, 1}},
         {}},
        {"the head that falls past the gate wins", ">>H.\n#...\n....\n...O\n", {R}, Outcome::Won, 1, {}, {}},
        {"a gate under another piece's fall does not", ">>H.\n#...\n..O.\n", {R}, Outcome::Lost, 1, {}, {}},
        {"a box goes one cell ahead", ">>H$...\n#######\n", {R}, Outcome::Rest, 1, {}, {{4, 0}}},
        {"a wall two cells beyond a box refuses the push (the probe is 1.0 long)",
         ">>H$.#\n######\n",
         {R},
         Outcome::Rest,
         0,
         {},
         {{3, 0}}},
        {"food two cells beyond a box refuses it too", ">>H$.*\n######\n", {R}, Outcome::Rest, 0, {}, {{3, 0}}},
        {"a box is pushed onto another box, which it does not see",
         ">>H$$..\n#######\n",
         {R},
         Outcome::Rest,
         1,
         {},
         {{4, 0}, {4, 0}}},
        {"then the head walks into the box left behind and carries it straight on",
         ">>H$$...\n########\n",
         {R, R, R},
         Outcome::Rest,
         3,
         {{5, 0}, {4, 0}, {3, 0}},
         {{5, 0}, {5, 0}}},
        {"or swings it beyond the target when it turns",
         ">>H$$...\n########\n",
         {R, R, U},
         Outcome::Rest,
         3,
         {{4, -1}, {4, 0}, {3, 0}},
         {{4, -2}, {5, 0}}},
        {"a pushed box stays in the air", "..>>H$..\n######..\n", {R, R}, Outcome::Rest, 2, {}, {{7, 0}}},
        {"boxes settle at the start, stacks from the bottom, and fall out of pits",
         "....$$.$\n....$...\n........\n>>H.....\n#######.\n",
         {},
         Outcome::Rest,
         0,
         {},
         {{4, 2}, {4, 3}, {5, 3}}},
    };
    for (const Case& c : cases) {
        Played p = Play(c.map, c.moves);
        EXPECT_EQ(p.outcome, c.outcome) << c.what;
        EXPECT_EQ(p.accepted, c.accepted) << c.what;
        // An empty list switches the check off, so a case cannot use one to claim that no boxes
        // are left.
        if (!c.snake.empty()) {
            EXPECT_EQ(Snake(p.end), c.snake) << c.what;
        }
        if (!c.boxes.empty()) {
            EXPECT_EQ(Boxes(p.end), c.boxes) << c.what;
        }
    }
}

TEST(SolverRules, MechanicsAreNamedAsTheyAreUsed) {
    struct Case {
        const char* map;
        std::vector<Dir> moves;
        // The words for the bits gathered over all accepted moves; empty means that no mechanic
        // was used.
        const char* used;
    };
    // In the fall case the step right leaves the only ground under the snake, which drops from row
    // 0 to row 2, just above the floor.
    const Case cases[] = {
        {".>>H..\n######\n", {R}, ""},
        {".>>H*.\n######\n", {R}, "eat"},
        {">>H$..\n######\n", {R}, "push"},
        {">>H..\n#....\n.....\n#####\n", {R}, "fall"},
        // The head steps over the body bent up under it.
        {"..H.\n>>^.\n####\n", {L}, "fold"},
        // Climbing a step is not a fold: the neck is the piece below the head.
        {"..H.\n>>^.\n####\n", {U}, ""},
    };
    // The whole string is compared, so a mechanic reported in excess fails as surely as a missing
    // one. The map stands in for a case name in the message.
    for (const Case& c : cases) EXPECT_EQ(MechanicWords(Play(c.map, c.moves).used), c.used) << c.map;
}

}  // namespace
}  // namespace game::solver
