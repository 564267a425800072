#pragma once
// The game's rules for one step from rest to rest, on plain cells. Each rule mirrors
// what the head, the segments and the boxes do in play:
//  - the head's wall ray (one unit) meets ground or any piece of the body, the tail
//    included: refused; so is the way back, which is always the neck;
//  - a box in the head's own cell, else one in the target cell, is pushed when its
//    probe (1.0 world units, so two cells: a collider's edge two cells off lies 0.9 to
//    0.95 away) meets no ground, body or food; other boxes are not seen (so boxes can
//    come to share a cell), and a pushed box is not lowered afterwards;
//  - food in the target cell is eaten: the head moves and the body stays, one longer;
//  - a head that enters the gate wins once the step is over;
//  - then the snake falls as one piece until some piece has ground, food or a box right
//    below it; a head that passes the gate on the way wins, and a snake that nothing
//    stops is lost (it sinks past the death altitude).
#include <cstdint>

#include "game/solver/Board.h"
#include "game/solver/State.h"

namespace game::solver {

enum class Outcome : uint8_t { Refused, Rest, Won, Lost };

/// Mechanics a step used, as bits; forbidding one makes such steps count as refused.
enum Mechanic : uint8_t {
    kEat = 1,   // the step ate food
    kPush = 2,  // the step pushed a box
    kFall = 4,  // the snake dropped at least one cell after the step (or fell out)
    kFold = 8,  // the head ended right above a piece of its own body other than the neck
};

struct StepResult {
    Outcome outcome = Outcome::Refused;
    uint8_t used = 0;  // Mechanic bits
};

class Rules {
public:
    explicit Rules(const Board& board) : board(board) {}
    /// The start of play: boxes settle onto ground, food or boxes below them (they fall
    /// through the snake, which is no floor for them), boxes with nothing below are gone.
    State Start() const;
    /// One step in d from the rest s; on Rest, s becomes the next rest.
    StepResult Apply(State& s, Dir d) const;

    const Board& GetBoard() const { return board; }

private:
    const Board& board;
};

/// Reads "eat,push,fall,fold" into Mechanic bits; false with the bad word in error.
bool ParseMechanics(const std::string& text, uint8_t& out, std::string& error);
/// The words of Mechanic bits, comma-separated ("" for none).
std::string MechanicWords(uint8_t bits);

}  // namespace game::solver
