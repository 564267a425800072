#include "engine/render/DrawList.h"

namespace engine {

bool DrawCommand::operator==(const DrawCommand& o) const {
    auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    auto sameAffine = [](const raster::Affine& a, const raster::Affine& b) {
        return a.ox == b.ox && a.oy == b.oy && a.ux == b.ux && a.uy == b.uy && a.tx == b.tx && a.ty == b.ty;
    };
    return kind == o.kind && clip.x0 == o.clip.x0 && clip.y0 == o.clip.y0 && clip.x1 == o.clip.x1 &&
           clip.y1 == o.clip.y1 && same(color, o.color) && texture == o.texture && sameAffine(toTarget, o.toTarget) &&
           mask == o.mask && maskBegin == o.maskBegin && maskCount == o.maskCount && x0 == o.x0 && y0 == o.y0 &&
           x1 == o.x1 && y1 == o.y1 && radius == o.radius && coverage == o.coverage && x == o.x && y == o.y;
}

void DrawList::Clear(int targetWidth, int targetHeight) {
    width = targetWidth;
    height = targetHeight;
    masks.clear();
    maskRefs.clear();
    commands.clear();
}

void Composite(const DrawList& list, RgbaImage& target) {
    if (list.width <= 0 || list.height <= 0) return;
    target.width = list.width;
    target.height = list.height;
    target.rgba.resize(static_cast<std::size_t>(target.width) * target.height * 4);
    std::vector<const raster::MaskShape*> affecting;
    for (const DrawCommand& c : list.commands) {
        switch (c.kind) {
            case DrawCommand::Kind::Fill: raster::Fill(target, c.clip, c.color); break;
            case DrawCommand::Kind::Texture:
                if (c.mask == raster::MaskMode::None) {
                    raster::DrawTexture(target, c.clip, *c.texture, c.toTarget, c.color);
                } else {
                    affecting.clear();
                    const std::uint32_t* refs = list.MasksOf(c);
                    for (std::uint32_t i = 0; i < c.maskCount; ++i) affecting.push_back(&list.masks[refs[i]]);
                    raster::DrawTexture(target, c.clip, *c.texture, c.toTarget, c.color, c.mask, &affecting);
                }
                break;
            case DrawCommand::Kind::Rect: raster::FillRect(target, c.clip, c.x0, c.y0, c.x1, c.y1, c.color); break;
            case DrawCommand::Kind::RoundedRect:
                raster::FillRoundedRect(target, c.clip, c.x0, c.y0, c.x1, c.y1, c.radius, c.color);
                break;
            case DrawCommand::Kind::Text: raster::DrawCoverage(target, c.clip, *c.coverage, c.x, c.y, c.color); break;
        }
    }
    raster::Unpremultiply(target);
}

}  // namespace engine
