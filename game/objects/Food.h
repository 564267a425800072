#pragma once
// Food is laid out and snapped like a block; the head finds it through its food
// layers and destroys the piece it eats. A type of its own so scenes can tell it apart.
#include "game/objects/Block.h"

namespace game {

class Food : public Block {};

}  // namespace game
