#pragma once
// Handles to shared, read-only assets: templates, sprites and animation
// controllers, each known by its asset name.
#include <memory>
#include <string>

namespace engine {

class SceneObject;
struct SpriteAsset;
struct AnimatorControllerAsset;

/// A template: an object tree kept inactive by the world, copied on creation.
struct TemplateAsset {
    std::string name;
    SceneObject* root = nullptr;
};

template <class A>
class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(std::shared_ptr<const A> a) : asset(std::move(a)) {}
    const A* Get() const { return asset.get(); }
    const A* operator->() const { return asset.get(); }
    const A& operator*() const { return *asset; }
    explicit operator bool() const { return static_cast<bool>(asset); }
    bool operator==(const AssetRef& o) const { return asset == o.asset; }

private:
    std::shared_ptr<const A> asset;
};

using Template = AssetRef<TemplateAsset>;
using Sprite = AssetRef<SpriteAsset>;
using AnimatorController = AssetRef<AnimatorControllerAsset>;

}  // namespace engine
