/*
 * Builds the solver's fixed board from a loaded level and turns directions into words and back.
 * Ground and food numbers go into row-major arrays of width times height, while the snake and the
 * boxes are kept as lists of start cells. Blocks and food must lie on the map, because Index
 * checks no bounds.
 */
#include "game/solver/Board.h"

namespace game::solver {

const char* DirWord(Dir d) {
    switch (d) {
        case Dir::Up: return "up";
        case Dir::Down: return "down";
        case Dir::Left: return "left";
        case Dir::Right: return "right";
    }
    return "?";
}

// Matches against DirWord, so both directions share one spelling; out is left untouched on false.
bool ParseDir(const std::string& word, Dir& out) {
    for (Dir d : kDirs)
        if (word == DirWord(d)) {
            out = d;
            return true;
        }
    return false;
}

namespace {
Cell ToCell(GridPos p) { return {static_cast<int16_t>(p.col), static_cast<int16_t>(p.row)}; }
}  // namespace

engine::Result<Board> Board::FromLevel(const LevelData& level) {
    Board b;
    b.width = level.width;
    b.height = level.height;
    b.ground.assign(static_cast<std::size_t>(b.width) * b.height, 0);
    b.foodId.assign(b.ground.size(), -1);
    for (GridPos p : level.blocks) b.ground[b.Index(ToCell(p))] = 1;
    // Food numbers are bits in a 64-bit mask, so 63 is the highest.
    if (level.food.size() > static_cast<std::size_t>(kMaxFood))
        return engine::Error{level.label + ": more than " + std::to_string(kMaxFood) + " food for the solver"};
    if (level.boxes.size() > static_cast<std::size_t>(kMaxBoxes))
        return engine::Error{level.label + ": more than " + std::to_string(kMaxBoxes) + " boxes for the solver"};
    // The head and each food add a piece: a chain of 3 with 5 food can reach 9.
    if (level.chain.size() + 1 + level.food.size() > static_cast<std::size_t>(kMaxPieces))
        return engine::Error{level.label + ": the snake could grow longer than " + std::to_string(kMaxPieces) +
                             " pieces, more than the solver packs"};
    for (GridPos p : level.food) {
        b.foodId[b.Index(ToCell(p))] = static_cast<int8_t>(b.food.size());
        b.food.push_back(ToCell(p));
    }
    // Only the first gate counts.
    if (!level.gates.empty()) {
        b.hasGate = true;
        b.gate = ToCell(level.gates.front());
    }
    b.startSnake.push_back(ToCell(level.head));
    for (GridPos p : level.chain) b.startSnake.push_back(ToCell(p));
    for (GridPos p : level.boxes) b.startBoxes.push_back(ToCell(p));
    return b;
}

}  // namespace game::solver
