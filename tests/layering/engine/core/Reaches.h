// A fixture for the layering check: an engine header that reaches into the game.
#pragma once
#include "game/snake/PlayerController.h"
