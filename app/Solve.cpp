/*
 * Runs the solve command from flags to exit code. RunSolve turns the parsed options into search
 * options, loads one level, builds a Board from it, runs a Solver on that board and prints the
 * SolveResult. Each stage needs the one before, and a failure ends the run at once with a line on
 * stderr. Text and JSON output share MoveWords and PerSecond, so both forms agree on the move
 * words and the rate.
 */
#include "app/Solve.h"

#include <cstdio>

#include "app/GameSession.h"
#include "engine/io/Platform.h"

namespace app {

using game::solver::SolveResult;
using nlohmann::ordered_json;

// app/main.cpp hands these lists to the option parser before RunSolve runs. RunSolve then looks
// the flags up without the leading dashes, so a new flag needs an entry here and a lookup there.
const std::vector<std::string> kSolveValueFlags = {"--level", "--forbid", "--max-states"};
const std::vector<std::string> kSolveSwitchFlags = {"--all", "--json"};

const char* SolveUsage() {
    return "usage: coilgate solve LEVELFILE | --level N [--forbid eat,push,fall,fold] [--all] [--json]\n"
           "                      [--max-states N]\n"
           "\n"
           "Finds a shortest winning move list of a level file (or of the packaged level N,\n"
           "levels/levelN.txt) by breadth-first search over the game's rules at rest, and prints\n"
           "it (up, down, left, right, as sim and guide.txt write moves), its length, how many\n"
           "move lists of that length win, the rests explored and the time taken.\n"
           "  --all         explore every reachable rest; also prints the dead ends (rests from\n"
           "                which no win is reachable) and the decision points (rests of the\n"
           "                printed solution where another accepted move leads to a dead end or\n"
           "                a loss)\n"
           "  --forbid M,.. leave out steps that use a mechanic: eat (the step eats food), push\n"
           "                (it pushes a box), fall (the snake drops a cell or more after it, or\n"
           "                falls out), fold (the head ends right above a piece of its own body\n"
           "                other than the neck)\n"
           "  --json        print one JSON object instead of text\n"
           "  --max-states  give up beyond this many rests (default 30000000)\n"
           "Exit status: 0 solved, 1 a broken level file or no win, 2 bad flags.\n";
}

// A non-empty file wins and level is then not looked at. For level 3 the path is packagedDir +
// "/levels/level3.txt", while the second argument stays the short "levels/level3.txt".
engine::Result<game::LevelData> LoadSolveLevel(const std::string& packagedDir, const std::string& file, int level) {
    if (!file.empty()) return game::LoadLevelFile(file, file);
    const std::string name = "levels/level" + std::to_string(level) + ".txt";
    return game::LoadLevelFile(packagedDir + "/" + name, name);
}

// The comma goes in front of each word but the first, so there is none at the end, and no moves
// give an empty string.
std::string MoveWords(const std::vector<game::solver::Dir>& moves) {
    std::string out;
    for (auto d : moves) out += (out.empty() ? "" : ",") + std::string(game::solver::DirWord(d));
    return out;
}

namespace {

// Splits at commas: "up,left" pushes "up" (0 to 2), then "left" (3 to 7), and stops with start at
// 8. It starts as an explicit array so that an empty string gives [] and not null.
ordered_json WordList(const std::string& commaList) {
    ordered_json out = ordered_json::array();
    std::size_t start = 0;
    while (start < commaList.size()) {
        std::size_t end = commaList.find(',', start);
        // The last word has no comma after it. Left at npos, end + 1 would wrap to 0 and the loop
        // would start over without end.
        if (end == std::string::npos) end = commaList.size();
        out.push_back(commaList.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A search too short for the clock reports a rate of 0 instead of dividing by zero.
double PerSecond(const SolveResult& r) { return r.seconds > 0 ? static_cast<double>(r.states) / r.seconds : 0; }

}  // namespace

// ordered_json keeps insertion order, so the order of these assignments is the order of the
// printed keys.
ordered_json SolveJson(const std::string& label, const SolveResult& r) {
    ordered_json j;
    j["level"] = label;
    j["solved"] = r.solved;
    j["gaveUp"] = r.gaveUp;
    // -1 marks an unsolved level, which keeps it apart from a win of 0 moves.
    j["length"] = r.solved ? static_cast<int>(r.moves.size()) : -1;
    j["moves"] = WordList(MoveWords(r.moves));
    j["solutions"] = r.solutions;
    j["states"] = r.states;
    j["seconds"] = r.seconds;
    j["statesPerSecond"] = PerSecond(r);
    j["mechanics"] = WordList(game::solver::MechanicWords(r.used));
    // A negative figure means there is none to report, so the key is left out instead of printed
    // as a misleading number.
    if (r.deadEnds >= 0) j["deadEnds"] = r.deadEnds;
    if (r.decisionPoints >= 0) j["decisionPoints"] = r.decisionPoints;
    return j;
}

// Flags are checked before the level is read, so a bad flag exits with 2 even when the level is
// broken too.
int RunSolve(const Options& o, const char* argv0) {
    auto fail = [](const std::string& m, int code) {
        std::fprintf(stderr, "coilgate solve: %s\n", m.c_str());
        return code;
    };
    game::solver::SolveOptions opt;
    opt.all = o.switches.count("all") > 0;
    // Stays -1 when --level is absent; the test for a missing level below relies on that.
    int level = -1;
    if (auto it = o.values.find("level"); it != o.values.end() && !ParseCount(it->second, level))
        return fail("bad --level " + it->second, 2);
    if (auto it = o.values.find("forbid"); it != o.values.end()) {
        std::string error;
        if (!game::solver::ParseMechanics(it->second, opt.forbid, error)) return fail(error, 2);
    }
    if (auto it = o.values.find("max-states"); it != o.values.end()) {
        int n = 0;
        // The limit of 2000000000 fits a 32-bit int (at most 2147483647). Zero is refused
        // separately.
        if (!ParseCount(it->second, n, 2000000000) || n == 0) return fail("bad --max-states " + it->second, 2);
        opt.maxStates = n;
    }
    if (o.positional.size() > 1) return fail("one level file at a time", 2);
    const std::string file = o.positional.empty() ? "" : o.positional[0];
    // True when both or neither are given: no file and no level compares true with true, a file
    // plus level 3 compares false with false. A file alone compares false with true and passes.
    if (file.empty() == (level < 0))
        return fail("give a level file or --level N (one of them)\n" + std::string(SolveUsage()), 2);
    engine::Result<game::LevelData> data = LoadSolveLevel(engine::Folders::DefaultPackagedDir(argv0), file, level);
    if (!data) return fail(data.ErrorMessage(), 1);
    // A level file that loads can still fail to make a board; that also counts as a broken level,
    // exit 1.
    engine::Result<game::solver::Board> board = game::solver::Board::FromLevel(data.Value());
    if (!board) return fail(board.ErrorMessage(), 1);
    game::solver::Solver solver(board.Value());
    SolveResult r = solver.Solve(opt);
    const std::string label = data.Value().label;
    // With --json the object, on one line, is all that goes to stdout, so it can be piped to a
    // parser.
    if (o.switches.count("json")) {
        std::printf("%s\n", SolveJson(label, r).dump().c_str());
    } else {
        std::printf("level: %s\n", label.c_str());
        if (r.solved) {
            std::printf("solution: %s\n", MoveWords(r.moves).c_str());
            std::printf("length: %d moves\n", static_cast<int>(r.moves.size()));
            std::printf("shortest solutions: %llu\n", static_cast<unsigned long long>(r.solutions));
            const std::string used = game::solver::MechanicWords(r.used);
            std::printf("mechanics used: %s\n", used.empty() ? "none" : used.c_str());
        } else {
            // After giving up, the search has not shown the level unwinnable, so the wording
            // differs.
            std::printf("no solution%s\n", r.gaveUp ? " found before the state limit" : "");
        }
        std::printf("states: %lld\n", static_cast<long long>(r.states));
        std::printf("time: %.3f s (%.0f states/s)\n", r.seconds, PerSecond(r));
        if (r.deadEnds >= 0) std::printf("dead ends: %lld\n", static_cast<long long>(r.deadEnds));
        if (r.decisionPoints >= 0) std::printf("decision points: %d\n", r.decisionPoints);
    }
    // Giving up at the state limit also returns 1; only the output tells it from a level without a
    // win.
    return r.solved ? 0 : 1;
}

}  // namespace app
