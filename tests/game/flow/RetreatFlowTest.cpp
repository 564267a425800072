// Taking steps back in the play scene: one retreat chance per step, the store when
// there is nothing to take back or nothing to pay with, and the level coming back
// whole (the food eaten, a step under way, a lost snake).
#include <gtest/gtest.h>

#include <string>

#include "engine/host/DesktopHost.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/RetreatManager.h"
#include "game/snake/PlayerBody.h"
#include "game/store/ShopManager.h"
#include "support/PlayScene.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;

// Plain copies of positions, so a snake noted before a step can still be compared after the live
// pieces have moved on.
struct Snake {
    Vec3 head;
    std::vector<Vec3> segments;
};

// Reads world positions in the order of head.bodies, so index i means the same place in the chain
// in two snapshots.
Snake SnakeOf(const PlayerController& head) {
    Snake s{head.GetTransform().Position(), {}};
    for (auto& b : head.bodies) s.segments.push_back(b->GetTransform().Position());
    return s;
}

// The length is checked with ASSERT because the loop indexes both lists by want's size; a mismatch
// leaves this helper only, and the calling test goes on. Positions are compared with Exactly, so a
// restored piece must sit on the very same coordinates.
void ExpectSame(const Snake& got, const Snake& want, const std::string& when) {
    EXPECT_TRUE(got.head.Exactly(want.head)) << when << ": head at " << got.head.ToString();
    ASSERT_EQ(got.segments.size(), want.segments.size()) << when;
    for (std::size_t i = 0; i < want.segments.size(); ++i)
        EXPECT_TRUE(got.segments[i].Exactly(want.segments[i])) << when << ": segment " << i;
}

// Climbs from obj itself through its parents, so an object counts as within itself. A null
// ancestor gives false, since the loop ends before null could be compared.
bool Within(const engine::SceneObject& obj, const engine::SceneObject* ancestor) {
    for (const engine::SceneObject* o = &obj; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// The chances are put in as a saved preference, so the scene has them from the start. With no
// level file given, the scene opens on its default level.
PlaySceneOptions WithChances(int retreats, const std::string& levelFile = {}) {
    PlaySceneOptions o;
    o.prefs.push_back({"RetreatChance", retreats});
    o.scene.levelFile = levelFile;
    return o;
}

// A pointer press in the middle of the button at path, as a player taps it.
void Tap(PlayScene& s, const std::string& path) {
    // The press goes to a screen position instead of to a named control, so the button has to be
    // where a pointer can reach it. The path must name an object that has a Button, as the result
    // is used directly.
    const Vec3 at = s.Find(path).GetComponent<engine::Button>()->Rect().Center();
    s.tw.Click(at.x, at.y);
}

// Opens the preferences file anew, so it sees what was written to disk and not the game's count in
// memory. A key that was never written reads as -99, which no test expects as a count.
int Stored(PlayScene& s, const char* key) { return engine::Prefs(s.tw.platform.prefs.FilePath()).GetInt(key, -99); }

TEST(Retreat, EachStepBackCostsOneChanceUntilNothingIsLeftToTakeBack) {
    PlayScene s(WithChances(5));
    const Snake start = SnakeOf(*s.Head());
    // before[i] is the snake as it stood just before step i, so the undos below walk the list from
    // its end: the first undo must match before[2], the last before[0].
    std::vector<Snake> before;
    for (int i = 0; i < 3; ++i) {
        before.push_back(SnakeOf(*s.Head()));
        ASSERT_TRUE(s.Step(Key::D));
    }
    for (int i = 2; i >= 0; --i) {
        // Head and level are noted before the click, so that a level rebuilt or swapped by the
        // undo would show as a different object even if all positions matched.
        PlayerController* old = s.Head();
        engine::Ref<engine::SceneObject> replaced(s.Levels().GetCurrentLevelObject());
        s.Click("Canvas/Undo");
        ASSERT_TRUE(s.Settle());
        PlayerController* head = s.Head();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head, old) << "the live head is put back where it was";
        EXPECT_TRUE(Within(head->Object(), s.Levels().GetCurrentLevelObject()));
        EXPECT_EQ(replaced.Get(), s.Levels().GetCurrentLevelObject()) << "the level stays, it is not swapped";
        ExpectSame(SnakeOf(*head), before[static_cast<std::size_t>(i)], "undo " + std::to_string(3 - i));
    }
    ExpectSame(SnakeOf(*s.Head()), start, "back at the start");
    // Five chances less three undos leave 2, both in memory and in the saved file.
    EXPECT_EQ(ShopManager::RetreatChanceNum, 2);
    EXPECT_EQ(Stored(s, "RetreatChance"), 2);
    EXPECT_FALSE(s.Shown("Canvas/StorePanel"));

    // Two chances remain here, so it is the lack of a step that opens the store, and the count
    // must stay at 2.
    s.Click("Canvas/Undo");
    EXPECT_TRUE(s.Shown("Canvas/StorePanel")) << "nothing left to take back";
    EXPECT_EQ(ShopManager::RetreatChanceNum, 2);

    // Once the store is closed, the head of the restored level plays on.
    s.Click("Canvas/StorePanel/Card/Close");
    ASSERT_TRUE(s.Step(Key::D));
    // One step right moves the head by one cell, 0.6 in x.
    EXPECT_TRUE(s.Head()->GetTransform().Position().Exactly(start.head + Vec3(0.6f, 0, 0)));
}

// The reverse of running out of steps: there is a step to take back but no chance to pay for it.
TEST(Retreat, WithoutChancesTheStoreOpensAndNothingChanges) {
    PlayScene s(WithChances(0));
    ASSERT_TRUE(s.Step(Key::D));
    PlayerController* head = s.Head();
    const Snake now = SnakeOf(*head);
    s.Click("Canvas/Undo");
    // A restore set off by mistake gets two frames to show in the head or the segments.
    s.tw.Frames(2);
    EXPECT_TRUE(s.Shown("Canvas/StorePanel"));
    EXPECT_EQ(s.Head(), head);
    ExpectSame(SnakeOf(*head), now, "no chance spent");
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);
}

