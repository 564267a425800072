#pragma once
// A small world for drawing tests: a camera whose view is 16 x 9 units, so that on
// the default 320 x 180 target one world unit is exactly 20 pixels and the origin
// is pixel (160, 90); sprites are written as PNGs into a scratch packaged folder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/data/SpriteAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Controls.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace engine::render_test {

constexpr Color background{0.2f, 0.2f, 0.2f, 1};
constexpr Color red{1, 0, 0, 1};
constexpr Color green{0, 1, 0, 1};
constexpr Color blue{0, 0, 1, 1};
constexpr Color white{1, 1, 1, 1};
constexpr Color clear{0, 0, 0, 0};

/// A w x h picture of one colour.
inline RgbaImage Solid(int w, int h, Color c) {
    RgbaImage img(w, h);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = static_cast<std::uint8_t>(std::lround(c.r * 255));
        img.rgba[i + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
        img.rgba[i + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
        img.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
    }
    return img;
}

/// A 10 x 10 picture whose quarters are red (top left), green (top right), blue (bottom
/// left) and white (bottom right): every mirroring and quarter turn shows differently.
inline RgbaImage Quadrants() {
    RgbaImage img(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            Color c = y < 5 ? (x < 5 ? red : green) : (x < 5 ? blue : white);
            std::uint8_t* p = img.rgba.data() + (y * 10 + x) * 4;
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = 255;
        }
    return img;
}

inline bool Close(Color a, Color b, float tolerance = 0.02f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

inline testing::AssertionResult Near(Color actual, Color expected, float tolerance = 0.02f) {
    if (Close(actual, expected, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                       << actual.a << "), expected (" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ", " << expected.a << ")";
}

class RenderTestScene {
public:
    explicit RenderTestScene(std::string fontPath = FindSystemFont()) : renderer(assets.Path(), std::move(fontPath)) {
        SceneObject& cam = t.Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = &t.Add<Camera>(cam);
        camera->orthographicSize = 4.5f;
        camera->backgroundColor = background;
    }

    testing_support::TestWorld t;
    testing_support::TempDir assets;
    SceneRenderer renderer;
    Camera* camera = nullptr;

    /// A sprite of the scratch folder showing pixels, pixelsPerUnit 10 (a 10-pixel image is one unit).
    Sprite MakeSprite(const std::string& name, const RgbaImage& pixels, Vec3 pivot = {0.5f, 0.5f, 0}) {
        Status s = WritePng(pixels, assets / (name + ".png"));
        EXPECT_TRUE(s.Ok()) << (s.Ok() ? "" : s.ErrorMessage());
        auto asset = std::make_shared<SpriteAsset>();
        asset->name = name;
        asset->file = name + ".png";
        asset->pixelsPerUnit = 10;
        asset->pivot = pivot;
        asset->width = pixels.width;
        asset->height = pixels.height;
        return Sprite(std::move(asset));
    }

    SpriteRenderer& AddSprite(const std::string& name, const Sprite& sprite, int order, Vec3 position = {},
                              SceneObject* parent = nullptr) {
        SceneObject& obj = t.Create(name, parent);
        obj.GetTransform().SetPosition(position);
        SpriteRenderer& r = t.Add<SpriteRenderer>(obj);
        r.sprite = sprite;
        r.sortingOrder = order;
        return r;
    }

    RgbaImage Draw(int width = 320, int height = 180) {
        RgbaImage img(width, height);
        renderer.Render(t.world, img);
        return img;
    }
};

/// A user-interface element of type T, anchored top left at offset with size.
template <class T>
T& AddElement(RenderTestScene& s, const std::string& name, Vec3 offset, Vec3 size, SceneObject* parent = nullptr) {
    T& e = s.t.Add<T>(s.t.Create(name, parent));
    e.anchor = UiAnchor::TopLeft;
    e.offset = offset;
    e.size = size;
    return e;
}

/// What the redraw tests change bit by bit: two overlapping sprites (the upper one half
/// clear) and a third cut by a turned mask.
struct ChangingSprites {
    SpriteRenderer& a;
    SpriteRenderer& b;
    SpriteRenderer& cut;
    SceneObject& mask;
};

inline ChangingSprites AddChangingSprites(RenderTestScene& s) {
    Sprite art = s.MakeSprite("quadrants", Quadrants());
    SpriteRenderer& a = s.AddSprite("A", art, 0, {-2, 0, 0});
    SpriteRenderer& b = s.AddSprite("B", art, 1, {-1.5f, 0.4f, 0});
    b.color = {1, 1, 1, 0.5f};
    SpriteRenderer& cut = s.AddSprite("Cut", s.MakeSprite("green", Solid(20, 20, green)), 2, {2, 1, 0});
    cut.maskInteraction = MaskInteraction::VisibleOutsideMask;
    SceneObject& mask = s.t.Create("Mask");
    mask.GetTransform().SetPosition({2.5f, 1.2f, 0});
    mask.GetTransform().SetEulerAngles({0, 0, 25});
    s.t.Add<SpriteMask>(mask).sprite = s.MakeSprite("white", Solid(10, 10, white));
    return {a, b, cut, mask};
}

/// The pixel that shows world point (x, y) on the default 320 x 180 target.
inline Color AtWorld(const RgbaImage& img, float x, float y) {
    return img.At(static_cast<int>(std::floor(160 + 20 * x)), static_cast<int>(std::floor(90 - 20 * y)));
}

}  // namespace engine::render_test
