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

class Input {
public:
    /// Queues a key that went down; it reads as down during the next latched frame.
    void PressKey(Key key) {
        if (key != Key::None) queuedKeys.push_back(key);
    }
    void PressPointer(float x, float y) { queuedPresses.push_back({x, y}); }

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
    const std::vector<PointerPress>& Presses() const { return presses; }

private:
    std::vector<Key> queuedKeys;
    std::vector<PointerPress> queuedPresses;
    bool down[static_cast<int>(Key::Count)] = {};
    std::vector<PointerPress> presses;
    int keysHeld = 0;
};

}  // namespace engine
