// Level text: whatever the parser accepts must be a level the game can play:
// a map inside the camera's view, one head, a chain of at least two segments that
// leads cell by cell from the head to the tail, at most one gate, a positive speed;
// and writing the level back out as text must parse to the same level.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"
#include "support/FuzzSupport.h"

namespace {

using game::CellKind;
using game::GridPos;
using game::LevelData;

bool Adjacent(GridPos a, GridPos b) { return std::abs(a.col - b.col) + std::abs(a.row - b.row) == 1; }

// The cell an arrow symbol points at.
GridPos Pointed(GridPos p, char symbol) {
    switch (symbol) {
        case '<': return {p.col - 1, p.row};
        case '>': return {p.col + 1, p.row};
        case '^': return {p.col, p.row - 1};
        default: return {p.col, p.row + 1};
    }
}

char SymbolOf(CellKind k) {
    switch (k) {
        case CellKind::Ground: return '#';
        case CellKind::Food: return '*';
        case CellKind::Box: return '$';
        case CellKind::Gate: return 'O';
        case CellKind::Head: return 'H';
        default: return '?';
    }
}

void CheckRules(const LevelData& l, const std::string& text) {
    using fuzz::Check;
    Check(l.width >= 1 && l.width <= game::MaxLevelColumns, "map width within the view", text);
    Check(l.height >= 1 && l.height <= game::MaxLevelRows, "map height within the view", text);
    Check(std::isfinite(l.speed) && l.speed > 0, "speed is a positive number", text);
    Check(!l.name.empty() && l.name.find('/') == std::string::npos, "name present and without '/'", text);
    Check(!l.ObjectName().empty(), "object name not empty", text);

    int heads = 0;
    std::size_t segments = 0, blocks = 0, food = 0, boxes = 0, gates = 0;
    std::set<std::pair<int, int>> seen;
    const game::LevelCell* prev = nullptr;
    for (const game::LevelCell& c : l.cells) {
        Check(c.pos.col >= 0 && c.pos.col < l.width && c.pos.row >= 0 && c.pos.row < l.height, "cell on the map", text);
        Check(c.kind != CellKind::Empty, "no empty cell listed", text);
        Check(seen.insert({c.pos.row, c.pos.col}).second, "each cell listed once", text);
        if (prev)
            Check(std::make_pair(prev->pos.row, prev->pos.col) < std::make_pair(c.pos.row, c.pos.col),
                  "cells in reading order", text);
        prev = &c;
        Check(l.KindAt(c.pos) == c.kind, "KindAt agrees with the cell list", text);
        switch (c.kind) {
            case CellKind::Head:
                ++heads;
                Check(c.pos == l.head, "the head cell is the head", text);
                break;
            case CellKind::Segment: ++segments; break;
            case CellKind::Ground: ++blocks; break;
            case CellKind::Food: ++food; break;
            case CellKind::Box: ++boxes; break;
            case CellKind::Gate: ++gates; break;
            default: break;
        }
        if (c.kind != CellKind::Segment) Check(c.symbol == SymbolOf(c.kind), "symbol matches its kind", text);
    }
    Check(heads == 1, "exactly one head", text);
    Check(gates <= 1 && l.gates.size() == gates, "at most one gate", text);
    Check(l.blocks.size() == blocks && l.food.size() == food && l.boxes.size() == boxes, "kind lists match the cells",
          text);
    Check(l.KindAt({-1, 0}) == CellKind::Empty && l.KindAt({l.width, l.height}) == CellKind::Empty,
          "off the map is empty", text);

    // The chain: every segment on it once, each next to the one before (the first
    // next to the head), each pointing at its neighbour nearer the head.
    Check(l.chain.size() >= 2, "at least two segments", text);
    Check(l.chain.size() == segments, "every segment on the chain", text);
    std::set<std::pair<int, int>> onChain;
    GridPos ahead = l.head;
    for (GridPos p : l.chain) {
        Check(l.KindAt(p) == CellKind::Segment, "chain cells are segments", text);
        Check(onChain.insert({p.col, p.row}).second, "the chain does not cross itself", text);
        Check(Adjacent(p, ahead), "the chain is 4-connected from the head", text);
        char symbol = '?';
        for (const game::LevelCell& c : l.cells)
            if (c.pos == p) symbol = c.symbol;
        Check(Pointed(p, symbol) == ahead, "each segment points at its neighbour nearer the head", text);
        ahead = p;
    }

    // Cell centres are whole multiples of the grid unit.
    for (const game::LevelCell& c : l.cells) {
        engine::Vec3 at = l.Position(c.pos);
        float nx = at.x / 0.6f, ny = at.y / 0.6f;
        Check(std::fabs(nx - std::round(nx)) < 1e-3f && std::fabs(ny - std::round(ny)) < 1e-3f,
              "cell centres on the grid", text);
    }
}

// Every parsed level builds, and its snake stands where the map put it.
void CheckBuilt(const LevelData& l, const std::string& text) {
    static fuzz::FuzzWorld fw("level");
    engine::Scene scene("Fuzz", false);
    engine::Result<engine::SceneObject*> built = game::BuildLevel(fw.store, l, scene);
    fuzz::Check(built.Ok(), "a parsed level builds", built ? text : built.ErrorMessage());
    engine::SceneObject* root = built.Value();
    fuzz::Check(root->Name() == l.ObjectName(), "the level object is named after the level", text);
    engine::SceneObject* snake = root->FindChild("Snake");
    fuzz::Check(snake && snake->FindChild("Head"), "the level has its snake and head", text);
    auto near = [](engine::Vec3 a, engine::Vec3 b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
    };
    fuzz::Check(near(snake->FindChild("Head")->GetTransform().Position(), l.Position(l.head)), "the head on its cell",
                text);
    for (std::size_t i = 0; i < l.chain.size(); ++i) {
        engine::SceneObject* body = snake->FindChild("Body" + std::to_string(i));
        fuzz::Check(body && near(body->GetTransform().Position(), l.Position(l.chain[i])), "each segment on its cell",
                    text);
    }
}

// The level as a file again: a full header and the map with every cell written.
// Lines end in CRLF, so that a name that itself ends in a carriage return keeps it.
std::string Write(const LevelData& l) {
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.9g", static_cast<double>(l.speed));
    std::string out = "name: " + l.name + "\r\nspeed: " + speed + "\r\nmap:\r\n";
    std::string grid(static_cast<std::size_t>(l.width * l.height), '.');
    for (const game::LevelCell& c : l.cells) grid[static_cast<std::size_t>(c.pos.row * l.width + c.pos.col)] = c.symbol;
    for (int r = 0; r < l.height; ++r)
        out += grid.substr(static_cast<std::size_t>(r * l.width), static_cast<std::size_t>(l.width)) + "\r\n";
    return out;
}

bool Same(const LevelData& a, const LevelData& b) {
    if (a.name != b.name || a.width != b.width || a.height != b.height || !(a.head == b.head)) return false;
    if (std::memcmp(&a.speed, &b.speed, sizeof a.speed) != 0) return false;
    if (a.chain != b.chain || a.blocks != b.blocks || a.food != b.food || a.boxes != b.boxes || a.gates != b.gates)
        return false;
    if (a.cells.size() != b.cells.size()) return false;
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        if (!(a.cells[i].pos == b.cells[i].pos) || a.cells[i].kind != b.cells[i].kind ||
            a.cells[i].symbol != b.cells[i].symbol)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    engine::Result<LevelData> level = game::ParseLevel(text, "levels/fuzz.txt");
    if (!level) {
        static const std::regex place("^levels/fuzz\\.txt:[0-9]+:[0-9]+: ");
        fuzz::Check(std::regex_search(level.ErrorMessage(), place), "errors name the file, line and column",
                    level.ErrorMessage());
        return 0;
    }
    CheckRules(level.Value(), text);
    CheckBuilt(level.Value(), text);
    const std::string again = Write(level.Value());
    engine::Result<LevelData> reread = game::ParseLevel(again, "levels/fuzz.txt");
    fuzz::Check(reread.Ok(), "a parsed level written back parses", reread ? again : reread.ErrorMessage());
    fuzz::Check(Same(level.Value(), reread.Value()), "a parsed level written back parses the same", again);
    return 0;
}
