// Skins: the owned list under "Skins", buying the chosen tile's skin for 50
// diamonds (stored at once), choosing tiles, and the chosen skin's look.
#include "game/store/SkinsManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Controls.h"
#include "game/frame/GameManager.h"
#include "game/store/AppearanceManager.h"
#include "game/store/ShopManager.h"
#include "game/store/SkinsViewItem.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;
using testing_support::TestWorld;

// Builds a small skins view in a test world and follows the owned list from the preferences
// through SkinsManager to the tiles, the store and the current skin. A View makes the store, tiles
// and manager and runs one frame to start them; a Tile holds pointers to one tile's parts. A test
// then chooses a tile, buys through the manager and reads the file back with Reloaded(). The run
// state and the diamond count are static, so they are set anew before a world starts. The last
// test needs no tiles and checks only the looks under AppearanceManager.
struct Tile {
    SkinsViewItem* item;
    SceneObject* cutout;
    SceneObject* appearance;
    SceneObject* frame;
    engine::Button* unlock;
    engine::Button* choose;
};

// A skins view as a scene holds it: the store, the tiles, then the manager, so the
// manager finds the tiles when it is created.
struct View {
    TestWorld t;
    ShopManager* shop = nullptr;
    SkinsManager* skins = nullptr;
    std::vector<Tile> tiles;

    /// stored: what "Skins" holds before the run (nothing: absent).
    explicit View(std::optional<std::string> stored = std::nullopt, int diamonds = 0, int tileCount = 3) {
        // Static state is left over from the View before, so it is reset before anything here can
        // start and use it.
        GameManager::ResetRunState();
        engine::Prefs& prefs = t.platform.prefs;
        // An absent key and an empty text are different cases: nullopt leaves the key out, while
        // "" is stored and later counts as a damaged list.
        if (stored) prefs.SetString("Skins", *stored);
        prefs.SetInt("Diamond", diamonds);
        // Saved now so that Reloaded() finds the seed even when the run itself writes nothing, as
        // after a refused purchase.
        EXPECT_TRUE(prefs.Save());
        shop = &t.Add<ShopManager>(t.Create("ShopManager"));
        for (int n = 0; n < tileCount; ++n) tiles.push_back(MakeTile(n));
        skins = &t.Add<SkinsManager>(t.Create("SkinsManager"));
        // Everything starts in this frame. Afterwards the list and the diamonds have been read and
        // the tiles show their state.
        t.Frames(1);
    }

    Tile MakeTile(int n) {
        SceneObject& root = t.Create("Skin" + std::to_string(n));
        Tile tile{};
        tile.item = &t.Add<SkinsViewItem>(root);
        // Set before the frame in which the tile starts, because its look and its frame depend on
        // this number.
        tile.item->skinNo = n;
        tile.cutout = &t.Create("Cutout", &root);
        tile.appearance = &t.Create("Appearance", &root);
        tile.frame = &t.Create("Frame", &root);
        SceneObject& unlock = t.Create("Unlock", &root);
        // Hidden from the outset, so a test that finds it active knows that choosing the tile
        // brought it up.
        unlock.SetActive(false);
        tile.unlock = &t.Add<engine::Button>(unlock);
        tile.choose = &t.Add<engine::Button>(root);
        tile.item->cutout = tile.cutout;
        tile.item->appearance = tile.appearance;
        tile.item->selectFream = tile.frame;
        tile.item->unlockBtn = tile.unlock;
        tile.item->chooseBtn = tile.choose;
        return tile;
    }
    engine::Prefs Reloaded() const { return engine::Prefs(t.platform.prefs.FilePath()); }
};