TEST(Retreat, TakingBackAnEatingStepBringsTheFoodBack) {
    testing_support::TempDir dir;
    const std::string path = dir / "food.txt";
    // Two body pieces, the head facing right and food in the very next cell, so a single step
    // right eats and the chain grows from 2 to 3.
    testing_support::WriteBytes(path, "name: Food\nmap:\n.......\n.>>H*..\n#######\n");
    PlayScene s(WithChances(1, path));
    ASSERT_TRUE(s.Step(Key::D));
    EXPECT_EQ(s.Head()->bodies.size(), 3u);
    s.Click("Canvas/Undo");
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Head()->bodies.size(), 2u);
    // Counts colliders on the Food layer: 0 would mean the eaten food stayed away, 2 that it came
    // back twice.
    int food = 0;
    for (auto* f : s.tw.world.FindComponents<engine::BoxCollider>())
        if (f->Object().Layer() == engine::Layers::Food) ++food;
    EXPECT_EQ(food, 1);
}

TEST(Retreat, DuringAStepTheStepIsTakenBack) {
    PlayScene s(WithChances(1));
    const Snake start = SnakeOf(*s.Head());
    s.tw.PressKey(Key::D);
    // Four frames are enough to begin the step but not to finish it; the assertion below makes
    // sure the undo really falls in the middle of it.
    s.tw.Frames(4);
    ASSERT_FALSE(s.Head()->allComplete) << "the step is under way";
    s.Click("Canvas/Undo");
    ASSERT_TRUE(s.Settle());
    ExpectSame(SnakeOf(*s.Head()), start, "the step under way is undone");
    // Movement left over from the cancelled step would carry the snake off the start within these
    // frames.
    s.tw.Frames(30);
    ExpectSame(SnakeOf(*s.Head()), start, "and nothing of it goes on");
    // An unfinished step costs the same one chance as a finished one.
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);
}

TEST(Retreat, AfterALossTheLevelComesBackAsBeforeTheFatalStep) {
    testing_support::TempDir dir;
    const std::string path = dir / "pit.txt";
    // The ground lies under columns 0 to 3 and the snake fills 1 to 3. After two steps right it
    // fills 3 to 5 and its last piece still rests on column 3; the third step moves it to 4 to 6,
    // with nothing below, and it falls.
    testing_support::WriteBytes(path, "name: Pit\nmap:\n.......\n.>>H...\n####...\n");
    struct Case {
        const char* control;
        bool panelAfter;  // the top bar's undo leaves the fail panel; the panel's own closes it
    };
    // Each control gets a scene of its own, so both start with 3 chances and their own loss.
    for (const Case c : {Case{"Canvas/Undo", true}, Case{"Canvas/FailPanel/Card/Undo", false}}) {
        SCOPED_TRACE(c.control);
        PlayScene s(WithChances(3, path));
        ASSERT_TRUE(s.Step(Key::D));
        ASSERT_TRUE(s.Step(Key::D));
        // Taken after the second step, the last position from which the snake does not fall.
        const Snake beforeFatal = SnakeOf(*s.Head());
        ASSERT_TRUE(s.Step(Key::D));
        // The wait has to cover the whole fall, as the fail panel is looked for right after it.
        ASSERT_TRUE(s.Settle(2000));
        ASSERT_TRUE(s.Shown("Canvas/FailPanel"));
        s.Click(c.control);
        ASSERT_TRUE(s.Head()->Object().ActiveInHierarchy());
        ExpectSame(SnakeOf(*s.Head()), beforeFatal, "restored");
        EXPECT_EQ(s.Shown("Canvas/FailPanel"), c.panelAfter);
        // Both controls pay from the same count: 3 less one.
        EXPECT_EQ(ShopManager::RetreatChanceNum, 2);
    }
}

