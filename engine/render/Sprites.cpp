/*
 * Turns colour values from scene data into channels, and answers which sprite renderers draw, in
 * what order and under which masks. Load takes a string, which it hands to ParseHexColor, or an
 * array of three or four numbers, and writes its result only once the whole value has passed.
 * DrawingOrder filters by Visible and then sorts; Affects joins a mask's own state with the
 * renderer's choice and the range test in Covers.
 */
#include "engine/render/Sprites.h"

#include <algorithm>

#include "engine/loop/World.h"

namespace engine {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseHexColor(const std::string& text, Color& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    // The size check above leaves complete digit pairs only, so text[i + 1] stays in bounds.
    // "#FF8000" gives 1, 128 / 255 (about 0.502) and 0, and alpha keeps the 1 set here.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

Status FieldTraits<Color>::Load(const nlohmann::json& j, Color& v, FieldLoadContext&) {
    const char* expected = "a colour: [r, g, b], [r, g, b, a] from 0 to 1, or \"#RRGGBB\"";
    if (j.is_string()) {
        if (!ParseHexColor(j.get<std::string>(), v))
            return Error{std::string("expected ") + expected + ", got \"" + j.get<std::string>() + "\""};
        return {};
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return Expected(expected, j);
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Expected(expected, j);
        if (!JsonToFloat(j[i], c[i]) || c[i] < 0 || c[i] > 1)
            return Error{"colour channel out of range 0 to 1: " + j.dump()};
    }
    v = {c[0], c[1], c[2], c[3]};
    return {};
}

bool SpriteRenderer::Visible() const { return sprite && IsActiveAndEnabled(); }

bool SpriteMask::Covers(int sortingOrder) const {
    if (!isCustomRange) return true;
    // With back 2 and front 5 this covers 3, 4 and 5. Ranges that meet, such as 2 to 5 and 5 to 8,
    // therefore never both cover one order.
    return sortingOrder > backSortingOrder && sortingOrder <= frontSortingOrder;
}

bool SpriteMask::Affects(const SpriteRenderer& renderer) const {
    return IsActiveAndEnabled() && renderer.maskInteraction != MaskInteraction::None && Covers(renderer.sortingOrder);
}

std::vector<SpriteRenderer*> DrawingOrder(const World& world) {
    std::vector<SpriteRenderer*> out;
    for (SpriteRenderer* r : world.FindComponents<SpriteRenderer>())
        if (r->Visible()) out.push_back(r);
    // Stable: among equal orders, later in the hierarchy draws on top.
    std::stable_sort(out.begin(), out.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

}  // namespace engine
