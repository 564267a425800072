#pragma once
// One rest of the snake: where its pieces are (head first), which food is gone and
// where the boxes stand. Facing needs no field of its own: the head always faces away
// from the piece behind it (every step, eaten or not, leaves the neck in the cell the
// head came from).
#include <array>
#include <cstdint>

#include "game/solver/Board.h"

namespace game::solver {

struct State {
    std::array<Cell, kMaxPieces> cells{};  // cells[0] is the head, the last one the tail
    int length = 0;
    uint64_t eaten = 0;  // bit i: food i is gone
    std::array<Cell, kMaxBoxes> boxes{};
    int boxCount = 0;

    Cell Head() const { return cells[0]; }
    /// Whether a piece other than the head lies at c.
    bool BodyAt(Cell c) const {
        for (int i = 1; i < length; ++i)
            if (cells[i] == c) return true;
        return false;
    }
    /// The first box at c in creation order, or -1.
    int BoxAt(Cell c) const {
        for (int i = 0; i < boxCount; ++i)
            if (boxes[i] == c) return i;
        return -1;
    }
    bool FoodLeft(const Board& b, Cell c) const {
        int id = b.FoodAt(c);
        return id >= 0 && !(eaten >> id & 1);
    }
    /// What stops a fall or the settling of a box: ground, food that is left, a box.
    bool Floor(const Board& b, Cell c) const { return b.Ground(c) || FoodLeft(b, c) || BoxAt(c) >= 0; }
};

}  // namespace game::solver
