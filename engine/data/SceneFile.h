#pragma once
// Scene and template files: JSON object trees with components and their scene
// fields (format in assets/FORMAT.md). A file is built whole or refused whole:
// the first problem ends the load with one message
//   `file: object path: Component.field: what is wrong`.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Result.h"
#include "engine/loop/World.h"

namespace engine {

/// The deepest an object tree from a scene or template file may nest, template
/// copies included (the game's own scenes nest 7 deep). Paths, copies and
/// teardown walk the tree by recursion; the cap keeps them off the stack's end.
constexpr int MaxObjectDepth = 32;

class AssetStore;
class Scene;
class SceneObject;

/// Builds a parsed scene file into into, which must be empty and not live; label names the file in errors.
/// On failure into holds a partial tree that must be dropped without going live.
Status LoadSceneJson(AssetStore& store, const nlohmann::json& file, const std::string& label, Scene& into);

/// Reads and builds the scene file at path (any path; errors name it as given), as LoadSceneJson.
Status LoadSceneFile(AssetStore& store, const std::string& path, Scene& into);

/// The world's scene builder for the packaged folder: scene "X" is scenes/X.json. store must outlive its use.
SceneBuilder MakeSceneBuilder(AssetStore& store);

/// A scene builder that reads the file at path whatever scene name it is given (`--scene FILE`).
SceneBuilder MakeSceneFileBuilder(AssetStore& store, std::string path);

/// Builds a template file's one object into the world's template holder, where it stays
/// until the world ends; on failure nothing of it is kept (the parts go at the end of the frame).
/// For AssetStore, which caches the result and catches cycles.
Result<SceneObject*> LoadTemplateJson(AssetStore& store, const nlohmann::json& file, const std::string& label,
                                      const std::string& name);

}  // namespace engine
