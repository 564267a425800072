// The solver's model of the rules against the game itself: random levels and random
// move lists, each played through the sim's path and through the model, compared at
// every rest (snake, food, boxes) and at the end (outcome, moves accepted).
// COILGATE_MODEL_LEVELS and COILGATE_MODEL_SEED widen the run, COILGATE_MODEL_SPEED
// sets the head's speed in every level (tools/model-check.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/ModelLevelGen.h"
#include "app/Sim.h"
#include "engine/core/LayerSet.h"
#include "game/level/LevelSlot.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "game/solver/Rules.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

using game::solver::Cell;

// One rest: the snake head first, then the food and the boxes sorted.
struct Rest {
    std::vector<Cell> snake, food, boxes;
    bool offGrid = false;
    bool operator==(const Rest& o) const { return snake == o.snake && food == o.food && boxes == o.boxes; }
};

bool Less(Cell a, Cell b) { return a.row != b.row ? a.row < b.row : a.col < b.col; }

std::string Text(const std::vector<Cell>& cells) {
    std::string s;
    for (Cell c : cells) s += "(" + std::to_string(c.col) + "," + std::to_string(c.row) + ")";
    return s;
}

std::string Text(const Rest& r) {
    return "snake " + Text(r.snake) + " food " + Text(r.food) + " boxes " + Text(r.boxes) +
           (r.offGrid ? " (off the grid)" : "");
}

constexpr int kSettleFrames = 90;

struct Engine {
    std::vector<Rest> rests;
    std::string status;
    int accepted = 0;
    std::string error;
};

Engine PlayEngine(const std::string& path, const game::LevelData& level, const std::vector<std::string>& moves) {
    Engine out;
    auto toCell = [&](engine::Vec3 p, bool& off) {
        const float u = 0.6f;
        const long c = std::lround(p.x / u), r = std::lround(p.y / u);
        off = off || std::fabs(p.x - c * u) > 1e-3f || std::fabs(p.y - r * u) > 1e-3f;
        return Cell{static_cast<int16_t>(c + level.width / 2), static_cast<int16_t>(level.height / 2 - r)};
    };
    auto onRest = [&](const game::PlayerController& head) {
        Rest rest;
        rest.snake.push_back(toCell(head.GetTransform().Position(), rest.offGrid));
        for (auto& b : head.bodies)
            if (b) rest.snake.push_back(toCell(b->GetTransform().Position(), rest.offGrid));
        const engine::SceneObject* lv = &head.Object();
        while (lv->Parent() && !lv->GetComponent<game::LevelSlot>()) lv = lv->Parent();
        std::vector<const engine::SceneObject*> todo{lv};
        while (!todo.empty()) {
            const engine::SceneObject* o = todo.back();
            todo.pop_back();
            if (o != lv && !o->ActiveSelf()) continue;
            if (o->Layer() == engine::Layers::Food || o->Layer() == engine::Layers::Box) {
                bool off = false;
                Cell c = toCell(o->GetTransform().Position(), off);
                // A box with no floor under it sinks for ever; the model drops it.
                if (c.row > level.height + 4) continue;
                rest.offGrid = rest.offGrid || off;
                (o->Layer() == engine::Layers::Food ? rest.food : rest.boxes).push_back(c);
                continue;
            }
            for (int i = 0; i < o->ChildCount(); ++i) todo.push_back(&o->Child(i));
        }
        std::sort(rest.food.begin(), rest.food.end(), Less);
        std::sort(rest.boxes.begin(), rest.boxes.end(), Less);
        out.rests.push_back(rest);
    };
    SessionConfig config;
    config.packagedDir = testing_support::TestWorld::AssetsDir();
    config.host = "none";
    config.scene.levelFile = path;
    config.scene.levelFileSlot = 0;
    config.loadLevel = 0;
    engine::Result<std::unique_ptr<GameSession>> session = GameSession::Start(config);
    if (!session) {
        out.error = session.ErrorMessage();
        return out;
    }
    // The boxes settle first (a box dropped from the top of a map takes about 40
    // frames): the model's rests are those of a player who lets the level come to rest.
    engine::World& world = session.Value()->world;
    for (int i = 0; i < kSettleFrames; ++i) world.RunFrame();
    engine::Result<MoveOutcome> played = PlayMoves(world, moves, 20000, onRest);
    if (!played) {
        out.error = played.ErrorMessage();
        return out;
    }
    out.status = played.Value().status;
    out.accepted = played.Value().accepted;
    return out;
}

