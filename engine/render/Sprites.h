#pragma once
// Sprite drawing as data: what each renderer shows, in which sorting order and
// colour, and how masks cut renderers that ask to interact with them. The
// drawing backends read these; nothing here draws.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/data/Assets.h"
#include "engine/data/FieldTraits.h"
#include "engine/data/SpriteAsset.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

// Scene files give a colour as
// a list [r, g, b] or [r, g, b, a], or as "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static void Copy(const Color& s, Color& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, Color& v, FieldLoadContext&);
    static nlohmann::json Dump(const Color& v) { return nlohmann::json::array({v.r, v.g, v.b, v.a}); }
};

/// Reads "#RRGGBB" or "#RRGGBBAA" (either case); false for anything else.
bool ParseHexColor(const std::string& text, Color& out);

enum class MaskInteraction {
    None,                // masks do not affect this renderer
    VisibleInsideMask,   // drawn only where a mask covering its sorting order is
    VisibleOutsideMask,  // drawn only where no such mask is
};

class SpriteRenderer : public Component {
public:
    Sprite sprite;
    /// Higher orders draw over lower ones; equal orders keep hierarchy order.
    int sortingOrder = 0;
    /// Multiplies the sprite's pixels.
    Color color;
    bool flipX = false;
    bool flipY = false;
    MaskInteraction maskInteraction = MaskInteraction::None;

    /// Drawn in this frame: enabled, on an active object, with a sprite. Hiding is disabling.
    bool Visible() const;
};

class SpriteMask : public Component {
public:
    /// Its shape: the sprite's opaque pixels.
    Sprite sprite;
    /// Without a custom range the mask acts on renderers of every sorting order.
    bool isCustomRange = false;
    int frontSortingOrder = 0;
    int backSortingOrder = 0;

    /// Whether the mask acts on a renderer of this order: any order, or with a custom
    /// range back < order <= front (the back order itself is left alone).
    bool Covers(int sortingOrder) const;
    /// Whether the mask cuts renderer: active, enabled, and renderer interacts at a covered order.
    bool Affects(const SpriteRenderer& renderer) const;
};

/// The visible renderers of the loaded scenes in drawing order (by sorting order, then
/// hierarchy order); the pointers are valid until objects are destroyed.
std::vector<SpriteRenderer*> DrawingOrder(const World& world);

}  // namespace engine
