#include "game/solver/Rules.h"

#include <algorithm>
#include <sstream>

namespace game::solver {

State Rules::Start() const {
    State s;
    s.length = static_cast<int>(board.startSnake.size());
    std::copy(board.startSnake.begin(), board.startSnake.end(), s.cells.begin());
    // Bottom boxes first: all sink at the same speed, so an upper box lands on a lower
    // one only after that one has landed.
    std::vector<Cell> boxes = board.startBoxes;
    std::stable_sort(boxes.begin(), boxes.end(), [](Cell a, Cell b) { return a.row > b.row; });
    for (Cell box : boxes) {
        bool landed = false;
        for (Cell c = box; c.row < board.Height(); c = Step(c, Dir::Down)) {
            if (s.Floor(board, Step(c, Dir::Down))) {
                s.boxes[s.boxCount++] = c;
                landed = true;
                break;
            }
        }
        (void)landed;  // a box that meets no floor sinks for ever and leaves the level
    }
    return s;
}

StepResult Rules::Apply(State& s, Dir d) const {
    StepResult r;
    const Cell head = s.Head();
    const Cell target = Step(head, d);
    if (board.Ground(target) || s.BodyAt(target)) return r;
    // The head's push ray starts inside its own cell: a box sharing that cell (boxes do
    // not see each other, so one can be pushed onto another and the head then walks
    // into the one left behind) is found first, at distance 0; else a box ahead.
    int box = s.BoxAt(head);
    if (box < 0) box = s.BoxAt(target);
    if (box >= 0) {
        const Cell at = s.boxes[box];
        const Cell beyond = Step(at, d), far = Step(beyond, d);
        for (Cell c : {beyond, far})
            if (board.Ground(c) || s.BodyAt(c) || s.FoodLeft(board, c)) return r;
        // A straight step carries the box by the head's own displacement; a turn swings
        // it toward the cell beyond the head's target.
        const bool straight = s.length < 2 || Step(s.cells[1], d) == head;
        s.boxes[box] = straight ? beyond : Step(target, d);
        r.used |= kPush;
    }
    if (s.FoodLeft(board, target)) {
        s.eaten |= 1ull << board.FoodAt(target);
        std::copy_backward(s.cells.begin(), s.cells.begin() + s.length, s.cells.begin() + s.length + 1);
        ++s.length;
        r.used |= kEat;
    } else {
        std::copy_backward(s.cells.begin(), s.cells.begin() + s.length - 1, s.cells.begin() + s.length);
    }
    s.cells[0] = target;
    for (int i = 2; i < s.length; ++i)
        if (s.cells[i] == Step(target, Dir::Down)) r.used |= kFold;
    if (board.HasGate() && target == board.Gate()) {
        r.outcome = Outcome::Won;
        return r;
    }
    // The fall: the smallest drop after which some piece has a floor right below it.
    int lowest = board.Height();
    for (int i = 0; i < s.boxCount; ++i) lowest = std::max<int>(lowest, s.boxes[i].row + 1);
    int top = s.cells[0].row;
    for (int i = 1; i < s.length; ++i) top = std::min<int>(top, s.cells[i].row);
    int drop = -1;
    for (int k = 0; top + k <= lowest && drop < 0; ++k)
        for (int i = 0; i < s.length; ++i) {
            Cell below{s.cells[i].col, static_cast<int16_t>(s.cells[i].row + k + 1)};
            if (s.Floor(board, below)) {
                drop = k;
                break;
            }
        }
    if (drop != 0) r.used |= kFall;
    const Cell gate = board.Gate();
    if (board.HasGate() && drop != 0 && gate.col == target.col && gate.row > target.row &&
        (drop < 0 || gate.row <= target.row + drop)) {
        r.outcome = Outcome::Won;
        return r;
    }
    if (drop < 0) {
        r.outcome = Outcome::Lost;
        return r;
    }
    for (int i = 0; i < s.length; ++i) {
        s.cells[i].row = static_cast<int16_t>(s.cells[i].row + drop);
        if (!Board::InRange(s.cells[i])) {
            r.outcome = Outcome::Lost;
            return r;
        }
    }
    r.outcome = Outcome::Rest;
    return r;
}

bool ParseMechanics(const std::string& text, uint8_t& out, std::string& error) {
    out = 0;
    std::stringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) {
        if (word == "eat") out |= kEat;
        else if (word == "push")
            out |= kPush;
        else if (word == "fall")
            out |= kFall;
        else if (word == "fold")
            out |= kFold;
        else {
            error = "unknown mechanic \"" + word + "\" (mechanics are eat, push, fall, fold)";
            return false;
        }
    }
    return true;
}

std::string MechanicWords(uint8_t bits) {
    std::string out;
    const std::pair<uint8_t, const char*> names[] = {{kEat, "eat"}, {kPush, "push"}, {kFall, "fall"}, {kFold, "fold"}};
    for (auto& [bit, name] : names)
        if (bits & bit) out += (out.empty() ? "" : ",") + std::string(name);
    return out;
}

}  // namespace game::solver
