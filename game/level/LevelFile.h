#pragma once
// Level files: a small header of `key: value` lines, then the level as a text
// grid, one character per cell (format in assets/levels/README.md). Parsing
// gives plain data; LevelBuilder turns it into scene objects.
//
// Placement: column c of a map W columns wide lies at x = (c - floor(W/2)) * 0.6,
// row r of a map H rows high at y = (floor(H/2) - r) * 0.6, so every cell centre
// is a whole multiple of the grid unit and the map is centred on the origin (half
// a cell up and left of it when a side has an even count).
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vec3.h"

namespace game {

enum class CellKind { Empty, Ground, Food, Box, Gate, Head, Segment };

/// A cell of the map by column and row, both from 0 at the top left.
struct GridPos {
    int col = 0;
    int row = 0;
    bool operator==(const GridPos&) const = default;
};

struct LevelCell {
    GridPos pos;
    CellKind kind = CellKind::Empty;
    char symbol = '.';
};

struct LevelData {
    std::string label;   // the file as errors name it
    std::string name;    // from the header, e.g. "Level 0"
    float speed = 5000;  // the head's speed: speed * 0.00001 world units per frame
    int width = 0;
    int height = 0;
    /// Every non-empty cell in reading order (row by row, left to right).
    std::vector<LevelCell> cells;
    GridPos head;
    /// The segments from the one behind the head to the tail.
    std::vector<GridPos> chain;
    std::vector<GridPos> blocks, food, boxes, gates;

    /// The object name of the level: its header name without blanks ("Level 0" -> "Level0").
    std::string ObjectName() const;
    /// The world position of a cell's centre (z = 0), by the placement rule above.
    engine::Vec3 Position(GridPos p) const;
    /// The kind of the cell at p; Empty off the map.
    CellKind KindAt(GridPos p) const;
};

/// The largest map the camera shows whole: its view is 2 * 5 * 16/9 by 2 * 5 world units.
constexpr int MaxLevelColumns = static_cast<int>(2 * 5.0 * 16.0 / 9.0 / 0.6);  // 29
constexpr int MaxLevelRows = static_cast<int>(2 * 5.0 / 0.6);                  // 16
constexpr float LevelSpeedDefault = 5000;
/// The speeds a level may set, the range the head's speed is edited in.
constexpr double LevelSpeedMin = 1;
constexpr double LevelSpeedMax = 10000;

/// Parses a level's text; label names the file in errors (`label:line:col: message`).
engine::Result<LevelData> ParseLevel(const std::string& text, const std::string& label);

/// Reads and parses the level file at path; errors name the file as label.
engine::Result<LevelData> LoadLevelFile(const std::string& path, const std::string& label);

}  // namespace game
