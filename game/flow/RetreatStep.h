#pragma once
// What one step of play can change in a level, kept as plain values: the snake (each
// piece's pose, links, stripe and state, the corner pieces at its bends), the boxes,
// and a copy of the food the step eats. Taking the step back writes them into the live
// level again; objects the step made (grown segments, new corner pieces, the tail's
// flash) go. Ground and everything else no step touches is never copied.
#include <string>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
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
    /// level's boxes; a copy of the food the step will eat goes, switched off, under holder.
    static RetreatStep Record(engine::SceneObject& level, PlayerController& head,
                              const std::vector<engine::Ref<PushableObject>>& boxes, engine::SceneObject* holder);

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
        std::string pieceState;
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
    std::vector<engine::Ref<PlayerBody>> initBodies;
    // The children of the object the snake's pieces sit in: whatever else is there when
    // the step is taken back was made by the step.
    std::vector<engine::Ref<engine::SceneObject>> snakeSiblings;
    std::vector<Segment> segments;
    std::vector<Box> boxes;
    EatenFood food;
};

}  // namespace game
