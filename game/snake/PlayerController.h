#pragma once
// The snake's head and the coordinator of the whole snake: it owns the chain of
// segments, reads the keyboard, decides whether a step may start, glides or
// turns, hands the step to the first segment and learns when the step is over.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/LayerSet.h"
#include "engine/core/Vec3.h"
#include "engine/data/Assets.h"
#include "engine/loop/FrameTask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class PlayerBody;
class PushableObject;

class PlayerController : public engine::Component {
public:
    /// What the snake is doing, read from the flags below. Stepping covers the head's
    /// glide or turn and the segments still following it; Teleporting, once begun,
    /// lasts for good (that head is done with play).
    enum class SnakePhase { Idle, Stepping, Falling, Teleporting };

    // Scene fields, then runtime state, in the order the level data knows them.
    engine::LayerSet wallMask;      // 可以阻挡玩家前进的方块
    engine::LayerSet floorMask;     // 可以踩踏的方块
    engine::LayerSet foodMask;      // 可以吃的方块
    engine::LayerSet pushMask;      // 可以推的方块
    engine::Template bodyTemplate;  // 原型
    std::vector<engine::Ref<PlayerBody>> initBodies;
    std::vector<engine::Ref<PlayerBody>> bodies;
    engine::Ref<PlayerBody> nextBody;
    bool isFalling = false;
    bool moving = false;
    engine::Vec3 velocityInMoving;
    engine::Vec3 moveDirection;
    engine::Vec3 moveTarget;
    bool eatFlag = false;
    float speed = 5000;  // edited within 1 to 10000; world units per frame are speed * 0.00001
    engine::EventList moveCompleteEvents;
    engine::Sprite oddBodyImgNormal;   // 奇数段图片
    engine::Sprite evenBodyImgNormal;  // 偶数段图片
    engine::Sprite tailImgNormal;      // 尾部图片
    engine::Sprite tailImgTurn;
    engine::Ref<engine::SpriteRenderer> renderer;
    engine::Ref<engine::Animator> animationController;
    bool startMoving = false;
    engine::EventList allCompleteEvent;
    engine::TaskHandle teleportTask;
    bool allowContinueTask = false;
    bool initiating = false;
    engine::Ref<PushableObject> pushObject;
    engine::EventList moveEvents;
    bool teleporting = false;
    bool moved = false;
    bool allComplete = false;

    /// The current head, or nullptr.
    static PlayerController* Instance() { return instance.Get(); }
    /// Points Instance at the first active head of the loaded scenes (or at none).
    static void CheckInstance();

    void OnCreate() override;
    void OnSceneStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnContactBegin(const engine::Contact& contact) override;
    void OnContactStay(const engine::Contact& contact) override;
    /// Entering the gate's trigger pulls the snake in, at once or when the step under way ends.
    void OnTriggerEnter(const engine::Contact& contact) override;

    /// Links body at the tail end of the chain.
    void AddBody(PlayerBody& body);
    /// Starts a step one cell in direction (a unit vector), unless it is refused.
    void MoveForwad(engine::Vec3 direction);
    /// A step request from a key, the pad or a swipe: made at once (MoveForwad) when no step
    /// or fall is under way; otherwise kept, a newer request replacing it, and made the moment
    /// the snake rests, where it is refused or taken like any press at rest.
    void Request(engine::Vec3 direction);
    /// Frames a steering key must stay held at rest before it steps again.
    static constexpr int repeatFrames = 12;
    /// The undo record of the step, taken before anything of it moves.
    void BackupStep();
    /// The same, with food what the step's food ray ahead hit.
    void BackupStep(const engine::RayHit& food);
    /// Back at rest as a head just set up: no step, fall, teleport, listener or kept
    /// request left (an undo calls this before it puts the snake back).
    void ComeToRest();
    void SetCornerVisible(bool state);
    static engine::Vec3 GetDirectionEuler(engine::Vec3 direction);

    SnakePhase Phase() const;
    /// At rest: no step under way, no fall, no pull into the gate; the next step may start.
    bool AtRest() const { return Phase() == SnakePhase::Idle; }

    bool Moving() const { return moving; }
    void SetMoving(bool value);
    bool IsFalling() const { return isFalling; }
    /// Either way, snaps the head and every segment to the grid first.
    void SetIsFalling(bool value);

    /// The straight glide to target, one advance per frame.
    engine::FrameTask MoveTo(engine::Vec3 target);
    /// The quarter turn into the side cell of direction; nothing for straight ahead.
    void Rotate(engine::Vec3 direction);
    engine::FrameTask RotateTask(engine::Vec3 pivot, float angle);
    void UnitifyPosition();
    void UnifyAll();

    void Eat();
    /// Grows the snake by one segment in the cell the head leaves.
    void AddBody();

    /// The pull into the gate: the head hides, then each segment in turn moves into
    /// the gate's cell and hides; the level is won at the end, or once a segment is slow.
    engine::FrameTask Teleport();

    /// "Position:(x, y, z)Target:(x, y, z)", the head's diagnostic line.
    std::string PositionLine() const;

private:
    std::optional<engine::Vec3> pending;  // the kept request
    int restFrames = 0;                   // frames at rest so far, for a held key's repeat

    void MoveComplete();
    void AllComplete();
    /// The food check's rays: the four around the step's target, then the one a cell
    /// from `from` along direction.
    static constexpr std::size_t foodRayCount = 5;
    void FoodRays(engine::Vec3 from, engine::Vec3 direction, std::span<engine::Ray, foodRayCount> rays) const;
    /// Shows whether food lies next to the step's target, and returns the food the step
    /// eats (the first on the ray ahead), from the hits of FoodRays.
    engine::RayHit DetectFood(std::span<const engine::RayHit, foodRayCount> hits);
    void StepEnd();
    /// The fall of a declared-falling snake for one physics step, and the loss.
    void Fall();
    void FloorCheck(const engine::Contact& contact);
    void StartTeleport();
    void TurnStep(engine::Vec3 pivot, float angle, engine::Vec3 destinyAngle, float& progress);

    static engine::Ref<PlayerController> instance;
};

}  // namespace game
