#pragma once
// A loaded scene: a named list of root objects, owned by the world.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    explicit Scene(std::string name_, bool live_ = true) : name(std::move(name_)), live(live_) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    /// A live scene's objects can be active; a holder of templates is never live.
    bool Live() const { return live; }
    int RootCount() const { return static_cast<int>(roots.size()); }
    SceneObject& Root(int i) const { return *roots.at(i); }
    /// The first root with this name, or nullptr.
    SceneObject* FindRoot(const std::string& rootName) const;
    /// An object by path "Root/Child/..."; a segment "Name[2]" picks the third sibling of that name.
    SceneObject* Find(const std::string& path) const;

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    std::string name;
    bool live;
    std::vector<std::unique_ptr<SceneObject>> roots;
};

/// Resolves "Name" or "Name[i]" among siblings.
SceneObject* FindAmong(const std::vector<std::unique_ptr<SceneObject>>& siblings, const std::string& segment);

}  // namespace engine
