#pragma once
// How many game frames a display refresh owes, where the display sets the pace (the
// browser calls us once per refresh, at 60, 90 or 120 Hz) and the game must still run
// 60 frames of game time a second: the clock's time since the last call is banked and
// spent in whole frames of 1/60 s, at most two per call so that a slow refresh catches
// up smoothly. A gap longer than a few frames (a hidden tab, a debugger) is dropped
// rather than raced through: the game resumes where it was.
namespace engine {

class FrameClock {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr int kMostFramesPerCall = 2;

    /// now: a monotonic clock in seconds. The first call owes one frame.
    int FramesDue(double now);

private:
    bool started = false;
    double last = 0;
    double banked = 0;  // seconds not yet spent on frames, below kMostFramesPerCall frames
};

}  // namespace engine