TEST(Skins, FreshInstallOwnsSkinZeroAndFramesTheCurrentSkin) {
    View v;
    EXPECT_EQ(SkinsManager::Instance(), v.skins);
    EXPECT_EQ(v.skins->UnlockSkins(), "0");
    for (const Tile& tile : v.tiles) {
        // Skin 0 is both the one owned skin and the current one, so a single flag gives the
        // expected value of all five checks; the cutout is the opposite of the appearance.
        bool zero = tile.item->skinNo == 0;
        EXPECT_EQ(tile.item->unlocked, zero) << tile.item->skinNo;
        EXPECT_EQ(tile.appearance->ActiveSelf(), zero) << tile.item->skinNo;
        EXPECT_EQ(tile.cutout->ActiveSelf(), !zero) << tile.item->skinNo;
        EXPECT_EQ(tile.frame->ActiveSelf(), zero) << tile.item->skinNo;
        EXPECT_EQ(tile.item->choosing, zero) << tile.item->skinNo;
    }
    EXPECT_TRUE(v.t.log.Lines().empty());
}

TEST(Skins, TheStoredListNamesWholeEntriesAndADamagedOneKeepsWhatItStillNames) {
    struct Case {
        std::optional<std::string> stored;
        std::vector<int> owned, locked;
        bool damaged;
    };
    // "0,12" owns 12 but neither 1 nor 2. A negative entry such as -4 is a proper number and no
    // damage. "0,x,3," loses x and the empty last entry but keeps 0 and 3. The space in "0, 7"
    // counts as damage although 7 is still owned. In the last case 99999999999 does not fit 32
    // bits and 1e2 is read neither as 1 nor as 100, yet the 2 behind them still counts.
    const Case cases[] = {
        {std::nullopt, {0}, {1, 2, 3}, false},
        {"0,3,5", {0, 3, 5}, {1, 2, 4}, false},
        {"0,12", {0, 12}, {1, 2}, false},  // entries, not digits
        {"0,-4", {0, -4}, {4}, false},
        {"", {0}, {1}, true},
        {"0,x,3,", {0, 3}, {1}, true},
        {"3,5", {0, 3, 5}, {1}, true},  // skin 0 is owned from the start, whatever the file says
        {"0, 7", {0, 7}, {1}, true},
        {"0,99999999999,1e2,2", {0, 2}, {1, 100}, true},
    };
    for (const Case& c : cases) {
        std::string name = c.stored ? "\"" + *c.stored + "\"" : "absent";
        // No tiles are made: the manager is asked directly, so numbers such as 12 or -4 need no
        // tile.
        View v(c.stored, 0, 0);
        for (int n : c.owned) EXPECT_TRUE(v.skins->IsUnlocked(n)) << name << " owns " << n;
        for (int n : c.locked) EXPECT_FALSE(v.skins->IsUnlocked(n)) << name << " lacks " << n;
        // One line for a damaged list, not one for each bad entry: "0,x,3," has two and is still
        // logged once.
        EXPECT_EQ(v.t.log.Lines().size(), c.damaged ? 1u : 0u) << name;
        // Reading never rewrites what was saved.
        EXPECT_EQ(v.Reloaded().HasKey("Skins"), c.stored.has_value()) << name;
        if (c.stored) {
            EXPECT_EQ(v.Reloaded().GetString("Skins"), *c.stored) << name;
        }
    }
}

TEST(Skins, ANumberUnderTheKeyStillCountsAndThePurchaseWritesTheRepairedList) {
    GameManager::ResetRunState();
    View v(std::nullopt, 50, 0);
    v.t.platform.prefs.SetInt("Skins", 3);
    // The View's own manager has already run its first frame without a list. The number is stored
    // after that, so a second manager is needed to read it.
    SkinsManager& fresh = v.t.Add<SkinsManager>(v.t.Create("Later"));
    Tile tile = v.MakeTile(4);
    v.t.Frames(1);
    EXPECT_EQ(fresh.UnlockSkins(), "0,3");
    EXPECT_TRUE(v.t.log.Contains("SkinsManager: damaged \"Skins\" list \"3 (a number)\", read as \"0,3\""));
    // The choice is assigned by hand, so the purchase is tested apart from the tile's button. The
    // 50 diamonds pay for just this one skin, and 4 is appended to the repaired "0,3".
    fresh.choosedItem = tile.item;
    fresh.UnlockSkin();
    EXPECT_EQ(v.Reloaded().GetString("Skins"), "0,3,4");
}

