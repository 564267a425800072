#pragma once
// Dresses the snake in the skin the player chose in the menu. The head carries the
// list of looks (entry 0 is the snake of the levels); when the head is created,
// before the snake sets itself up, the chosen look goes onto the head's segment
// sprites, its image and animator, the corner pieces of the laid-out segments and
// the template that grown segments are made from. A skin number without a look
// (negative, past the list, a damaged preference) wears entry 0.
#include <cstdint>
#include <vector>

#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

namespace game {

class SnakeSkins : public engine::Component {
public:
    /// One look. An empty asset keeps what the head already has.
    struct Skin {
        engine::Sprite oddBodyImgNormal;
        engine::Sprite evenBodyImgNormal;
        engine::Sprite tailImgNormal;
        engine::Sprite tailImgTurn;
        engine::Sprite headImg;  // shown until the animator's first frame
        engine::AnimatorController headAnimator;
        engine::Template rotateAnimation;  // the corner piece at a bend
        engine::Template bodyTemplate;     // grown segments, whose corners must match too
    };

    // Scene field.
    std::vector<Skin> skins;

    /// The look for skin number n: entry 0 when n has none; nullptr for an empty list.
    const Skin* Find(std::int32_t n) const;
    /// Puts skin on the head and its laid-out segments; wearing it twice changes nothing.
    void Dress(const Skin& skin);

    void OnCreate() override;
};

}  // namespace game
