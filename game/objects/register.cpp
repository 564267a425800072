#include "engine/data/Register.h"
#include "game/objects/Block.h"
#include "game/objects/Food.h"
#include "game/objects/PushableObject.h"
#include "game/objects/WarmHole.h"
#include "game/register.h"

namespace game {
namespace {

// Food inherits everything from Block; the member pointers are taken as T's so the
// builder can deduce them for either type.
template <class T>
void RegisterBlockType(engine::Registry& reg, const char* name) {
    bool T::*reposition = &T::reposition;
    bool T::*sortSpritOrder = &T::sortSpritOrder;
    void (T::*unitifyPosition)() = &T::UnitifyPosition;
    void (T::*sortOrder)() = &T::SortOrder;
    reg.Component<T>(name)
        .Field("reposition", reposition)
        .Field("sortSpritOrder", sortSpritOrder)
        .Operation("UnitifyPosition", unitifyPosition)
        .Operation("SortOrder", sortOrder);
}

}  // namespace

void RegisterObjects(engine::Registry& reg) {
    RegisterBlockType<Block>(reg, "Block");
    RegisterBlockType<Food>(reg, "Food");
    reg.Component<PushableObject>("PushableObject")
        .Field("up", &PushableObject::up)
        .Field("down", &PushableObject::down)
        .Field("left", &PushableObject::left)
        .Field("right", &PushableObject::right)
        .Field("falling", &PushableObject::falling)
        .Operation("PushFinish", &PushableObject::PushFinish);
    // No fields: the gate is its object's shape (tag, trigger, marker child). OpenTheGate
    // takes a direction, which no control binding can pass, so it stays a code call.
    reg.Component<WarmHole>("WarmHole");
}

}  // namespace game
