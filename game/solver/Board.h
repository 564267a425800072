#pragma once
// The fixed part of a level as the solver sees it: ground, the gate and where the food
// and boxes start, on the level's own grid (columns right, rows down, both from 0 at the
// top left of the map). Nothing here refers to scene objects.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/level/LevelFile.h"

namespace game::solver {

/// A cell of the level grid; rows grow downwards. Pieces may stand off the map.
struct Cell {
    int16_t col = 0;
    int16_t row = 0;
    bool operator==(const Cell&) const = default;
};

enum class Dir : uint8_t { Up, Down, Left, Right };
constexpr Dir kDirs[] = {Dir::Up, Dir::Down, Dir::Left, Dir::Right};
/// The move words of the sim and the hints file.
const char* DirWord(Dir d);
/// Reads up, down, left or right; false for anything else.
bool ParseDir(const std::string& word, Dir& out);
inline Cell Step(Cell c, Dir d) {
    switch (d) {
        case Dir::Up: return {c.col, static_cast<int16_t>(c.row - 1)};
        case Dir::Down: return {c.col, static_cast<int16_t>(c.row + 1)};
        case Dir::Left: return {static_cast<int16_t>(c.col - 1), c.row};
        case Dir::Right: return {static_cast<int16_t>(c.col + 1), c.row};
    }
    return c;
}

/// The most food, boxes and snake pieces one level may hold for the solver.
constexpr int kMaxFood = 64;
constexpr int kMaxBoxes = 16;
constexpr int kMaxPieces = 64;
/// Pieces stay within this many cells of the map; a snake reaching farther is lost.
constexpr int kMargin = 64;

class Board {
public:
    /// The level's fixed cells; an error when it holds more than the solver packs.
    static engine::Result<Board> FromLevel(const LevelData& level);

    int Width() const { return width; }
    int Height() const { return height; }
    bool Ground(Cell c) const { return Inside(c) && ground[Index(c)]; }
    /// The food's number at c (its bit in the eaten mask), or -1.
    int FoodAt(Cell c) const { return Inside(c) ? foodId[Index(c)] : -1; }
    int FoodCount() const { return static_cast<int>(food.size()); }
    Cell FoodCell(int i) const { return food[i]; }
    bool HasGate() const { return hasGate; }
    Cell Gate() const { return gate; }
    bool Inside(Cell c) const { return c.col >= 0 && c.row >= 0 && c.col < width && c.row < height; }
    /// Whether a piece at c lies within the packed range.
    static bool InRange(Cell c) {
        return c.col >= -kMargin && c.row >= -kMargin && c.col < 256 - kMargin && c.row < 256 - kMargin;
    }

    /// The snake as laid out, head first, and the boxes where they start (before settling).
    std::vector<Cell> startSnake;
    std::vector<Cell> startBoxes;

private:
    int Index(Cell c) const { return c.row * width + c.col; }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ground;
    std::vector<int8_t> foodId;
    std::vector<Cell> food;
    bool hasGate = false;
    Cell gate;
};

}  // namespace game::solver
