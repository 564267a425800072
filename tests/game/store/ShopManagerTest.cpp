// The store counters: every change is saved at once under its key and shown on
// the labels that exist; clearing deletes the keys but not what is shown.
#include "game/store/ShopManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/prefs/Prefs.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::Prefs;
using engine::TextLabel;
using testing_support::TestWorld;

// Runs a ShopManager in a small test world and compares three places after an operation: the
// static counters, the label texts and the preferences file. Store builds the objects but runs no
// frame, so a test seeds preferences first, then calls Start(), then acts. The counters are static
// and outlive a Store, so a test relies on the start to overwrite them from the preferences.
// Reloaded() opens a second Prefs on the same path, which shows what was written and not merely
// what the running store holds in memory.
constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// The pointers refer to objects made in t, so they are good only as long as this Store lives.
struct Store {
    TestWorld t;
    ShopManager* shop = nullptr;
    TextLabel* diamond = nullptr;
    TextLabel* hint = nullptr;
    TextLabel* retreat = nullptr;
    engine::SceneObject* panel = nullptr;

    // With labels false the three pointers stay null and the shop's own label fields are not
    // assigned. No frame runs here, so preferences can still be seeded before Start().
    explicit Store(bool labels = true) {
        engine::SceneObject& obj = t.Create("ShopManager");
        shop = &t.Add<ShopManager>(obj);
        if (labels) {
            diamond = &t.Add<TextLabel>(t.Create("Diamonds"));
            hint = &t.Add<TextLabel>(t.Create("Hints"));
            retreat = &t.Add<TextLabel>(t.Create("Retreats"));
            shop->diamondText = diamond;
            shop->hintText = hint;
            shop->retreatText = retreat;
        }
        panel = &t.Create("StorePanel");
        // Hidden first, so the later ActiveSelf() check passes only if OpenStore() switched the
        // panel on.
        panel->SetActive(false);
        shop->storePanel = panel;
    }
    /// Runs the first frame, where the store starts and reads its counters.
    void Start() { t.Frames(1); }
    /// What a later run of the app would read from the same file.
    Prefs Reloaded() const { return Prefs(t.platform.prefs.FilePath()); }
};

TEST(ShopManager, FreshInstallShowsZeroAndOpenStoreShowsThePanel) {
    Store s;
    // With 9 left in the static counters, the zeros below show that the start reads absent keys as
    // 0 instead of leaving old values in place.
    ShopManager::HintChanceNum = ShopManager::RetreatChanceNum = ShopManager::DiamondNum = 9;  // from an earlier run
    s.Start();
    EXPECT_EQ(ShopManager::Instance(), s.shop);
    EXPECT_EQ(ShopManager::HintChanceNum, 0);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);
    EXPECT_EQ(ShopManager::DiamondNum, 0);
    EXPECT_EQ(s.hint->text, "0");
    EXPECT_EQ(s.retreat->text, "0");
    EXPECT_EQ(s.diamond->text, "0");
    s.shop->OpenStore();
    EXPECT_TRUE(s.panel->ActiveSelf());
}

