#pragma once
// A keyboard key for the button on the same object: the key going down presses the
// button as a click would, for desktop players who would rather not reach for the
// mouse. The button shows its key through an optional caption label.
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Button;
class TextLabel;

class KeyShortcut : public Component {
public:
    // Scene fields.
    Key key = Key::None;
    Key altKey = Key::None;  // a second key for the same button (Backspace beside Z, say)
    /// The key as the player reads it, e.g. "Z"; written into caption.
    std::string showKey;
    /// A label (usually a child of the button) that shows showKey; may be empty.
    Ref<TextLabel> caption;

    /// Whether key captions are shown: true on desktop; a touch-only build turns them off
    /// before scenes load. Lives for the run.
    static bool showCaptions;

    void OnCreate() override;
    /// Presses the button when key or altKey went down this frame, if a pointer could press
    /// it now: pressable, and not covered by a blocking element or another button.
    void OnFrame() override;

private:
    Button* Target() const;
};

}  // namespace engine
