/*
 * Pins down how paths and file URIs are built and how the environment picks the default folders.
 * Joining and encoding are checked by tables of strings. The tests of defaults change
 * XDG_DATA_HOME, HOME or COILGATE_ASSETS through a scoped override that puts the old value back,
 * and one also changes the current folder; both are state of the whole process, so a test that
 * left them changed would affect those run after it.
 */
#include "engine/io/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt unsets) an environment variable for one scope.
class EnvOverride {
public:
    // The old value is copied before setenv runs, since the pointer from getenv may not survive
    // the change. A variable that was not set leaves saved empty, which keeps "unset" apart from
    // "set to an empty string".
    EnvOverride(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~EnvOverride() {
        if (saved) ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A copy would restore the variable a second time, possibly after a later override had set it.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name;
    std::optional<std::string> saved;
};

TEST(Folders, PathJoinPutsExactlyOneSeparatorAtTheSeam) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // Repeated slashes at the seam shrink to one, but an empty side adds no separator: "" and
    // "/abs" keep the leading slash, "data" and "" gain no trailing one. A lone "/" must survive
    // as the root.
    const std::vector<Case> cases = {
        {"data", "prefs.json", "data/prefs.json"},
        {"data/", "prefs.json", "data/prefs.json"},
        {"data", "/prefs.json", "data/prefs.json"},
        {"data/", "/prefs.json", "data/prefs.json"},
        {"data//", "//prefs.json", "data/prefs.json"},
        {"/", "etc", "/etc"},
        {"/opt/coilgate", "levels/03.txt", "/opt/coilgate/levels/03.txt"},
        {"", "levels/03.txt", "levels/03.txt"},
        {"", "/abs", "/abs"},
        {"data", "", "data"},
        {"数据", "关卡.txt", "数据/关卡.txt"},
    };
    for (auto& c : cases) EXPECT_EQ(Folders::PathJoin(c.a, c.b), c.joined) << '"' << c.a << "\" + \"" << c.b << '"';
}

TEST(Folders, FileUriPercentEncodesAllButUnreservedAndSlash) {
    struct Case {
        const char* path;
        const char* uri;
    };
    // Encoding works on UTF-8 bytes, so 蛇 becomes the three escapes %E8%9B%87. The percent sign is
    // escaped too, as %25, or decoding would take "50%" for the start of an escape.
    const std::vector<Case> cases = {
        {"/opt/coilgate/assets/guide.txt", "file:///opt/coilgate/assets/guide.txt"},
        {"/AZaz09-._~/x", "file:///AZaz09-._~/x"},
        {"/my assets/蛇.txt", "file:///my%20assets/%E8%9B%87.txt"},
        {"/a/50%?#:@+&=.txt", "file:///a/50%25%3F%23%3A%40%2B%26%3D.txt"},
    };
    for (auto& c : cases) EXPECT_EQ(Folders::FileUri(c.path), c.uri);

    // A relative path is made absolute first. What precedes it depends on where the test runs, so
    // only the start and the end are checked.
    std::string relative = Folders::FileUri("assets/guide.txt");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u) << relative;
    EXPECT_NE(relative.find("/assets/guide.txt"), std::string::npos) << relative;
}

TEST(Folders, DefaultDataDirFollowsXdgThenHome) {
    using Env = std::optional<std::string>;
    struct Case {
        Env xdg;
        Env home;
        const char* dir;
    };
    // An empty or relative XDG_DATA_HOME counts as not set and HOME is tried next. Without either,
    // the folder is relative to the current one.
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/u", "/xdg/data/coilgate"},
        {"/xdg/data/", "/home/u", "/xdg/data/coilgate"},
        {std::nullopt, "/home/u", "/home/u/.local/share/coilgate"},
        {"", "/home/u/", "/home/u/.local/share/coilgate"},
        {"relative/data", "/home/u", "/home/u/.local/share/coilgate"},
        {std::nullopt, std::nullopt, "./coilgate-data"},
        {"", "", "./coilgate-data"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + c.xdg.value_or("<unset>") + " HOME=" + c.home.value_or("<unset>"));
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(Folders::DefaultDataDir(), c.dir);
    }
}

TEST(Folders, TestsFindTheSourceAssetsFromAnyFolderUnlessOverridden) {
    const fs::path start = fs::current_path();
    testing_support::TempDir elsewhere;
    fs::current_path(elsewhere.Path());
    {
        EnvOverride unset("COILGATE_ASSETS", std::nullopt);
        EXPECT_TRUE(fs::exists(fs::path(testing_support::TestWorld::ShippedAssetsDir()) / "scenes" / "GamePlay.json"));
    }
    {
        EnvOverride assets("COILGATE_ASSETS", "/srv/coilgate-assets");
        EXPECT_EQ(testing_support::TestWorld::ShippedAssetsDir(), "/srv/coilgate-assets");
    }
    // The checks above are EXPECTs, which carry on after a failure, so the old current folder is
    // restored even when one of them fails.
    fs::current_path(start);
}

TEST(Folders, DefaultPackagedDirIsNextToTheBinaryUnlessOverridden) {
    {
        EnvOverride assets("COILGATE_ASSETS", "/srv/coilgate-assets");
        EXPECT_EQ(Folders::DefaultPackagedDir("/ignored/coilgate"), "/srv/coilgate-assets");
    }
    // The link names the binary that is really running, so the result must be the same for a
    // misleading program path and for a null one.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    for (auto value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EnvOverride assets("COILGATE_ASSETS", value);
        EXPECT_EQ(Folders::DefaultPackagedDir("/elsewhere/coilgate"), (exe.parent_path() / "assets").string());
        EXPECT_EQ(Folders::DefaultPackagedDir(nullptr), (exe.parent_path() / "assets").string());
    }
}

TEST(Folders, EnsureDataDirCreatesTheFolderOrSaysWhyNot) {
    testing_support::TempDir dir;
    Folders made(dir / "a/b/coilgate", dir / "assets");
    ASSERT_TRUE(made.EnsureDataDir().Ok());
    EXPECT_TRUE(fs::is_directory(made.DataDir()));
    EXPECT_TRUE(made.EnsureDataDir().Ok()) << "an existing folder is fine";
    EXPECT_EQ(made.DataPath("prefs.json"), dir / "a/b/coilgate/prefs.json");

    testing_support::WriteBytes(dir / "file", "x");
    // In the first case a file has the folder's own name; in the second a file stands where a
    // parent folder is needed.
    for (const std::string& blocked : {dir / "file", dir / "file/coilgate"}) {
        Status s = Folders(blocked, dir.Path()).EnsureDataDir();
        ASSERT_FALSE(s.Ok()) << blocked;
        EXPECT_NE(s.ErrorMessage().find(blocked), std::string::npos) << s.ErrorMessage();
    }
}

}  // namespace
}  // namespace engine
