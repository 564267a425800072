// The play scene's level flow end to end: which level opens with which label,
// winning with and without the first-time reward, losing, retrying, and the
// scene changes of the game manager.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/Prefs.h"
#include "game/frame/GameManager.h"
#include "game/guide/GuideManager.h"
#include "game/store/ShopManager.h"
#include "support/PlayScene.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Key;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;
using Language = TextTranslatorManager::Language;

// A negative reached stores nothing, which makes a first run. A loadLevel of -1 asks for no
// particular level, so the scene opens the one reached.
PlaySceneOptions Options(int reached, int loadLevel = -1, Language language = Language::English) {
    PlaySceneOptions o;
    if (reached >= 0) o.prefs.push_back({"ReachedLevels", reached});
    o.loadLevel = loadLevel;
    o.scene.language = language;
    return o;
}

// Reads the prefs file afresh, so it sees what was saved and not what the scene merely holds in
// memory. A key that was never written gives -99, a value none of these tests store.
int StoredInt(PlayScene& s, const std::string& key) {
    return engine::Prefs(s.tw.platform.prefs.FilePath()).GetInt(key, -99);
}

// Only the current level object is active, and the class-wide head is its head.
void ExpectOnlyCurrentActive(PlayScene& s, int index) {
    LevelManager& lm = s.Levels();
    ASSERT_EQ(lm.levels.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lm.levels[static_cast<std::size_t>(i)]->ActiveSelf(), i == index) << "level " << i;
    // A failed ASSERT in a helper ends the helper alone; the calling test goes on.
    ASSERT_NE(s.Head(), nullptr);
    EXPECT_TRUE(s.Head()->Object().ActiveInHierarchy());
}

TEST(LevelFlow, OpensTheLevelReachedOrAskedForWithItsLabel) {
    struct Case {
        int reached;  // -1: a first run, nothing stored
        int loadLevel;
        Language language;
        int opened;
        const char* label;
    };
    // Levels count from 0 and labels from 1, so a stored 3 opens index 3 as "Level 4". With 12
    // levels the last index is 11, and a stored 12 or 99 opens that one.
    const Case cases[] = {
        {-1, -1, Language::Chinese, 0, "关卡 1"},    {3, -1, Language::English, 3, "Level 4"},
        {3, -1, Language::Chinese, 3, "关卡 4"},     {4, -1, Language::English, 4, "Level 5"},
        {4, 1, Language::English, 1, "Level 2"},      // a level tile asked for level 1
        {12, -1, Language::English, 11, "Level 12"},  // every level completed: the last one again
        {99, -1, Language::English, 11, "Level 12"},  // a damaged save names no level of ours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayScene s(Options(c.reached, c.loadLevel, c.language));
        EXPECT_EQ(s.Levels().currentLevel, c.opened);
        // reachedLevel keeps the stored number even where the opened level is cut down to 11, so
        // 12 stays 12 and 99 stays 99.
        EXPECT_EQ(s.Levels().reachedLevel, c.reached < 0 ? 0 : c.reached);
        EXPECT_EQ(s.tw.log.Contains("LevelManager: no level 99, opening level 11"), c.reached == 99);
        // The shorter text catches a warning about any level number, so 12 must pass without one.
        EXPECT_EQ(s.tw.log.Contains("LevelManager: no level"), c.reached == 99);
        EXPECT_EQ(GameManager::loadLevel, c.opened);
        ExpectOnlyCurrentActive(s, c.opened);
        EXPECT_EQ(s.Levels().levelText->text, c.label);
        EXPECT_TRUE(s.Shown("Canvas/HintButton"));
        EXPECT_EQ(s.Levels().GetLevelName(), "level" + std::to_string(c.opened));
    }
}

TEST(LevelFlow, LabelsShowTheTextOfTheSceneLanguage) {
    for (auto [language, text] : {std::pair{Language::Chinese, "下一关"}, std::pair{Language::English, "Next"}}) {
        PlayScene s(Options(-1, -1, language));
        // A label of a hidden panel takes its text when the panel is first shown.
        s.Find("Canvas/WinPanel").SetActive(true);
        s.tw.Frames(1);
        EXPECT_EQ(s.Find("Canvas/WinPanel/Card/Next/Text").GetComponent<engine::TextLabel>()->text, text);
    }
}

