/*
 * Registers the sprite, mask, camera and animator components with the registry, tying each name to
 * a member pointer, so renaming a member in C++ leaves its registered name as it was.
 */
#include "engine/data/Register.h"
#include "engine/data/EngineComponents.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"

namespace engine {

void RegisterRenderComponents(Registry& reg) {
    // These pairs are written out by hand: a value added to the enum has no registered name until
    // it is listed here.
    reg.Enum<MaskInteraction>("MaskInteraction", {{"None", MaskInteraction::None},
                                                  {"VisibleInsideMask", MaskInteraction::VisibleInsideMask},
                                                  {"VisibleOutsideMask", MaskInteraction::VisibleOutsideMask}});

    reg.Component<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("maskInteraction", &SpriteRenderer::maskInteraction);

    // The two orders take effect only when isCustomRange is true; otherwise SpriteMask::Covers
    // accepts any order without reading them.
    reg.Component<SpriteMask>("SpriteMask")
        .Field("sprite", &SpriteMask::sprite)
        .Field("isCustomRange", &SpriteMask::isCustomRange)
        .Field("frontSortingOrder", &SpriteMask::frontSortingOrder)
        .Field("backSortingOrder", &SpriteMask::backSortingOrder);

    reg.Component<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor);

    // The triggers are registered as operations, by member function, while the controller is a
    // plain field.
    reg.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger);
}

}  // namespace engine
