#include "engine/data/Register.h"
#include "game/register.h"
#include "game/store/ADManager.h"
#include "game/store/ShopManager.h"

namespace game {

void RegisterStore(engine::Registry& reg) {
    using AD = ADManager::ADName;
    reg.Enum<AD>("ADName", {{"None", AD::None},
                            {"LaunchAD", AD::LaunchAD},
                            {"StartAD", AD::StartAD},
                            {"ToMenuAD", AD::ToMenuAD},
                            {"WinAD", AD::WinAD},
                            {"FailAD", AD::FailAD},
                            {"HintAD", AD::HintAD},
                            {"NextAD", AD::NextAD},
                            {"RetryAD", AD::RetryAD},
                            {"ShopAD", AD::ShopAD},
                            {"AddHintVideo", AD::AddHintVideo},
                            {"AddRetreatVideo", AD::AddRetreatVideo},
                            {"AddDiamondtVideo", AD::AddDiamondtVideo}});

    // The store panel's buttons request the adverts; only the host grants the rewards.
    reg.Component<ShopManager>("ShopManager")
        .Field("diamondText", &ShopManager::diamondText)
        .Field("hintText", &ShopManager::hintText)
        .Field("retreatText", &ShopManager::retreatText)
        .Field("storePanel", &ShopManager::storePanel)
        .Operation("OpenStore", &ShopManager::OpenStore)
        .Operation("AddHintVideo", &ShopManager::AddHintVideo)
        .Operation("AddRetreatVideo", &ShopManager::AddRetreatVideo)
        .Operation("AddDiamondtVideo", &ShopManager::AddDiamondtVideo)
        .HostOperation("AddHintVideo_CallBack", &ShopManager::AddHintVideo_CallBack)
        .HostOperation("AddRetreatVideo_CallBack", &ShopManager::AddRetreatVideo_CallBack)
        .HostOperation("AddDiamondtVideo_CallBack", &ShopManager::AddDiamondtVideo_CallBack);

    reg.Component<ADManager>("ADManager");
}

}  // namespace game
