/*
 * Exercises a preferences store that keeps int and string values under text keys in one JSON file.
 * Constructing a Prefs loads the file, setters and deletes change memory, and Save writes the
 * result, so most tests save, build a second store on the same path and look at what it reads.
 * Trouble met on loading shows as log lines, which a LogCapture has to be in place to hear before
 * the store is built; trouble on saving shows as the returned Status. The later tests count the
 * files left in a fresh temporary folder, since a load or save must neither lose old bytes nor
 * leave stray files.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/ReadFile.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(Prefs, AbsentKeysGiveDefaultsAndAMissingFileIsSilent) {
    TempDir dir;
    LogCapture log;
    Prefs prefs(dir / "prefs.json");

    EXPECT_FALSE(prefs.HasKey("coins"));
    EXPECT_EQ(prefs.GetInt("coins"), 0);
    EXPECT_EQ(prefs.GetInt("coins", 42), 42);
    EXPECT_EQ(prefs.GetString("lang"), "");
    EXPECT_EQ(prefs.GetString("lang", "en"), "en");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(dir / "prefs.json")) << "loading must not create the file";
}

// The first store goes out of scope before the second is built, so what the second returns has
// come through the file.
TEST(Prefs, ValuesSurviveASaveAndANewStore) {
    TempDir dir;
    // None of these folders exist yet; Save has to create them.
    std::string path = dir / "not/yet/there/prefs.json";
    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    {
        Prefs prefs(path);
        prefs.SetInt("max", maxInt);
        prefs.SetInt("min", minInt);
        prefs.SetInt("zero", 0);
        prefs.SetString("zh", "第三关：蛇与门");
        prefs.SetString("empty", "");
        prefs.SetString("awkward", "quote \" backslash \\ newline \n tab \t");
        Status s = prefs.Save();
        ASSERT_TRUE(s.Ok()) << s.ErrorMessage();
    }
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    LogCapture log;
    Prefs again(path);
    EXPECT_EQ(again.GetInt("max"), maxInt);
    EXPECT_EQ(again.GetInt("min"), minInt);
    // GetInt would give 0 for a missing key as well, so HasKey is what proves that a stored zero
    // was written.
    EXPECT_TRUE(again.HasKey("zero"));
    EXPECT_EQ(again.GetString("zh"), "第三关：蛇与门");
    EXPECT_TRUE(again.HasKey("empty"));
    // The default "x" tells a stored empty string from an absent key, which would give "x" back.
    EXPECT_EQ(again.GetString("empty", "x"), "");
    EXPECT_EQ(again.GetString("awkward"), "quote \" backslash \\ newline \n tab \t");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Prefs, OutputIsSortedPrettyAndRawUtf8) {
    TempDir dir;
    // A temp file left by a crash mid-save is stepped over, never appended to.
    WriteBytes(dir / "prefs.json.tmp", "{\"stale\": \"left over from a crashed save, longer than the new file\"}");
    Prefs prefs(dir / "prefs.json");
    // Keys are set as zh, b, a and expected as a, b, zh, so the order in the file comes from
    // sorting and not from the calls.
    prefs.SetString("zh", "蛇门");
    prefs.SetInt("b", 2);
    prefs.SetInt("a", -1);
    ASSERT_TRUE(prefs.Save().Ok());
    EXPECT_EQ(ReadBytes(dir / "prefs.json"), "{\n  \"a\": -1,\n  \"b\": 2,\n  \"zh\": \"蛇门\"\n}\n");
}

TEST(Prefs, AcceptsInt32LimitsAndEscapedText) {
    TempDir dir;
    WriteBytes(dir / "prefs.json", R"({"hi": 2147483647, "lo": -2147483648, "zh": "\u86c7", "s": "7"})");
    LogCapture log;
    Prefs prefs(dir / "prefs.json");
    EXPECT_EQ(prefs.GetInt("hi"), 2147483647);
    EXPECT_EQ(prefs.GetInt("lo"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetString("zh"), "蛇");
    EXPECT_EQ(prefs.GetInt("s", -1), -1) << "a numeric string is still a string";
    EXPECT_TRUE(log.Lines().empty());
}

// Damage that stops the file from being read as a JSON object costs the whole file: it is moved to
// ".damaged" byte for byte, and the store starts empty with one log line. 1e400 belongs here
// because it exceeds the largest double, about 1.8e308, whereas an integer that is merely too big
// for int32 loses just its own key, as a later test shows.
TEST(Prefs, DamagedFileIsSetAsideAndReadsEmpty) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "coins=5"},
        {"empty file", ""},
        {"truncated", R"({"coins": 5, "la)"},
        {"trailing bytes", R"({"coins": 5} x)"},
        {"array", "[1, 2]"},
        {"number", "5"},
        {"beyond a double", R"({"coins": 1e400})"},
        {"invalid UTF-8", "{\"name\": \"\xff\xfe\"}"},
    };
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::string path = dir / "prefs.json";
        WriteBytes(path, bytes);

        LogCapture log;
        Prefs prefs(path);
        // Some cases hold a readable "coins": 5 ahead of the damage; not even that may be kept.
        EXPECT_FALSE(prefs.HasKey("coins"));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(ReadBytes(path + ".damaged"), bytes);
        ASSERT_EQ(log.Lines().size(), 1u);
        // The space matters: path is also the start of path + ".damaged", so without it the name
        // of the aside file alone would satisfy this check.
        EXPECT_TRUE(log.Contains(path + " ")) << log.Lines()[0];
        EXPECT_TRUE(log.Contains(path + ".damaged")) << log.Lines()[0];
    }
}

TEST(Prefs, ASecondDamagedLoadKeepsTheFirstAsideFile) {
    TempDir dir;
    std::string path = dir / "prefs.json";
    WriteBytes(path, "first damage");
    { Prefs prefs(path); }
    WriteBytes(path, "second damage");

    // Capturing starts after the first damaged load, so the single line counted below belongs to
    // the second.
    LogCapture log;
    Prefs prefs(path);
    EXPECT_EQ(ReadBytes(path + ".damaged"), "first damage");
    ASSERT_EQ(log.Lines().size(), 1u);

    std::vector<std::string> others;
    for (auto& entry : fs::directory_iterator(dir.Path())) {
        std::string p = entry.path().string();
        // The name given to the second aside file is left open: whatever else is in the folder is
        // collected, and it must be one file, hold the second bytes and be named in the log.
        if (p != path + ".damaged") others.push_back(p);
    }
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(ReadBytes(others[0]), "second damage");
    EXPECT_TRUE(log.Contains(others[0])) << log.Lines()[0];
}

// The file is sound JSON, but one value is neither a string nor an integer within int32. Cutting
// such numbers to 32 bits would go unnoticed by a player: 4294967296 would become 0 and
// 18446744073709551615 would become -1. So the key is dropped, logged and treated as absent. The
// list nested 100000 deep also checks that reading does not use up the stack.
TEST(Prefs, AValueOfTheWrongKindCostsOnlyItsKey) {
    const std::vector<std::pair<const char*, std::string>> values = {
        {"bool", "true"},
        {"fraction", "20.5"},
        {"whole float", "5.0"},
        {"above int32", "2147483648"},
        {"below int32", "-2147483649"},
        {"2^32", "4294967296"},
        {"huge unsigned", "18446744073709551615"},
        {"null", "null"},
        {"object", R"({"gold": 1})"},
        {"deeply nested list", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (auto& [name, value] : values) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::string path = dir / "prefs.json";
        // The odd value stands between two good ones, so reading has to carry on past it for
        // "Skins" to be found.
        std::string bytes = R"({"Diamond": 55, "Odd": )" + value + R"(, "Skins": "0,3"})";
        WriteBytes(path, bytes);

        LogCapture log;
        Prefs prefs(path);
        EXPECT_EQ(prefs.GetInt("Diamond"), 55);
        EXPECT_EQ(prefs.GetString("Skins"), "0,3");
        EXPECT_FALSE(prefs.HasKey("Odd"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("\"Odd\"")) << log.Lines()[0];
        EXPECT_TRUE(log.Contains(path + ".damaged")) << log.Lines()[0];
        // The file as it was is kept for the record, once: the store is written back
        // without the odd value, so the next start finds nothing to set aside.
        EXPECT_EQ(ReadBytes(path + ".damaged"), bytes);
        {
            LogCapture again;
            Prefs next(path);
            EXPECT_EQ(next.GetInt("Diamond"), 55);
            EXPECT_TRUE(again.Lines().empty()) << again.Lines()[0];
            EXPECT_FALSE(fs::exists(path + ".damaged2"));
        }

        // Unlike a file that could not be read, a file with an odd value leaves its store able to
        // save.
        prefs.SetInt("Diamond", 60);
        ASSERT_TRUE(prefs.Save().Ok());
        Prefs reloaded(path);
        EXPECT_EQ(reloaded.GetInt("Diamond"), 60);
        EXPECT_EQ(reloaded.GetString("Skins"), "0,3");
        EXPECT_FALSE(reloaded.HasKey("Odd"));
    }
}

// As root, which the suite may run as, permissions do not stop a read: the file is
// made unreadable and the load runs under another user's id for a moment.
void LoadUnprivileged(const std::string& path, const std::function<void()>& load) {
    fs::permissions(path, fs::perms::none);
    const uid_t was = ::geteuid();
    if (was == 0) {
        // A failed ASSERT returns from this helper alone, before load runs; the caller notices
        // because its pointer is still null.
        ASSERT_EQ(::seteuid(65534), 0);
    }
    load();
    if (was == 0) {
        ASSERT_EQ(::seteuid(was), 0);
    }
    // This comes after the user id is restored, because changing a file's permissions takes its
    // owner or root.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

// When the bytes on disk are unknown, saving would overwrite progress that may be intact, so a
// failed read makes the store refuse every save in this test. The file is not set aside either, as
// it is not known to be damaged.
TEST(Prefs, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string saved = R"({"Diamond": 250, "ReachedLevels": 9, "Skins": "0,1,2"})";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> arrange;
        bool unprivileged;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"no permission to read", [&](const std::string& p) { WriteBytes(p, saved); }, true, "Permission denied"},
        {"a folder", [](const std::string& p) { fs::create_directories(p); }, false, "a folder"},
        {"a FIFO, which would block a plain open",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false, "a FIFO"},
        {"larger than the cap",
         [](const std::string& p) {
             WriteBytes(p, "{}");
             // Growing the file puts it one byte over the limit without building that much content
             // in memory.
             fs::resize_file(p, MaxFileBytes + 1);
         },
         false, "larger than the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir / "prefs.json";
        c.arrange(path);
        // The type is compared for each case, since a folder or a FIFO has no bytes to read back.
        const auto before = fs::status(path).type();

        LogCapture log;
        std::unique_ptr<Prefs> prefs;
        // The store is built inside a callable so that the load alone runs under the other user
        // id, while the pointer keeps it alive for the save that follows.
        auto load = [&] { prefs = std::make_unique<Prefs>(path); };
        if (c.unprivileged) LoadUnprivileged(path, load);
        else
            load();
        ASSERT_TRUE(prefs);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(path + " cannot be read")) << log.Lines()[0];
        EXPECT_TRUE(log.Contains(c.why)) << log.Lines()[0];

        // The run goes on with empty preferences, but nothing it saves replaces the file.
        prefs->SetInt("Diamond", 5);
        // By now the permissions are back to normal, so the refusal rests on what happened at load
        // and not on a fresh attempt to read.
        Status s = prefs->Save();
        ASSERT_FALSE(s.Ok());
        EXPECT_NE(s.ErrorMessage().find("not saving " + path), std::string::npos) << s.ErrorMessage();
        EXPECT_EQ(fs::status(path).type(), before);
        if (c.unprivileged) {
            EXPECT_EQ(ReadBytes(path), saved);
        }
        // One entry means the original alone: no temp file and no ".damaged" copy.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST(Prefs, SavesNeverTouchAnotherSavesTempFile) {
    TempDir dir;
    std::string path = dir / "prefs.json";
    // Another copy of the game mid-save, and ones left by a crashed run that had our process id.
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::string> others = {path + ".tmp", path + ".tmp-" + pid + "-0", path + ".tmp-" + pid + "-1"};
    for (const std::string& o : others) WriteBytes(o, "{\"Diamond\": 7}");

    // Both stores load before either saves, so neither sees the other's value; the later save
    // wins, giving 2.
    Prefs first(path), second(path);
    first.SetInt("Diamond", 1);
    second.SetInt("Diamond", 2);
    ASSERT_TRUE(first.Save().Ok());
    ASSERT_TRUE(second.Save().Ok());
    EXPECT_EQ(Prefs(path).GetInt("Diamond"), 2);
    for (const std::string& o : others) EXPECT_EQ(ReadBytes(o), "{\"Diamond\": 7}") << o;
    // The three foreign temp files plus prefs.json.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 4);
}

TEST(Prefs, TempFilesOfRunsKilledMidSaveGoAtTheNextStart) {
    TempDir dir;
    std::string path = dir / "prefs.json";
    // A process that has ended: a child reaped at once.
    const pid_t gone = ::fork();
    // _exit skips the exit handlers and buffered output the child inherited from the test process,
    // which would otherwise run or be printed twice.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process id and could pass for a
    // running one.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string live = std::to_string(::getpid());
    const std::string dead = std::to_string(gone);
    // The flag says whether the file must still exist after a load. Building the store is what
    // clears up; no save is made here.
    const std::vector<std::pair<std::string, bool>> files = {
        {path + ".tmp-" + dead + "-0", false},  // killed mid-save
        {path + ".tmp-" + dead + "-12", false},
        {path + ".tmp-" + live + "-3", true},   // a live run saving right now
        {path + ".tmp-x" + dead + "-0", true},  // not a name saves make
        {dir / "other.json.tmp-" + dead + "-0", true},
    };
    for (auto& [file, stays] : files) WriteBytes(file, "{}");
    Prefs prefs(path);
    for (auto& [file, stays] : files) EXPECT_EQ(fs::exists(file), stays) << file;
}

TEST(Prefs, AnInterruptedSaveLeavesTheOldFileWhole) {
    TempDir dir;
    std::string path = dir / "prefs.json";
    {
        Prefs prefs(path);
        prefs.SetInt("level", 3);
        ASSERT_TRUE(prefs.Save().Ok());
    }
    std::string before = ReadBytes(path);

    Prefs prefs(path);
    prefs.SetInt("level", 4);
    prefs.SetString("lang", "zh");
    // A disk that fills up mid-write, as near as a test gets: no file may grow past 8 bytes.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit tiny = old;
    // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
    tiny.rlim_cur = 8;
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit fails with
    // an error that Save can report.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // Nothing is asserted until the limit and the signal handler are restored, as both apply to
    // the whole process and a failed ASSERT would return with them still changed.
    Status s = prefs.Save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_FALSE(s.Ok());
    EXPECT_NE(s.ErrorMessage().find(path), std::string::npos) << s.ErrorMessage();

    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1) << "a temp file is left";
    Prefs reloaded(path);
    EXPECT_EQ(reloaded.GetInt("level"), 3);
    // The old level together with a missing "lang" shows that no part of the failed save got
    // through.
    EXPECT_FALSE(reloaded.HasKey("lang"));
}

TEST(Prefs, AFailedSaveNamesThePathAndLeavesNoTempFile) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> arrange;  // returns the prefs path
        std::function<void(Prefs&)> fill;
    };
    auto setCoins = [](Prefs& p) { p.SetInt("coins", 1); };
    const std::vector<Case> cases = {
        {"target is a folder, so the rename fails after the temp file is written",
         [](const TempDir& d) {
             WriteBytes(d / "prefs.json/keep", "x");
             return d / "prefs.json";
         },
         setCoins},
        {"a file stands where the folder should be",
         [](const TempDir& d) {
             // A regular file named "blocked" means no folder of that name can be made to hold
             // prefs.json.
             WriteBytes(d / "blocked", "x");
             return d / "blocked/prefs.json";
         },
         setCoins},
        {"text that is not UTF-8", [](const TempDir& d) { return d / "prefs.json"; },
         [](Prefs& p) { p.SetString("name", "\xff"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = c.arrange(dir);
        Prefs prefs(path);
        // SetString returns nothing, so text that is not UTF-8 is reported by Save.
        c.fill(prefs);
        Status s = prefs.Save();
        ASSERT_FALSE(s.Ok());
        EXPECT_NE(s.ErrorMessage().find(path), std::string::npos) << s.ErrorMessage();
        EXPECT_FALSE(fs::is_regular_file(path + ".tmp"));
        // Asks for a regular file rather than mere existence, because in the first case the path
        // does exist, as a folder.
        EXPECT_FALSE(fs::is_regular_file(path));
    }
}

TEST(Prefs, DeleteKeyAndDeleteAllReachTheFile) {
    TempDir dir;
    std::string path = dir / "prefs.json";
    Prefs prefs(path);
    prefs.SetInt("coins", 5);
    prefs.SetString("lang", "zh");
    prefs.DeleteKey("coins");
    // Deleting a key that was never set is harmless and must not disturb the save below.
    prefs.DeleteKey("never-set");
    EXPECT_FALSE(prefs.HasKey("coins"));
    EXPECT_EQ(prefs.GetInt("coins", -1), -1);
    ASSERT_TRUE(prefs.Save().Ok());
    {
        Prefs reloaded(path);
        EXPECT_FALSE(reloaded.HasKey("coins"));
        EXPECT_EQ(reloaded.GetString("lang"), "zh");
    }

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("lang"));
    ASSERT_TRUE(prefs.Save().Ok());
    // An emptied store still writes its file, as a bare object; skipping the write would let
    // "lang" return at the next load.
    EXPECT_EQ(ReadBytes(path), "{}\n");
    EXPECT_FALSE(Prefs(path).HasKey("lang"));
}

// Setting a key replaces its value whatever the kind, and the getter of the other kind then gives
// its default instead of converting or returning the earlier value. Both directions are tried,
// then repeated after a reload, since a leftover of the old kind could also come back through the
// file.
TEST(Prefs, AKeyHoldsOneKindAtATime) {
    TempDir dir;
    std::string path = dir / "prefs.json";
    Prefs prefs(path);
    prefs.SetInt("skin", 2);
    prefs.SetString("skin", "gold");
    EXPECT_EQ(prefs.GetInt("skin", -1), -1);
    EXPECT_EQ(prefs.GetString("skin"), "gold");

    prefs.SetString("hint", "left");
    prefs.SetInt("hint", 7);
    EXPECT_EQ(prefs.GetString("hint", "none"), "none");
    EXPECT_EQ(prefs.GetInt("hint"), 7);

    ASSERT_TRUE(prefs.Save().Ok());
    Prefs reloaded(path);
    EXPECT_EQ(reloaded.GetString("skin"), "gold");
    EXPECT_EQ(reloaded.GetInt("skin", -1), -1);
    EXPECT_EQ(reloaded.GetInt("hint"), 7);
    EXPECT_EQ(reloaded.GetString("hint", "none"), "none");
}

}  // namespace
}  // namespace engine
