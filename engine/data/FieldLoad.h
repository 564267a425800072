#pragma once
// What a field needs from the scene or template loader while it reads its value.
#include <functional>
#include <string>

#include "engine/core/Result.h"
#include "engine/data/Assets.h"

namespace engine {

class Registry;
class SceneObject;

class FieldLoadContext {
public:
    virtual ~FieldLoadContext() = default;
    virtual const Registry& GetRegistry() const = 0;
    /// Runs fixup once every object of the file exists (references are resolved then).
    virtual void Defer(std::function<Status()> fixup) = 0;
    /// An object of the file by path from its top level ("Level0/Head"); valid inside deferred fixups.
    virtual Result<SceneObject*> FindObject(const std::string& path) = 0;
    virtual Result<Template> FindTemplate(const std::string& name) = 0;
    virtual Result<Sprite> FindSprite(const std::string& name) = 0;
    virtual Result<AnimatorController> FindAnimator(const std::string& name) = 0;
};

}  // namespace engine
