#pragma once
// Lays the active child elements of its object out in rows of `columns` cells,
// in child order, the whole block centred in the object's rectangle. Menus that
// build their tiles at run time (the level select) need it: a copied tile keeps
// its template's place, so without it every tile would sit on the first.
#include <cstdint>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace game {

class GridLayout : public engine::Component {
public:
    // Scene fields, in reference pixels.
    engine::Vec3 cellSize{160, 160, 0};
    engine::Vec3 spacing{20, 20, 0};
    std::int32_t columns = 4;

    /// Places the children now; also done every frame, before clicks and drawing.
    void Arrange();
    void OnFrame() override { Arrange(); }
};

}  // namespace game
