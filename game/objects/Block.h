#pragma once
// A static piece of a level (wall, floor, and through Food the food). It does
// nothing during play: its work is done while a level is laid out, where two
// switches snap it onto the grid and give its sprites their sorting orders. The
// orders are stored with the scene; nothing is re-sorted at run time.
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Block : public engine::Component {
public:
    // Author switches: ticking one runs its operation, then it clears itself.
    bool reposition = false;
    bool sortSpritOrder = false;

    // Filled at scene start, or by SortOrder when not yet filled. Element 0 is the
    // back sprite, element 1 the front sprite.
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    engine::Ref<engine::SpriteMask> mask;

    /// The main camera's half-height in world units, shared by every block; 0 until
    /// the first block that needs it reads it. Never followed afterwards.
    static float cameraSize;
    /// The half-height SortOrder uses while no camera exists (levels built before
    /// their scene goes live): the view every level is laid out for. Not stored.
    static constexpr float layoutCameraSize = 5.0f;

    /// Snaps the block's own world position, x, y and z, to the grid.
    void UnitifyPosition();
    /// Snaps the block, then orders its back sprite, front sprite and mask by the
    /// block's distance from the top-left corner of the reference view.
    void SortOrder();

    void OnSceneStart() override;
    void OnEdited(const std::string& field) override;
    void OnDrawGuides(engine::Guides& guides) override;

private:
    /// Ten orders per world unit of distance to the reference corner, rounded.
    static int OrderOffset(engine::Vec3 position, float halfHeight);
    void FillRenderers();
    engine::Ref<engine::SpriteMask> FindMask() const;
    static void ReadCameraSize();
    static float CameraSize();

    bool renderersFilled = false;
};

}  // namespace game
