/*
 * Centres a grid of equal cells on the parent's middle, overwriting each cell's anchor, size and
 * offset. Inactive children and those without a UiElement take no cell.
 */
#include "game/menus/GridLayout.h"

#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

namespace game {

void GridLayout::Arrange() {
    std::vector<engine::UiElement*> cells;
    engine::SceneObject& self = Object();
    for (int i = 0; i < self.ChildCount(); ++i) {
        engine::SceneObject& child = self.Child(i);
        if (!child.ActiveSelf()) continue;
        if (auto* e = child.GetComponent<engine::UiElement>()) cells.push_back(e);
    }
    if (cells.empty()) return;
    const int count = static_cast<int>(cells.size());
    // Fewer cells than columns narrow the grid, so a short row is still centred; columns below 1
    // count as 1.
    const int cols = columns < 1 ? 1 : (count < columns ? count : columns);
    const int rows = (count + cols - 1) / cols;
    const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    for (int i = 0; i < count; ++i) {
        const int col = i % cols, row = i / cols;
        engine::UiElement& e = *cells[static_cast<std::size_t>(i)];
        e.anchor = engine::UiAnchor::Center;
        e.size = {cellSize.x, cellSize.y, 0};
        // Four columns with a step of 180 give x offsets -270, -90, 90 and 270.
        e.offset = {(static_cast<float>(col) - (cols - 1) * 0.5f) * stepX,
                    (static_cast<float>(row) - (rows - 1) * 0.5f) * stepY, 0};
    }
}

}  // namespace game
