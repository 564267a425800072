// How a segment takes a step: the choice of move, copying the segment ahead,
// gliding, and the caterpillar crawl.
#include "engine/loop/World.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/snake/CornerPieces.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

void PlayerBody::MoveAction(Vec3 direction) {
    // The move's task is started here rather than awaited by a task of its own: that
    // task would only wait for it and end, a second task state and frame per segment.
    // A segment that is not active takes no step: the task is refused, and the log says
    // so, as for any task of an inactive object.
    if (!Object().ActiveInHierarchy()) {
        StartTask(MoveTo(moveTarget, {}));
        return;
    }
    const float unit = GameManager::Unit();
    const Vec3 p = GetPreviousDirection();
    const Vec3 d = direction;
    const bool teleportCase = controller->teleporting && (!previousBody || previousBody->teleportComplete);
    const float pd = engine::Dot(p, d);

    if (inTurn && pd >= 0.9f * unit * unit) {
        // Leaving a bend straight: the piece stays in its cell until this step ends.
        if (engine::SceneObject* piece = cornerObject.Get())
            piece->GetTransform().SetParent(Level() ? &Level()->GetTransform() : nullptr);
        // The piece ahead is already in the gate and publishes no motion to copy:
        // copying it would jump this one in at once, so it glides in at the head's pace.
        if (teleportCase) StartTask(MoveTo(moveTarget, ClearCorner));
        else
            StartTask(MoveToFollow(d, ClearCorner));
        return;
    }
    if (pd > 0.001f) {
        if (teleportCase) {
            StartTask(MoveTo(moveTarget, {}));
        } else if (!nextBody) {
            // The tail never crawls: it copies the segment ahead, or glides into the
            // gate behind a segment that is already through.
            StartTask(MoveToFollow(d, {}));
        } else if (engine::Dot(GetPreviousTransform().Right(), d) >= 0.99f * unit) {
            // Within a tolerance: the facing axis of a piece turned a quarter is a
            // rounding short of length one along the step (0.99999994 up or down).
            StartTask(CrawlToFollow(d, {}));
        } else {
            StartTask(MoveToFollow(d, {}));
        }
        return;
    }
    if (nextBody) {
        if (inTurn) {
            if (!nextBody->nextBody) {
                // The tail is coming into this bend cell: the old piece stays there
                // until this step ends, when the tail's flash takes its place.
                const CornerPieces::Handle old(cornerObject.Get());
                if (engine::SceneObject* piece = old.Get())
                    piece->GetTransform().SetParent(Level() ? &Level()->GetTransform() : nullptr);
                engine::Ref<PlayerBody> self(this);
                followCompleteEvents.Add([old, self] {
                    if (engine::SceneObject* piece = old.Get()) CornerPieces::Release(*piece, self.Get());
                });
            } else {
                ClearCorner.Invoke();
            }
        }
        Rotate(d);
        return;
    }
    if (PlayerBody* ahead = previousBody.Get()) {
        engine::Ref<PlayerBody> self(this);
        auto takeBend = [self, d] {
            PlayerBody* tail = self.Get();
            if (!tail) return;
            engine::Callback turn([self, d] { self->TailRotate(d, 10); }, [self] { return static_cast<bool>(self); });
            tail->StartTask(tail->FlashSprite(0.1f, turn));
        };
        // The segment ahead may have ended its step inside the same hand-down (a
        // fast glide, or a copy of a head that had stopped): its listeners have
        // already run, so the tail takes the bend now rather than wait for good.
        if (ahead->following) ahead->followCompleteEvents.Add(takeBend);
        else
            takeBend();
    }
}

engine::FrameTask PlayerBody::MoveToFollow(Vec3 /*direction*/, engine::Callback callback) {
    engine::Transform& trs = GetTransform();
    for (;;) {
        Vec3 v = GetPreviousVelocity();
        velocityInMoving = v;
        trs.SetPosition(trs.Position() + v);
        if (IsFinish()) {
            // Read back: the pose set may round on its way through the parent.
            ArriveAt(moveTarget, trs.Position(), callback);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::FrameTask PlayerBody::MoveTo(Vec3 target, engine::Callback callback) {
    engine::Transform& trs = GetTransform();
    for (;;) {
        // The head's own rule, so a gliding segment keeps pace with it.
        const Vec3 at = trs.Position();
        Vec3 n = engine::MoveToward(at, target, controller->speed * 0.00001f);
        velocityInMoving = n - at;
        trs.SetPosition(at + velocityInMoving);
        Vec3 p = trs.Position();
        if (engine::Distance(p, target) < 0.01f) {
            ArriveAt(target, p, callback);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void PlayerBody::ArriveAt(Vec3 target, Vec3 p, const engine::Callback& callback) {
    GetTransform().SetPosition(target);
    velocityInMoving = velocityInMoving + (target - p);
    SetFollowing(false);
    callback.Invoke();
}

engine::FrameTask PlayerBody::CrawlToFollow(Vec3 direction, engine::Callback callback) {
    const float unit = GameManager::Unit();
    const Vec3 one = Vec3::One();
    engine::Transform& trs = GetTransform();
    bool flag = true;
    bool flag1 = false;
    for (;;) {
        if (flag) {
            // Stretch: the front end keeps up with the segment ahead, the rear stays.
            Vec3 v = GetPreviousVelocity();
            float m = v.Length();
            Vec3 s = trs.LocalScale();
            float sx = s.x;
            if (sx + m / unit < stretchValve) {
                trs.SetLocalScale({sx + m / unit, s.y, s.z});
                trs.SetLocalPosition(trs.LocalPosition() + 0.5f * v);
                velocityInMoving = Vec3::Zero();
            } else {
                trs.SetLocalPosition(trs.LocalPosition() + v);
                velocityInMoving = v;
            }
            if (IsFinish()) {
                const Vec3 p = trs.Position();
                flag = false;
                flag1 = true;
                trs.SetLocalScale({stretchValve, 1, 1});
                // Fully stretched, its front end on the far edge of the target cell.
                trs.SetPosition(moveTarget - moveDirection.Normalized() * ((stretchValve * unit - unit) * 0.5f));
                velocityInMoving = velocityInMoving + (trs.Position() - p);
            }
            // Read once: a segment ahead that publishes nothing next frame reads as still.
            ResetPreviousVelocity();
            co_await engine::NextFrame();
        } else if (flag1) {
            // Contract: the rear end catches up at the head's speed, in scale units.
            Vec3 s = trs.LocalScale();
            Vec3 n = engine::MoveToward(s, one, controller->speed * 0.00001f);
            Vec3 d = n - s;
            trs.SetLocalScale(s + d);
            Vec3 dir = direction.Normalized();
            trs.SetLocalPosition(trs.LocalPosition() + dir * (0.5f * d.Length()) * unit);
            velocityInMoving = dir * d.Length() * unit;
            if (engine::Distance(trs.LocalScale(), one) < 0.01f) {
                const Vec3 p = trs.Position();
                // The end-of-step listeners see the segment before it lands on its cell.
                SetFollowing(false);
                trs.SetPosition(moveTarget);
                velocityInMoving = velocityInMoving + (moveTarget - p);
                trs.SetLocalScale(one);
                if (engine::BoxCollider* c = collider.Get()) c->SetEnabled(true);
                callback.Invoke();
                co_return;
            }
            ResetPreviousVelocity();
            co_await engine::NextFrame();
        } else {
            co_return;
        }
    }
}

}  // namespace game
