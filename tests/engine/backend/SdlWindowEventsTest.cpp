// Events through a real window: only where a display exists (a desktop session, or
// the suite run under xvfb-run); skipped otherwise.
#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/input/Input.h"
#include "support/Display.h"

namespace engine {
namespace {

using testing_support::HaveDisplay;

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

TEST(SdlWindowEvents, KeysAndClicksReachTheInputAndClosingEndsThePolling) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
    // The system's video and session-bus libraries keep a few allocations to process
    // exit; those are theirs, not ours. Memory errors are still caught.
    __lsan::ScopedDisabler systemLibrariesLeak;
#endif
    Result<std::unique_ptr<SdlWindow>> w = SdlWindow::Open({"Coilgate test", 1280, 720});
    ASSERT_TRUE(w) << w.ErrorMessage();
    Input in;
    w.Value()->PollEvents(in);  // the window's own start-up events
    in.Latch();

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RIGHT;
    Push(e);
    e.key.keysym.sym = SDLK_z;
    e.key.repeat = 1;  // a held key's repeat is no new press
    Push(e);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 640;
    click.button.y = 360;
    Push(click);
    click.button.button = SDL_BUTTON_RIGHT;
    Push(click);
    ASSERT_TRUE(w.Value()->PollEvents(in));
    in.Latch();
    EXPECT_TRUE(in.KeyDown(Key::Right));
    EXPECT_FALSE(in.KeyDown(Key::Z));
    ASSERT_EQ(in.Presses().size(), 1u) << "the left button only";
    // 1280 x 720 is 16:9: no bars, reference pixels are 1.5 window pixels (the click's pixel middle).
    EXPECT_NEAR(in.Presses()[0].x, 960.75f, 0.01f);
    EXPECT_NEAR(in.Presses()[0].y, 540.75f, 0.01f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(w.Value()->PollEvents(in));
}

}  // namespace
}  // namespace engine
