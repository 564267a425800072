// The last level played to its gate: it is marked completed, the win panel closes
// the game in the next level's place, and the menu and the start control cope
// with progress past the last level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "game/frame/GameManager.h"
#include "game/menus/LevelViewItem.h"
#include "game/store/ShopManager.h"
#include "support/MenuScene.h"
#include "support/PlayScene.h"

namespace game {
namespace {

using engine::Key;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;
using Language = TextTranslatorManager::Language;

// The keys of a level's packaged solution ("level11.guide/up,left,...").
std::vector<Key> SolutionKeys(int level) {
    std::ifstream in(testing_support::TestWorld::AssetsDir() + "/guide.txt");
    const std::string prefix = "level" + std::to_string(level) + ".guide/";
    std::vector<Key> keys;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::stringstream moves(line.substr(prefix.size()));
        for (std::string m; std::getline(moves, m, ',');)
            keys.push_back(m == "up" ? Key::W : m == "down" ? Key::S : m == "left" ? Key::A : Key::D);
    }
    return keys;
}

engine::ScreenRect RectOf(PlayScene& s, const std::string& path) {
    return s.Find(path).GetComponent<engine::UiElement>()->Rect();
}

TEST(LastLevel, PlayedToTheGateItIsCompletedAndThePanelSaysSo) {
    struct Case {
        Language language;
        const char* closing;
    };
    const Case cases[] = {{Language::English, "Every level cleared!"}, {Language::Chinese, "全部关卡已通关！"}};
    const std::vector<Key> solution = SolutionKeys(11);
    ASSERT_FALSE(solution.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing);
        PlaySceneOptions o;
        o.prefs.push_back({"ReachedLevels", 11});  // as an older save that never recorded the last level
        o.scene.language = c.language;
        PlayScene s(o);
        ASSERT_EQ(s.Levels().currentLevel, 11);
        for (Key k : solution) ASSERT_TRUE(s.Step(k));
        ASSERT_TRUE(s.Settle(600));
        ASSERT_TRUE(s.Levels().wined);
        s.tw.Frames(1);  // labels of a panel just shown take their language's text

        EXPECT_EQ(engine::Prefs(s.tw.platform.prefs.FilePath()).GetInt("ReachedLevels", -1), 12);
        EXPECT_FALSE(s.Shown("Canvas/RewardPanel")) << "nothing new is unlocked";
        EXPECT_EQ(ShopManager::DiamondNum, 0);
        const std::string card = "Canvas/WinPanel/Card/";
        EXPECT_FALSE(s.Shown(card + "Next"));
        ASSERT_TRUE(s.Shown(card + "Closing"));
        EXPECT_EQ(s.Find(card + "Closing").GetComponent<engine::TextLabel>()->text, c.closing);
        const engine::ScreenRect closing = RectOf(s, card + "Closing");
        const engine::ScreenRect next = RectOf(s, card + "Next");
        EXPECT_TRUE(closing.Contains(next.Center().x, next.Center().y)) << "where Next stood";
        for (const char* button : {"Replay", "Menu"})
            EXPECT_FALSE(testing_support::Overlap(closing, RectOf(s, card + button))) << button;

        // The menu shows the last tile completed, and the start control opens the last
        // level as the nearest one to play, without taking the progress for damage.
        engine::Vec3 menu = RectOf(s, card + "Menu").Center();
        s.tw.Click(menu.x, menu.y);
        s.tw.Frames(1);
        ASSERT_EQ(s.tw.world.ActiveScene().Name(), "MainMenu");
        engine::SceneObject& view = *s.tw.world.ActiveScene().Find("Canvas/LevelSelect/View");
        ASSERT_EQ(view.ChildCount(), 12);
        for (int i = 0; i < 12; ++i)
            EXPECT_TRUE(view.Child(i).GetComponent<LevelViewItem>()->completeImg->ActiveSelf()) << "tile " << i;
        s.tw.PressKey(Key::Enter);
        s.tw.Frames(1);
        ASSERT_EQ(s.tw.world.ActiveScene().Name(), "GamePlay");
        EXPECT_EQ(s.Levels().currentLevel, 11);
        EXPECT_EQ(s.Levels().reachedLevel, 12);
        EXPECT_FALSE(s.tw.log.Contains("no level")) << "12 is progress, not a damaged save";
        EXPECT_FALSE(s.Shown(card + "Closing"));
    }
}

}  // namespace
}  // namespace game
