/*
 * Sends the advert request at the one moment ShowTime selects; each hook checks it and otherwise
 * does nothing.
 */
#include "game/store/ADMaker.h"

#include "engine/ui/Controls.h"

namespace game {

void ADMaker::OnCreate() {
    if (ShowTime != ADShowPoint::AtClick) return;
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) return;
    // The listener holds a Ref and checks it at each click, in case the component is gone by then.
    engine::Ref<ADMaker> self(this);
    button->onClick.Add([self] {
        if (ADMaker* maker = self.Get()) maker->Request();
    });
}

void ADMaker::OnSceneStart() {
    if (ShowTime == ADShowPoint::AtSceneStart) Request();
}

void ADMaker::OnActivate() {
    if (ShowTime == ADShowPoint::AtActivation) Request();
}

void ADMaker::Request() const { ADManager::ShowAD(AD, {}); }

}  // namespace game
