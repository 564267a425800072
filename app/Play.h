#pragma once
// `coilgate play`: the game in a window, keyboard and mouse (or touch) on its
// on-screen controls, 60 frames per second.
#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

/// Flags of the play command that take a value, and those that take none.
extern const std::vector<std::string> kPlayValueFlags;
extern const std::vector<std::string> kPlaySwitchFlags;
const char* PlayUsage();

/// Why no window can open here, or "" when one may: on Linux, neither DISPLAY nor
/// WAYLAND_DISPLAY names a display and no SDL video driver was chosen by hand.
/// program is how the user ran the executable (for the suggested command).
std::string DisplayProblem(const char* display, const char* waylandDisplay, const char* videoDriver,
                           const std::string& program);

/// Frame time figures, in milliseconds.
struct FrameFigures {
    int count = 0;
    double mean = 0, median = 0, p95 = 0, max = 0;
};
FrameFigures Summarize(std::vector<double> ms);

/// Runs the play command; returns the exit code. argv0 finds the packaged folder.
int RunPlay(const Options& options, const char* argv0);

}  // namespace app
