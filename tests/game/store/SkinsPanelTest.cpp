// The skins panel of the packaged main menu, pressed by pointer as a player would:
// every locked tile shows its price, each price control buys its own tile once,
// too few diamonds flash the price, and the preview follows the choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/GameManager.h"
#include "game/store/ShopManager.h"
#include "support/MenuScene.h"

namespace game {
namespace {

using testing_support::MenuScene;
using testing_support::MenuSceneOptions;

// Drives the menu scene by object path: a test presses controls, then checks what is shown, the
// static counters and the stored preferences. SkinsPanel passes the owned list and the diamonds to
// MenuScene as a seed and opens the panel, so a test begins with the tiles in view. The path
// helpers build on one another from a skin number, as a price control is a child of its tile and
// the price text a child of that control.
constexpr int tileCount = 4;

std::string Tile(int n) { return "Canvas/SkinsPanel/Card/Tiles/Skin" + std::to_string(n); }
std::string Price(int n) { return Tile(n) + "/Unlock"; }
std::string PriceText(int n) { return Price(n) + "/Text"; }
// The preview lies under the canvas and not under the panel, so its path does not start from
// Tile(n).
std::string Preview(int n) { return "Canvas/SkinPreview/Skin" + std::to_string(n); }

// The menu with the skins panel opened by its button.
struct SkinsPanel : MenuScene {
    // The options must be ready before the base is constructed, which is why Seed() is static and
    // uses no member. If the panel fails to open, the EXPECT records it here but the test goes on.
    explicit SkinsPanel(const std::string& skins, int diamonds) : MenuScene(Seed(skins, diamonds)) {
        Press("Canvas/SkinsButton");
        EXPECT_TRUE(Shown("Canvas/SkinsPanel"));
    }
    static MenuSceneOptions Seed(std::string skins, int diamonds) {
        MenuSceneOptions o;
        // Captured by value, because the lambda leaves this function inside the returned options
        // and references to the parameters would dangle.
        o.seed = [skins, diamonds](engine::Prefs& p) {
            p.SetString("Skins", skins);
            p.SetInt("Diamond", diamonds);
            EXPECT_TRUE(p.Save());
        };
        return o;
    }
    // The path must name an object that has a TextLabel, since the result is dereferenced at once.
    engine::TextLabel& Label(const std::string& path) { return *Find(path).GetComponent<engine::TextLabel>(); }
    // The preview looks shown, as skin numbers.
    std::vector<int> PreviewShown() {
        // A list and not a single number, so that no look at all, or two at once, fails the
        // comparison as well.
        std::vector<int> out;
        for (int n = 0; n < tileCount; ++n)
            if (Shown(Preview(n))) out.push_back(n);
        return out;
    }
};

TEST(SkinsPanel, EveryLockedTileShowsItsPriceClearOfTheOtherControls) {
    SkinsPanel m("0,2", 0);
    const engine::ScreenRect card = m.Rect("Canvas/SkinsPanel/Card");
    const engine::ScreenRect close = m.Rect("Canvas/SkinsPanel/Card/Close");
    for (int n = 0; n < tileCount; ++n) {
        // The seed "0,2" leaves tiles 1 and 3 locked. With 0 diamonds, it also shows that a price
        // appears whether or not the player can pay it.
        const bool locked = n == 1 || n == 3;
        EXPECT_EQ(m.Shown(Price(n)), locked) << "tile " << n << ", before anything is chosen";
        if (!locked) continue;
        EXPECT_EQ(m.Label(PriceText(n)).text, "50") << "tile " << n;
        const engine::ScreenRect price = m.Rect(Price(n));
        EXPECT_FALSE(testing_support::Overlap(price, close)) << "tile " << n << "'s price covers Close";
        // The loop includes the price's own tile: the control must lie beside that tile, not on
        // it, although it is its child.
        for (int other = 0; other < tileCount; ++other)
            EXPECT_FALSE(testing_support::Overlap(price, m.Rect(Tile(other)))) << "price " << n << ", tile " << other;
        // Two opposite corners are enough for upright rectangles. The - 1 names the last column
        // and row the price covers, not the ones just past it.
        EXPECT_TRUE(card.Contains(price.x, price.y) &&
                    card.Contains(price.x + price.width - 1, price.y + price.height - 1))
            << "tile " << n << "'s price lies on the card";
    }
}

TEST(SkinsPanel, EachPriceControlBuysItsOwnTileAndNothingIsPaidForTwice) {
    struct Case {
        const char* name;
        std::vector<std::string> presses;
        std::string wantSkins;
        int wantDiamonds;
        int wantCurrent;
    };
    // Each case starts with skin 0 and 100 diamonds, enough for two prices of 50. In the first
    // case tile 2 is the chosen one when Price(1) is pressed, so the purchase must go by the
    // price's own tile. Pressing Price(3) twice costs 50, not 100. Buying 3 and then 1 leaves 100
    // - 50 - 50 = 0 and the list "0,3,1", in order of purchase and not sorted.
    const Case cases[] = {
        {"a price pressed after choosing another tile", {Tile(1), Tile(2), Price(1)}, "0,1", 50, 1},
        {"a locked tile's price after choosing an owned tile", {Tile(2), Tile(0), Price(2)}, "0,2", 50, 2},
        {"the same spot pressed twice", {Price(3), Price(3)}, "0,3", 50, 3},
        {"two prices in turn", {Price(3), Price(1)}, "0,3,1", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinsPanel m("0", 100);
        for (const std::string& p : c.presses) m.Press(p);
        EXPECT_EQ(m.Stored().GetString("Skins", "absent"), c.wantSkins);
        EXPECT_EQ(ShopManager::DiamondNum, c.wantDiamonds);
        EXPECT_EQ(m.Stored().GetInt("Diamond", -1), c.wantDiamonds);
        EXPECT_EQ(GameManager::CurrentSkin(), c.wantCurrent);
        EXPECT_TRUE(m.Shown(Tile(c.wantCurrent) + "/Frame")) << "the skin bought last is the chosen tile";
        EXPECT_FALSE(m.Shown(Price(c.wantCurrent)));
        EXPECT_EQ(m.Label("Canvas/SkinsPanel/Card/Diamonds/Count").text, std::to_string(c.wantDiamonds));
    }
}

TEST(SkinsPanel, TooFewDiamondsFlashThePriceAndBuyNothing) {
    // 49 is one diamond short of the price, the closest amount that must still be refused.
    SkinsPanel m("0", 49);
    engine::TextLabel& price = m.Label(PriceText(2));
    // A copy taken before the press, while price is a reference and follows the live label.
    const engine::Color plain = price.color;
    m.Press(Price(2));
    EXPECT_NE(price.color, plain) << "it changes colour at once";
    EXPECT_GT(price.color.r, 2 * price.color.g) << "to a red";
    EXPECT_TRUE(m.Shown(Tile(2) + "/Frame")) << "the pressed tile is chosen";
    EXPECT_TRUE(m.Shown(Price(2)));
    EXPECT_EQ(ShopManager::DiamondNum, 49);
    EXPECT_EQ(m.Stored().GetString("Skins", "absent"), "0");
    EXPECT_EQ(GameManager::CurrentSkin(), 0);

    // It blinks, plain and red by turns, and is plain again within a second.
    int changes = 0;
    // Counting starts from the red already on show, so plain, red and plain again make the 3
    // changes asked for below. The colour is compared after every single frame, so that no short
    // phase is skipped.
    engine::Color last = price.color;
    for (int i = 0; i < 60; ++i) {
        m.tw.Frames(1);
        if (price.color != last) ++changes;
        last = price.color;
    }
    EXPECT_GE(changes, 3) << "plain, red again, plain";
    EXPECT_EQ(price.color, plain);

    // Closing the panel mid-flash leaves no red price for the next visit.
    m.Press(Price(2));
    // The label reference is used again after closing and reopening, which relies on the panel
    // being hidden and not destroyed.
    m.Press("Canvas/SkinsPanel/Card/Close");
    EXPECT_FALSE(m.Shown("Canvas/SkinsPanel"));
    m.Press("Canvas/SkinsButton");
    EXPECT_EQ(price.color, plain);
}

TEST(SkinsPanel, ThePreviewShowsANewChoiceAtOnce) {
    // 50 diamonds pay for exactly one skin, the purchase of skin 3 at the end.
    SkinsPanel m("0,1", 50);
    EXPECT_EQ(m.PreviewShown(), std::vector<int>{0});
    m.Press(Tile(1));
    EXPECT_EQ(m.PreviewShown(), std::vector<int>{1});
    m.Press(Tile(2));
    EXPECT_EQ(m.PreviewShown(), std::vector<int>{1}) << "a locked tile is only looked at";
    m.Press(Price(3));
    EXPECT_EQ(m.PreviewShown(), std::vector<int>{3}) << "a bought skin is worn at once";
    EXPECT_EQ(m.Stored().GetInt("CurrentSkin", -1), 3);
}

TEST(SkinsPanel, EscapeClosesThePanelAsItsCloseControlDoes) {
    SkinsPanel m("0", 0);
    EXPECT_EQ(m.Label("Canvas/SkinsPanel/Card/Close/Key").text, "Esc");
    m.tw.PressKey(engine::Key::Escape);
    EXPECT_FALSE(m.Shown("Canvas/SkinsPanel"));
    EXPECT_EQ(m.SceneName(), "MainMenu") << "Escape closes the panel, nothing else";
}

}  // namespace
}  // namespace game
