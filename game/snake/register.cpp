#include "engine/data/Register.h"
#include "game/objects/PushableObject.h"
#include "game/register.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

void RegisterSnake(engine::Registry& reg) {
    // Runtime state (the chain list, flags, listeners, tasks) stays out: a level
    // copy starts it afresh and rebuilds the chain from initBodies.
    reg.Component<PlayerController>("PlayerController")
        .Field("wallMask", &PlayerController::wallMask)
        .Field("floorMask", &PlayerController::floorMask)
        .Field("foodMask", &PlayerController::foodMask)
        .Field("pushMask", &PlayerController::pushMask)
        .Field("bodyTemplate", &PlayerController::bodyTemplate)
        .Field("initBodies", &PlayerController::initBodies)
        .Field("speed", &PlayerController::speed)
        .Field("oddBodyImgNormal", &PlayerController::oddBodyImgNormal)
        .Field("evenBodyImgNormal", &PlayerController::evenBodyImgNormal)
        .Field("tailImgNormal", &PlayerController::tailImgNormal)
        .Field("tailImgTurn", &PlayerController::tailImgTurn);
    // followCompleteEvents and ClearCorner are listeners: a copy starts without them.
    reg.Component<PlayerBody>("PlayerBody")
        .Field("controller", &PlayerBody::controller)
        .Field("previousBody", &PlayerBody::previousBody)
        .Field("nextBody", &PlayerBody::nextBody)
        .Field("velocityInMoving", &PlayerBody::velocityInMoving)
        .Field("touchGround", &PlayerBody::touchGround)
        .Field("moveDirection", &PlayerBody::moveDirection)
        .Field("moveTarget", &PlayerBody::moveTarget)
        .Field("typeId", &PlayerBody::typeId)
        .Field("stretchValve", &PlayerBody::stretchValve)
        .Field("renderer", &PlayerBody::renderer)
        .Field("bodyNo", &PlayerBody::bodyNo)
        .Field("rotateAnimation", &PlayerBody::rotateAnimation)
        .Field("cornerObject", &PlayerBody::cornerObject)
        .Field("teleportComplete", &PlayerBody::teleportComplete)
        .Field("sorted", &PlayerBody::sorted);
}

}  // namespace game
