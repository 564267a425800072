#pragma once
// Registration of the engine's own components (colliders, bodies, sprites,
// animators, user-interface controls), for every registry the game builds.
namespace engine {
class Registry;
void RegisterEngineComponents(Registry& reg);
void RegisterPhysicsComponents(Registry& reg);
void RegisterRenderComponents(Registry& reg);
void RegisterUiComponents(Registry& reg);
}  // namespace engine
