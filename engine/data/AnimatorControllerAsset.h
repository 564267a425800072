#pragma once
// An animation controller as data: named states (frame sequences), triggers and
// booleans, and the transitions between states that they drive.
#include <memory>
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

/// What the animators work out from a controller's names (state, trigger and boolean
/// indices, events by state), worked out by the first animator that plays it and shared
/// by all after: a corner piece made at every bend would otherwise match the same
/// strings again. A copy of a controller starts without it, so a copy changed in code
/// is worked out anew; a controller is not changed once it is played.
class AnimatorResolvedSlot {
public:
    AnimatorResolvedSlot() = default;
    AnimatorResolvedSlot(const AnimatorResolvedSlot&) {}
    AnimatorResolvedSlot& operator=(const AnimatorResolvedSlot&) {
        tables.reset();
        return *this;
    }
    /// Set by the animator (engine/render/Animator.cpp), which alone knows the type.
    mutable std::shared_ptr<const void> tables;
};

struct AnimatorControllerAsset {
    std::string name;
    std::vector<std::string> triggers;
    std::vector<std::string> bools;
    std::vector<AnimationState> states;
    std::string defaultState;  // "" means the first state
    std::vector<AnimationTransition> transitions;
    std::vector<AnimationEvent> events;
    AnimatorResolvedSlot resolved;
};

}  // namespace engine
