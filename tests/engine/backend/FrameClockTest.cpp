#include "engine/backend/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Game frames run over `seconds` of refreshes at `hz`, with a little timing noise.
struct Refreshed {
    int frames = 0;
    int mostInOneCall = 0;
};

Refreshed Refreshes(double hz, double seconds, double jitter) {
    engine::FrameClock clock;
    Refreshed run;
    const int calls = static_cast<int>(std::lround(hz * seconds));
    for (int i = 0; i < calls; ++i) {
        const double noise = jitter * ((i * 7919) % 13 - 6) / 6.0;  // deterministic, within +-jitter
        const int due = clock.FramesDue(10.0 + i / hz + noise);
        run.frames += due;
        if (due > run.mostInOneCall) run.mostInOneCall = due;
    }
    return run;
}

TEST(FrameClock, GameTimeKeepsSixtyFramesASecondAtAnyRefreshRate) {
    struct Case {
        double hz;
        int most;
    };
    for (Case c : {Case{60, 1}, Case{120, 1}, Case{144, 1}, Case{90, 1}, Case{30, 2}, Case{50, 2}}) {
        const Refreshed run = Refreshes(c.hz, 10.0, 0.0005);
        EXPECT_NEAR(run.frames, 600, 2) << c.hz << " Hz";
        EXPECT_EQ(run.mostInOneCall, c.most) << c.hz << " Hz";
    }
}

TEST(FrameClock, ALongPauseIsNotRacedThrough) {
    engine::FrameClock clock;
    EXPECT_EQ(clock.FramesDue(1.0), 1);
    EXPECT_EQ(clock.FramesDue(1.0 + 1 / 60.0), 1);
    // A tab hidden for a minute comes back to one frame, not 3,600, and not a burst of two.
    EXPECT_EQ(clock.FramesDue(61.0), 1);
    EXPECT_EQ(clock.FramesDue(61.0 + 1 / 60.0), 1);
    // The clock going back (a clock change) costs nothing either.
    EXPECT_EQ(clock.FramesDue(5.0), 1);
}

}  // namespace
