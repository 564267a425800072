#include "engine/data/Register.h"
#include "game/objects/PushableObject.h"
#include "game/register.h"

namespace game {

void RegisterObjects(engine::Registry& reg) {
    reg.Component<PushableObject>("PushableObject")
        .Field("up", &PushableObject::up)
        .Field("down", &PushableObject::down)
        .Field("left", &PushableObject::left)
        .Field("right", &PushableObject::right)
        .Field("falling", &PushableObject::falling)
        .Operation("PushFinish", &PushableObject::PushFinish);
}

}  // namespace game