TEST(ShopManager, EveryChangeIsStoredAtOnceAndShown) {
    struct Case {
        const char* name;
        int hint, retreat, diamond;  // stored before the store starts
        std::function<void(ShopManager&)> change;
        int wantHint, wantRetreat, wantDiamond;
    };
    // Each row lists all three results, so a change that spills into a neighbouring counter fails
    // too. A use does not stop at zero: 1 - 3 leaves -2 hints. It does stop at the ends of the
    // range: kMax - 2 + 5 gives kMax, kMin + 10 - 50 gives kMin, and taking kMin from 5 would add
    // 2147483648, so it gives kMax.
    const Case cases[] = {
        {"AddDiamond(5)", 0, 0, 2, [](ShopManager& s) { s.AddDiamond(5); }, 0, 0, 7},
        {"UseDiamond(50)", 0, 0, 60, [](ShopManager& s) { s.UseDiamond(50); }, 0, 0, 10},
        {"UseHint(3) with 1 left", 1, 0, 0, [](ShopManager& s) { s.UseHint(3); }, -2, 0, 0},
        {"UseRetreat(1)", 0, 4, 0, [](ShopManager& s) { s.UseRetreat(1); }, 0, 3, 0},
        {"AddHintVideo_CallBack", 2, 0, 0, [](ShopManager& s) { s.AddHintVideo_CallBack(); }, 3, 0, 0},
        {"AddRetreatVideo_CallBack", 0, 1, 0, [](ShopManager& s) { s.AddRetreatVideo_CallBack(); }, 0, 6, 0},
        {"AddDiamondtVideo_CallBack", 0, 0, 0, [](ShopManager& s) { s.AddDiamondtVideo_CallBack(); }, 0, 0, 5},
        // A damaged or edited save can hold any 32-bit value: the counters stop at the ends.
        {"AddDiamond(5) at the top", 0, 0, kMax, [](ShopManager& s) { s.AddDiamond(5); }, 0, 0, kMax},
        {"AddDiamondtVideo_CallBack just below the top", 0, 0, kMax - 2,
         [](ShopManager& s) { s.AddDiamondtVideo_CallBack(); }, 0, 0, kMax},
        {"AddHintVideo_CallBack at the top", kMax, 0, 0, [](ShopManager& s) { s.AddHintVideo_CallBack(); }, kMax, 0, 0},
        {"AddRetreatVideo_CallBack at the top", 0, kMax, 0, [](ShopManager& s) { s.AddRetreatVideo_CallBack(); }, 0,
         kMax, 0},
        {"UseHint(1) at the bottom", kMin, 0, 0, [](ShopManager& s) { s.UseHint(1); }, kMin, 0, 0},
        {"UseRetreat of the lowest amount", 0, 5, 0, [](ShopManager& s) { s.UseRetreat(kMin); }, 0, kMax, 0},
        {"UseDiamond(50) at the bottom", 0, 0, kMin + 10, [](ShopManager& s) { s.UseDiamond(50); }, 0, 0, kMin},
    };
    for (const Case& c : cases) {
        // A new Store for each row keeps the cases apart. The seeds must be set before Start(),
        // because that is when the counters are read.
        Store s;
        s.t.platform.prefs.SetInt("HintChance", c.hint);
        s.t.platform.prefs.SetInt("RetreatChance", c.retreat);
        s.t.platform.prefs.SetInt("Diamond", c.diamond);
        s.Start();
        c.change(*s.shop);

        EXPECT_EQ(ShopManager::HintChanceNum, c.wantHint) << c.name;
        EXPECT_EQ(ShopManager::RetreatChanceNum, c.wantRetreat) << c.name;
        EXPECT_EQ(ShopManager::DiamondNum, c.wantDiamond) << c.name;
        EXPECT_EQ(s.hint->text, std::to_string(c.wantHint)) << c.name;
        EXPECT_EQ(s.retreat->text, std::to_string(c.wantRetreat)) << c.name;
        EXPECT_EQ(s.diamond->text, std::to_string(c.wantDiamond)) << c.name;
        // Saved before the call returned: a later run on the same file finds the change.
        Prefs later = s.Reloaded();
        // No row expects 99, so a missing key cannot pass for a stored value, not even for a
        // stored 0.
        EXPECT_EQ(later.GetInt("HintChance", 99), c.wantHint) << c.name;
        EXPECT_EQ(later.GetInt("RetreatChance", 99), c.wantRetreat) << c.name;
        EXPECT_EQ(later.GetInt("Diamond", 99), c.wantDiamond) << c.name;
    }
}

TEST(ShopManager, ClearItemsDeletesTheKeysButNotWhatIsShown) {
    Store s;
    s.Start();
    s.shop->AddDiamond(5);
    s.shop->AddRetreatVideo_CallBack();
    // Called on the class, not on a shop. The file loses its keys while the counters and the label
    // keep their 5 until another store starts.
    ShopManager::ClearItems();
    EXPECT_EQ(ShopManager::DiamondNum, 5);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 5);
    EXPECT_EQ(s.diamond->text, "5");
    Prefs later = s.Reloaded();
    for (const char* key : {"HintChance", "RetreatChance", "Diamond"}) EXPECT_FALSE(later.HasKey(key)) << key;

    // The next store to start reads zero for all three.
    ShopManager& next = s.t.Add<ShopManager>(s.t.Create("NextStore"));
    // The second store starts in this frame, takes over Instance() and reads 0 from the deleted
    // keys. It has no labels of its own, so the first store's label is not touched.
    s.t.Frames(1);
    EXPECT_EQ(ShopManager::Instance(), &next);
    EXPECT_EQ(ShopManager::DiamondNum, 0);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);
    EXPECT_EQ(s.diamond->text, "5") << "only the store that changes a counter refreshes its labels";
}

TEST(ShopManager, MissingLabelsAreSkipped) {
    Store s(false);
    s.t.platform.prefs.SetInt("Diamond", 3);
    s.Start();
    // 3 stored plus 1 gives 4 in memory and in the file, though there is no label to write to. The
    // empty log shows that a missing label is not reported either.
    s.shop->AddDiamond(1);
    EXPECT_EQ(ShopManager::DiamondNum, 4);
    EXPECT_EQ(s.Reloaded().GetInt("Diamond"), 4);
    EXPECT_TRUE(s.t.log.Lines().empty());
}

}  // namespace
}  // namespace game
