/*
 * Wraps an engine scene builder so that a loaded scene also gets its levels. The returned function
 * runs the file builder first, then sets the language on the scene's managers, then collects the
 * slots and builds one level for each. The slots exist only once the file has been read, so this
 * order matters. The first failure ends the run and is returned as the status; levels built before
 * it are not taken back here.
 */
#include "game/level/LevelSlot.h"

#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/data/Register.h"
#include "engine/data/SceneFilePath.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelBuilder.h"

namespace game {
namespace {

// Levels are built after the scene file itself, so an error names the slot and the level file.
engine::Status BuildSlots(engine::AssetStore& store, const std::string& label, const GameSceneOptions& options,
                          engine::Scene& into) {
    // A slot's number is its place in this list, taken once before building, so levels added below
    // do not shift it.
    std::vector<LevelSlot*> slots = FindLevelSlots(into);
    // A scene without levels (the menu) has nothing to replace.
    if (!options.levelFile.empty() && !slots.empty() &&
        (options.levelFileSlot < 0 || options.levelFileSlot >= static_cast<int>(slots.size())))
        return engine::Error{label + ": no level slot " + std::to_string(options.levelFileSlot) + " for " +
                             options.levelFile + " (the scene has " + std::to_string(slots.size()) + ")"};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        LevelSlot* slot = slots[i];
        std::string at = label + ": " + engine::ReferencePath(slot->Object()) + ": LevelSlot.file: ";
        // With levelFile set and levelFileSlot 1, only the second slot is replaced; the others
        // keep their own file.
        const bool replaced = !options.levelFile.empty() && static_cast<int>(i) == options.levelFileSlot;
        // Set before the empty check, so a slot that names no file is still accepted when it is
        // the replaced one.
        if (replaced) slot->file = options.levelFile;
        if (slot->file.empty()) return engine::Error{at + "no level file named"};
        engine::Result<LevelData> level =
            replaced ? LoadLevelFile(options.levelFile, options.levelFile) : FindLevel(store, slot->file);
        // A level file given by path names its own place; a slot's file is named by the slot.
        if (!level) return engine::Error{(replaced ? std::string() : at) + level.ErrorMessage()};
        engine::Result<engine::SceneObject*> built = BuildLevel(store, level.Value(), into, &slot->Object());
        if (!built) return engine::Error{at + built.ErrorMessage()};
    }
    return {};
}

}  // namespace

std::vector<LevelSlot*> FindLevelSlots(const engine::Scene& scene) {
    // Slots of inactive levels too: every level is built, whichever one is played.
    std::vector<LevelSlot*> slots;
    for (int i = 0; i < scene.RootCount(); ++i) {
        std::vector<LevelSlot*> under = scene.Root(i).GetComponentsInChildren<LevelSlot>(true);
        slots.insert(slots.end(), under.begin(), under.end());
    }
    return slots;
}

static void SetLanguage(engine::SceneObject& obj, TextTranslatorManager::Language language) {
    for (TextTranslatorManager* m : obj.GetComponentsInChildren<TextTranslatorManager>(true)) m->language = language;
}

// The returned builder keeps store by reference but copies options and the inner builder, so it
// stays usable after this call returns. The path reference points into the parameter and must not
// be captured.
engine::SceneBuilder MakeGameSceneBuilder(engine::AssetStore& store, GameSceneOptions options) {
    const std::string& path = options.sceneFile;
    engine::SceneBuilder file =
        path.empty() ? engine::MakeSceneBuilder(store) : engine::MakeSceneFileBuilder(store, path);
    return
        [&store, options, file](engine::World& world, const std::string& name, engine::Scene& into) -> engine::Status {
            engine::Status s = file(world, name, into);
            if (!s) return s;
            if (options.language)
                for (int i = 0; i < into.RootCount(); ++i) SetLanguage(into.Root(i), *options.language);
            // Used for error texts only: the name "menu" gives "scenes/menu.json".
            const std::string label = options.sceneFile.empty() ? "scenes/" + name + ".json" : options.sceneFile;
            return BuildSlots(store, label, options, into);
        };
}

void RegisterLevelSlots(engine::Registry& reg) {
    reg.Component<LevelSlot>("LevelSlot").Field("file", &LevelSlot::file);
}

}  // namespace game
