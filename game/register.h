#pragma once
// Registration of every game component, folder by folder.
namespace engine {
class Registry;
}
namespace game {
/// The engine's components and the game's, in one registry.
void RegisterAll(engine::Registry& reg);
void RegisterFrame(engine::Registry& reg);
void RegisterMenus(engine::Registry& reg);
void RegisterSnake(engine::Registry& reg);
void RegisterObjects(engine::Registry& reg);
void RegisterFlow(engine::Registry& reg);
void RegisterGuide(engine::Registry& reg);
void RegisterStore(engine::Registry& reg);
}  // namespace game