TEST(Skins, UnlockSkinBuysTheChosenTileForFiftyDiamondsAndStoresItAtOnce) {
    struct Case {
        const char* name;
        int diamonds;
        int chosen;  // -1: none
        std::string wantList;
        int wantDiamonds;
        bool wantOwned;    // the chosen tile shows its skin as owned afterwards
        bool wantWritten;  // "Skins" was stored
        int wantSaves;     // writes of the store: the skin and its price share one, then the choice
    };
    // The cases sit on both sides of the price: 50 buys and leaves 0, 49 buys nothing. The last
    // two have more than enough diamonds, so only the missing choice, or the skin being owned
    // already, can stop the purchase.
    const Case cases[] = {
        {"exactly 50", 50, 2, "0,2", 0, true, true, 2},
        {"49", 49, 2, "0", 49, false, false, 0},
        {"no chosen tile", 80, -1, "0", 80, false, false, 0},
        {"an owned skin is never paid for again", 120, 0, "0", 120, true, false, 0},
    };
    for (const Case& c : cases) {
        View v(std::nullopt, c.diamonds);
        if (c.chosen >= 0) v.tiles[c.chosen].item->OnChoose();
        // Taken after OnChoose(), so that a save made by choosing an owned skin is not counted as
        // part of the purchase.
        const int saves = v.t.platform.prefs.SaveCount();
        v.skins->UnlockSkin();
        EXPECT_EQ(v.t.platform.prefs.SaveCount() - saves, c.wantSaves) << c.name;

        engine::Prefs later = v.Reloaded();
        EXPECT_EQ(ShopManager::DiamondNum, c.wantDiamonds) << c.name;
        EXPECT_EQ(later.GetInt("Diamond", -1), c.wantDiamonds) << c.name;
        EXPECT_EQ(v.skins->UnlockSkins(), c.wantList) << c.name;
        // Without a purchase the key stays absent, although the manager reports "0": the starting
        // list is held in memory and is not written by itself.
        EXPECT_EQ(later.GetString("Skins", "absent"), c.wantWritten ? c.wantList : "absent") << c.name;
        // A chosen of -1 is no index into tiles, so the checks on the tile end here.
        if (c.chosen < 0) continue;
        const Tile& tile = v.tiles[c.chosen];
        EXPECT_EQ(tile.item->unlocked, c.wantOwned) << c.name;
        EXPECT_EQ(tile.appearance->ActiveSelf(), c.wantOwned) << c.name;
        EXPECT_EQ(tile.cutout->ActiveSelf(), !c.wantOwned) << c.name;
        EXPECT_TRUE(tile.frame->ActiveSelf()) << c.name << ": it stays the chosen tile";
        EXPECT_EQ(tile.unlock->Object().ActiveSelf(), !c.wantOwned) << c.name;
        // A purchase puts the skin on at once. A refused one leaves skin 0 current, even though
        // the locked tile keeps the frame.
        int wantSkin = c.wantOwned ? c.chosen : 0;
        EXPECT_EQ(GameManager::CurrentSkin(), wantSkin) << c.name;
        EXPECT_EQ(later.GetInt("CurrentSkin", 0), wantSkin) << c.name;
    }
}

