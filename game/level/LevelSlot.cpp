#include "game/level/LevelSlot.h"

#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/data/Register.h"
#include "engine/data/SceneFilePath.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelBuilder.h"

namespace game {
namespace {

void CollectSlots(engine::SceneObject& obj, std::vector<LevelSlot*>& out) {
    for (LevelSlot* s : obj.GetComponents<LevelSlot>()) out.push_back(s);
    for (int i = 0; i < obj.ChildCount(); ++i) CollectSlots(obj.Child(i), out);
}

// Levels are built after the scene file itself, so an error names the slot and the level file.
engine::Status BuildSlots(engine::AssetStore& store, const std::string& label, engine::Scene& into) {
    for (LevelSlot* slot : FindLevelSlots(into)) {
        std::string at = label + ": " + engine::ReferencePath(slot->Object()) + ": LevelSlot.file: ";
        if (slot->file.empty()) return engine::Error{at + "no level file named"};
        engine::Result<LevelData> level = FindLevel(store, slot->file);
        if (!level) return engine::Error{at + level.ErrorMessage()};
        engine::Result<engine::SceneObject*> built = BuildLevel(store, level.Value(), into, &slot->Object());
        if (!built) return engine::Error{at + built.ErrorMessage()};
    }
    return {};
}

}  // namespace

std::vector<LevelSlot*> FindLevelSlots(const engine::Scene& scene) {
    std::vector<LevelSlot*> slots;
    for (int i = 0; i < scene.RootCount(); ++i) CollectSlots(scene.Root(i), slots);
    return slots;
}

engine::SceneBuilder MakeGameSceneBuilder(engine::AssetStore& store, std::string path) {
    engine::SceneBuilder file = path.empty() ? engine::MakeSceneBuilder(store) : engine::MakeSceneFileBuilder(store, path);
    return [&store, path, file](engine::World& world, const std::string& name, engine::Scene& into) -> engine::Status {
        engine::Status s = file(world, name, into);
        if (!s) return s;
        return BuildSlots(store, path.empty() ? "scenes/" + name + ".json" : path, into);
    };
}

void RegisterLevelSlots(engine::Registry& reg) { reg.Component<LevelSlot>("LevelSlot").Field("file", &LevelSlot::file); }

}  // namespace game
