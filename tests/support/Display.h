#pragma once
// Whether this process can open a window: a desktop session, or the suite run under
// xvfb-run. Tests of real windows skip themselves otherwise.
#include <cstdlib>

namespace testing_support {

inline bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

}  // namespace testing_support
