#include "support/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "game/register.h"

namespace testing_support {
namespace {
engine::Registry& Registered(engine::Registry& reg) {
    game::RegisterAll(reg);
    return reg;
}
}  // namespace

std::string TestWorld::MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "coilgate-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

std::string TestWorld::AssetsDir() {
    const char* env = std::getenv("COILGATE_ASSETS");
    return env ? env : "assets";
}

TestWorld::TestWorld()
    : dataDir(MakeTempDir()),
      platform(engine::Folders(dataDir, AssetsDir())),
      world(Registered(registry)) {
    world.SetPlatform(&platform);
    world.CreateScene("Test");
}

TestWorld::~TestWorld() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

}  // namespace testing_support
