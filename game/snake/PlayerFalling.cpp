// Falling: after every step the whole snake is declared falling, sinks at a
// constant speed each physics step, and the first floor contact below the head
// or below any segment (PlayerBodyFalling.cpp) ends the fall.
#include "engine/loop/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "game/flow/LevelManager.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

void PlayerController::Fall() {
    if (!isFalling) return;
    // The same displacement every step: the snake does not accelerate.
    const Vec3 d = GetWorld().Gravity() * GetWorld().PhysicsStepLength();
    const float death = static_cast<float>(GameManager::DeathAltitude());
    engine::Transform& trs = GetTransform();
    trs.SetPosition(trs.Position() + d);
    bool alive = trs.Position().y > death;
    for (auto& b : bodies) {
        if (!b) continue;
        engine::Transform& t = b->GetTransform();
        t.SetPosition(t.Position() + d);
        alive = alive || t.Position().y > death;
    }
    if (!alive) {
        // Cleared before the failure, so the next physics step does not fail again.
        SetIsFalling(false);
        if (LevelManager* lm = LevelManager::Instance()) lm->Fail();
    }
}

void PlayerController::OnContactBegin(const engine::Contact& contact) {
    if (isFalling && floorMask.Contains(contact.otherLayer)) FloorCheck(contact);
}

void PlayerController::OnContactStay(const engine::Contact& contact) {
    if (isFalling && floorMask.Contains(contact.otherLayer)) FloorCheck(contact);
}

void PlayerController::FloorCheck(const engine::Contact& contact) {
    Vec3 d = (contact.otherPosition - GetTransform().Position()).Normalized();
    // Walls beside the head and ceilings above it do not stop a fall.
    if (engine::Dot(d, Vec3::Down()) > 0.9f) SetIsFalling(false);
}

}  // namespace game
