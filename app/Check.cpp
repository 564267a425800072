// `coilgate check`: proves levels solvable and prints their figures in a table, warns
// about rests that put a piece under the top bar or the on-screen pad, and plays every
// packaged hint through the model.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Solve.h"
#include "engine/io/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "game/frame/GameManager.h"
#include "game/solver/Playouts.h"

namespace app {

using game::solver::Board;
using game::solver::Cell;
using game::solver::Dir;
using game::solver::SolveResult;
using game::solver::State;
using nlohmann::ordered_json;

// Flags that take a value are listed apart from plain switches; RunCheck looks both up without the
// dashes, as "tries" among the values and "json" among the switches.
const std::vector<std::string> kCheckValueFlags = {"--tries"};
const std::vector<std::string> kCheckSwitchFlags = {"--json"};

const char* CheckUsage() {
    return "usage: coilgate check [LEVELFILE...] [--json] [--tries N]\n"
           "\n"
           "Checks level files (none given: every packaged level, levels/level0.txt on): each\n"
           "must parse and be solvable. For each it prints the shortest win's length, how many\n"
           "move lists of that length win, the rests reachable, the dead ends among them (no win\n"
           "reachable), the decision points of the shortest win, the mechanics it cannot be won\n"
           "without (eat, push, fall, fold: see coilgate solve --help), whether walking greedily\n"
           "toward the gate wins, and the share of N seeded random tries of up to 200 moves that\n"
           "win (--tries, default 1000). It warns when a reachable rest puts a piece of the level\n"
           "or the snake under the top bar or the on-screen pad of the 1920x1080 screen, or off\n"
           "that screen, and\n"
           "plays the level's packaged hint (guide.txt) in the model: a hint that does not win\n"
           "is an error, one longer than the shortest win is named.\n"
           "Exit status: 0 all fine, 1 a level broken or unsolvable or a hint that loses, 2 bad flags.\n";
}

namespace {

namespace fs = std::filesystem;

// An axis-aligned box given by two corners, with x0 <= x1 and y0 <= y1 expected. The comparisons
// in Overlaps are strict, so boxes that share just an edge do not count: 0..10 and 10..20 fail on
// 10 < 10.
struct Rect {
    float x0, y0, x1, y1;
    bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The controls a piece must not hide under, in reference pixels, and the camera that maps
// cells onto that screen: both from the packaged play scene, so they follow its layout.
struct Screen {
    std::vector<std::pair<std::string, Rect>> controls;
    // Owns the world that camera points into, so it must live as long as any CellRect call.
    std::unique_ptr<GameSession> session;
    // Not owned. Moving a Screen moves the session's pointer and not the session itself, so this
    // address stays valid when LoadScreen returns its Screen by value.
    const engine::Camera* camera = nullptr;

