#include "engine/backend/FrameClock.h"

namespace engine {

int FrameClock::FramesDue(double now) {
    if (!started) {
        started = true;
        last = now;
        return 1;
    }
    double elapsed = now - last;
    last = now;
    if (elapsed < 0 || elapsed > 0.25) elapsed = kFrameSeconds;  // a clock step or a long pause
    banked += elapsed;
    // A refresh a hair early must still give its frame at 60 Hz: a small tolerance, paid
    // back from the bank, keeps a 60 Hz display at exactly one frame per call.
    constexpr double slack = kFrameSeconds * 0.1;
    int due = 0;
    while (due < kMostFramesPerCall && banked + slack >= kFrameSeconds) {
        banked -= kFrameSeconds;
        ++due;
    }
    if (banked > kFrameSeconds) banked = kFrameSeconds;  // behind by more than the cap: let it go
    return due;
}

}  // namespace engine
