#pragma once
// Keyboard and pointer input for one frame. A backend (or a test) feeds events
// at any time; the world latches them at the start of a frame, and they read as
// "went down in this frame" for that frame only.
#include <vector>

namespace engine {

enum class Key {
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Z,
    Backspace,
    H,
    R,
    Escape,
    Enter,
    Space,
    Count,
    None = Count  // no key: never reads as down (an unset shortcut, say)
};

/// A press of the mouse or a finger, in user-interface reference pixels
/// (1920 x 1080, origin at the top left).
struct PointerPress {
    float x = 0, y = 0;
};

/// A finger on the screen, from where it went down (which also made a PointerPress) to where
/// it is now, in reference pixels. A reader that acts on the finger's travel (a swipe) marks
/// it used, so that one finger makes one such request however far it goes on.
struct Touch {
    long finger = 0;
    unsigned long serial = 0;  // one for each time a finger went down
    float startX = 0, startY = 0;
    float x = 0, y = 0;
    bool used = false;
};

class Input {
public:
    /// Queues a key that went down; it reads as down during the next latched frame. A press
    /// alone (as tests and the sim give) is a tap: it is never held.
    void PressKey(Key key) {
        if (key != Key::None) queuedKeys.push_back(key);
    }
    /// A key that went down and stays down until ReleaseKey: a real keyboard's.
    void HoldKey(Key key) {
        PressKey(key);
        if (key != Key::None) held[static_cast<int>(key)] = true;
    }
    void ReleaseKey(Key key) {
        if (key != Key::None) held[static_cast<int>(key)] = false;
    }
    /// Every key let go of: the window lost the keyboard, and will not hear the keys come up.
    void ReleaseAllKeys() {
        for (bool& h : held) h = false;
    }
    void PressPointer(float x, float y) { queuedPresses.push_back({x, y}); }
    /// A finger went down (a pointer press there too), moved, or was lifted.
    void FingerDown(long finger, float x, float y);
    void FingerMoved(long finger, float x, float y);
    void FingerUp(long finger);

    /// Makes the queued events this frame's events. Called by the world.
    void Latch();

    /// Drops the keys of the next `frames` frames (at least; a longer hold stays): a
    /// full-screen overlay, such as an advert, keeps them from reaching the game.
    /// Holders renew it each frame, so a hold whose holder is gone runs out by itself.
    void HoldKeys(int frames) {
        if (frames > keysHeld) keysHeld = frames;
    }

    /// Whether key went down in this frame.
    bool KeyDown(Key key) const { return key != Key::None && down[static_cast<int>(key)]; }
    /// Whether key is held down now (pressed and not yet let go of).
    bool KeyHeld(Key key) const { return key != Key::None && held[static_cast<int>(key)]; }
    const std::vector<PointerPress>& Presses() const { return presses; }
    /// The fingers on the screen as of this frame's latch (a finger lifted since the last
    /// frame is here once more, where it was lifted, so that a quick flick still counts).
    std::vector<Touch>& Touches() { return touches; }

private:
    Touch* LiveTouch(long finger);

    std::vector<Key> queuedKeys;
    std::vector<PointerPress> queuedPresses;
    bool down[static_cast<int>(Key::Count)] = {};
    bool held[static_cast<int>(Key::Count)] = {};
    std::vector<PointerPress> presses;
    int keysHeld = 0;
    std::vector<Touch> touches;         // as latched; `used` marks carry over between frames
    std::vector<Touch> live;            // as the backend reports them
    std::vector<unsigned long> lifted;  // touches ended since the last latch
    unsigned long serials = 0;
};

}  // namespace engine
