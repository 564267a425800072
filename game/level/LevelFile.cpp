/*
 * Reads a level's text into plain data and refuses a file that breaks the format, naming the line
 * and column. Parser runs three stages in a fixed order over the same lines: Header leaves next at
 * the first map row, Grid turns rows into cells and builds the index from position to cell, and
 * Snake uses that index to follow the arrows into an ordered chain. The first error ends the parse
 * and no partial level is returned. LevelData's own methods then answer questions about names,
 * positions and neighbours from the finished data.
 */
#include "game/level/LevelFile.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/data/JsonFile.h"
#include "game/frame/GameManager.h"

namespace game {
namespace {

using engine::Error;
using engine::Result;

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test is <= so that text ending in a line feed yields a last empty line: "a" plus a line
    // feed gives "a" and "", and empty text gives one empty line.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // files written on Windows
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Returns nothing for an unknown character, which Grid reports. A tab counts as unknown here,
// although the header treats it as a blank.
std::optional<CellKind> KindOf(char c) {
    switch (c) {
        case '.':
        case ' ': return CellKind::Empty;
        case '#': return CellKind::Ground;
        case '*': return CellKind::Food;
        case '$': return CellKind::Box;
        case 'O': return CellKind::Gate;
        case 'H': return CellKind::Head;
        case '<':
        case '>':
        case '^':
        case 'v': return CellKind::Segment;
        default: return std::nullopt;
    }
}

GridPos ArrowTarget(const LevelCell& c) {
    switch (c.symbol) {
        case '<': return {c.pos.col - 1, c.pos.row};
        case '>': return {c.pos.col + 1, c.pos.row};
        case '^': return {c.pos.col, c.pos.row - 1};
        default: return {c.pos.col, c.pos.row + 1};
    }
}

std::string Shown(char c) {
    // Goes through unsigned char because a plain char may be negative and would then index hex out
    // of range. The byte 0xc3 is shown as "byte 0xc3", and a blank, being below 0x21, as "byte
    // 0x20".
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
    const char* hex = "0123456789abcdef";
    return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

// Keeps the places of the file while the parts are read, so every error names one.
class Parser {
public:
    Parser(const std::string& text, std::string label_) : lines(SplitLines(text)), label(std::move(label_)) {
        level.label = label;
    }
    Result<LevelData> Run();

private:
    Error Fail(int line, int col, const std::string& what) const {
        return Error{label + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what};
    }
    // Grid positions count from 0 and file places from 1: with gridLine 4, the cell at column 2,
    // row 1 is reported as 5:3.
    Error FailAt(GridPos p, const std::string& what) const { return Fail(gridLine + p.row, p.col + 1, what); }
    std::string Place(GridPos p) const { return std::to_string(gridLine + p.row) + ":" + std::to_string(p.col + 1); }
    std::optional<Error> Header();
    std::optional<Error> Grid();
    std::optional<Error> Snake();
    const LevelCell* At(GridPos p) const {
        if (p.col < 0 || p.row < 0 || p.col >= level.width || p.row >= level.height) return nullptr;
        int i = index[static_cast<std::size_t>(p.row * level.width + p.col)];
        return i < 0 ? nullptr : &level.cells[static_cast<std::size_t>(i)];
    }

    std::vector<std::string> lines;
    std::string label;
    LevelData level;
    std::size_t next = 0;    // the first line not read yet
    int gridLine = 0;        // file line (from 1) of the map's first row
    std::vector<int> index;  // per map cell: its entry in level.cells, or -1
};

std::optional<Error> Parser::Header() {
    bool haveName = false, haveSpeed = false;
    for (; next < lines.size(); ++next) {
        int line = static_cast<int>(next) + 1;
        std::string t = Trim(lines[next]);
        if (t.empty() || t == "map:") {
            ++next;
            break;
        }
        if (t.rfind("//", 0) == 0) continue;
        std::size_t colon = t.find(':');
        if (colon == std::string::npos)
            return Fail(line, 1,
                        "malformed header line \"" + t +
                            "\": expected \"key: value\", and \"map:\" or a blank line before the map");
        std::string key = Trim(t.substr(0, colon));
        std::string value = Trim(t.substr(colon + 1));
        // Searched in the untrimmed line so that the column is the one in the file: for "speed:
        // abc" the colon is at index 5, the value at 7 and the reported column is 8.
        std::size_t afterColon = lines[next].find(':') + 1;
        std::size_t valueAt = lines[next].find_first_not_of(" \t", afterColon);
        int valueCol = static_cast<int>((valueAt == std::string::npos ? afterColon : valueAt) + 1);
        if (key == "name") {
            if (haveName) return Fail(line, 1, "name is given twice");
            if (value.empty()) return Fail(line, valueCol, "name: expected a level name");
            // Object paths use '/' between names and "[i]" for the i-th of like-named siblings.
            if (std::size_t bad = value.find_first_of("/[]"); bad != std::string::npos)
                return Fail(line, valueCol + static_cast<int>(bad),
                            std::string("name: a name may not contain '") + value[bad] + "'");
            level.name = value;
            haveName = true;
        } else if (key == "speed") {
            if (haveSpeed) return Fail(line, 1, "speed is given twice");
            char* end = nullptr;
            // strtod stops at the first character it cannot use, so end must reach the terminator,
            // or "50x" would pass as 50. The range test below is negated as a whole so that NaN,
            // which fails both comparisons, is refused too.
            double v = std::strtod(value.c_str(), &end);
            // The range is checked on the double: only inside it is the float that stores
            // the speed sure to hold the value (1e39 would be inf, 1e-46 would be 0).
            if (value.empty() || *end != '\0' || !(v >= LevelSpeedMin && v <= LevelSpeedMax))
                return Fail(line, valueCol, "speed: expected a number from 1 to 10000, got \"" + value + "\"");
            level.speed = static_cast<float>(v);
            haveSpeed = true;
        } else {
            return Fail(line, 1, "unknown header key \"" + key + "\" (known keys: name, speed)");
        }
        if (next + 1 == lines.size()) return Fail(line + 1, 1, "no map: the header must end with \"map:\"");
    }
    if (!haveName) return Fail(1, 1, "missing header line \"name: ...\"");
    return std::nullopt;
}

std::optional<Error> Parser::Grid() {
    gridLine = static_cast<int>(next) + 1;
    std::size_t end = lines.size();
    // Blank lines at the end of a file are not rows: they would shift the map.
    while (end > next && Trim(lines[end - 1]).empty()) --end;
    for (std::size_t i = next; i < end; ++i) {
        const std::string& row = lines[i];
        int r = static_cast<int>(i - next);
        // Only trailing blanks are dropped; a '.' at the end of a row still counts toward the
        // width, so "#.." is 3 wide and can move the centre of the map.
        std::size_t used = row.find_last_not_of(' ');
        int w = used == std::string::npos ? 0 : static_cast<int>(used) + 1;
        if (r == MaxLevelRows)
            return Fail(static_cast<int>(i) + 1, 1,
                        "the map has more than " + std::to_string(MaxLevelRows) + " rows; the camera shows no more");
        if (w > MaxLevelColumns)
            return Fail(static_cast<int>(i) + 1, MaxLevelColumns + 1,
                        "the map is " + std::to_string(w) + " columns wide; the camera shows at most " +
                            std::to_string(MaxLevelColumns));
        for (int c = 0; c < w; ++c) {
            std::optional<CellKind> kind = KindOf(row[static_cast<std::size_t>(c)]);
            if (!kind)
                return Fail(static_cast<int>(i) + 1, c + 1,
                            "unknown character " + Shown(row[static_cast<std::size_t>(c)]) +
                                " (known: # * $ O H < > ^ v . and blank)");
            if (*kind != CellKind::Empty) level.cells.push_back({{c, r}, *kind, row[static_cast<std::size_t>(c)]});
        }
        level.width = std::max(level.width, w);
        level.height = r + 1;
    }
    if (level.cells.empty()) return Fail(gridLine, 1, "the map is empty");
    // Rows may be shorter than the width; the cells they lack stay -1, as empty ones do. The index
    // is sized only now because the width is not known until the last row is read.
    index.assign(static_cast<std::size_t>(level.width * level.height), -1);
    for (std::size_t i = 0; i < level.cells.size(); ++i) {
        const LevelCell& c = level.cells[i];
        index[static_cast<std::size_t>(c.pos.row * level.width + c.pos.col)] = static_cast<int>(i);
        switch (c.kind) {
            case CellKind::Ground: level.blocks.push_back(c.pos); break;
            case CellKind::Food: level.food.push_back(c.pos); break;
            case CellKind::Box: level.boxes.push_back(c.pos); break;
            case CellKind::Gate:
                if (!level.gates.empty())
                    return FailAt(c.pos, "a second gate (the first is at " + Place(level.gates[0]) +
                                             "); a level has at most one");
                level.gates.push_back(c.pos);
                break;
            default: break;
        }
    }
    return std::nullopt;
}

std::optional<Error> Parser::Snake() {
    const LevelCell* head = nullptr;
    for (const LevelCell& c : level.cells) {
        if (c.kind != CellKind::Head) continue;
        if (head) return FailAt(c.pos, "a second snake head (the first is at " + Place(head->pos) + ")");
        head = &c;
    }
    if (!head) return Fail(gridLine, 1, "the map has no snake head 'H'");
    level.head = head->pos;

    // The cell each snake cell is pointed at from; one at most, or the snake branches.
    std::vector<std::optional<GridPos>> from(index.size());
    std::size_t segments = 0;
    for (const LevelCell& c : level.cells) {
        if (c.kind != CellKind::Segment) continue;
        ++segments;
        // Arrows point toward the head, and each segment is stored under the cell it points at. In
        // "H<<" the slot of column 0 gets column 1 and that of column 1 gets column 2.
        GridPos t = ArrowTarget(c);
        // Tested before At, which returns null for off the map and for empty alike, so that each
        // case gets its own message.
        if (t.col < 0 || t.row < 0 || t.col >= level.width || t.row >= level.height)
            return FailAt(c.pos, "the segment " + Shown(c.symbol) + " points off the map");
        const LevelCell* target = At(t);
        if (!target || (target->kind != CellKind::Head && target->kind != CellKind::Segment))
            return FailAt(c.pos, "the segment " + Shown(c.symbol) + " points at " +
                                     (target ? Shown(target->symbol) : std::string("an empty cell")) + " at " +
                                     Place(t) + ", not at the snake");
        auto& slot = from[static_cast<std::size_t>(t.row * level.width + t.col)];
        if (slot)
            return FailAt(t, "the snake branches: the segments at " + Place(*slot) + " and " + Place(c.pos) +
                                 " both point here (a snake has one chain and one tail)");
        slot = c.pos;
    }

    std::vector<bool> onChain(index.size(), false);
    // Walks from the head back to the tail through the slots. It ends because each segment fills
    // exactly one slot and the head is never in one, so no cell can come up twice. For "H<<" the
    // chain becomes columns 1, 2.
    for (GridPos at = level.head;;) {
        const auto& slot = from[static_cast<std::size_t>(at.row * level.width + at.col)];
        if (!slot) break;
        at = *slot;
        level.chain.push_back(at);
        onChain[static_cast<std::size_t>(at.row * level.width + at.col)] = true;
    }
    if (level.chain.size() < segments) {
        // With one pointer per cell and none out of the snake, a segment that does not
        // lead to the head can only be on a loop.
        for (const LevelCell& c : level.cells)
            if (c.kind == CellKind::Segment && !onChain[static_cast<std::size_t>(c.pos.row * level.width + c.pos.col)])
                return FailAt(c.pos, "the segment " + Shown(c.symbol) +
                                         " does not lead to the head: its arrows go round in a loop");
    }
    if (level.chain.size() < 2)
        return FailAt(level.head, "the snake needs at least two segments behind its head, it has " +
                                      std::to_string(level.chain.size()));
    return std::nullopt;
}

// Each stage depends on what the one before it left behind. The level is moved out at the end, so
// a Parser can be run only once.
Result<LevelData> Parser::Run() {
    if (auto e = Header()) return *e;
    if (auto e = Grid()) return *e;
    if (auto e = Snake()) return *e;
    return std::move(level);
}

}  // namespace

std::string LevelData::ObjectName() const {
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '\t') out.push_back(c);
    return out;
}

// width / 2 and height / 2 are integer divisions. On a map 4 wide and 3 high, the cell at column
// 0, row 0 gets x = 0 - 2 = -2 units and y = 1 - 0 = 1 unit.
engine::Vec3 LevelData::Position(GridPos p) const {
    // Whole multiples of the unit, formed as n * unit so they match the grid snapping.
    return {static_cast<float>(p.col - width / 2) * GameManager::Unit(),
            static_cast<float>(height / 2 - p.row) * GameManager::Unit(), 0};
}

// Searches the cell list from the start on each call, since the parser's index is not kept. A
// position off the map matches no cell, so negative values are allowed.
CellKind LevelData::KindAt(GridPos p) const {
    for (const LevelCell& c : cells)
        if (c.pos == p) return c.kind;
    return CellKind::Empty;
}

Result<LevelData> ParseLevel(const std::string& text, const std::string& label) { return Parser(text, label).Run(); }

// The file is read by path but named by label, and a failed read comes back with its message
// unchanged, without a line or column added here.
Result<LevelData> LoadLevelFile(const std::string& path, const std::string& label) {
    Result<std::string> text = engine::ReadTextFile(path, label);
    if (!text) return Error{text.ErrorMessage()};
    return ParseLevel(text.Value(), label);
}

}  // namespace game
