/*
 * Tells the registry which names scene files use for the interface controls: their enum values,
 * fields and operations. The four controls go through Layout first, which adds the placement
 * fields of the shared base, and then chain what is their own; KeyShortcut has no rectangle and
 * skips that step. Bindings find operations by these strings, so they are part of the scene file
 * format: after a rename, a binding with the old name no longer loads.
 */
#include "engine/data/Register.h"
#include "engine/data/EngineComponents.h"
#include "engine/input/Input.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Controls.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/PersistentEvent.h"

namespace engine {
namespace {
// The layout fields live on the shared base; the explicit field type lets the
// base's member pointers convert to the derived class.
template <class T>
ComponentBuilder<T> Layout(ComponentBuilder<T> b) {
    // The template keyword is needed because b's type depends on T; without it the < would be read
    // as less-than.
    b.template Field<UiAnchor>("anchor", &T::anchor);
    b.template Field<Vec3>("offset", &T::offset);
    b.template Field<Vec3>("size", &T::size);
    return b;
}
}  // namespace

void RegisterUiComponents(Registry& reg) {
    reg.Enum<UiAnchor>("UiAnchor", {{"Center", UiAnchor::Center},
                                    {"TopLeft", UiAnchor::TopLeft},
                                    {"Top", UiAnchor::Top},
                                    {"TopRight", UiAnchor::TopRight},
                                    {"Left", UiAnchor::Left},
                                    {"Right", UiAnchor::Right},
                                    {"BottomLeft", UiAnchor::BottomLeft},
                                    {"Bottom", UiAnchor::Bottom},
                                    {"BottomRight", UiAnchor::BottomRight}});
    // Each enum has its own table, so "Left" can stand here, in UiAnchor and in Key with a
    // different meaning.
    reg.Enum<TextAlignment>(
        "TextAlignment",
        {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});

    // The pressed state (clicked and clickFrame) is not registered as a field: it belongs to the
    // running game, not to the scene file.
    Layout(reg.Component<Button>("Button"))
        .Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Field("sprite", &Button::sprite)
        .Field("pressedSprite", &Button::pressedSprite)
        .Field("disabledSprite", &Button::disabledSprite)
        .Field("label", &Button::label)
        .Operation("Click", &Button::Click);

    Layout(reg.Component<TextLabel>("TextLabel"))
        .Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("color", &TextLabel::color)
        .Field("alignment", &TextLabel::alignment);

    Layout(reg.Component<Image>("Image"))
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("blocksPresses", &Image::blocksPresses);

    // These operations let a button open or close a panel from the scene file alone, by binding
    // component "Panel" and operation "Show" or "Hide".
    Layout(reg.Component<Panel>("Panel")).Operation("Show", &Panel::Show).Operation("Hide", &Panel::Hide);

    reg.Enum<Key>("Key", {{"None", Key::None},
                          {"W", Key::W},
                          {"A", Key::A},
                          {"S", Key::S},
                          {"D", Key::D},
                          {"Up", Key::Up},
                          {"Down", Key::Down},
                          {"Left", Key::Left},
                          {"Right", Key::Right},
                          {"Z", Key::Z},
                          {"Backspace", Key::Backspace},
                          {"H", Key::H},
                          {"R", Key::R},
                          {"Escape", Key::Escape},
                          {"Enter", Key::Enter},
                          {"Space", Key::Space}});
    // showCaptions is left out because it is static: one value for the whole run, set by code, not
    // one per component.
    reg.Component<KeyShortcut>("KeyShortcut")
        .Field("key", &KeyShortcut::key)
        .Field("altKey", &KeyShortcut::altKey)
        .Field("showKey", &KeyShortcut::showKey)
        .Field("caption", &KeyShortcut::caption);
}

}  // namespace engine
