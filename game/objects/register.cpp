#include "engine/data/Register.h"
#include "game/objects/Block.h"
#include "game/objects/Food.h"
#include "game/objects/PushableObject.h"
#include "game/objects/RotateItem.h"
#include "game/objects/SpriteScaler.h"
#include "game/objects/SpriteSorter.h"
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
        .Field("started", &PushableObject::started)
        .Operation("PushFinish", &PushableObject::PushFinish);
    // No fields: the gate is its object's shape (tag, trigger, marker child). OpenTheGate
    // takes a direction, which no control binding can pass, so it stays a code call.
    reg.Component<WarmHole>("WarmHole");
    reg.Component<ScriptAnimation::RotateItem>("RotateItem")
        .Field("speed", &ScriptAnimation::RotateItem::speed)
        .Field("x", &ScriptAnimation::RotateItem::x)
        .Field("y", &ScriptAnimation::RotateItem::y)
        .Field("z", &ScriptAnimation::RotateItem::z);
    reg.Component<SpriteScaler>("SpriteScaler").Field("standarSize", &SpriteScaler::standarSize);
    reg.Component<SpriteSorter>("SpriteSorter")
        .Field("renders", &SpriteSorter::renders)
        .Field("resetTime", &SpriteSorter::resetTime)
        .Field("remainTimeToReset", &SpriteSorter::remainTimeToReset);
}

}  // namespace game
