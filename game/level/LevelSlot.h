#pragma once
// The play scene names its levels by file: an object with a LevelSlot is a level
// object whose content is built from levels/<file>.txt when the scene is loaded,
// before anything of it goes live. The level manager then treats these objects
// as its levels.
#include <string>
#include <vector>

#include <optional>

#include "engine/data/SceneFile.h"
#include "engine/scene/Component.h"
#include "game/menus/TextTranslatorManager.h"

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

/// How the game's scene builder departs from the packaged scenes (tools, tests, flags).
struct GameSceneOptions {
    /// A scene file to load in place of every scenes/<name>.json; empty: the packaged scenes.
    std::string sceneFile;
    /// The language every TextTranslatorManager of a loaded scene starts with.
    std::optional<TextTranslatorManager::Language> language;
    /// A level file (a path) built into the level slot at levelFileSlot, in place of its own.
    std::string levelFile;
    int levelFileSlot = 0;
};

/// The game's scene builder: a scene file with every LevelSlot's level built into it, as
/// options say. store must outlive its use.
engine::SceneBuilder MakeGameSceneBuilder(engine::AssetStore& store, GameSceneOptions options = {});

/// The level objects of scene (objects with a LevelSlot), active or not, in hierarchy order.
std::vector<LevelSlot*> FindLevelSlots(const engine::Scene& scene);

void RegisterLevelSlots(engine::Registry& reg);

}  // namespace game
