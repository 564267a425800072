#pragma once
// One body or tail segment of the snake. A segment never moves by itself: its
// frame tasks take it into the cell that the segment ahead held when a step
// began, by copying, gliding, crawling, turning at a bend or (the tail) swinging in.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Callback.h"
#include "engine/core/EventList.h"
#include "engine/core/Vec3.h"
#include "engine/data/Assets.h"
#include "engine/loop/FrameTask.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/snake/CornerPieces.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class PlayerController;

class PlayerBody : public engine::Component {
public:
    engine::Ref<PlayerController> controller;
    engine::Ref<PlayerBody> previousBody;
    engine::Ref<PlayerBody> nextBody;
    engine::Ref<engine::SceneObject> headTrs;  // the first child; kept, never read
    engine::Vec3 velocityInMoving;
    engine::Ref<engine::BoxCollider> collider;
    bool touchGround = false;
    engine::Vec3 moveDirection;
    engine::Vec3 moveTarget;
    std::int32_t typeId = 0;
    bool inTurn = false;
    engine::Sprite turnImg;
    float stretchValve = 1.6f;  // edited within 1 to 1.5
    bool following = false;
    engine::EventList followCompleteEvents;
    engine::Callback ClearCorner;
    engine::Ref<engine::SceneObject> tempCornerMask;
    engine::Ref<engine::SceneObject> tempCornerImg;
    engine::Ref<engine::SpriteRenderer> renderer;
    std::int32_t bodyNo = 0;
    engine::Template rotateAnimation;
    engine::Ref<engine::SceneObject> cornerObject;
    bool teleportComplete = false;
    bool sorted = false;

    /// Image, parity, rotation and (at a bend) corner piece, from the neighbours.
    void Init();
    static engine::Vec3 GetDirectionEuler(engine::Vec3 direction);
    /// Turns to face the cell that the segment ahead is moving to.
    void LookAtPrevious();
    void UnitifyPosition();

    bool Following() const { return following; }
    /// False ends the step: the end-of-step listeners run, then are removed.
    void SetFollowing(bool value);
    void FollowCompleteCallBack();

    /// Hands a step down the chain from this segment: each aims at its predecessor's place.
    void Follow(engine::Vec3 target);
    /// Starts this segment's part of a step along direction (its task's first frame runs now).
    void MoveAction(engine::Vec3 direction);

    /// The bend: a corner piece in the target cell, then a glide into it (its task's
    /// first frame runs now).
    void Rotate(engine::Vec3 direction);
    engine::SceneObject* CreateCorner(engine::Vec3 direction, engine::Vec3 position);
    /// Makes piece this segment's corner piece: cornerObject, and ClearCorner letting it go.
    void AdoptCorner(engine::SceneObject& piece);
    void TailRotate(engine::Vec3 direction, float speed);

    void OnContactBegin(const engine::Contact& contact) override;
    void OnContactStay(const engine::Contact& contact) override;
    engine::FrameTask TailRotateTask(engine::Vec3 pivot, float angle, float speed);

private:
    void FloorContact(const engine::Contact& contact);
    void FloorCheck(const engine::Contact& contact);
    void InitIMG(bool setUpBefore);
    void InitPos();
    engine::Vec3 GetPreviousDirection() const;
    engine::Transform& GetPreviousTransform() const;
    engine::Vec3 GetPreviousTarget() const;
    engine::Vec3 GetPreviousVelocity() const;
    void ResetPreviousVelocity();
    bool IsFinish() const;
    engine::Vec3 GetCornerAngle(engine::Vec3 targetDirection) const;
    /// The corner piece this segment already carries (one copied with it), or nullptr.
    engine::SceneObject* CarriedCorner() const;
    /// Places piece at position for a bend toward direction and starts its look.
    void DressCorner(engine::SceneObject& piece, engine::Vec3 direction, engine::Vec3 position);
    /// DressCorner's look and pose for a piece placed and switched on, with its renderer
    /// (as GetComponentInChildren finds it) and animator (as GetComponent does) given.
    void DressPlaced(engine::SceneObject& piece, engine::SpriteRenderer* renderer, engine::Animator* animator,
                     engine::Vec3 direction, engine::Vec3 position);
    /// CreateCorner, giving a Handle to the piece (an empty one without a template).
    CornerPieces::Handle MakeCorner(engine::Vec3 direction, engine::Vec3 position);
    /// AdoptCorner with the Handle to piece made already.
    void AdoptCorner(engine::SceneObject& piece, const CornerPieces::Handle& held);
    /// The object the snake's pieces sit in (the level, or the snake's group in a level
    /// built from its file), or nullptr for a root segment.
    engine::SceneObject* Level() const { return Object().Parent(); }
    /// Whether the level the snake lies in is named name.
    bool InLevelNamed(std::string_view name) const;

    engine::FrameTask MoveToFollow(engine::Vec3 direction, engine::Callback callback);
    engine::FrameTask MoveTo(engine::Vec3 target, engine::Callback callback);
    /// The last frame of a copy or a glide: onto target (reached at p this frame, the
    /// correction added to the displacement), the step ended, then callback.
    void ArriveAt(engine::Vec3 target, engine::Vec3 p, const engine::Callback& callback);
    engine::FrameTask CrawlToFollow(engine::Vec3 direction, engine::Callback callback);
    engine::FrameTask FlashSprite(float time, engine::Callback callback);
};

}  // namespace game
