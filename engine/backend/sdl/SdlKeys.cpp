#include "engine/backend/sdl/SdlKeys.h"

#include <SDL_keycode.h>

namespace engine {

Key KeyFromSdl(std::int32_t code) {
    // Letters come from the keycode, which follows the keyboard layout: Z is where
    // the layout prints Z (an AZERTY player's W is on the QWERTY Z key).
    switch (code) {
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_UP:
        case SDLK_KP_8: return Key::Up;
        case SDLK_DOWN:
        case SDLK_KP_2: return Key::Down;
        case SDLK_LEFT:
        case SDLK_KP_4: return Key::Left;
        case SDLK_RIGHT:
        case SDLK_KP_6: return Key::Right;
        case SDLK_z: return Key::Z;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_h: return Key::H;
        case SDLK_r: return Key::R;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        default: return Key::None;
    }
}

}  // namespace engine
