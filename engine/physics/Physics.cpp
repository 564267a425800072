#include "engine/physics/Physics.h"
// TEMPORARY: replaced by the Box2D module.
namespace engine {
struct Physics::Impl { Vec3 gravity; };
Physics::Physics(World&) : impl(std::make_unique<Impl>()) {}
Physics::~Physics() = default;
Vec3 Physics::Gravity() const { return impl->gravity; }
void Physics::SetGravity(Vec3 g) { impl->gravity = g; }
void Physics::Step(float) {}
RayHit Physics::RayCast(float, float, float, float, float, LayerSet) const { return {}; }
void Physics::Add(BoxCollider&) {}
void Physics::Remove(BoxCollider&) {}
}  // namespace engine
