#pragma once
// The keys the game reads, as SDL names them. Kept apart from the window so that
// the table can be checked without a display.
#include <cstdint>

#include "engine/input/Input.h"

namespace engine {

/// The game's key for an SDL keycode (SDL_Keycode), or Key::None for keys the game ignores.
/// Keypad arrows and Enter count as the main ones, so number-pad players are served too.
Key KeyFromSdl(std::int32_t sdlKeycode);

}  // namespace engine
