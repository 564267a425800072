#pragma once
// What each user-interface element looked like when the draw list was last made: the
// fields its drawing reads (UiDraw.cpp), its rectangle, and for a button the state it
// shows now (pressed, disabled). Looking again costs a few comparisons per element and
// tells whether the interface must be drawn anew. Fields are compared rather than
// counted by setters, since scene loading, copies, tools and game code all write them.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Controls.h"

namespace engine {

class UiLook {
public:
    /// Reads how elements (hierarchy order) would be drawn; true when anything differs from
    /// the last call, or when this is the first.
    bool Changed(const std::vector<UiElement*>& elements);
    /// The next Changed is true whatever the elements show.
    void Forget() { known = false; }

private:
    struct Seen {
        const UiElement* element = nullptr;
        bool enabled = false;
        float x = 0, y = 0, width = 0, height = 0;
        const SpriteAsset* sprite = nullptr;
        Color color;
        std::string text;
        float fontSize = 0;
        TextAlignment alignment = TextAlignment::Center;
        bool interactable = false;
        bool pressed = false;
    };
    std::vector<Seen> seen;
    bool known = false;
};

}  // namespace engine
