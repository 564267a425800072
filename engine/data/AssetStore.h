#pragma once
// The shared, read-only assets of the packaged folder, each loaded on first use
// and kept for the life of the store:
//   templates   templates/<name>.json   (object trees in the world's template holder)
//   sprites     sprites/<name>.png, with an optional sprites/<name>.json beside it
//   animators   animators/<name>.json
// Errors name the file and the place in it (see assets/FORMAT.md).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/Assets.h"

namespace engine {

class World;

class AssetStore {
public:
    /// Reads from packagedDir; templates go into world's template holder. Both must outlive the store.
    AssetStore(World& world, std::string packagedDir);
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    World& GetWorld() const { return world; }
    const std::string& PackagedDir() const { return packagedDir; }
    /// The full path of a file given relative to the packaged folder.
    std::string PathOf(const std::string& relative) const;

    /// The template of that name; its root lives inactive in the template holder until the world ends.
    Result<Template> FindTemplate(const std::string& name);
    /// The sprite of that name, with its image size read from the PNG header.
    Result<Sprite> FindSprite(const std::string& name);
    /// The animation controller of that name, checked against its own states and parameters.
    Result<AnimatorController> FindAnimator(const std::string& name);

private:
    World& world;
    std::string packagedDir;
    std::map<std::string, Template> templates;
    std::map<std::string, Sprite> sprites;
    std::map<std::string, AnimatorController> animators;
    std::vector<std::string> loadingTemplates;  // the chain being loaded, to catch cycles
};

/// Width and height in pixels from a PNG file's header; errors name label.
Status ReadPngSize(const std::string& path, const std::string& label, int& width, int& height);

/// An animation controller read from a file (label names it in errors); its frames come from store.
Result<AnimatorController> LoadAnimatorFile(AssetStore& store, const std::string& path, const std::string& label,
                                            const std::string& name);

}  // namespace engine
