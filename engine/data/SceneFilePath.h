#pragma once
// Object paths as scene and template files write them: names from the file's
// top level down, "Name[i]" for the (i+1)-th of several siblings of one name.
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class SceneObject;

/// The path that finds o again from the top level of its file: from its scene's
/// roots ("Level0/Block[2]"), or from its template's root for objects of the
/// template holder, whose other roots are other files.
std::string ReferencePath(const SceneObject& o);

/// The object at path below the given top-level objects; the error names the
/// first part of the path that does not exist.
Result<SceneObject*> FindByPath(const std::vector<SceneObject*>& topLevel, const std::string& path);

}  // namespace engine
