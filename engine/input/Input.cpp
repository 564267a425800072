/*
 * Gathers events between frames and turns them into one frame's snapshot in Latch. Finger events
 * edit live, while readers see and mark the copy in touches; serials tie the two together.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {

bool Has(const std::vector<unsigned long>& list, unsigned long serial) {
    return std::find(list.begin(), list.end(), serial) != list.end();
}

}  // namespace

Touch* Input::LiveTouch(long finger) {
    for (Touch& t : live)
        if (t.finger == finger && !Has(lifted, t.serial)) return &t;
    return nullptr;
}

void Input::FingerDown(long finger, float x, float y) {
    // Ending the old touch by serial, not finger, keeps it apart from the new one: down, up, down
    // before a latch shows serials 1 and 2, then only 2.
    PressPointer(x, y);
    // A finger the system reports down again without an up in between starts afresh.
    if (Touch* t = LiveTouch(finger)) lifted.push_back(t->serial);
    live.push_back({finger, ++serials, x, y, x, y, false});
}

void Input::FingerMoved(long finger, float x, float y) {
    if (Touch* t = LiveTouch(finger)) {
        t->x = x;
        t->y = y;
    }
}

void Input::FingerUp(long finger) {
    if (Touch* t = LiveTouch(finger)) lifted.push_back(t->serial);
}

void Input::Latch() {
    for (bool& d : down) d = false;
    // Held keys are dropped, not delayed, since the queue is cleared either way: HoldKeys(2)
    // silences two latches.
    if (keysHeld > 0) --keysHeld;
    else
        for (Key k : queuedKeys) down[static_cast<int>(k)] = true;
    queuedKeys.clear();
    presses = std::move(queuedPresses);
    queuedPresses.clear();
    // What readers marked used stays used for the touch's life.
    for (Touch& t : live)
        for (const Touch& before : touches)
            if (before.serial == t.serial && before.used) t.used = true;
    // Copied before the erase, so a lifted finger is still seen once.
    touches = live;
    live.erase(std::remove_if(live.begin(), live.end(), [this](const Touch& t) { return Has(lifted, t.serial); }),
               live.end());
    lifted.clear();
}

}  // namespace engine
