// The main menu as the app opens it: the level tiles built from their template
// with the look the stored progress gives them, an open tile opening the play
// scene at its level, a locked one staying shut, and the start control
// continuing at the level reached.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "game/flow/LevelManager.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelSlot.h"
#include "game/menus/LevelItemMaker.h"
#include "game/menus/LevelViewItem.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using testing_support::TestWorld;

constexpr const char* viewPath = "Canvas/LevelSelect/View";

// The packaged menu scene after its first frame; seed writes the preferences first.
struct MenuScene {
    // Seeds in a fixed order: the static run state is cleared first, so nothing chosen in an
    // earlier test leaks in, and the preferences are written before the load because the tiles
    // take their looks from them. An empty `seed` is skipped, which stands for a first run. A
    // failed load is reported with EXPECT since the fatal ASSERT macros cannot be used in a
    // constructor.
    explicit MenuScene(const std::function<void(engine::Prefs&)>& seed = {}) {
        GameManager::ResetRunState();
        if (seed) seed(tw.platform.prefs);
        tw.world.SetSceneBuilder(MakeGameSceneBuilder(store));
        engine::Status s = tw.world.LoadSceneNow("MainMenu");
        EXPECT_TRUE(s) << s.ErrorMessage();
        tw.Frames(1);
    }

    std::string SceneName() { return tw.world.ActiveScene().Name(); }

    // Collects the tiles in child order, so the index in the result is the tile's place on the
    // board; children without a `LevelViewItem` are passed over. A missing view records a failure
    // and gives an empty list, so callers check the size before indexing. The lookup goes through
    // the active scene and finds tiles only while the menu is the one loaded.
    std::vector<LevelViewItem*> Tiles() {
        std::vector<LevelViewItem*> out;
        engine::SceneObject* view = tw.world.ActiveScene().Find(viewPath);
        if (!view) {
            ADD_FAILURE() << "no " << viewPath;
            return out;
        }
        for (int i = 0; i < view->ChildCount(); ++i)
            if (auto* item = view->Child(i).GetComponent<LevelViewItem>()) out.push_back(item);
        return out;
    }

    // Presses the pointer on the middle of tile i, as a player would, and runs the
    // frame that loads the next scene and the one that starts it.
    void PressTile(int i) {
        auto tiles = Tiles();
        // A fatal failure here returns from `PressTile` alone; the calling test goes on to its own
        // checks.
        ASSERT_LT(i, static_cast<int>(tiles.size()));
        engine::Vec3 at =
            tiles[static_cast<std::size_t>(i)]->Object().GetComponent<engine::UiElement>()->Rect().Center();
        tw.Click(at.x, at.y);
        tw.Frames(1);
    }

    // Must stay declared before `store`, whose initializer takes `tw.world`. Members are destroyed
    // in reverse order, so the store also goes before the world it refers to.
    TestWorld tw;
    engine::AssetStore store{tw.world, TestWorld::AssetsDir()};
};

// Returns a seed for `MenuScene`. The number is captured by copy, so the function can sit in a
// case table and run long after this call has returned.
std::function<void(engine::Prefs&)> Reached(int value) {
    return [value](engine::Prefs& p) { p.SetInt("ReachedLevels", value); };
}

// One letter per tile: L locked, O open, C open and completed.
std::string Looks(MenuScene& m) {
    std::string out;
    for (LevelViewItem* t : m.Tiles()) {
        // The three images are read through their own active flags, and the expectations below
        // hold them to a consistent set: exactly one of locked and open, the enter control
        // following open, and completed never together with locked.
        const bool locked = t->lockImg->ActiveSelf();
        const bool open = t->availableImg->ActiveSelf();
        const bool completed = t->completeImg->ActiveSelf();
        EXPECT_NE(locked, open) << "tile " << t->levelNo << " is either locked or open";
        EXPECT_EQ(t->enterBtn->Object().ActiveSelf(), open)
            << "tile " << t->levelNo << ": the enter control goes with the open look";
        EXPECT_FALSE(locked && completed) << "tile " << t->levelNo;
        // Locked is tested first and completed second, so an open tile that is also completed
        // reads C, and O is left for one that is open but not finished.
        out += locked ? 'L' : completed ? 'C' : 'O';
    }
    return out;
}

TEST(LevelMenu, BuildsOneTilePerLevelInOrderLaidOutInRows) {
    MenuScene m;
    auto tiles = m.Tiles();
    // Fatal, because the loop below indexes twelve tiles without checking again.
    ASSERT_EQ(tiles.size(), 12u);
    engine::ScreenRect view = m.tw.world.ActiveScene().Find(viewPath)->GetComponent<engine::UiElement>()->Rect();
    for (int i = 0; i < 12; ++i) {
        LevelViewItem& t = *tiles[static_cast<std::size_t>(i)];
        // `levelNo` counts from zero while the caption counts from one: the tile with `levelNo` 0
        // reads "Lv1" and the last, 11, reads "Lv12".
        EXPECT_EQ(t.levelNo, i);
        EXPECT_EQ(t.levelText->text, "Lv" + std::to_string(i + 1));
        engine::Vec3 c = t.Object().GetComponent<engine::UiElement>()->Rect().Center();
        EXPECT_TRUE(view.Contains(c.x, c.y)) << "tile " << i << " lies on the board";
        // Tiles 0 and 6 begin a row of six, so they have no left neighbour to compare with. Tile
        // 7, for instance, is measured against tile 6.
        if (i % 6 == 0) continue;
        engine::Vec3 left =
            tiles[static_cast<std::size_t>(i - 1)]->Object().GetComponent<engine::UiElement>()->Rect().Center();
        EXPECT_EQ(c.y, left.y) << "tile " << i << " shares its row";
        EXPECT_GT(c.x, left.x) << "tile " << i << " lies right of the one before";
    }
}