TEST(Skins, WithoutAStoreToPayNothingIsBought) {
    TestWorld t;
    GameManager::ResetRunState();
    ShopManager::DiamondNum = 60;  // left from an earlier scene, but no store here to take them
    SkinsManager& skins = t.Add<SkinsManager>(t.Create("SkinsManager"));
    // None of the tile's object or button fields is assigned, so OnChoose() has to manage without
    // them.
    SkinsViewItem& tile = t.Add<SkinsViewItem>(t.Create("Skin1"));
    tile.skinNo = 1;
    t.Frames(1);
    tile.OnChoose();
    // 60 diamonds would cover the price, so the refusal can come only from the absence of a store.
    skins.UnlockSkin();
    EXPECT_FALSE(tile.unlocked);
    EXPECT_EQ(skins.UnlockSkins(), "0");
    EXPECT_FALSE(engine::Prefs(t.platform.prefs.FilePath()).HasKey("Skins"));
    EXPECT_EQ(t.log.Count("SkinsManager: no store to pay for skin 1; nothing bought"), 1);
}

TEST(Skins, ChoosingMovesTheFrameAndOnlyAnOwnedSkinBecomesCurrent) {
    // Skins 0 and 2 are owned from the start and 1 is locked. With no choice stored, skin 0 is
    // current and its tile has the frame.
    View v("0,2");
    Tile& owned = v.tiles[0];
    Tile& locked = v.tiles[1];
    Tile& bought = v.tiles[2];

    locked.choose->Click();
    EXPECT_EQ(v.skins->choosedItem.Get(), locked.item);
    EXPECT_TRUE(locked.frame->ActiveSelf());
    EXPECT_FALSE(owned.frame->ActiveSelf());
    EXPECT_FALSE(owned.item->choosing);
    EXPECT_TRUE(locked.unlock->Object().ActiveSelf()) << "a locked tile offers its unlock control";
    EXPECT_EQ(GameManager::CurrentSkin(), 0);

    // Tile 2 takes the frame from tile 1. As its skin is owned, the choice also becomes the
    // current skin and is stored at once, which the locked tile's press did not do.
    bought.choose->Click();
    EXPECT_TRUE(bought.frame->ActiveSelf());
    EXPECT_FALSE(locked.frame->ActiveSelf());
    EXPECT_FALSE(locked.item->choosing);
    EXPECT_TRUE(locked.unlock->Object().ActiveSelf()) << "another tile's unlock control is left alone";
    EXPECT_FALSE(bought.unlock->Object().ActiveSelf());
    EXPECT_EQ(GameManager::CurrentSkin(), 2);
    EXPECT_EQ(v.Reloaded().GetInt("CurrentSkin", -1), 2);
}

TEST(Skins, TheLookOfTheCurrentSkinIsShownWhenTheSceneStarts) {
    struct Case {
        int current;
        std::vector<bool> want;  // each look's activation afterwards; the scene starts 0 and 2 hidden, 1 shown
    };
    // The start switches on the current skin's look and hides none: with 2 current, look 1 stays
    // on beside it. 7 and -3 lie outside the three looks, so nothing changes on screen, yet skinNo
    // still holds the stored number.
    const Case cases[] = {
        {2, {false, true, true}},
        {0, {true, true, false}},
        {7, {false, true, false}},
        {-3, {false, true, false}},
    };
    for (const Case& c : cases) {
        TestWorld t;
        GameManager::ResetRunState();
        // Stored before the frame below, because the look is picked when the manager starts.
        t.platform.prefs.SetInt("CurrentSkin", c.current);
        SceneObject& holder = t.Create("Appearance");
        AppearanceManager& looks = t.Add<AppearanceManager>(holder);
        std::vector<SceneObject*> objs;
        for (int n = 0; n < 3; ++n) {
            objs.push_back(&t.Create("Skin" + std::to_string(n), &holder));
            objs.back()->SetActive(n == 1);
            looks.Skins.emplace_back(objs.back());
        }
        t.Frames(1);
        EXPECT_EQ(looks.skinNo, c.current);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(objs[n]->ActiveSelf(), c.want[n]) << c.current << " look " << n;
    }
}

}  // namespace
}  // namespace game
