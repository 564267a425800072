#pragma once
// The menu's sound holder. The game plays no sound through code yet; scenes may
// carry the component so that audio can join without touching them.
#include "engine/scene/Component.h"

namespace game {

class AudioManager : public engine::Component {};

}  // namespace game