TEST(LevelMenu, TilesShowTheStoredProgress) {
    struct Case {
        const char* name;
        std::function<void(engine::Prefs&)> seed;
        const char* looks;
    };
    // For a stored value n, tiles below n are completed, tile n is open and the rest are locked: 3
    // gives three C, one O and eight L. At 12 no tile has that index, so the whole board is
    // completed, and 40 looks the same. Negative and unreadable values must look like a first run.
    const Case cases[] = {
        {"first run", {}, "OLLLLLLLLLLL"},
        {"reached 0", Reached(0), "OLLLLLLLLLLL"},
        {"reached 3", Reached(3), "CCCOLLLLLLLL"},
        {"reached 5", Reached(5), "CCCCCOLLLLLL"},
        {"reached the last level", Reached(11), "CCCCCCCCCCCO"},
        {"the last level completed", Reached(12), "CCCCCCCCCCCC"},
        {"beyond the last level", Reached(40), "CCCCCCCCCCCC"},
        // A damaged save must not lock the first level too.
        {"negative", Reached(-4), "OLLLLLLLLLLL"},
        {"not a number", [](engine::Prefs& p) { p.SetString("ReachedLevels", "five"); }, "OLLLLLLLLLLL"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so each starts from its own world and preferences instead of
        // those the previous case left.
        MenuScene m(c.seed);
        EXPECT_EQ(Looks(m), c.looks) << c.name;
    }
}

TEST(LevelMenu, AnOpenTileOpensThePlaySceneAtItsLevel) {
    struct Case {
        int reached, tile;
    };
    // Covers the first run's only open tile, a completed level being replayed (tile 2 with 5
    // reached) and the newest open one (tile 5 with 5 reached).
    const Case cases[] = {{0, 0}, {5, 2}, {5, 5}};
    for (const Case& c : cases) {
        MenuScene m(Reached(c.reached));
        m.PressTile(c.tile);
        ASSERT_EQ(m.SceneName(), "GamePlay") << "tile " << c.tile;
        // The static `loadLevel` carries the choice across the scene change; `currentLevel` then
        // shows that the play scene's own manager took it up.
        EXPECT_EQ(GameManager::loadLevel, c.tile);
        ASSERT_NE(LevelManager::Instance(), nullptr);
        EXPECT_EQ(LevelManager::Instance()->currentLevel, c.tile);
    }
}

TEST(LevelMenu, ALockedTileDoesNothing) {
    // With 2 reached, tiles 0 to 2 are open and tile 6 is well inside the locked range.
    MenuScene m(Reached(2));
    m.PressTile(6);
    EXPECT_EQ(m.SceneName(), "MainMenu");
    // Still -1, so the press neither changed the scene nor left a level behind for a later start
    // to pick up.
    EXPECT_EQ(GameManager::loadLevel, -1);
    EXPECT_EQ(Looks(m), "CCOLLLLLLLLL");
}

TEST(LevelMenu, TheStartControlContinuesAtTheLevelReached) {
    struct Case {
        std::function<void(engine::Prefs&)> seed;
        int level;
    };
    const Case cases[] = {{{}, 0}, {Reached(4), 4}};
    for (const Case& c : cases) {
        MenuScene m(c.seed);
        // Enter works the start control from the keyboard; no tile is pressed, so the level has to
        // come from the stored progress, or be 0 when nothing is stored.
        m.tw.PressKey(engine::Key::Enter);
        m.tw.Frames(1);
        ASSERT_EQ(m.SceneName(), "GamePlay");
        EXPECT_EQ(GameManager::loadLevel, c.level);
        EXPECT_EQ(LevelManager::Instance()->currentLevel, c.level);
    }
}

TEST(LevelMenu, TheMakerBuildsExactlyNumTiles) {
    // Zero is the edge case: the maker must leave the view empty instead of building at least one
    // tile.
    for (int num : {0, 3}) {
        TestWorld tw;
        engine::AssetStore store(tw.world, TestWorld::AssetsDir());
        auto tile = store.FindTemplate("LevelTile");
        ASSERT_TRUE(tile.Ok()) << tile.ErrorMessage();
        engine::SceneObject& view = tw.Create("View");
        // The maker sits on an object of its own, outside the view, so the view's child count is
        // exactly the number of tiles made. Its fields are filled in before the first frame, which
        // is when it builds.
        auto& maker = tw.Add<LevelItemMaker>(tw.Create("Maker"));
        maker.num = num;
        maker.itemTemplate = tile.Value();
        maker.view = &view;
        tw.Frames(1);
        EXPECT_EQ(view.ChildCount(), num);
    }
}

}  // namespace
}  // namespace game
