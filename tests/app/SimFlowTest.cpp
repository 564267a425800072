// The sim command through a whole level: won and failed, the stored progress and
// counters, the panels shown, and the controls (undo, retry, next) as moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Sim.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

SimRequest Request(std::vector<std::string> moves, int level = 0) {
    SimRequest r;
    r.packagedDir = testing_support::TestWorld::AssetsDir();
    r.level = level;
    r.moves = std::move(moves);
    r.host = "none";
    return r;
}

// Reports a failed run with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets a null JSON value, whose lookups by key give null, so its own
// comparisons fail as well.
nlohmann::ordered_json Play(const SimRequest& r) {
    engine::Result<nlohmann::ordered_json> out = Simulate(r);
    EXPECT_TRUE(out) << out.ErrorMessage();
    return out ? out.Value() : nlohmann::ordered_json();
}

// Six steps bring the snake of level 0 into its gate. Several tests build on this count, so a
// change to that level's map must be matched here.
const std::vector<std::string> kWinLevel0(6, "right");

TEST(SimFlow, EndsAsWonOrFailedWithTheProgressAndPanels) {
    testing_support::TempDir dir;
    const std::string pit = dir / "pit.txt";
    // The floor lies under columns 0 to 3 and the head starts in column 3. After two steps right
    // the pieces are in columns 3, 4 and 5, the last still held up; the third step puts them in 4,
    // 5 and 6, with nothing beneath.
    testing_support::WriteBytes(pit, "name: Pit\nmap:\n.......\n.>>H...\n####...\n");
    struct Case {
        const char* what;
        std::vector<std::string> moves;
        const char* levelFile;
        const char* status;
        int reached, diamond;
        std::vector<std::string> panels;
    };
    const Case cases[] = {
        {"to the gate", kWinLevel0, nullptr, "won", 1, 5, {"WinPanel", "RewardPanel"}},
        {"short of it", {"right"}, nullptr, "idle", 0, 0, {}},
        {"into the pit", {"right", "right", "right"}, "pit", "failed", 0, 0, {"FailPanel"}},
        {"won, then next",
         [] {
             auto m = kWinLevel0;
             m.push_back("next");
             return m;
         }(),
         nullptr,
         "idle",
         1,
         5,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimRequest r = Request(c.moves);
        // The table's text serves only as a flag; the path used is always that of the pit file.
        if (c.levelFile) r.levelFile = pit;
        nlohmann::ordered_json j = Play(r);
        EXPECT_EQ(j["status"], c.status);
        // The controls count as moves too: the case that goes on to the next level has 7 accepted,
        // six steps and "next".
        EXPECT_EQ(j["moves"]["accepted"], c.moves.size());
        EXPECT_EQ(j["reached"], c.reached);
        EXPECT_EQ(j["counters"]["diamond"], c.diamond);
        // An empty list becomes an empty JSON array, so the report must hold "panels" even when
        // none is up. The order of the names counts as well.
        EXPECT_EQ(j["panels"], nlohmann::ordered_json(c.panels));
    }
}

TEST(SimFlow, ProgressIsOnDiskRightAfterTheWin) {
    testing_support::TempDir data;
    SimRequest r = Request(kWinLevel0);
    // The folder is all that the two runs share, so what the second one knows of the win must have
    // come from disk.
    r.dataDir = data.Path();
    ASSERT_EQ(Play(r)["status"], "won");
    // The next run of the app continues where the win left off.
    SimRequest again = Request({});
    // This run makes no moves, so it cannot have earned the level or the 5 diamonds it reports.
    again.dataDir = data.Path();
    again.level = 1;
    nlohmann::ordered_json j = Play(again);
    EXPECT_EQ(j["reached"], 1);
    EXPECT_EQ(j["counters"]["diamond"], 5);
}

TEST(SimFlow, UndoAndRetryAsMovesWithSeededChances) {
    SimRequest r = Request({"right", "right", "undo", "undo", "undo"});
    // Two chances for three undos: the first two take back a step each and bring the count from 2
    // to 0, and the third finds none left.
    r.prefs = {{"RetreatChance", "2"}};
    nlohmann::ordered_json j = Play(r);
    EXPECT_EQ(j["counters"]["retreat"], 0);
    EXPECT_EQ(j["moves"]["accepted"], 5) << "the third undo is pressed, and opens the store";
    EXPECT_EQ(j["panels"], nlohmann::ordered_json({"StorePanel"}));
    // Compared exactly: the report must give -0.6 itself, not the nearest float widened to a
    // double, which differs in the eighth decimal.
    EXPECT_EQ(j["head"]["x"], -0.6) << "back at the start";

    // The start is at x = -0.6. Without the retry two steps would end at 0.6; with it only the
    // second counts, giving 0.0.
    SimRequest retry = Request({"right", "retry", "right"});
    nlohmann::ordered_json k = Play(retry);
    EXPECT_EQ(k["status"], "idle");
    EXPECT_EQ(k["head"]["x"], 0.0) << "one step from a fresh start";

    // "next" with no win panel up starts nothing.
    EXPECT_EQ(Play(Request({"next"}))["moves"]["accepted"], 0);
}

TEST(SimFlow, UndoOnTheNextLevelNeverReachesBackIntoTheLevelWon) {
    std::vector<std::string> next = kWinLevel0;
    next.push_back("next");
    auto then = [&next](std::vector<std::string> more) {
        std::vector<std::string> m = next;
        m.insert(m.end(), more.begin(), more.end());
        return m;
    };
    SimRequest fresh = Request({}, 1);
    // An untouched run of level 1 as the yardstick. It must outlive the cases, which refer to its
    // head, and stay const: a lookup that added a key could move the entries and leave those
    // references dangling.
    const nlohmann::ordered_json level1 = Play(fresh);
    struct Case {
        const char* what;
        std::vector<std::string> moves;
        int retreat;  // of 5
        std::vector<std::string> panels;
        const nlohmann::ordered_json& head;
    };
    const Case cases[] = {
        {"undo on the fresh level opens the store and pays nothing", then({"undo"}), 5, {"StorePanel"}, level1["head"]},
        {"the store then covers the new level: a step waits for it to close",
         then({"undo", "right"}),
         5,
         {"StorePanel"},
         level1["head"]},
        {"only the new level's steps come back", then({"right", "undo", "undo"}), 4, {"StorePanel"}, level1["head"]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimRequest r = Request(c.moves);
        // With 5 chances in hand, the store can open only because there is no step to take back,
        // not because the chances ran out. In the last case the first undo pays for the level's
        // one step, 5 to 4, and the second pays nothing.
        r.prefs = {{"RetreatChance", "5"}};
        nlohmann::ordered_json j = Play(r);
        EXPECT_EQ(j["status"], "idle");
        EXPECT_EQ(j["reached"], 1);
        EXPECT_EQ(j["counters"]["retreat"], c.retreat);
        EXPECT_EQ(j["panels"], nlohmann::ordered_json(c.panels));
        EXPECT_EQ(j["head"], c.head);
        // Guards the length of the snake, which the head's position alone would not show.
        EXPECT_EQ(j["segments"].size(), level1["segments"].size());
    }
}

TEST(SimFlow, AnEndedLevelStillReportsWhatItHolds) {
    // Each level keeps food and a box out of the snake's way; the lost one falls with a bend.
    testing_support::TempDir dir;
    // Spots follow from the map, counted from 0: x = (column - width / 2) x 0.6 and y = (height /
    // 2 - row) x 0.6, halves rounded down. In the 9 x 5 map, food in column 2 of row 1 is at
    // (-1.2, 0.6); in the 10 x 4 map, food in column 0 of row 0 is at (-3.0, 1.2).
    struct Case {
        const char* what;
        const char* map;
        int moves;
        const char* status;
        int corners;
        nlohmann::ordered_json food, boxes;
    };
    const Case cases[] = {
        {"won",
         "....$....\n..*.#....\nv<.......\n>>H.....O\n#########\n",
         6,
         "won",
         0,
         {{{"x", -1.2}, {"y", 0.6}}},
         {{{"x", 0.0}, {"y", 1.2}}}},
        {"lost",
         "*..>>H....\n...^......\n>>>^.....$\n###......#\n",
         4,
         "failed",
         1,
         {{{"x", -3.0}, {"y", 1.2}}},
         {{{"x", 2.4}, {"y", 0.0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir / (std::string(c.what) + ".txt");
        testing_support::WriteBytes(file, std::string("name: Ended\nmap:\n") + c.map);
        SimRequest r = Request(std::vector<std::string>(c.moves, "right"));
        r.levelFile = file;
        nlohmann::ordered_json j = Play(r);
        // Stops here on another status, since the checks below describe a level that has ended in
        // just this way.
        ASSERT_EQ(j["status"], c.status);
        // The won snake starts out bent and must report no corner once it is in the gate; the lost
        // one keeps its single bend.
        EXPECT_EQ(j["corners"], c.corners);
        EXPECT_EQ(j["food"], c.food);
        EXPECT_EQ(j["boxes"], c.boxes);
    }
}

}  // namespace
}  // namespace app
