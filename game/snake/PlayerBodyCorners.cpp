// Corner pieces where the snake bends, and the tail's swing into a bend.
#include <algorithm>
#include <string>

#include "engine/loop/World.h"
#include "engine/render/Animator.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelSlot.h"
#include "game/snake/CornerPieces.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

namespace {

// A bend toward the side axis (up, the segment's) shows the piece as drawn, any other
// its mirror image.
Vec3 CornerAngle(Vec3 targetDirection, Vec3 up) {
    const float unit = GameManager::Unit();
    if (engine::Dot(targetDirection, up) > 0.9f * unit * unit) return {0, 0, 0};
    return {180, 0, 0};
}

// Whether self's segment still lives, for a callback whose action holds self: a callback
// asks only while its action is set, and self there keeps the anchor this reads, so a
// plain pointer to it will do (and the check needs no allocation of its own).
auto SegmentAlive(const engine::Ref<PlayerBody>& self) {
    const engine::detail::Anchor* anchor = self.RawAnchor().get();
    return [anchor] { return anchor->object || anchor->component; };
}

}  // namespace

Vec3 PlayerBody::GetCornerAngle(Vec3 targetDirection) const {
    return CornerAngle(targetDirection, GetTransform().Up());
}

bool PlayerBody::InLevelNamed(std::string_view name) const {
    // A level built from its file holds the snake one object deeper, in a group of
    // its own, under the level named in the file, under its slot: so the name is
    // looked for on every object from the segment's parent up to the slot (or the root).
    for (const engine::SceneObject* o = Level(); o; o = o->Parent()) {
        if (o->Name() == name) return true;
        if (o->GetComponent<LevelSlot>()) return false;
    }
    return false;
}

engine::SceneObject* PlayerBody::CreateCorner(Vec3 direction, Vec3 position) {
    return MakeCorner(direction, position).Get();
}

CornerPieces::Handle PlayerBody::MakeCorner(Vec3 direction, Vec3 position) {
    if (!rotateAnimation) {
        // Without a corner template the bend is not drawn, but it still ends.
        engine::Ref<PlayerBody> self(this);
        cornerObject = nullptr;
        ClearCorner = engine::Callback([self] { self->inTurn = false; }, [self] { return static_cast<bool>(self); });
        return {};
    }
    CornerPieces::Made made = CornerPieces::MakeNamed(GetWorld(), rotateAnimation, Level(), Object().Name());
    engine::SceneObject& piece = made.piece;
    // DressCorner, with what the pool knows of the piece: a made piece sits in Level() already.
    if (piece.Parent() != Level()) piece.GetTransform().SetParent(Level() ? &Level()->GetTransform() : nullptr);
    if (!piece.ActiveSelf()) piece.SetActive(true);
    // The root's own renderer is the first one GetComponentInChildren meets, once the piece is on.
    engine::SpriteRenderer* r = made.renderer && piece.ActiveInHierarchy()
                                    ? made.renderer
                                    : piece.GetComponentInChildren<engine::SpriteRenderer>();
    DressPlaced(piece, r, made.animator, direction, position);
    AdoptCorner(piece, made.handle);
    return made.handle;
}

engine::SceneObject* PlayerBody::CarriedCorner() const {
    engine::SceneObject* piece = cornerObject.Get();
    if (!piece || piece->Parent() != &Object() || piece->DestroyRequested() || CornerPieces::Leaving(*piece))
        return nullptr;
    return piece;
}

void PlayerBody::DressCorner(engine::SceneObject& piece, Vec3 direction, Vec3 position) {
    // In the segment's parent while it is placed, so that turning the segment afterwards
    // does not turn the piece.
    if (piece.Parent() != Level()) piece.GetTransform().SetParent(Level() ? &Level()->GetTransform() : nullptr);
    if (!piece.ActiveSelf()) piece.SetActive(true);
    DressPlaced(piece, piece.GetComponentInChildren<engine::SpriteRenderer>(), piece.GetComponent<engine::Animator>(),
                direction, position);
    AdoptCorner(piece);
}

void PlayerBody::DressPlaced(engine::SceneObject& piece, engine::SpriteRenderer* r, engine::Animator* anim,
                             Vec3 direction, Vec3 position) {
    if (r) {
        r->sortingOrder = GameManager::PlayerLayer() + 1;
        r->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
    }
    // At position, turned as the segment is and then by the bend's angle, as SetPosition,
    // SetRotation and Rotate would leave it, with the parent's pose read once.
    engine::Transform& t = piece.GetTransform();
    // The segment's turn, read once for both its up axis and the piece's turn.
    const engine::Quat segment = GetTransform().Rotation();
    const Vec3 angle = CornerAngle(direction, segment * Vec3::Up());
    t.SetPositionAndRotation(position, segment);
    // GetCornerAngle gives one of two turns: each is worked out once.
    static const engine::Quat asDrawn = engine::Quat::FromEuler({0, 0, 0});
    static const engine::Quat mirrored = engine::Quat::FromEuler({180, 0, 0});
    const engine::Quat bend = angle.Exactly({0, 0, 0})     ? asDrawn
                              : angle.Exactly({180, 0, 0}) ? mirrored
                                                           : engine::Quat::FromEuler(angle);
    t.SetLocalRotation(t.LocalRotation() * bend);

    if (anim) {
        // The triggers' names, made once rather than at every bend.
        static const std::string idle0 = "Idle0", idle1 = "Idle1", rotate0 = "Rotate0", rotate1 = "Rotate1",
                                 rightRotate = "RightRotate";
        if (!InLevelNamed("Warm4")) {
            bool idle = !previousBody || previousBody->bodyNo == bodyNo;
            const std::string& first = idle ? idle0 : rotate0;
            const std::string& second = idle ? idle1 : rotate1;
            anim->SetTrigger(bodyNo == 1 ? second : first);
        } else if (angle.Exactly({180, 0, 0})) {
            anim->SetTrigger(rightRotate);
        } else {
            anim->SetTrigger(rotate0);
        }
    }
}

