#pragma once
// The play scene names its levels by file: an object with a LevelSlot is a level
// object whose content is built from levels/<file>.txt when the scene is loaded,
// before anything of it goes live. The level manager then treats these objects
// as its levels.
#include <string>
#include <vector>

#include "engine/data/SceneFile.h"
#include "engine/scene/Component.h"

namespace engine {
class AssetStore;
class Registry;
class Scene;
}  // namespace engine

namespace game {

class LevelSlot : public engine::Component {
public:
    /// The level's asset name: levels/<file>.txt of the packaged folder.
    std::string file;
};

/// The game's scene builder: a scene file (scenes/<name>.json, or the file at path when
/// one is given) with every LevelSlot's level built into it. store must outlive its use.
engine::SceneBuilder MakeGameSceneBuilder(engine::AssetStore& store, std::string path = {});

/// The level objects of scene (objects with a LevelSlot), active or not, in hierarchy order.
std::vector<LevelSlot*> FindLevelSlots(const engine::Scene& scene);

void RegisterLevelSlots(engine::Registry& reg);

}  // namespace game