Rest ModelRest(const game::solver::State& s, const game::solver::Board& board) {
    Rest r;
    r.snake.assign(s.cells.begin(), s.cells.begin() + s.length);
    for (int i = 0; i < board.FoodCount(); ++i)
        if (!(s.eaten >> i & 1)) r.food.push_back(board.FoodCell(i));
    r.boxes.assign(s.boxes.begin(), s.boxes.begin() + s.boxCount);
    std::sort(r.food.begin(), r.food.end(), Less);
    std::sort(r.boxes.begin(), r.boxes.end(), Less);
    return r;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// What the random levels exercised, so that a generator gone dull shows.
struct Seen {
    uint8_t used = 0;  // Mechanic bits
    int won = 0, failed = 0;
};

// The first difference between the engine and the model for one level, or "". A wary
// player mostly sees a losing step coming and takes another (drawn from gen.moveSeed).
std::string Compare(modelgen::GenLevel gen, const std::string& name, bool wary, const std::string& dir, Seen& seen) {
    const std::string path = dir + "/" + name + ".txt";
    testing_support::WriteBytes(path, gen.text);
    engine::Result<game::LevelData> level = game::ParseLevel(gen.text, path);
    if (!level) return "the generator made a bad level: " + level.ErrorMessage();
    engine::Result<game::solver::Board> board = game::solver::Board::FromLevel(level.Value());
    if (!board) return board.ErrorMessage();
    game::solver::Rules rules(board.Value());

    // The model's rests before each move, while play goes on, and its end.
    std::mt19937 careful(gen.moveSeed);
    std::vector<Rest> rests;
    game::solver::State s = rules.Start();
    std::string status = "idle";
    int accepted = 0;
    rests.push_back(ModelRest(s, board.Value()));
    for (std::string& word : gen.moves) {
        game::solver::Dir d;
        game::solver::ParseDir(word, d);
        game::solver::State t = s;
        game::solver::StepResult r = rules.Apply(t, d);
        for (int retry = 0; wary && retry < 4 && r.outcome == game::solver::Outcome::Lost && careful() % 5; ++retry) {
            d = game::solver::kDirs[careful() % 4];
            word = game::solver::DirWord(d);
            t = s;
            r = rules.Apply(t, d);
        }
        if (r.outcome == game::solver::Outcome::Refused) {
            rests.push_back(rests.back());
            continue;
        }
        ++accepted;
        seen.used |= r.used;
        if (r.outcome == game::solver::Outcome::Won || r.outcome == game::solver::Outcome::Lost) {
            status = r.outcome == game::solver::Outcome::Won ? "won" : "failed";
            ++(r.outcome == game::solver::Outcome::Won ? seen.won : seen.failed);
            break;
        }
        s = t;
        rests.push_back(ModelRest(s, board.Value()));
    }

    Engine e = PlayEngine(path, level.Value(), gen.moves);
    std::string where = "level (" + name + "):\n" + gen.text + "moves:";
    for (auto& m : gen.moves) where += " " + m;
    if (!e.error.empty()) return where + "\nthe sim failed: " + e.error;
    for (std::size_t i = 0; i < rests.size(); ++i) {
        if (i >= e.rests.size())
            return where + "\nthe engine stopped resting after " + std::to_string(i) + " moves (status " + e.status +
                   ")";
        if (!(e.rests[i] == rests[i]) || e.rests[i].offGrid)
            return where + "\nat the rest before move " + std::to_string(i + 1) + ":\n  engine " + Text(e.rests[i]) +
                   "\n  model  " + Text(rests[i]);
    }
    if (e.status != status || e.accepted != accepted)
        return where + "\nat the end: engine " + e.status + " after " + std::to_string(e.accepted) +
               " accepted moves, model " + status + " after " + std::to_string(accepted);
    return "";
}

// A random level; every other one is played warily, so that play goes deeper into the level.
std::string Compare(uint32_t seed, const std::string& dir, Seen& seen) {
    return Compare(modelgen::MakeLevel(seed, EnvInt("COILGATE_MODEL_SPEED", 0)), "seed " + std::to_string(seed),
                   seed % 2 == 0, dir, seen);
}

TEST(ModelAgrees, TallStacksOfBoxesSettleCellByCell) {
    // Boxes of one column sink together at the start and settle into one stack, each box
    // in its own cell however tall the stack; then a push takes one out of the middle and
    // the boxes above it stay where they were.
    struct Case {
        const char* what;
        const char* map;
        const char* moves;
    };
    const Case cases[] = {
        {"four on the ground", "...$....\n...$....\n...$....\n...$.>>H\n########\n", "up,left,left,left,left"},
        {"five dropped onto the ground",
         "...$.....\n...$.....\n...$.....\n...$.....\n...$.....\n.........\n.........\n.....>>H.\n#########\n",
         "up,left,left,left,left"},
        {"six, a gap, and two more on top",
         "....$......\n....$......\n...........\n....$......\n....$......\n....$......\n....$......\n"
         "....$......\n....$......\n.......>>H.\n###########\n",
         "up,left,left,left,left,left"},
    };
    testing_support::TempDir dir;
    Seen seen;
    for (const Case& c : cases) {
        modelgen::GenLevel level;
        level.text = std::string("name: Stack\nmap:\n") + c.map;
        std::string error;
        ASSERT_TRUE(SplitMoves(c.moves, level.moves, error)) << error;
        EXPECT_EQ(Compare(level, "stack", false, dir.Path(), seen), "") << c.what;
    }
}

TEST(ModelAgrees, RandomLevelsPlayTheSameInTheEngineAndInTheModel) {
    const int levels = EnvInt("COILGATE_MODEL_LEVELS", 250);
    const uint32_t seed = static_cast<uint32_t>(EnvInt("COILGATE_MODEL_SEED", 1));
    testing_support::TempDir dir;
    int failures = 0;
    Seen seen;
    for (int i = 0; i < levels && failures < 5; ++i) {
        std::string diff = Compare(seed + static_cast<uint32_t>(i), dir.Path(), seen);
        if (diff.empty()) continue;
        ++failures;
        ADD_FAILURE() << diff;
    }
    // Every rule came up: wins (by a step and during falls), losses, and each mechanic.
    EXPECT_GT(seen.won, 0);
    EXPECT_GT(seen.failed, 0);
    EXPECT_EQ(game::solver::MechanicWords(seen.used), "eat,push,fall,fold");
    std::printf("%d levels: %d won, %d lost\n", levels, seen.won, seen.failed);
}

}  // namespace
}  // namespace app
