#pragma once
// User-interface controls laid out on the 1920 x 1080 reference screen (origin
// top left, y down; the pixels pointer presses arrive in). An element sits in
// the rectangle of its nearest ancestor object that has an element, or in the
// whole screen: its anchor picks a point of that rectangle and the matching
// point of its own, the offset moves it from there. The object's Transform plays
// no part. Later elements in the hierarchy draw over earlier ones.
#include <string>

#include "engine/core/Vec3.h"
#include "engine/data/Assets.h"
#include "engine/data/SpriteAsset.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Component.h"
#include "engine/ui/PersistentEvent.h"

namespace engine {

enum class UiAnchor { Center, TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };

enum class TextAlignment { Left, Center, Right };

/// A rectangle in reference pixels.
struct ScreenRect {
    float x = 0, y = 0;  // top left corner
    float width = 0, height = 0;

    /// Left and top edges belong to it, right and bottom edges do not, so neighbours share no point.
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    Vec3 Center() const { return {x + width / 2, y + height / 2, 0}; }
};

/// The whole reference screen.
ScreenRect ReferenceRect();

class UiElement : public Component {
public:
    UiAnchor anchor = UiAnchor::Center;
    /// Pixels, x to the right and y downward, from the anchored position.
    Vec3 offset;
    /// Pixels; 0 (or less) on an axis takes the parent rectangle's extent on that axis.
    Vec3 size{100, 100, 0};

    /// Where the element lies now, in reference pixels.
    ScreenRect Rect() const;
    /// Where it lies inside parent, in reference pixels.
    ScreenRect PlaceIn(const ScreenRect& parent) const;
    /// The rectangle children of this object are laid out in.
    ScreenRect ParentRect() const;

    /// Whether a press here stops at this element even when it does not handle it.
    virtual bool BlocksPresses() const { return false; }
};

class TextLabel : public UiElement {
public:
    std::string text;
    /// Glyph height, in reference pixels.
    float fontSize = 36;
    Color color = Color::Black();
    TextAlignment alignment = TextAlignment::Center;
};

class Image : public UiElement {
public:
    Sprite sprite;
    /// Multiplies the sprite's pixels; without a sprite, the rectangle is filled with it.
    Color color;
    /// A modal background sets this, so presses on it do not reach buttons beneath.
    bool blocksPresses = false;

    bool BlocksPresses() const override { return blocksPresses; }
};

/// A group of elements shown and hidden together by activating its object. It fills
/// its parent unless given a size, so its children lay out as if it were not there.
class Panel : public UiElement {
public:
    Panel() { size = {0, 0, 0}; }
    /// Activates the panel's object (for controls bound in scene files).
    void Show();
    void Hide();
};

/// A pressable control: its rectangle takes pointer presses (see UiEvents.h), and
/// Click() lets keys or hosts press it too. It draws its own image and label.
class Button : public UiElement {
public:
    /// Bindings from the scene file, then listeners added by code.
    PersistentEvent onClick;
    /// A button that is not interactable ignores presses and shows its disabled sprite.
    bool interactable = true;
    Sprite sprite;
    Sprite pressedSprite;
    Sprite disabledSprite;
    std::string label;

    /// Frames the pressed sprite shows after a press (0.1 s at 60 frames per second).
    static constexpr int pressedFrames = 6;

    /// Presses the button as a pointer would; does nothing unless it is active, enabled and interactable.
    void Click();
    /// Whether presses reach it now: active, enabled and interactable.
    bool Pressable() const { return interactable && IsActiveAndEnabled(); }
    /// The sprite to draw in this frame: disabled, pressed (shortly after a press) or normal;
    /// falls back to the normal sprite when the state's own is empty.
    Sprite CurrentSprite() const;
    /// Whether the pressed look shows in this frame (shortly after a press), with or without a pressed sprite.
    bool ShowsPressed() const;

private:
    long long clickFrame = -1;
    bool clicked = false;
};

}  // namespace engine
