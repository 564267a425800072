#include "support/TestWorld.h"

#include <cstdlib>

#include "game/register.h"

namespace testing_support {
namespace {
engine::Registry& Registered(engine::Registry& reg) {
    game::RegisterAll(reg);
    return reg;
}
}  // namespace

std::string TestWorld::AssetsDir() {
    const char* env = std::getenv("COILGATE_ASSETS");
    return env ? env : "assets";
}

TestWorld::TestWorld()
    : platform(engine::Folders(dataDir.Path(), AssetsDir())),
      world(Registered(registry)) {
    world.SetPlatform(&platform);
    world.CreateScene("Test");
}

TestWorld::~TestWorld() = default;

}  // namespace testing_support