TEST(Retreat, TheFailPanelStaysUntilTheFatalStepIsReallyTakenBack) {
    testing_support::TempDir dir;
    const std::string path = dir / "pit.txt";
    testing_support::WriteBytes(path, "name: Pit\nmap:\n.......\n.>>H...\n####...\n");
    PlayScene s(WithChances(0, path));
    // This host shows the adverts, so it has to be in place before the store's advert button is
    // tapped.
    s.tw.platform.SetHost(std::make_unique<engine::DesktopHost>(s.tw.dataDir / "desktop-host.json"));
    ASSERT_TRUE(s.Step(Key::D));
    ASSERT_TRUE(s.Step(Key::D));
    const Snake beforeFatal = SnakeOf(*s.Head());
    ASSERT_TRUE(s.Step(Key::D));
    ASSERT_TRUE(s.Settle(2000));
    ASSERT_TRUE(s.Shown("Canvas/FailPanel"));

    // Nothing to pay with: the store opens over the panel, and closing it leaves the
    // panel there to retry or undo from.
    Tap(s, "Canvas/FailPanel/Card/Undo");
    EXPECT_TRUE(s.Shown("Canvas/StorePanel"));
    EXPECT_TRUE(s.Shown("Canvas/FailPanel"));
    // The lost head is still inactive, which shows that the tap opened the store without restoring
    // the level.
    EXPECT_FALSE(s.Head()->Object().ActiveInHierarchy());
    Tap(s, "Canvas/StorePanel/Card/Close");
    EXPECT_FALSE(s.Shown("Canvas/StorePanel"));
    EXPECT_TRUE(s.Shown("Canvas/FailPanel")) << "with no level to play, the panel is the way on";
    s.tw.PressKey(Key::Z);
    EXPECT_TRUE(s.Shown("Canvas/StorePanel")) << "the panel's key does the same";
    EXPECT_TRUE(s.Shown("Canvas/FailPanel"));
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);

    // Chances from an advert, then the same control takes the step back and closes the panel.
    Tap(s, "Canvas/StorePanel/Card/Retreat");
    // Long enough for the advert to run to its end; the reward is not given before that.
    s.tw.Frames(150);
    ASSERT_EQ(ShopManager::RetreatChanceNum, 5);
    Tap(s, "Canvas/StorePanel/Card/Close");
    Tap(s, "Canvas/FailPanel/Card/Undo");
    EXPECT_FALSE(s.Shown("Canvas/FailPanel"));
    ASSERT_TRUE(s.Head()->Object().ActiveInHierarchy());
    ASSERT_TRUE(s.Settle());
    ExpectSame(SnakeOf(*s.Head()), beforeFatal, "restored");
    // The advert brought 5 and the undo took one.
    EXPECT_EQ(ShopManager::RetreatChanceNum, 4);
    // The head must accept a new step, which a restore of positions alone would not prove.
    EXPECT_TRUE(s.Step(Key::W)) << "and the level plays on";
}

TEST(Retreat, ChancesBoughtWithAnAdvertInTheStorePayForTheStep) {
    // No saved chances are given, so the count starts at 0 and the first undo leads to the store.
    PlayScene s;
    s.tw.platform.SetHost(std::make_unique<engine::DesktopHost>(s.tw.dataDir / "desktop-host.json"));
    ASSERT_TRUE(s.Step(Key::D));
    s.Click("Canvas/Undo");
    ASSERT_TRUE(s.Shown("Canvas/StorePanel"));
    s.Click("Canvas/StorePanel/Card/Retreat");
    // Checked in two parts: after 60 frames the advert is still running and nothing has been
    // granted, after 150 in all the five chances are there.
    s.tw.Frames(60);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0) << "the advert is still showing";
    s.tw.Frames(90);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 5);
    // The number on the undo button has to follow the new count too.
    EXPECT_EQ(s.Find("Canvas/Undo/Count").GetComponent<engine::TextLabel>()->text, "5");
    s.Click("Canvas/StorePanel/Card/Close");
    // The step went right by one cell, so the place to return to is the present position less 0.6
    // in x.
    const Vec3 before = s.Head()->GetTransform().Position() - Vec3(0.6f, 0, 0);
    s.Click("Canvas/Undo");
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.Head()->GetTransform().Position().Exactly(before));
    EXPECT_EQ(ShopManager::RetreatChanceNum, 4);
}

TEST(Retreat, ARetryStartsWithNothingToTakeBack) {
    PlayScene s(WithChances(3));
    ASSERT_TRUE(s.Step(Key::D));
    s.Click("Canvas/Retry");
    // The reload needs a frame, and the manager is asked for only afterwards, so it is the new
    // scene's one that is examined.
    s.tw.Frames(1);
    ASSERT_NE(RetreatManager::Instance(), nullptr);
    EXPECT_TRUE(RetreatManager::Instance()->reateatSteps.empty());
    // Three chances are left and the store still opens, because the record of the step before the
    // retry is gone. The retry itself costs no chance.
    s.Click("Canvas/Undo");
    EXPECT_TRUE(s.Shown("Canvas/StorePanel"));
    EXPECT_EQ(ShopManager::RetreatChanceNum, 3);
}

}  // namespace
}  // namespace game
