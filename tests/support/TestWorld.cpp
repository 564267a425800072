#include "support/TestWorld.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "game/register.h"

namespace testing_support {
namespace {
engine::Registry& Registered(engine::Registry& reg) {
    game::RegisterAll(reg);
    return reg;
}
}  // namespace

std::string TestWorld::AssetsDir() {
    // The build names the source tree's folder, so a test program runs from any folder.
    const char* env = std::getenv("COILGATE_ASSETS");
    return env && *env ? env : COILGATE_SOURCE_ASSETS;
}

TestWorld::TestWorld() : platform(engine::Folders(dataDir.Path(), AssetsDir())), world(Registered(registry)) {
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
