#include "game/flow/RetreatStep.h"

#include <algorithm>
#include <string>

#include "engine/loop/World.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/objects/PushableObject.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

int IndexIn(const SceneObject& parent, const SceneObject& child) {
    for (int i = 0; i < parent.ChildCount(); ++i)
        if (&parent.Child(i) == &child) return i;
    return parent.ChildCount();
}

bool Gone(const SceneObject* obj) { return !obj || obj->DestroyRequested(); }

bool PieceGone(const SceneObject* piece) { return Gone(piece) || game::CornerPieces::Leaving(*piece); }

}  // namespace

RetreatStep::Pose RetreatStep::Pose::Of(const engine::Transform& t) {
    return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

void RetreatStep::Pose::ApplyTo(engine::Transform& t) const {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
}

namespace {

// Fresh heap memory costs a page fault the first time it is written, and a record is
// the one thing a step keeps: taken in the step's first frame, its room would be new
// pages every time. Writing each element once here makes them the process's own.
template <class T>
void MakeRoom(std::vector<T>& v, std::size_t n) {
    if (v.capacity() >= n) return;
    v.resize(n);
    v.clear();
}

}  // namespace

void RetreatStep::Prepare(std::size_t segmentCount, std::size_t siblingCount, std::size_t boxCount) {
    MakeRoom(segments, segmentCount);
    MakeRoom(snakeSiblings, siblingCount);
    MakeRoom(boxes, boxCount);
}

bool RetreatStep::Fits(std::size_t segmentCount, std::size_t siblingCount, std::size_t boxCount) const {
    return segments.capacity() >= segmentCount && snakeSiblings.capacity() >= siblingCount &&
           boxes.capacity() >= boxCount;
}

engine::RayHit RetreatStep::FoodAhead(PlayerController& head) {
    // The ray of the head's own food check, which eats what it hits.
    const Vec3 p = head.GetTransform().Position();
    const Vec3 d = head.moveDirection / GameManager::Unit();
    return head.GetWorld().GetPhysics().RayCast(p.x, p.y, d.x, d.y, GameManager::Unit(), head.foodMask);
}

RetreatStep RetreatStep::Record(SceneObject& level, PlayerController& head,
                                const std::vector<engine::Ref<PushableObject>>& boxes, const engine::RayHit& food,
                                SceneObject* holder, RetreatStep room) {
    RetreatStep s = std::move(room);
    s.level = level;
    s.head = head;
    const engine::Transform& ht = head.GetTransform();
    s.headPose = Pose::Of(ht);
    s.headMoveDirection = head.moveDirection;
    s.headMoveTarget = head.moveTarget;
    if (const engine::SpriteRenderer* r = head.renderer.Get()) s.headRendererOn = r->Enabled();
    if (engine::Animator* anim = head.animationController.Get()) s.readyToEat = anim->GetBool("ReadyToEat");
    if (const SceneObject* parent = head.Object().Parent()) {
        s.snakeSiblings.reserve(static_cast<std::size_t>(parent->ChildCount()));
        for (int i = 0; i < parent->ChildCount(); ++i) s.snakeSiblings.emplace_back(&parent->Child(i));
    }

    s.segments.reserve(head.bodies.size());
    for (const auto& ref : head.bodies) {
        PlayerBody* b = ref.Get();
        if (!b) continue;
        Segment& seg = s.segments.emplace_back();
        seg.body = ref;
        seg.pose = Pose::Of(b->GetTransform());
        seg.moveDirection = b->moveDirection;
        seg.moveTarget = b->moveTarget;
        seg.velocityInMoving = b->velocityInMoving;
        seg.bodyNo = b->bodyNo;
        seg.touchGround = b->touchGround;
        seg.inTurn = b->inTurn;
        seg.teleportComplete = b->teleportComplete;
        seg.sorted = b->sorted;
        if (const engine::SpriteRenderer* r = b->renderer.Get()) seg.rendererOn = r->Enabled();
        if (const engine::BoxCollider* c = b->collider.Get()) seg.colliderOn = c->Enabled();
        seg.children = b->Object().ChildCount();
        // At rest a bend's piece rides on its segment.
        SceneObject* piece = b->cornerObject.Get();
        if (piece && piece->Parent() == &b->Object() && !PieceGone(piece)) {
            seg.piece = piece;
            seg.piecePose = Pose::Of(piece->GetTransform());
            seg.pieceIndex = IndexIn(b->Object(), *piece);
            if (const engine::Animator* anim = piece->GetComponent<engine::Animator>()) {
                const std::string& state = anim->CurrentState();
                seg.pieceOnIdle1 = state == "Idle1" || state == "Rotate1";
            }
        }
    }

    const std::vector<engine::Ref<PlayerBody>>& before = head.initBodies;
    s.initBodiesAreSegments =
        before.size() <= s.segments.size() &&
        std::equal(before.begin(), before.end(), s.segments.begin(),
                   [](const auto& r, const Segment& seg) { return r.RawAnchor() == seg.body.RawAnchor(); });
    if (s.initBodiesAreSegments) {
        s.initBodiesInSegments = before.size();
    } else {
        s.initBodies = before;
    }

    s.boxes.reserve(boxes.size());
    for (const auto& ref : boxes) {
        PushableObject* box = ref.Get();
        if (!box) continue;
        s.boxes.push_back({ref, box->GetTransform().LocalPosition(), box->up, box->down, box->left, box->right,
                           box->falling, box->started});
    }

    if (food) {
        engine::World& world = level.GetWorld();
        SceneObject* eaten = food.object.Get();
        SceneObject* parent = eaten ? eaten->Parent() : nullptr;
        if (parent) {
            s.food.original = eaten;
            s.food.parent = parent;
            s.food.index = IndexIn(*parent, *eaten);
            s.food.copy = world.CopyInactive(*eaten, holder);
        }
    }
    return s;
}

void RetreatStep::Drop() {
    if (SceneObject* copy = food.copy.Get()) copy->GetWorld().Destroy(*copy);
    food = {};
}

void RetreatStep::Restore() {
    SceneObject* lvl = level.Get();
    PlayerController* h = head.Get();
    if (!lvl || !h) return;
    engine::World& world = lvl->GetWorld();

    // The step's tasks end first, so nothing of it moves a piece again.
    h->StopAllTasks();
    for (const auto& b : h->bodies)
        if (b) b->StopAllTasks();

    // Whatever the step put beside the snake's pieces goes: grown segments, pieces left
    // behind at a bend, the tail's flash. Recorded corner pieces come back to their segments.
    if (SceneObject* parent = h->Object().Parent()) {
        std::vector<const SceneObject*> known;
        known.reserve(snakeSiblings.size() + segments.size());
        for (const auto& r : snakeSiblings)
            if (r) known.push_back(r.Get());
        for (const Segment& s : segments)
            if (SceneObject* piece = s.piece.Get()) known.push_back(piece);
        std::sort(known.begin(), known.end());
        for (int i = parent->ChildCount() - 1; i >= 0; --i) {
            SceneObject& c = parent->Child(i);
            if (!c.DestroyRequested() && !std::binary_search(known.begin(), known.end(), &c)) world.Destroy(c);
        }
    }

    // The eaten food comes back in its place among its siblings, starting afresh.
    if (SceneObject* copy = food.copy.Get()) {
        SceneObject* parent = food.parent.Get();
        if (parent && Gone(food.original.Get())) {
            std::vector<engine::World::LeftOutUnder> back(1);
            back[0].copyParent = parent;
            back[0].objects.push_back({engine::Ref<SceneObject>(copy), food.index});
            world.PutBack(back);
            copy->SetActive(true);
            food = {};
        } else {
            Drop();
        }
    }

    h->ComeToRest();
    headPose.ApplyTo(h->GetTransform());
    h->moveDirection = headMoveDirection;
    h->moveTarget = headMoveTarget;
    if (engine::SpriteRenderer* r = h->renderer.Get()) r->SetEnabled(headRendererOn);
    // The look of the head at rest: no eating, the mouth open as it was.
    if (engine::Animator* anim = h->animationController.Get()) {
        anim->SetController(anim->controller);
        anim->SetBool("ReadyToEat", readyToEat);
    }

    h->bodies.clear();
    for (const Segment& s : segments)
        if (s.body) h->bodies.push_back(s.body);
    for (std::size_t i = 0; i < h->bodies.size(); ++i) {
        PlayerBody& b = *h->bodies[i];
        b.controller = h;
        b.previousBody = i > 0 ? h->bodies[i - 1] : engine::Ref<PlayerBody>();
        b.nextBody = i + 1 < h->bodies.size() ? h->bodies[i + 1] : engine::Ref<PlayerBody>();
    }
    h->nextBody = h->bodies.empty() ? engine::Ref<PlayerBody>() : h->bodies.front();
    if (initBodiesAreSegments) {
        h->initBodies.clear();
        for (std::size_t i = 0; i < initBodiesInSegments; ++i) h->initBodies.push_back(segments[i].body);
    } else {
        h->initBodies = initBodies;
    }
    for (const Segment& s : segments) RestoreSegment(s);

    for (const Box& b : boxes) {
        PushableObject* box = b.box.Get();
        if (!box) continue;
        box->GetTransform().SetLocalPosition(b.position);
        box->up = b.up;
        box->down = b.down;
        box->left = b.left;
        box->right = b.right;
        box->falling = b.falling;
        box->started = b.started;
    }

    // A lost level was switched off; it comes back on as it stood.
    if (!lvl->ActiveSelf()) lvl->SetActive(true);
}

void RetreatStep::RestoreSegment(const Segment& s) const {
    PlayerBody* b = s.body.Get();
    if (!b) return;
    engine::World& world = b->GetWorld();
    s.pose.ApplyTo(b->GetTransform());
    b->moveDirection = s.moveDirection;
    b->moveTarget = s.moveTarget;
    b->velocityInMoving = s.velocityInMoving;
    b->bodyNo = s.bodyNo;
    b->touchGround = s.touchGround;
    b->teleportComplete = s.teleportComplete;
    b->sorted = s.sorted;
    b->following = false;
    b->followCompleteEvents.RemoveAll();
    if (engine::SpriteRenderer* r = b->renderer.Get()) r->SetEnabled(s.rendererOn);
    if (engine::BoxCollider* c = b->collider.Get()) c->SetEnabled(s.colliderOn);

    // The segment's own children come first and never change; a piece the step made sits after them.
    // The count taken at the record held the bend's piece whether or not that piece still
    // lives: once it is gone, the piece riding here now was made later (by a step, or by the
    // undo of a later step) and goes too, or RestoreCorner would put a second one beside it.
    SceneObject& obj = b->Object();
    const SceneObject* recorded = s.piece.Get();
    const int own = s.children - (s.piece.Given() ? 1 : 0);
    for (int i = obj.ChildCount() - 1; i >= own; --i) {
        SceneObject& c = obj.Child(i);
        if (&c != recorded && !c.DestroyRequested()) world.Destroy(c);
    }
    RestoreCorner(*b, s);
    b->inTurn = s.inTurn;
}

void RetreatStep::RestoreCorner(PlayerBody& b, const Segment& s) const {
    engine::Transform& t = b.GetTransform();
    if (!s.piece.Given()) {
        b.cornerObject = nullptr;
        b.ClearCorner.Clear();
        // A bend drawn without a corner template still ends as one.
        if (s.inTurn) b.CreateCorner(s.moveDirection, t.Position());
        return;
    }
    SceneObject* piece = s.piece.Get();
    if (!PieceGone(piece)) {
        if (piece->Parent() != &b.Object()) piece->GetTransform().SetParent(&t, false);
        if (!piece->ActiveSelf()) piece->SetActive(true);
        b.AdoptCorner(*piece);
    } else {
        // The step cleared this bend's piece at once; a new one takes its place, showing
        // the look the old one had come to rest on (each corner state ends on the look of
        // its Idle twin: the odd ones on "Idle1", the others on "Idle0"), played out: the
        // states open on the corner without its arm, for a head swinging out of the bend.
        piece = b.CreateCorner(s.moveDirection, t.Position());
        if (!piece) return;
        piece->GetTransform().SetParent(&t, false);
        if (engine::Animator* anim = piece->GetComponent<engine::Animator>()) {
            const char* settled = s.pieceOnIdle1 ? "Idle1" : "Idle0";
            if (anim->CurrentState() != settled) anim->SetTrigger(settled);
            anim->ShowEnd();
        }
    }
    s.piecePose.ApplyTo(piece->GetTransform());
}

}  // namespace game
