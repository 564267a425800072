// A segment's part in ending the snake's fall: a floor contact below any segment
// ends it for the whole snake, as one below the head does.
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

void PlayerBody::OnContactBegin(const engine::Contact& contact) { FloorContact(contact); }

void PlayerBody::OnContactStay(const engine::Contact& contact) { FloorContact(contact); }

void PlayerBody::FloorContact(const engine::Contact& contact) {
    PlayerController* head = controller.Get();
    if (!head || !head->isFalling) return;
    if (!head->floorMask.Contains(contact.otherLayer)) return;
    FloorCheck(contact);
}

void PlayerBody::FloorCheck(const engine::Contact& contact) {
    Vec3 d = (contact.otherPosition - GetTransform().Position()).Normalized();
    if (engine::Dot(d, Vec3(0, -1, 0)) <= 0.9f) return;
    PlayerController* head = controller.Get();
    engine::Log(head->PositionLine());
    engine::Log("touch floor");
    head->SetIsFalling(false);
}

}  // namespace game
