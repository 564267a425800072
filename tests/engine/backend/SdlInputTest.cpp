// What the window hands the world: SDL keys as the game's keys, and window pixels
// as reference pixels through the letterboxed 16:9 view.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlKeys.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

TEST(SdlInput, KeysMapToTheGameKeysAndOthersToNone) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    const Case cases[] = {
        {SDLK_w, Key::W},
        {SDLK_a, Key::A},
        {SDLK_s, Key::S},
        {SDLK_d, Key::D},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_KP_8, Key::Up},
        {SDLK_KP_2, Key::Down},
        {SDLK_KP_4, Key::Left},
        {SDLK_KP_6, Key::Right},
        {SDLK_z, Key::Z},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_h, Key::H},
        {SDLK_r, Key::R},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_SPACE, Key::Space},
        {SDLK_q, Key::None},
        {SDLK_F1, Key::None},
        {SDLK_LSHIFT, Key::None},
        {SDLK_UNKNOWN, Key::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl) << " (" << c.sdl << ")";
}

TEST(SdlInput, NoKeyIsNeverDown) {
    Input in;
    in.PressKey(Key::None);
    in.PressKey(Key::Z);
    in.Latch();
    EXPECT_FALSE(in.KeyDown(Key::None));
    EXPECT_TRUE(in.KeyDown(Key::Z));
}

TEST(SdlInput, WindowPixelsMapToReferencePixelsAcrossTheBars) {
    struct Case {
        int windowW, windowH, drawableW, drawableH;
        float px, py;  // window point
        float rx, ry;  // reference point
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 0, 0, 0, 0},  // 16:9: no bars
        {1280, 720, 1280, 720, 640, 360, 960, 540},
        {1280, 720, 1280, 720, 1280, 720, 1920, 1080},
        {1920, 1200, 1920, 1200, 960, 60, 960, 0},       // 16:10: bars of 60 above and below
        {1920, 1200, 1920, 1200, 960, 30, 960, -30},     // in the top bar: above the view
        {1920, 1200, 1920, 1200, 100, 1170, 100, 1110},  // in the bottom bar: below it
        {2560, 1080, 2560, 1080, 320, 540, 0, 540},      // 64:27: bars of 320 left and right
        {2560, 1080, 2560, 1080, 100, 540, -220, 540},
        {960, 1080, 960, 1080, 480, 810, 960, 1080},  // portrait: the view is 960 x 540 at y 270
        {1280, 720, 2560, 1440, 640, 360, 960, 540},  // high density: drawable twice the window
        {1280, 720, 2560, 1440, 320, 180, 480, 270},
    };
    for (const Case& c : cases) {
        float rx = 0, ry = 0;
        WindowToReference(c.windowW, c.windowH, c.drawableW, c.drawableH, c.px, c.py, rx, ry);
        EXPECT_NEAR(rx, c.rx, 1e-3f) << c.windowW << "x" << c.windowH << " at " << c.px << "," << c.py;
        EXPECT_NEAR(ry, c.ry, 1e-3f) << c.windowW << "x" << c.windowH << " at " << c.px << "," << c.py;
    }
}

}  // namespace
}  // namespace engine
