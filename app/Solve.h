#pragma once
// `coilgate solve`: the shortest win of a level by breadth-first search over the
// game's rules (game/solver), and `coilgate check`: every figure of a level at once.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/core/Result.h"
#include "game/level/LevelFile.h"
#include "game/solver/Solver.h"

namespace app {

/// A level by file path, or by number among the packaged levels (levels/levelN.txt).
engine::Result<game::LevelData> LoadSolveLevel(const std::string& packagedDir, const std::string& fileOrEmpty,
                                               int level);
/// The moves as the sim and the hints file write them: "up,right,...".
std::string MoveWords(const std::vector<game::solver::Dir>& moves);
/// The result as the solve command prints it with --json.
nlohmann::ordered_json SolveJson(const std::string& label, const game::solver::SolveResult& r);

extern const std::vector<std::string> kSolveValueFlags;
extern const std::vector<std::string> kSolveSwitchFlags;
int RunSolve(const Options& options, const char* argv0);
const char* SolveUsage();

extern const std::vector<std::string> kCheckValueFlags;
extern const std::vector<std::string> kCheckSwitchFlags;
int RunCheck(const Options& options, const char* argv0);
const char* CheckUsage();

}  // namespace app
