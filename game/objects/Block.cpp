#include "game/objects/Block.h"

#include <cmath>

#include "engine/core/Guides.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/objects/PushableObject.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::SpriteMask;
using engine::SpriteRenderer;
using engine::Vec3;

// The block's own object always counts; below it, an object that is switched off
// hides its whole subtree. Activity is judged within the block only, so a block of a
// level that is built, or laid out, while the level itself is inactive sorts the same.
template <class Visit>
void EachActivePart(SceneObject& obj, const Visit& visit) {
    visit(obj);
    for (int i = 0; i < obj.ChildCount(); ++i) {
        SceneObject& child = obj.Child(i);
        if (child.ActiveSelf()) EachActivePart(child, visit);
    }
}

}  // namespace

float Block::cameraSize = 0.0f;

void Block::UnitifyPosition() {
    // The same n x Unit snap as the boxes: laid-out levels and pushed boxes must
    // agree to the last bit, or a box would not line up with the floor it sits on.
    engine::Transform& t = GetTransform();
    Vec3 p = t.Position();
    t.SetPosition({PushableObject::SnapCoordinate(p.x), PushableObject::SnapCoordinate(p.y),
                   PushableObject::SnapCoordinate(p.z)});
}

void Block::FillRenderers() {
    renderers.clear();
    EachActivePart(Object(), [this](SceneObject& o) {
        for (SpriteRenderer* r : o.GetComponents<SpriteRenderer>()) renderers.emplace_back(r);
    });
    renderersFilled = true;
}

engine::Ref<SpriteMask> Block::FindMask() const {
    SpriteMask* found = nullptr;
    EachActivePart(Object(), [&found](SceneObject& o) {
        if (!found) found = o.GetComponent<SpriteMask>();
    });
    return found;
}

void Block::ReadCameraSize() {
    if (cameraSize != 0.0f) return;
    if (engine::Camera* cam = engine::Camera::Main()) cameraSize = cam->orthographicSize;
}

float Block::CameraSize() {
    ReadCameraSize();
    // Without any camera yet the orders still come out as in the scene they are
    // made for, and a camera that turns up later is read then.
    return cameraSize != 0.0f ? cameraSize : layoutCameraSize;
}

int Block::OrderOffset(Vec3 position, float halfHeight) {
    // The top-left corner of a 16:9 view of that half-height centred on the origin,
    // reached through the reference screen's pixels per unit: in this float order the
    // result is the one laid-out levels were stored with. The camera's position is not used.
    const float a = halfHeight;
    const float xc = -1920.0f / ((1080.0f / a) * 0.5f) * 0.5f;
    float d = engine::Distance(Vec3(xc, a, 0.0f), position);
    // Ten orders per world unit; nearbyint keeps halves on the even order.
    return static_cast<int>(std::nearbyint(10.0f * d));
}

void Block::SortOrder() {
    UnitifyPosition();
    if (!renderersFilled) FillRenderers();
    if (renderers.empty()) return;
    const int k = OrderOffset(GetTransform().Position(), CameraSize());

    SpriteRenderer* back = renderers[0].Get();
    if (back) back->sortingOrder = GameManager::BottomLayer() - k;
    // Sprites from the third on are decoration that keeps the order it was given.
    SpriteRenderer* front = renderers.size() >= 2 ? renderers[1].Get() : nullptr;
    if (front) front->sortingOrder = GameManager::TopLayer() - k;

    if (!mask) mask = FindMask();
    // The mask cuts exactly the front sprite's order: back < order <= front.
    if (mask && front) {
        mask->frontSortingOrder = front->sortingOrder;
        mask->backSortingOrder = front->sortingOrder - 1;
    }
}

void Block::OnSceneStart() {
    FillRenderers();
    mask = FindMask();
    ReadCameraSize();
}

void Block::OnEdited(const std::string&) {
    if (reposition) {
        UnitifyPosition();
        engine::Log("Reposition Complete");
        reposition = false;
    }
    if (sortSpritOrder) {
        SortOrder();
        engine::Log("Sort Complete");
        sortSpritOrder = false;
    }
}

void Block::OnDrawGuides(engine::Guides& guides) {
    if (renderers.empty()) return;
    const float u = GameManager::Unit();
    guides.WireRect(GetTransform().Position(), Vec3(u, u, 0.0f), engine::Color(1, 1, 0));
}

}  // namespace game
