#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "game/register.h"

namespace testing_support {
namespace {
engine::Registry& Registered(engine::Registry& reg) {
    game::RegisterAll(reg);
    return reg;
}

// The shipped assets with the fixture levels in place of the shipped ones. Folders are linked,
// files copied (the game refuses a level or record file that is not a regular file), and the
// levels and guide.txt come from tests/fixtures. Removed at exit by the process that made it
// (a forked child that exits leaves it to its parent).
class FixtureAssets {
public:
    FixtureAssets() : owner(::getpid()) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "coilgate-test-assets-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
            return;
        }
        root = pattern;
        const fs::path shipped = TestWorld::ShippedAssetsDir();
        const fs::path fixtures = fs::path(COILGATE_SOURCE_ASSETS).parent_path() / "tests" / "fixtures";
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "levels" || name == "guide.txt") continue;
            if (entry.is_directory()) fs::create_directory_symlink(fs::absolute(entry.path()), root / name, ec);
            else
                fs::copy_file(entry.path(), root / name, ec);
            if (ec) break;
        }
        if (!ec) fs::copy(fixtures / "levels", root / "levels", fs::copy_options::recursive, ec);
        if (!ec) fs::copy_file(fixtures / "guide.txt", root / "guide.txt", ec);
        if (ec) ADD_FAILURE() << "cannot make the fixture assets in " << root << ": " << ec.message();
    }
    ~FixtureAssets() {
        std::error_code ec;
        if (!root.empty() && ::getpid() == owner) std::filesystem::remove_all(root, ec);  // links, not their targets
    }
    FixtureAssets(const FixtureAssets&) = delete;
    FixtureAssets& operator=(const FixtureAssets&) = delete;

    std::string Path() const { return root.string(); }

private:
    std::filesystem::path root;
    pid_t owner;
};

// The folder is made before the first test, in the test program's own process: a death
// test's child that made it would die without removing it.
class FixtureAssetsFirst : public testing::Environment {
public:
    void SetUp() override { TestWorld::AssetsDir(); }
};
[[maybe_unused]] testing::Environment* const kFixtureAssetsFirst =
    testing::AddGlobalTestEnvironment(new FixtureAssetsFirst);

}  // namespace

std::string TestWorld::ShippedAssetsDir() {
    // The build names the source tree's folder, so a test program runs from any folder.
    const char* env = std::getenv("COILGATE_ASSETS");
    return env && *env ? env : COILGATE_SOURCE_ASSETS;
}

std::string TestWorld::AssetsDir() {
    static const FixtureAssets assets;
    return assets.Path();
}

TestWorld::TestWorld(const std::string& assets)
    : assets(assets), platform(engine::Folders(dataDir.Path(), assets)), world(Registered(registry)) {
    world.SetPlatform(&platform);
    world.CreateScene("Test");
}

TestWorld::~TestWorld() = default;

engine::ScriptedHost& TestWorld::UseScriptedHost(std::vector<std::string> methods) {
    auto host = std::make_unique<engine::ScriptedHost>(std::move(methods));
    engine::ScriptedHost& ref = *host;
    platform.SetHost(std::move(host));
    return ref;
}

}  // namespace testing_support
