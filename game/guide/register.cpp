/*
 * Makes the guide's two components known to the registry by name, with three GuideManager fields
 * that can be loaded and none for IOManager.
 */
#include "engine/data/Register.h"
#include "game/guide/GuideManager.h"
#include "game/guide/IOManager.h"
#include "game/register.h"

namespace game {

void RegisterGuide(engine::Registry& reg) {
    reg.Component<GuideManager>("GuideManager")
        .Field("guidingSignTemplate", &GuideManager::guidingSignTemplate)
        .Field("Recording", &GuideManager::Recording)
        .Field("Records", &GuideManager::Records);
    reg.Component<IOManager>("IOManager");
}

}  // namespace game
