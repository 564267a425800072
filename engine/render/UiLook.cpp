/*
 * Compares each element with the values stored for its position on the previous call, storing the
 * new ones on the way. Note does both for one field and raises a flag shared by the whole pass,
 * which nothing lowers again. Since slots go by position, two elements that swap places count as a
 * change.
 */
#include "engine/render/UiLook.h"

namespace engine {
namespace {

template <class T>
void Note(T& field, const T& now, bool& changed) {
    if (field == now) return;
    field = now;
    changed = true;
}

}  // namespace

bool UiLook::Changed(const std::vector<UiElement*>& elements) {
    bool changed = !known || seen.size() != elements.size();
    known = true;
    seen.resize(elements.size());
    // Runs on after the first difference, because the later slots must also be brought up to date
    // for the next comparison.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const UiElement& e = *elements[i];
        Seen& s = seen[i];
        Note(s.element, &e, changed);
        Note(s.enabled, e.Enabled(), changed);
        // The remaining fields of a disabled element may go stale here: enabling it again changes
        // the flag itself, which already reports a difference.
        if (!s.enabled) continue;
        // Anchors, offsets and sizes of the parents all end up in the rectangle.
        const ScreenRect r = e.Rect();
        Note(s.x, r.x, changed);
        Note(s.y, r.y, changed);
        Note(s.width, r.width, changed);
        Note(s.height, r.height, changed);
        if (auto* image = dynamic_cast<const Image*>(&e)) {
            Note(s.sprite, image->sprite.Get(), changed);
            Note(s.color, image->color, changed);
        } else if (auto* button = dynamic_cast<const Button*>(&e)) {
            // The shown sprite and the pressed look follow the frame count after a click.
            Note(s.sprite, button->CurrentSprite().Get(), changed);
            Note(s.pressed, button->ShowsPressed(), changed);
            Note(s.interactable, button->interactable, changed);
            Note(s.text, button->label, changed);
        } else if (auto* label = dynamic_cast<const TextLabel*>(&e)) {
            Note(s.text, label->text, changed);
            Note(s.fontSize, label->fontSize, changed);
            Note(s.color, label->color, changed);
            Note(s.alignment, label->alignment, changed);
        }
    }
    return changed;
}

}  // namespace engine