TEST(LevelFlow, WinAdvancesAndRewardsOnlyANewlyUnlockedLevel) {
    struct Case {
        const char* what;
        int reached, level;
        int current, reachedAfter;
        bool reward, nextShown;
        int stored;  // "ReachedLevels" on disk afterwards; -99: not written
    };
    // Winning level 2 with 2 reached moves both numbers to 3, pays the reward and writes. Winning
    // level 1 with 5 reached moves on to 2 but pays and writes nothing. Level 11 has no successor,
    // so currentLevel stays, while its first clear still raises reachedLevel to 12, without a
    // reward.
    const Case cases[] = {
        {"a first clear of level 2", 2, 2, 3, 3, true, true, 3},
        {"level 1 replayed", 5, 1, 2, 5, false, true, -99},
        // Past the last index: every level completed, the last one included.
        {"the last level", 11, 11, 11, 12, false, false, 12},
        {"the last level again", 12, 11, 11, 12, false, false, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayScene s(Options(c.reached, c.level));
        // DiamondNum is a class-wide count, so the reward is measured against its value before the
        // win.
        const int diamonds = ShopManager::DiamondNum;
        LevelManager& lm = s.Levels();
        // Taken before Win, which may move currentLevel on; asking afterwards could give the next
        // level's object.
        engine::SceneObject* won = lm.GetCurrentLevelObject();
        lm.Win();
        EXPECT_TRUE(lm.wined);
        EXPECT_FALSE(won->ActiveSelf());
        EXPECT_TRUE(s.Shown("Canvas/WinPanel"));
        EXPECT_EQ(lm.currentLevel, c.current);
        EXPECT_EQ(lm.reachedLevel, c.reachedAfter);
        EXPECT_EQ(s.Shown("Canvas/RewardPanel"), c.reward);
        EXPECT_EQ(ShopManager::DiamondNum, diamonds + (c.reward ? 5 : 0));
        EXPECT_EQ(s.Find("Canvas/WinPanel/Card/Next").ActiveSelf(), c.nextShown);
        EXPECT_EQ(s.Shown("Canvas/WinPanel/Card/Closing"), !c.nextShown) << "in the next level's place";
        // On disk at once, not only in memory: a killed app keeps the progress.
        EXPECT_EQ(StoredInt(s, "ReachedLevels"), c.stored);
        EXPECT_EQ(GameManager::loadLevel, c.level) << "a win leaves the level to retry alone";
    }
}

TEST(LevelFlow, PlayedToTheGateThenNextAndRetry) {
    PlayScene s(Options(-1));
    // Six steps right bring the head to the gate of level 0. Settle then lets the win play out
    // before wined is read.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(s.Step(Key::D)) << "step " << i;
    ASSERT_TRUE(s.Settle(600));
    ASSERT_TRUE(s.Levels().wined);
    EXPECT_EQ(s.Levels().reachedLevel, 1);
    EXPECT_TRUE(s.Shown("Canvas/RewardPanel"));
    EXPECT_EQ(ShopManager::DiamondNum, 5);

    // Win already set currentLevel to 1; Next has to open that level and clear wined.
    s.Click("Canvas/WinPanel/Card/Next");
    EXPECT_EQ(s.Levels().currentLevel, 1);
    EXPECT_FALSE(s.Levels().wined);
    ExpectOnlyCurrentActive(s, 1);
    EXPECT_EQ(s.Levels().levelText->text, "Level 2");

    // Retry reloads the scene on the level last opened.
    s.Click("Canvas/Retry");
    s.tw.Frames(1);
    EXPECT_EQ(s.Levels().currentLevel, 1);
    ExpectOnlyCurrentActive(s, 1);
    EXPECT_FALSE(s.Shown("Canvas/WinPanel"));
}

TEST(LevelFlow, FallingIntoThePitFailsTheLevelAndRetryRestartsIt) {
    testing_support::TempDir dir;
    const std::string pit = dir / "pit.txt";
    // The ground row reaches under columns 0 to 3, and the snake starts on columns 1 to 3. After
    // two steps right its tail still rests on column 3; the third step puts it on columns 4 to 6
    // with nothing below, so it falls.
    testing_support::WriteBytes(pit, "name: Pit\nmap:\n.......\n.>>H...\n####...\n");
    PlaySceneOptions o = Options(-1);
    o.scene.levelFile = pit;
    PlayScene s(o);
    engine::SceneObject* level = s.Levels().GetCurrentLevelObject();
    ASSERT_TRUE(s.Step(Key::D));
    ASSERT_TRUE(s.Step(Key::D));
    ASSERT_TRUE(s.Step(Key::D));
    ASSERT_TRUE(s.Settle(2000));
    EXPECT_TRUE(s.Shown("Canvas/FailPanel"));
    EXPECT_FALSE(level->ActiveSelf());
    EXPECT_FALSE(s.Levels().wined);

    s.Click("Canvas/FailPanel/Card/Retry");
    s.tw.Frames(1);
    EXPECT_FALSE(s.Shown("Canvas/FailPanel"));
    EXPECT_EQ(s.Levels().currentLevel, 0);
    ExpectOnlyCurrentActive(s, 0);
}

TEST(LevelFlow, SceneChangesCarryTheLevelToOpen) {
    // Level 0 is asked for while 4 is reached, so the two sources differ and the later start from
    // the menu shows which one it follows.
    PlayScene s(Options(4, 0));
    EXPECT_EQ(s.Levels().currentLevel, 0);
    s.Click("Canvas/Menu");
    EXPECT_EQ(s.tw.world.ActiveScene().Name(), "MainMenu");
    s.Click("Canvas/StartButton");
    s.tw.Frames(1);
    EXPECT_EQ(s.tw.world.ActiveScene().Name(), "GamePlay");
    EXPECT_EQ(GameManager::loadLevel, 4) << "the start control continues at the level reached";
    EXPECT_EQ(s.Levels().currentLevel, 4);
}

TEST(GameManager, SkinChoiceIsStoredAtOnceAndReadOncePerRun) {
    PlayScene s;
    EXPECT_EQ(GameManager::CurrentSkin(), 0) << "a first run";
    GameManager::SetCurrentSkin(3);
    EXPECT_EQ(StoredInt(s, "CurrentSkin"), 3);
    // Dropping the state held for the run makes the next CurrentSkin read the prefs, which proves
    // that 3 was stored there.
    GameManager::ResetRunState();  // as a restart of the app
    EXPECT_EQ(GameManager::CurrentSkin(), 3);
    // Changes the prefs without going through GameManager: the value already read must win over
    // the new 7.
    s.tw.platform.prefs.SetInt("CurrentSkin", 7);
    EXPECT_EQ(GameManager::CurrentSkin(), 3) << "read once per run";
}

TEST(GameManager, HintWithoutChancesOpensTheStoreAndOtherwiseStartsTheGuide) {
    PlayScene s;
    s.Click("Canvas/HintButton");
    EXPECT_TRUE(s.Shown("Canvas/StorePanel"));
    EXPECT_EQ(ShopManager::HintChanceNum, 0);
    EXPECT_TRUE(s.Shown("Canvas/HintButton"));
    s.Click("Canvas/StorePanel/Card/Close");
    EXPECT_FALSE(s.Shown("Canvas/StorePanel"));

    // A second scene with its own prefs: two chances stored, one spent by the press, one left both
    // in memory and in the file.
    PlaySceneOptions withHints;
    withHints.prefs.push_back({"HintChance", 2});
    PlayScene paid(withHints);
    paid.Click("Canvas/HintButton");
    EXPECT_FALSE(paid.Shown("Canvas/StorePanel"));
    EXPECT_EQ(ShopManager::HintChanceNum, 1);
    EXPECT_EQ(StoredInt(paid, "HintChance"), 1);
    EXPECT_FALSE(paid.Shown("Canvas/HintButton")) << "a guide hides the hint button";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(LevelFlow, DesktopKeysPressThePlaySceneControls) {
    using testing_support::PlayScene;
    testing_support::PlaySceneOptions o;
    // Z spends a retreat chance, so one has to be there for the undo below.
    o.prefs.push_back({"RetreatChance", 1});
    PlayScene s(o);
    const engine::Vec3 start = s.Head()->GetTransform().Position();
    // The hint button shows until the first step.
    s.tw.PressKey(engine::Key::H);
    EXPECT_TRUE(s.Shown("Canvas/StorePanel")) << "H asked for a hint without one";
    // The same key has two targets: with the store open it closes the store, and at the end of
    // this test, with the store closed, it leaves for the menu.
    s.tw.PressKey(engine::Key::Escape);
    EXPECT_FALSE(s.Shown("Canvas/StorePanel")) << "Escape closes the store, not the level";
    EXPECT_EQ(s.tw.world.ActiveScene().Name(), "GamePlay");

    ASSERT_TRUE(s.Step(engine::Key::D));
    s.tw.PressKey(engine::Key::Z);
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.Head()->GetTransform().Position().Exactly(start)) << "Z took the step back";
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);

    // Steps off the start again, since after the undo a restart could not be told from R doing
    // nothing.
    ASSERT_TRUE(s.Step(engine::Key::D));
    s.tw.PressKey(engine::Key::R);
    s.tw.Frames(1);
    // Head() is asked for again here because the restart loads the scene anew, and a head kept
    // from before would be stale.
    EXPECT_TRUE(s.Head()->GetTransform().Position().Exactly(start)) << "R restarted the level";

    s.tw.PressKey(engine::Key::Escape);
    EXPECT_EQ(s.tw.world.ActiveScene().Name(), "MainMenu");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A bought hint shows the packaged solution step by step, one cell ahead of the head.
TEST(LevelFlow, AHintLeadsThroughTheLevelToTheGate) {
    testing_support::PlaySceneOptions o;
    o.prefs.push_back({"HintChance", 1});
    testing_support::PlayScene s(o);
    s.Click("Canvas/HintButton");
    GuideManager* guide = GuideManager::Instance();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->Guiding());
    int steps = 0;
    // The limit of 20 ends the loop if the guide never finishes; the exact count is checked below.
    while (guide->Guiding() && steps < 20) {
        engine::SceneObject* sign = guide->guidingSign.Get();
        ASSERT_NE(sign, nullptr) << "step " << steps;
        // Measured before the step, so the sign must stand one cell of 0.6 to the right of the
        // resting head. The sign is fetched anew in each round, so the check follows whichever one
        // the guide shows now.
        const engine::Vec3 next = sign->GetTransform().Position() - s.Head()->GetTransform().Position();
        EXPECT_TRUE(next == engine::Vec3(0.6f, 0, 0)) << "level 1 goes right all the way: " << next.ToString();
        ASSERT_TRUE(s.Step(engine::Key::D));
        ++steps;
    }
    ASSERT_TRUE(s.Settle(600));
    EXPECT_TRUE(s.Levels().wined);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(ShopManager::HintChanceNum, 0);
}

// Progress and its reward go to disk in one write: an app killed between two writes
// would keep the diamonds without the level, and the level would pay again.
TEST(LevelFlow, AFirstClearSavesItsProgressAndRewardInOneWrite) {
    PlayScene s(Options(2, 2));
    const int diamonds = ShopManager::DiamondNum;
    // Counted from here, so saves made while the scene loads do not matter.
    const int saves = s.tw.platform.prefs.SaveCount();
    s.Levels().Win();
    EXPECT_EQ(s.tw.platform.prefs.SaveCount() - saves, 1);
    EXPECT_EQ(StoredInt(s, "ReachedLevels"), 3);
    // Both values are read back from disk after the single save, so the level and its 5 diamonds
    // must have gone out together.
    EXPECT_EQ(StoredInt(s, "Diamond"), diamonds + 5);
}

}  // namespace
}  // namespace game
