#pragma once
// An animation controller as data: named states (frame sequences), triggers and
// booleans, and the transitions between states that they drive.
#include <string>
#include <vector>

#include "engine/data/Assets.h"

namespace engine {

struct AnimationState {
    std::string name;
    std::vector<Sprite> frames;
    float fps = 12;
    bool loop = true;
};

struct AnimationTransition {
    std::string from;  // "" or "Any": from every state
    std::string to;
    std::string trigger;   // taken when this trigger is set (and consumed)
    std::string boolName;  // or when this boolean has boolValue
    bool boolValue = true;
    bool atEnd = false;  // or when a non-looping state has played its last frame
};

/// A named point in a state's playback that listeners of the animator receive.
struct AnimationEvent {
    std::string state;
    float time = -1;  // seconds from the state's start; negative: when it ends
    std::string name;
};

struct AnimatorControllerAsset {
    std::string name;
    std::vector<std::string> triggers;
    std::vector<std::string> bools;
    std::vector<AnimationState> states;
    std::string defaultState;  // "" means the first state
    std::vector<AnimationTransition> transitions;
    std::vector<AnimationEvent> events;
};

}  // namespace engine
