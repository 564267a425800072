// A first clear of level 0 played through the sim on data folders that a crash, an
// edit by hand or another program left odd: the game plays on, and nothing the
// player had saved is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Sim.h"
#include "engine/prefs/Prefs.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Runs one winning game per odd data folder and looks at what is left on disk. Each case pairs an
// arrange step, which plants the oddity before the sim starts, with a check step, which reads the
// same folder after the win. The loop in the test joins them, so a new case needs only a table
// entry.
struct OddFolder {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    std::function<void(const TempDir&)> check;  // afterwards
};

TEST(OddDataFolder, TheGamePlaysOnAndKeepsWhatWasSaved) {
    // The win adds 5 diamonds and one reached level, so 55 and 0 here must read back as 60 and 1.
    const std::string good = R"({"Diamond": 55, "HintChance": 2, "ReachedLevels": 0, "Skins": "0,3"})";
    const std::vector<OddFolder> cases = {
        {"host answers with a number beyond a double",
         [&](const TempDir& d) {
             // Well-formed JSON, but the largest double is about 1.8e308.
             WriteBytes(d / "desktop-host.json", R"({"SetEmail": 1e400})");
             WriteBytes(d / "prefs.json", good);
         },
         [](const TempDir& d) {
             engine::Prefs p(d / "prefs.json");
             EXPECT_EQ(p.GetInt("ReachedLevels"), 1);
             EXPECT_EQ(p.GetInt("Diamond"), 60);
         }},
        {"host answers that are a folder",
         [&](const TempDir& d) {
             fs::create_directories(d / "desktop-host.json");
             WriteBytes(d / "prefs.json", good);
         },
         [](const TempDir& d) { EXPECT_EQ(engine::Prefs(d / "prefs.json").GetInt("Diamond"), 60); }},
        {"one value of the wrong kind among the preferences",
         [](const TempDir& d) {
             // ReachedLevels is absent here, yet must be 1 after the win.
             WriteBytes(d / "prefs.json", R"({"Diamond": 55, "HintChance": 20.5, "Skins": "0,3"})");
         },
         [](const TempDir& d) {
             engine::Prefs p(d / "prefs.json");
             EXPECT_EQ(p.GetInt("Diamond"), 60);
             EXPECT_EQ(p.GetString("Skins"), "0,3");
             EXPECT_EQ(p.GetInt("ReachedLevels"), 1);
             // The original text, with the fraction, must survive in a side file.
             EXPECT_NE(ReadBytes(d / "prefs.json.damaged").find("20.5"), std::string::npos);
         }},
        {"preferences that cannot be read",
         [](const TempDir& d) {
             fs::create_directories(d / "prefs.json");
             // A file inside keeps the folder from being removed or replaced by a plain,
             // non-recursive call.
             WriteBytes(d / "prefs.json/keep", "x");
         },
         [](const TempDir& d) { EXPECT_EQ(ReadBytes(d / "prefs.json/keep"), "x"); }},
    };
    for (const OddFolder& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, deleted at the end of the pass, so check must run inside the
        // loop.
        TempDir data;
        c.arrange(data);
        SimRequest req;
        req.packagedDir = testing_support::TestWorld::AssetsDir();
        req.dataDir = data.Path();
        req.moves = std::vector<std::string>(6, "right");
        auto out = Simulate(req);
        // A failed run ends the whole test, leaving later cases untried.
        ASSERT_TRUE(out) << out.ErrorMessage();
        EXPECT_EQ(out.Value()["status"], "won");
        c.check(data);
    }
}

}  // namespace
}  // namespace app
