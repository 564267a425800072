// The window drawn by the CPU compositor: only where a display exists (a desktop session,
// or the suite run under xvfb-run); skipped otherwise.
#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/backend/sdl/SdlWindow.h"
#include "support/Display.h"

namespace engine {
namespace {

using testing_support::HaveDisplay;

// The lines of this process's mappings that are a GL driver (Mesa's, or its compiler).
std::string GlDriverMappings() {
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line))
        for (const char* driver : {"_dri.so", "libGLX_mesa", "libEGL_mesa", "libLLVM"})
            if (line.find(driver) != std::string::npos) found += line + "\n";
    return found;
}

TEST(SdlWindowCpu, TheCpuPathLoadsNoGlDriver) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    // Each test runs in a process of its own under ctest; run together, a GPU test may
    // have loaded the driver first.
    if (!GlDriverMappings().empty()) GTEST_SKIP() << "a GL driver is loaded in this process already";
#if defined(__SANITIZE_ADDRESS__)
    // The system's video and session-bus libraries keep a few allocations to process
    // exit; those are theirs, not ours. Memory errors are still caught.
    __lsan::ScopedDisabler systemLibrariesLeak;
#endif
    WindowOptions options;
    options.gpu = false;
    Result<std::unique_ptr<SdlWindow>> w = SdlWindow::Open(options);
    ASSERT_TRUE(w) << w.ErrorMessage();
    EXPECT_FALSE(w.Value()->UsesGpu());
    EXPECT_EQ(GlDriverMappings(), "") << "the CPU's picture needs no GL to reach the window";
}

}  // namespace
}  // namespace engine
