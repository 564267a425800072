/*
 * Works out where interface elements lie and how a button answers a press. Rect() gets the
 * enclosing rectangle from ParentRect(), which calls Rect() on the nearest ancestor element, so
 * the lookup climbs the hierarchy until the reference screen ends it; nothing is cached. Click()
 * records the frame before it runs the bound receivers, and the choice of sprite reads that
 * record.
 */
#include "engine/ui/Controls.h"

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
// Where along each axis the anchor sits: 0 left or top, 0.5 middle, 1 right or bottom.
void AnchorFractions(UiAnchor a, float& fx, float& fy) {
    switch (a) {
        case UiAnchor::TopLeft: fx = 0, fy = 0; return;
        case UiAnchor::Top: fx = 0.5f, fy = 0; return;
        case UiAnchor::TopRight: fx = 1, fy = 0; return;
        case UiAnchor::Left: fx = 0, fy = 0.5f; return;
        case UiAnchor::Center: fx = 0.5f, fy = 0.5f; return;
        case UiAnchor::Right: fx = 1, fy = 0.5f; return;
        case UiAnchor::BottomLeft: fx = 0, fy = 1; return;
        case UiAnchor::Bottom: fx = 0.5f, fy = 1; return;
        case UiAnchor::BottomRight: fx = 1, fy = 1; return;
    }
    fx = fy = 0.5f;
}
}  // namespace

ScreenRect ReferenceRect() { return {0, 0, ReferenceScreen::width, ReferenceScreen::height}; }

ScreenRect UiElement::PlaceIn(const ScreenRect& parent) const {
    float fx = 0.5f, fy = 0.5f;
    AnchorFractions(anchor, fx, fy);
    ScreenRect r;
    r.width = size.x > 0 ? size.x : parent.width;
    r.height = size.y > 0 ? size.y : parent.height;
    // The anchor fraction shares out the space left over: in a parent 1920 wide at x 0, an element
    // 100 wide anchored right with offset -20 lands at 0 + 1 * 1820 - 20 = 1800.
    r.x = parent.x + fx * (parent.width - r.width) + offset.x;
    r.y = parent.y + fy * (parent.height - r.height) + offset.y;
    return r;
}

ScreenRect UiElement::ParentRect() const {
    for (SceneObject* p = Object().Parent(); p; p = p->Parent())
        if (auto* e = p->GetComponent<UiElement>()) return e->Rect();
    return ReferenceRect();
}

ScreenRect UiElement::Rect() const { return PlaceIn(ParentRect()); }

void Panel::Show() { Object().SetActive(true); }

void Panel::Hide() { Object().SetActive(false); }

void Button::Click() {
    if (!Pressable()) return;
    clicked = true;
    clickFrame = GetWorld().FrameCount();
    onClick.Invoke();
}

Sprite Button::CurrentSprite() const {
    if (!interactable) return disabledSprite ? disabledSprite : sprite;
    if (pressedSprite && ShowsPressed()) return pressedSprite;
    return sprite;
}

bool Button::ShowsPressed() const {
    // A click in frame 100 shows through frame 105: 105 - 100 is below 6, 106 - 100 is not.
    return interactable && clicked && GetWorld().FrameCount() - clickFrame < pressedFrames;
}

}  // namespace engine