    // Maps two opposite corners of the cell, half a unit either side of its centre, through the
    // camera.
    Rect CellRect(const game::LevelData& level, Cell c) const {
        engine::Vec3 centre = level.Position({c.col, c.row});
        const float half = game::GameManager::Unit() / 2;
        engine::Vec3 a = camera->WorldToReference({centre.x - half, centre.y + half, 0});
        engine::Vec3 b = camera->WorldToReference({centre.x + half, centre.y - half, 0});
        // Sorting the mapped corners keeps x0 <= x1 and y0 <= y1 whichever way the reference y
        // axis runs; Overlaps relies on that order.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    /// What a cell's piece would hide under ("under Up"), or that it leaves the screen
    /// ("off the screen"); nothing where it shows.
    std::optional<std::string> Hiding(const game::LevelData& level, Cell c) const {
        Rect r = CellRect(level, c);
        // More than half of it out of sight: the player cannot tell where that piece is.
        const float x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;
        // Tested before the controls, so a cell whose centre is off the screen is reported that
        // way even if it also touches a control. A centre exactly on the border still counts as on
        // the screen.
        if (x < 0 || y < 0 || x > engine::ReferenceScreen::width || y > engine::ReferenceScreen::height)
            return "off the screen";
        // Unlike the screen test, which looks at the centre, any overlap with a control is enough
        // here. The first match in LoadScreen's name order gives the wording.
        for (auto& [name, rect] : controls)
            if (r.Overlaps(rect)) return "under " + name;
        return std::nullopt;
    }
};

// Starts a real session on the play scene just to read its layout, and hands that session over
// inside the Screen. A failure comes back as an error, which RunCheck treats as "no cover
// warnings" and not as a failed check.
engine::Result<Screen> LoadScreen(const std::string& packagedDir) {
    SessionConfig config;
    // dataDir stays unset, so GameSession::Start makes a scratch folder and the check leaves a
    // player's data folder alone.
    config.packagedDir = packagedDir;
    config.host = "none";
    // The layout is read once, with level 0 open, and then used for every level checked.
    config.loadLevel = 0;
    engine::Result<std::unique_ptr<GameSession>> session = GameSession::Start(config);
    if (!session) return engine::Error{session.ErrorMessage()};
    Screen screen;
    screen.session = std::move(session.Value());
    engine::World& world = screen.session->world;
    screen.camera = engine::Camera::Main(world);
    if (!screen.camera) return engine::Error{"the play scene has no camera"};
    // The top bar (level label, diamonds, the four buttons) and the direction pad.
    const char* names[] = {"Canvas/LevelText", "Canvas/Diamonds", "Canvas/HintButton", "Canvas/Undo", "Canvas/Retry",
                           "Canvas/Menu",      "Canvas/Up",       "Canvas/Down",       "Canvas/Left", "Canvas/Right"};
    // A name that is not in the scene, or has no UiElement, is skipped: that control then gives no
    // warnings, and the rest still do.
    for (const char* name : names) {
        engine::SceneObject* obj = world.ActiveScene().Find(name);
        auto* ui = obj ? obj->GetComponent<engine::UiElement>() : nullptr;
        if (!ui) continue;
        engine::ScreenRect r = ui->Rect();
        // Dropping the 7 characters of "Canvas/" leaves the short name that Hiding prints, so
        // "Canvas/Up" becomes "Up". The position and size are turned into the two corners Rect
        // holds.
        screen.controls.push_back({std::string(name).substr(7), {r.x, r.y, r.x + r.width, r.y + r.height}});
    }
    return screen;
}

// The packaged hints by level name ("level3" -> "right,up,...").
std::vector<std::pair<std::string, std::string>> ReadHints(const std::string& packagedDir) {
    std::vector<std::pair<std::string, std::string>> out;
    // If the file cannot be opened, the loop reads nothing and the list is empty, so each level
    // checked shows "none" as its hint.
    std::ifstream in(packagedDir + "/guide.txt");
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a CRLF file on the line, where it would become
        // part of the last move's word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The separator is 7 characters long, hence dot + 7: in "level3.guide/right,up" it is
        // found at 6, so the name is "level3" and the moves start at 13. Lines without it are
        // passed over.
        std::size_t dot = line.find(".guide/");
        if (dot == std::string::npos) continue;
        out.push_back({line.substr(0, dot), line.substr(dot + 7)});
    }
    return out;
}

// Cuts text at the commas and appends a direction for each word. It returns false at the first
// word ParseDir refuses, with the earlier ones already in out. Empty text gives true and no
// directions; CheckLevel skips such hints before calling.
bool SplitDirs(const std::string& text, std::vector<Dir>& out) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        Dir d;
        if (!game::solver::ParseDir(text.substr(start, end - start), d)) return false;
        out.push_back(d);
        start = end + 1;
    }
    return true;
}

// What CheckLevel found for one level, kept until all levels are done so that the table comes
// before the warnings. When error is set, the fields after it keep their defaults, so readers must
// test error first.
struct Row {
    std::string label;
    std::string error;  // a broken level
    SolveResult solve;
    std::string needs;
    bool greedy = false;
    // A share from 0 to 1: the JSON carries it as it is, the table multiplies it by 100.
    double random = 0;
    std::vector<std::string> warnings;
    std::string hint;  // "ok", "longer (N)", "loses", "none"
};

// Checks one level in stages: load, build the board, search it in full, look for covered pieces,
// search again with single mechanics forbidden, then try the simple players and the hint. bad is
// shared by all levels and is only ever set here, never cleared, so one failure decides the exit
// status. A null screen skips the cover warnings.
Row CheckLevel(const std::string& path, const std::string& label, const Screen* screen,
               const std::vector<std::pair<std::string, std::string>>& hints, int tries, bool& bad) {
    Row row;
    row.label = label;
    engine::Result<game::LevelData> data = game::LoadLevelFile(path, label);
    if (!data) {
        row.error = data.ErrorMessage();
        bad = true;
        return row;
    }
    engine::Result<Board> board = Board::FromLevel(data.Value());
    if (!board) {
        row.error = board.ErrorMessage();
        bad = true;
        return row;
    }
    game::solver::Solver solver(board.Value());
    game::solver::SolveOptions all;
    all.all = true;
    // Stored in the row because the solver is run again below with mechanics forbidden; the
    // printed figures must stay those of this unrestricted search.
    row.solve = solver.Solve(all);
    if (!row.solve.solved) bad = true;
    if (screen) {
        // Every reachable rest: the snake and the boxes; the fixed pieces once.
        std::vector<std::string> seen;
        // Warnings are deduplicated on the text without the cell, so there is at most one per kind
        // of piece and place: if the snake can rest under "Up" in five cells, just the first one
        // found is named.
        auto warn = [&](const char* what, Cell c) {
            const std::optional<std::string> where = screen->Hiding(data.Value(), c);
            if (!where) return;
            std::string w = std::string(what) + " " + *where;
            for (auto& s : seen)
                if (s == w) return;
            seen.push_back(w);
            row.warnings.push_back(w + " (cell " + std::to_string(c.col) + "," + std::to_string(c.row) + ")");
        };
        // The head, segments and boxes are left out because they move; the loop over the states
        // below covers them.
        for (const game::LevelCell& c : data.Value().cells)
            if (c.kind != game::CellKind::Empty && c.kind != game::CellKind::Head &&
                c.kind != game::CellKind::Segment && c.kind != game::CellKind::Box)
                warn("a level piece", {static_cast<int16_t>(c.pos.col), static_cast<int16_t>(c.pos.row)});
        State s;
        // Must come before the searches with a mechanic forbidden: at this point the solver's last
        // search is the full one, and its states are the rests wanted here.
        for (int64_t i = 0; i < solver.StateCount(); ++i) {
            solver.StateAt(i, s);
            // s is reused from state to state, so only the first length cells and the first
            // boxCount boxes are read.
            for (int k = 0; k < s.length; ++k) warn("the snake", s.cells[k]);
            for (int k = 0; k < s.boxCount; ++k) warn("a box", s.boxes[k]);
        }
    }
    const std::pair<uint8_t, const char*> mechanics[] = {{game::solver::kEat, "eat"},
                                                         {game::solver::kPush, "push"},
                                                         {game::solver::kFall, "fall"},
                                                         {game::solver::kFold, "fold"}};
    for (auto& [bit, name] : mechanics) {
        // An unsolvable level would fail with any mechanic forbidden too, so listing needs for it
        // would say nothing.
        if (!row.solve.solved) break;
        game::solver::SolveOptions forbid;
        forbid.forbid = bit;
        // One mechanic is forbidden at a time, and it is needed if no win is found without it. If
        // the searches without eat and without fall both fail, needs becomes "eat,fall".
        if (!solver.Solve(forbid).solved) row.needs += (row.needs.empty() ? "" : ",") + std::string(name);
    }
    const game::solver::Rules& rules = solver.GetRules();
    row.greedy = game::solver::GreedyWins(rules);
    row.random = game::solver::RandomWinRate(rules, tries);
    row.hint = "none";
    // Hints are matched on the file name without folder or extension: "levels/level3.txt" looks
    // for "level3".
    const std::string stem = fs::path(path).stem().string();
    for (auto& [level, moves] : hints) {
        if (level != stem || moves.empty()) continue;
        std::vector<Dir> dirs;
        State end;
        // A hint with a word that is no direction counts as losing, just like one that plays
        // through without a win; the || keeps PlayModel from running on a half-read list.
        if (!SplitDirs(moves, dirs) ||
            game::solver::PlayModel(rules, dirs, end).outcome != game::solver::Outcome::Won) {
            row.hint = "loses";
            bad = true;
        } else if (row.solve.solved && dirs.size() > row.solve.moves.size()) {
            // A longer hint still wins, so it is named in the table but leaves bad alone.
            row.hint = "longer (" + std::to_string(dirs.size()) + ")";
        } else {
            row.hint = "ok";
        }
    }
    return row;
}

}  // namespace

