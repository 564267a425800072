// A step taken back gives back the level exactly as it was when the step began:
// over every step of every packaged hint, the level restored right after the step
// starts dumps to the same scene as the level did before the key was pressed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/SceneDump.h"
#include "engine/physics/Colliders.h"
#include "game/flow/RetreatManager.h"
#include "game/objects/Block.h"
#include "game/objects/Food.h"
#include "support/PlayScene.h"

namespace game {
namespace {

using engine::Key;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;

std::vector<std::vector<Key>> HintKeys() {
    std::vector<std::vector<Key>> hints;
    std::ifstream in(testing_support::TestWorld::AssetsDir() + "/guide.txt");
    for (std::string line; std::getline(in, line);) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos || slash + 1 == line.size()) continue;  // a level without a hint
        std::vector<Key> keys;
        std::stringstream moves(line.substr(slash + 1));
        for (std::string m; std::getline(moves, m, ',');)
            keys.push_back(m == "up" ? Key::W : m == "left" ? Key::A : m == "down" ? Key::S : Key::D);
        hints.push_back(keys);
    }
    return hints;
}

// A box's probes (up, down, left, right) hold what its latest look around saw: the push
// check of the step itself looks again before the record is taken, and every push looks
// afresh before it reads them, so they are left out.
void DropProbes(nlohmann::ordered_json& obj) {
    if (auto cs = obj.find("components"); cs != obj.end())
        for (auto& c : *cs)
            if (c.value("type", "") == "PushableObject")
                for (const char* probe : {"up", "down", "left", "right"}) c["fields"].erase(probe);
    if (auto ch = obj.find("children"); ch != obj.end())
        for (auto& child : *ch) DropProbes(child);
}

std::string LevelDump(PlayScene& s) {
    engine::SceneObject* level = s.Levels().GetCurrentLevelObject();
    if (!level) return "no level";
    nlohmann::ordered_json dump = engine::DumpObject(*level);
    DropProbes(dump);
    // References name the level by its place among its namesakes (the snapshots kept
    // beside it): "Levels/Level0[1]/..." is the same level as "Levels/Level0/...".
    std::string text = engine::DumpText(dump);
    const std::string prefix = "\"Levels/";
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const std::size_t open = text.find_first_of("[/\"", at + prefix.size());
        if (open == std::string::npos || text[open] != '[') continue;
        const std::size_t close = text.find(']', open);
        if (close != std::string::npos) text.erase(open, close + 1 - open);
    }
    return text;
}

// The ground in hierarchy order: where each block is and whether it takes part in
// physics now (a block that came back but never rejoined would let the snake fall).
std::vector<std::string> Ground(PlayScene& s) {
    std::vector<std::string> out;
    engine::SceneObject* level = s.Levels().GetCurrentLevelObject();
    if (!level) return out;
    for (Block* b : level->GetComponentsInChildren<Block>(true)) {
        if (dynamic_cast<Food*>(b)) continue;
        const engine::BoxCollider* c = b->GetComponent<engine::BoxCollider>();
        out.push_back(b->GetTransform().Position().ToString() + (c && c->InPhysics() ? " solid" : " not solid"));
    }
    return out;
}

TEST(RetreatRestore, TheGroundComesBackWholeAfterEveryStepBack) {
    PlaySceneOptions options;
    options.prefs = {{"RetreatChance", 10}, {"ReachedLevels", 11}};
    options.loadLevel = 9;
    PlayScene s(options);
    const std::vector<std::string> ground = Ground(s);
    ASSERT_GT(ground.size(), 20u);
    const Key steps[] = {Key::D, Key::D, Key::W, Key::W};
    for (Key k : steps) ASSERT_TRUE(s.Step(k));
    for (int back = 1; back <= 4; ++back) {
        SCOPED_TRACE("step back " + std::to_string(back));
        ASSERT_TRUE(RetreatManager::Instance()->StepBack());
        s.tw.Frames(1);
        EXPECT_EQ(Ground(s), ground);
    }
    // Standing on the ground that came back: the level plays on to its end by its hint.
    const std::vector<Key> hint = HintKeys()[9];
    for (Key k : hint) ASSERT_TRUE(s.Step(k));
    EXPECT_TRUE(s.Levels().wined);
}

// A level opened with more undoes than any hint has steps.
PlaySceneOptions WithUndoesToSpare(int level) {
    PlaySceneOptions options;
    options.prefs = {{"RetreatChance", 1000}, {"ReachedLevels", 11}};
    options.loadLevel = level;
    return options;
}

TEST(RetreatRestore, EveryHintStepComesBackAsItWas) {
    const std::vector<std::vector<Key>> hints = HintKeys();
    ASSERT_EQ(hints.size(), 12u);
    for (int level = 0; level < static_cast<int>(hints.size()); ++level) {
        PlayScene s(WithUndoesToSpare(level));
        for (std::size_t i = 0; i < hints[level].size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(level) + " step " + std::to_string(i));
            ASSERT_TRUE(s.Settle());
            // A level just opened still lets its boxes land, and a head that has eaten still
            // chews: the level is dumped once those have come to rest too.
            s.tw.Frames(30);
            const std::string before = LevelDump(s);
            RetreatManager& retreat = *RetreatManager::Instance();
            const std::size_t snapshots = retreat.reateatSteps.size();
            s.tw.PressKey(hints[level][i]);
            s.tw.Frames(1);
            ASSERT_EQ(retreat.reateatSteps.size(), snapshots + 1) << "the step started";
            ASSERT_TRUE(retreat.StepBack());
            s.tw.Frames(1);  // the level left behind goes at the end of the frame
            EXPECT_EQ(LevelDump(s), before);
            // The step again, this time to its end.
            ASSERT_TRUE(s.Step(hints[level][i]));
        }
        EXPECT_TRUE(s.Levels().wined) << "level " << level;
    }
}

// Steps taken back one after another, each after it ran to its end: every undo gives
// back the level as it stood before that step, bends and their corner pieces included
// (a piece made again by one undo must not outlive the next).
TEST(RetreatRestore, HintStepsComeBackOneAfterAnotherAllTheWayToTheStart) {
    const std::vector<std::vector<Key>> hints = HintKeys();
    ASSERT_EQ(hints.size(), 12u);
    for (int level = 0; level < static_cast<int>(hints.size()); ++level) {
        PlayScene s(WithUndoesToSpare(level));
        // Up to the step before the win: the last step ends the level.
        std::vector<std::string> dumps;
        for (std::size_t i = 0; i + 1 < hints[level].size(); ++i) {
            ASSERT_TRUE(s.Settle());
            s.tw.Frames(30);
            dumps.push_back(LevelDump(s));
            ASSERT_TRUE(s.Step(hints[level][i])) << "level " << level << " step " << i;
        }
        for (std::size_t i = dumps.size(); i-- > 0;) {
            SCOPED_TRACE("level " + std::to_string(level) + " back to step " + std::to_string(i));
            ASSERT_TRUE(RetreatManager::Instance()->StepBack());
            s.tw.Frames(1);
            EXPECT_EQ(LevelDump(s), dumps[i]);
        }
    }
}

}  // namespace
}  // namespace game
