// The search: shortest wins and their count, dead ends and decision points, forbidden
// mechanics, and the packaged levels with their hints.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/level/LevelFile.h"
#include "game/solver/Playouts.h"
#include "game/solver/Solver.h"
#include "support/TestWorld.h"

namespace game::solver {
namespace {

struct Solved {
    std::unique_ptr<Board> board;
    SolveResult result;
};

Solved SolveText(const std::string& text, SolveOptions opt = {}) {
    Solved s;
    engine::Result<LevelData> level = ParseLevel(text, "t.txt");
    EXPECT_TRUE(level) << level.ErrorMessage();
    if (!level) return s;
    s.board = std::make_unique<Board>(Board::FromLevel(level.Value()).Value());
    Solver solver(*s.board);
    s.result = solver.Solve(opt);
    return s;
}

std::string Words(const std::vector<Dir>& moves) {
    std::string out;
    for (Dir d : moves) out += (out.empty() ? "" : ",") + std::string(DirWord(d));
    return out;
}

TEST(Solver, CountsEveryShortestWin) {
    // Gate one up and two right: right-right-up, right-up-right and up-right-right.
    Solved s = SolveText("name: T\nmap:\n....O.\n>>H...\n######\n");
    ASSERT_TRUE(s.result.solved);
    EXPECT_EQ(s.result.moves.size(), 3u);
    EXPECT_EQ(s.result.solutions, 3u);
}

TEST(Solver, FindsTheDeadEndBesideThePath) {
    // Right, right wins. Down from the middle drops the head into the pit, where it can
    // neither turn nor back out: a dead end, so that rest of the path is a decision point.
    SolveOptions all;
    all.all = true;
    Solved s = SolveText("name: T\nmap:\n>>H.O\n###.#\n###.#\n", all);
    ASSERT_TRUE(s.result.solved);
    EXPECT_EQ(Words(s.result.moves), "right,right");
    EXPECT_EQ(s.result.solutions, 1u);
    EXPECT_EQ(s.result.decisionPoints, 1);
    EXPECT_GE(s.result.deadEnds, 1);
    EXPECT_LT(s.result.deadEnds, s.result.states);
}

TEST(Solver, AnUnreachableGateLeavesEveryRestADeadEnd) {
    SolveOptions all;
    all.all = true;
    Solved s = SolveText("name: T\nmap:\n.....###\n.....#O#\n>>H..###\n########\n", all);
    EXPECT_FALSE(s.result.solved);
    EXPECT_GT(s.result.states, 1);
    EXPECT_EQ(s.result.deadEnds, s.result.states);
}

// Level i of an assets folder: the fixture levels the figures below were taken from, or the shipped ones.
std::string Packaged(int i, const std::string& assets = testing_support::TestWorld::AssetsDir()) {
    return assets + "/levels/level" + std::to_string(i) + ".txt";
}

TEST(Solver, PackagedLevelsHaveTheirKnownShortestWinsAndNeeds) {
    struct Case {
        int length;
        const char* needs;  // mechanics a win cannot do without
    };
    const Case cases[] = {{6, ""},     {8, ""},      {6, ""},  {7, ""},     {8, ""},          {16, ""},
                          {11, "eat"}, {12, "push"}, {19, ""}, {23, "eat"}, {16, "eat,push"}, {32, "eat,push"}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("level" + std::to_string(i));
        engine::Result<LevelData> level = LoadLevelFile(Packaged(i), "level");
        ASSERT_TRUE(level) << level.ErrorMessage();
        Board board = Board::FromLevel(level.Value()).Value();
        Solver solver(board);
        SolveResult r = solver.Solve({});
        ASSERT_TRUE(r.solved);
        EXPECT_EQ(static_cast<int>(r.moves.size()), cases[i].length);
        State end;
        EXPECT_EQ(PlayModel(solver.GetRules(), r.moves, end).outcome, Outcome::Won) << Words(r.moves);
        uint8_t needs = 0;
        for (uint8_t bit : {kEat, kPush, kFall, kFold}) {
            SolveOptions forbid;
            forbid.forbid = bit;
            if (!solver.Solve(forbid).solved) needs |= bit;
        }
        EXPECT_EQ(MechanicWords(needs), cases[i].needs);
    }
}

TEST(Solver, EveryPackagedHintIsAShortestWin) {
    const std::string shipped = testing_support::TestWorld::ShippedAssetsDir();
    std::ifstream in(shipped + "/guide.txt");
    ASSERT_TRUE(in);
    int hints = 0;
    for (std::string line; std::getline(in, line);) {
        std::size_t dot = line.find(".guide/");
        if (dot == std::string::npos || dot + 7 == line.size()) continue;
        const int i = std::stoi(line.substr(5, dot - 5));
        SCOPED_TRACE(line);
        std::vector<Dir> moves;
        for (std::size_t start = dot + 7; start <= line.size();) {
            std::size_t end = std::min(line.find(',', start), line.size());
            Dir d;
            ASSERT_TRUE(ParseDir(line.substr(start, end - start), d));
            moves.push_back(d);
            start = end + 1;
        }
        engine::Result<LevelData> level = LoadLevelFile(Packaged(i, shipped), "level");
        ASSERT_TRUE(level);
        Board board = Board::FromLevel(level.Value()).Value();
        Solver solver(board);
        State end;
        PlayResult played = PlayModel(solver.GetRules(), moves, end);
        EXPECT_EQ(played.outcome, Outcome::Won);
        EXPECT_EQ(played.accepted, static_cast<int>(moves.size()));
        // tools/make-hints.sh keeps them so: a hint shows the player an optimal way.
        EXPECT_EQ(moves.size(), solver.Solve({}).moves.size());
        ++hints;
    }
    EXPECT_EQ(hints, 12);
}

TEST(Solver, GreedyAndRandomPlayWinWhereTheEasyLevelsLetThem) {
    // Walking toward the gate wins the first seven levels and the ninth; the others need
    // a detour. Random play wins the first level about four tries in ten.
    const bool greedy[] = {true, true, true, true, true, true, true, false, true, false, false, false};
    for (int i = 0; i < 12; ++i) {
        engine::Result<LevelData> level = LoadLevelFile(Packaged(i), "level");
        ASSERT_TRUE(level);
        Board board = Board::FromLevel(level.Value()).Value();
        Rules rules(board);
        EXPECT_EQ(GreedyWins(rules), greedy[i]) << "level" << i;
        if (i == 0) {
            EXPECT_NEAR(RandomWinRate(rules), 0.43, 0.03);
        }
    }
}

}  // namespace
}  // namespace game::solver
