#pragma once
// 2D physics over Box2D. Layers, the trigger flag and filtering are ours; Box2D
// only finds overlaps. Code moves objects by setting transforms; each physics
// step pushes the changed transforms into Box2D, steps it and reports contacts.
// The components are in engine/physics/Colliders.h.
//
// Reports go out in order of collider id pairs (lower id first, and within a pair
// the lower id's side first) to every enabled component of each side's object: a
// new pair reports begin, a known one lasts; a pair with a trigger on either side
// reports entry once, when it starts touching. A side whose collider an earlier
// report switched off, or whose object it marked for destruction, hears nothing
// more in that step; the other side still hears. Box2D counts boxes within 0.02
// units as touching; two static colliders never touch.
//
// Ray casts see the transforms of now, not of the last step. A collider containing
// the origin (faces included) is hit at distance 0; rays grazing a face, or ending
// on one, hit it; hits within 1e-5 units of the nearest are ties, which go to the
// lowest collider id. Triggers count; the direction need not be normalised; with a
// zero direction only a collider containing the origin is hit.
#include <cstddef>
#include <memory>
#include <span>

#include "engine/core/LayerSet.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Ref.h"

namespace engine {

class World;
class BoxCollider;
class SceneObject;

/// A contact or trigger report, as seen by one side of the pair.
struct Contact {
    Ref<BoxCollider> collider;  // the receiving object's own collider
    Ref<BoxCollider> otherCollider;
    Ref<SceneObject> otherObject;
    Vec3 otherPosition;  // world position of the other object's transform
    int otherLayer = 0;
};

/// The first collider a ray cast hit, or none.
struct RayHit {
    Ref<BoxCollider> collider;
    Ref<SceneObject> object;
    Vec3 point;
    float distance = 0;  // world units from the origin; 0 when the origin lies inside
    explicit operator bool() const { return static_cast<bool>(collider); }
};

/// One ray of a batch: from (x, y) along (dx, dy) within length world units, on the layers of mask.
struct Ray {
    float x = 0, y = 0, dx = 0, dy = 0, length = 0;
    LayerSet mask;
};

class Physics {
public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// World units per second squared; the world sets it from WorldSettings at creation.
    Vec3 Gravity() const;
    void SetGravity(Vec3 g);

    /// One physics step of dt seconds: sync transforms, step Box2D, then the reports.
    void Step(float dt);

    /// Notes where the moving bodies are before a physics step's callbacks move them
    /// (the world calls it first thing in each step). With Step's end it gives each
    /// body's displacement over the step, which the drawing spreads over the frames
    /// up to the next step: what moves by physics steps (falls) is drawn at a pose
    /// between the last two steps instead of jumping once a step.
    void BeginStep();
    /// How far from its pose now to draw obj (a moving body, or anything under one):
    /// the part of the latest step's displacement not yet shown at alpha, the fraction
    /// (0 to 1) of a step that game time has gone past that step. Zero for what the
    /// latest step left in place, and for jumps longer than a cell (a level reset).
    Vec3 DrawnLag(const SceneObject& obj, float alpha) const;
    /// Whether the latest step moved any body: only then can DrawnLag be other than zero.
    bool Lagging() const;

    /// The first collider on a layer of mask along the ray from (x, y) within length world units.
    RayHit RayCast(float x, float y, float dx, float dy, float length, LayerSet mask) const;
    /// hits[i] is what RayCast would answer for rays[i], cast one after another now; the
    /// transforms are pushed into Box2D once for them all, which is the point: for
    /// several questions about one unchanged world (a cell's four neighbours). A hit
    /// without a ray (hits longer than rays) is empty; rays without a hit are not cast.
    void RayCasts(std::span<const Ray> rays, std::span<RayHit> hits) const;

    /// Pushes transforms changed since the last sync into Box2D (Step and RayCast do it too).
    void SyncTransforms();

    /// A collider joins while active and enabled (BoxCollider calls these; it leaves before it dies).
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    /// A Rigidbody came or went: which colliders are moving is read again at the next sync.
    void BodiesChanged();
    /// Colliders in the world now.
    std::size_t ColliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