int RunCheck(const Options& o, const char* argv0) {
    int tries = 1000;
    // Without the flag the default of 1000 stands. ParseCount takes digits alone, up to 1000000
    // here.
    if (auto it = o.values.find("tries"); it != o.values.end() && !ParseCount(it->second, tries, 1000000)) {
        std::fprintf(stderr, "coilgate check: bad --tries %s\n", it->second.c_str());
        return 2;
    }
    const std::string packagedDir = engine::Folders::DefaultPackagedDir(argv0);
    std::vector<std::pair<std::string, std::string>> files;  // path, label
    for (const std::string& f : o.positional) files.push_back({f, f});
    // Counts up from level0 and stops at the first number with no file, so packaged levels must be
    // numbered without gaps: with level0, level1 and level3 present, level3 is not checked.
    if (files.empty())
        for (int i = 0; fs::exists(packagedDir + "/levels/level" + std::to_string(i) + ".txt"); ++i)
            files.push_back({packagedDir + "/levels/level" + std::to_string(i) + ".txt",
                             "levels/level" + std::to_string(i) + ".txt"});
    if (files.empty()) {
        std::fprintf(stderr, "coilgate check: no level files in %s/levels\n", packagedDir.c_str());
        return 1;
    }
    engine::Result<Screen> screen = LoadScreen(packagedDir);
    // Goes to stderr so that --json output on stdout stays one parseable document.
    if (!screen)
        std::fprintf(stderr, "coilgate check: no screen layout, so no cover warnings: %s\n",
                     screen.ErrorMessage().c_str());
    const auto hints = ReadHints(packagedDir);
    bool bad = false;
    std::vector<Row> rows;
    // The rows borrow the one loaded screen, or get null when it failed to load; bad gathers the
    // verdict over all files.
    for (auto& [path, label] : files)
        rows.push_back(CheckLevel(path, label, screen ? &screen.Value() : nullptr, hints, tries, bad));

    if (o.switches.count("json")) {
        ordered_json out = ordered_json::array();
        for (const Row& r : rows) {
            ordered_json j;
            if (!r.error.empty()) {
                j = {{"level", r.label}, {"error", r.error}};
            } else {
                // An unsolvable level takes this branch too, since error is set only for a level
                // that could not be loaded or turned into a board.
                j = SolveJson(r.label, r.solve);
                j["needs"] = r.needs;
                j["greedyWins"] = r.greedy;
                j["randomWinRate"] = r.random;
                j["hint"] = r.hint;
                j["warnings"] = r.warnings;
            }
            out.push_back(j);
        }
        std::printf("%s\n", out.dump(2).c_str());
        return bad ? 1 : 0;
    }
    // The column widths here must match those of the row format below; the random column's 7 are
    // the 6 of the number plus its percent sign.
    std::printf("%-24s %6s %10s %9s %9s %9s %-18s %6s %7s %s\n", "level", "moves", "shortest", "states", "dead",
                "decisions", "needs", "greedy", "random", "hint");
    for (const Row& r : rows) {
        if (!r.error.empty()) {
            std::printf("%-24s BROKEN: %s\n", r.label.c_str(), r.error.c_str());
            continue;
        }
        // The figures of a shortest win mean nothing without a win, so just the number of states
        // searched is printed, and whether the search stopped at its limit.
        if (!r.solve.solved) {
            std::printf("%-24s UNSOLVABLE%s (%lld states)\n", r.label.c_str(),
                        r.solve.gaveUp ? " within the state limit" : "", static_cast<long long>(r.solve.states));
            continue;
        }
        std::printf("%-24s %6d %10llu %9lld %9lld %9d %-18s %6s %6.1f%% %s\n", r.label.c_str(),
                    static_cast<int>(r.solve.moves.size()), static_cast<unsigned long long>(r.solve.solutions),
                    static_cast<long long>(r.solve.states), static_cast<long long>(r.solve.deadEnds),
                    r.solve.decisionPoints, r.needs.empty() ? "-" : r.needs.c_str(), r.greedy ? "yes" : "no",
                    100 * r.random, r.hint.c_str());
    }
    // Warnings do not touch bad, so a level with covered pieces can still exit with 0.
    for (const Row& r : rows)
        for (const std::string& w : r.warnings) std::printf("warning: %s: %s\n", r.label.c_str(), w.c_str());
    // A separate pass over the rows, so a losing hint is also reported for a level whose table
    // line said UNSOLVABLE and left the hint out.
    for (const Row& r : rows)
        if (r.hint == "loses") std::printf("error: %s: its hint in guide.txt does not win\n", r.label.c_str());
    return bad ? 1 : 0;
}

}  // namespace app
