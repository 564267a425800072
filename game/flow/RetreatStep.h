#pragma once
// What one step of play can change in a level, kept as plain values: the snake (each
// piece's pose, links, stripe and state, the corner pieces at its bends), the boxes,
// and a copy of the food the step eats. Taking the step back writes them into the live
// level again; objects the step made (grown segments, new corner pieces, the tail's
// flash) go. Ground and everything else no step touches is never copied.
#include <cstddef>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/snake/CornerPieces.h"

namespace game {

class PlayerBody;
class PlayerController;
class PushableObject;

class RetreatStep {
public:
    /// The level as the head's step begins, before anything of it moves. boxes are the
    /// level's boxes; food is what FoodAhead finds, the food the step will eat, a copy of
    /// which goes, switched off, under holder. The record is written into room, an empty
    /// record (one made ready by Prepare, say).
    static RetreatStep Record(engine::SceneObject& level, PlayerController& head,
                              const std::vector<engine::Ref<PushableObject>>& boxes, const engine::RayHit& food,
                              engine::SceneObject* holder, RetreatStep room);
    /// The food the head's step will eat: the hit of a ray one cell along its step.
    static engine::RayHit FoodAhead(PlayerController& head);

    /// Makes this empty record ready to hold a snake of up to segments pieces among up to
    /// siblings objects, and up to boxes boxes, without asking the heap for more.
    void Prepare(std::size_t segments, std::size_t siblings, std::size_t boxes);
    /// Whether a record of a snake of segments pieces among siblings objects, with boxes
    /// boxes, fits in what Prepare made ready.
    bool Fits(std::size_t segments, std::size_t siblings, std::size_t boxes) const;

    /// The level the step was taken in, or nullptr once it is gone.
    engine::SceneObject* Level() const { return level.Get(); }
    /// Whether the level and its snake still exist to be put back.
    bool CanRestore() const { return level && head; }
    /// Writes the recorded values back into the level (it stays where it is and is switched
    /// on if it was off); the step's own tasks and objects end.
    void Restore();
    /// Destroys the kept copy of eaten food (a step dropped without being taken back).
    void Drop();

private:
    struct Pose {
        engine::Vec3 position;
        engine::Quat rotation;
        engine::Vec3 scale;
        static Pose Of(const engine::Transform& t);
        void ApplyTo(engine::Transform& t) const;
    };
    struct Segment {
        engine::Ref<PlayerBody> body;
        Pose pose;
        engine::Vec3 moveDirection, moveTarget, velocityInMoving;
        int bodyNo = 0;
        bool touchGround = false, inTurn = false, teleportComplete = false, sorted = false;
        bool rendererOn = true, colliderOn = true;
        int children = 0;  // the segment's own children, the corner piece included
        // The corner piece at its bend, its place under the segment and the state it shows.
        // Held by handle: a record must not keep the piece from being made over.
        CornerPieces::Handle piece;
        Pose piecePose;
        int pieceIndex = 0;
        // Whether the piece's look had come to rest on "Idle1" (its state was "Idle1" or
        // "Rotate1"); every other state ends on "Idle0". All a made-over piece needs of it.
        bool pieceOnIdle1 = false;
    };
    struct Box {
        engine::Ref<PushableObject> box;
        engine::Vec3 position;
        engine::Ref<engine::SceneObject> up, down, left, right;
        bool falling = false, started = false;
    };
    struct EatenFood {
        engine::Ref<engine::SceneObject> original, parent, copy;
        int index = 0;
    };

    void RestoreSegment(const Segment& s) const;
    void RestoreCorner(PlayerBody& body, const Segment& s) const;

    engine::Ref<engine::SceneObject> level;
    engine::Ref<PlayerController> head;
    Pose headPose;
    engine::Vec3 headMoveDirection, headMoveTarget;
    bool headRendererOn = true;
    bool readyToEat = false;  // the head's mouth, open for food beside its target
    // The head's chain as the step before began. Nearly always the first segments as they
    // stand now (a chain only grows at its tail): then only their number is kept, and
    // initBodies stays empty.
    std::vector<engine::Ref<PlayerBody>> initBodies;
    std::size_t initBodiesInSegments = 0;
    bool initBodiesAreSegments = false;
    // The children of the object the snake's pieces sit in: whatever else is there when
    // the step is taken back was made by the step.
    std::vector<engine::Ref<engine::SceneObject>> snakeSiblings;
    std::vector<Segment> segments;
    std::vector<Box> boxes;
    EatenFood food;
};

}  // namespace game
