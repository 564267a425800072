#include "support/TestWorld.h"

#include "game/register.h"

namespace testing_support {
namespace {
engine::Registry& Registered(engine::Registry& reg) {
    game::RegisterAll(reg);
    return reg;
}
}  // namespace

TestWorld::TestWorld() : world(Registered(registry)) { world.CreateScene("Test"); }

TestWorld::~TestWorld() = default;

}  // namespace testing_support
