#pragma once
// Object trees written back in the scene-file format (assets/FORMAT.md), so that
// loading a dump rebuilds the same tree. Fields are written through their
// registered dump; defaults (active, no tag, layer Default, identity transform,
// enabled components) are left out. Template instances are written out in full.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Scene;
class SceneObject;

/// obj and its subtree as one object entry: the content of a template file.
/// References are written from the top level of obj's scene (see ReferencePath).
nlohmann::ordered_json DumpObject(const SceneObject& obj);

/// The scene's root objects as a scene file {"objects": [...]}.
nlohmann::ordered_json DumpScene(const Scene& scene);

/// A dump as text: indented by two spaces, short lists of plain values on one line, a final newline.
std::string DumpText(const nlohmann::ordered_json& dump);

}  // namespace engine