void PlayerBody::AdoptCorner(engine::SceneObject& piece) { AdoptCorner(piece, CornerPieces::Handle(&piece)); }

void PlayerBody::AdoptCorner(engine::SceneObject& piece, const CornerPieces::Handle& held) {
    cornerObject = piece;
    engine::Ref<PlayerBody> self(this);
    ClearCorner = engine::Callback(
        [held, self] {
            CornerPieces::Release(held, self.Get());
            self->inTurn = false;
        },
        SegmentAlive(self));
}

void PlayerBody::Rotate(Vec3 direction) {
    if (!nextBody) return;
    inTurn = true;
    const CornerPieces::Handle piece = MakeCorner(GetPreviousDirection(), moveTarget);
    // Until it arrives and turns, the segment's front end reaches past the bend cell:
    // the piece's trim (its first child, a mask) hides it there meanwhile.
    if (engine::SceneObject* p = piece.Get(); p && p->ChildCount() > 0) p->Child(0).SetActive(true);
    engine::Ref<PlayerBody> self(this);
    engine::Callback arrived(
        [self, piece] {
            self->LookAtPrevious();
            if (engine::SceneObject* p = piece.Get()) {
                if (p->ChildCount() > 0) p->Child(0).SetActive(false);
                p->GetTransform().SetParent(&self->GetTransform());
            }
        },
        SegmentAlive(self));
    // Started, not awaited by a task of Rotate's own, which would only wait for it.
    StartTask(MoveTo(GetTransform().Position() + direction, arrived));
}

engine::FrameTask PlayerBody::FlashSprite(float time, engine::Callback callback) {
    engine::World& world = GetWorld();
    engine::SceneObject& flash = world.CreateObject(Object().Name() + "_flash", Level());
    engine::Transform& t = flash.GetTransform();
    t.SetPosition(moveTarget);
    t.SetRotation(GetTransform().Rotation());
    t.Rotate(GetCornerAngle(GetPreviousDirection()));
    auto& sr = flash.AddComponent<engine::SpriteRenderer>();
    sr.sprite = turnImg;
    if (auto* r = renderer.Get()) {
        sr.sortingOrder = r->sortingOrder;
        // Cut like the segment's own image, by the head's face and the gate.
        sr.maskInteraction = r->maskInteraction;
    }
    engine::Ref<engine::SceneObject> flashRef(flash);
    co_await engine::WaitSeconds(time);
    if (engine::SceneObject* f = flashRef.Get()) {
        // Gone at the end of the frame, but not drawn in it: the tail turns under it
        // now, and the flash's open side would show where the tail has just left.
        if (auto* r = f->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(false);
        world.Destroy(*f);
    }
    callback.Invoke();
}

void PlayerBody::TailRotate(Vec3 direction, float speed) {
    const float unit = GameManager::Unit();
    engine::Transform& trs = GetTransform();
    // The step the segment ahead has just made out of the bend cell.
    Vec3 t = previousBody->moveTarget - (direction + trs.Position());
    if (engine::Dot(t, trs.Right()) >= 0.99f * unit) {
        // No quarter turn leads there; glide in instead, so the step still ends.
        StartTask(MoveTo(moveTarget, {}));
        return;
    }
    const float ts = engine::Dot(t, trs.Up());
    float angle = 0;
    if (-ts >= 0.99f * unit) angle = -90;
    else if (ts >= 0.99f * unit)
        angle = 90;
    Vec3 pivot = trs.TransformPoint(angle > 0 ? Vec3(0.3f, 0.3f, 0) : Vec3(0.3f, -0.3f, 0));
    StartTask(TailRotateTask(pivot, angle, speed));
}

engine::FrameTask PlayerBody::TailRotateTask(Vec3 pivot, float angle, float speed) {
    engine::Transform& trs = GetTransform();
    float progress = 0;
    const Vec3 start = trs.EulerAngles();
    float a = angle + start.z >= 0 ? angle : angle + 360;
    Vec3 destinyAngle = start + Vec3(0, 0, a);
    if (destinyAngle.z == 360) destinyAngle = Vec3(0, 0, 0);
    const float f = std::clamp(speed * 0.1f, 0.0f, 1.0f);
    for (;;) {
        progress = progress + (1 - progress) * f;
        const float z = trs.EulerAngles().z;
        float delta = destinyAngle.z - z;
        if (z == 0 && angle + z < 0) delta = destinyAngle.z - (z + 360);
        trs.RotateAround(pivot, Vec3(0, 0, 1), progress * delta);
        co_await engine::NextFrame();
        if (engine::Distance(destinyAngle, trs.EulerAngles()) <= 0.01f) {
            trs.SetEulerAngles(destinyAngle);
            UnitifyPosition();
            SetFollowing(false);
            co_return;
        }
    }
}

}  // namespace game
