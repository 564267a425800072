/*
 * Publishes the store's enums and components to the engine registry under text names, so that they
 * can be found by string. Field exposes a data member, Operation a method the scene's controls can
 * be bound to, and HostOperation a method kept for the host's answers and rewards. The strings are
 * independent of the C++ names: renaming a member here leaves its string unchanged, and changing a
 * string cuts off whatever still uses the old one.
 */
#include "engine/data/Register.h"
#include "game/register.h"
#include "game/store/ADMaker.h"
#include "game/store/ADManager.h"
#include "game/store/AppearanceManager.h"
#include "game/store/EmailManager.h"
#include "game/store/MoreGameManager.h"
#include "game/store/PolicyManager.h"
#include "game/store/ShopManager.h"
#include "game/store/SkinsManager.h"
#include "game/store/SkinsViewItem.h"

namespace game {

void RegisterStore(engine::Registry& reg) {
    using AD = ADManager::ADName;
    // The last three entries are the ones ShopManager passes to ADManager::ShowAD, each with a
    // callback that adds its reward: 1 hint chance, 5 retreat chances or 5 diamonds.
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

    using Point = ADMaker::ADShowPoint;
    reg.Enum<Point>(
        "ADShowPoint",
        {{"AtSceneStart", Point::AtSceneStart}, {"AtActivation", Point::AtActivation}, {"AtClick", Point::AtClick}});
    reg.Component<ADMaker>("ADMaker").Field("ShowTime", &ADMaker::ShowTime).Field("AD", &ADMaker::AD);

    // UnlockSkin buys the tile in choosedItem and does nothing when that is null, already owned or
    // costs more than the diamonds left. Choose has no name here because it is the tiles that call
    // it, from OnChoose.
    reg.Component<SkinsManager>("SkinsManager")
        .Field("choosedItem", &SkinsManager::choosedItem)
        .Operation("UnlockSkin", &SkinsManager::UnlockSkin)
        .Operation("ClearSkins", &SkinsManager::ClearSkins);
    // The values of unlocked and choosing do not last: OnSceneStart computes both again from the
    // owned skins and the current skin. Buy is the operation that pays. With 60 diamonds it
    // chooses the tile, UnlockSkin takes 50 and leaves 10, and OnUnlock then updates the tile;
    // with 49 the price flashes and nothing is bought. OnUnlock by itself takes no diamonds and
    // does not add to the stored list.
    reg.Component<SkinsViewItem>("SkinsViewItem")
        .Field("skinNo", &SkinsViewItem::skinNo)
        .Field("unlocked", &SkinsViewItem::unlocked)
        .Field("choosing", &SkinsViewItem::choosing)
        .Field("unlockBtn", &SkinsViewItem::unlockBtn)
        .Field("chooseBtn", &SkinsViewItem::chooseBtn)
        .Field("cutout", &SkinsViewItem::cutout)
        .Field("appearance", &SkinsViewItem::appearance)
        .Field("selectFream", &SkinsViewItem::selectFream)
        .Field("priceText", &SkinsViewItem::priceText)
        .Operation("OnChoose", &SkinsViewItem::OnChoose)
        .Operation("Buy", &SkinsViewItem::Buy)
        .Operation("OnUnlock", &SkinsViewItem::OnUnlock)
        .Operation("UnChoose", &SkinsViewItem::UnChoose);
    reg.Component<AppearanceManager>("AppearanceManager")
        .Field("Skins", &AppearanceManager::Skins)
        .Field("skinNo", &AppearanceManager::skinNo);

    // The host answers the menu items' queries; nothing else of theirs is in its reach.
    reg.Component<EmailManager>("EmailManager")
        .Field("EmailNum", &EmailManager::EmailNum)
        .Field("TestValue", &EmailManager::TestValue)
        .HostOperation("setEmail", &EmailManager::setEmail);
    // TestValue lives on the shared base; the explicit field type lets its member pointer convert.
    reg.Component<MoreGameManager>("MoreGameManager")
        .Field<std::string>("TestValue", &MoreGameManager::TestValue)
        .Operation("MoreGame", &MoreGameManager::MoreGame)
        .HostOperation("setMoreGame", &MoreGameManager::setMoreGame);
    // PolicyManager sends the string "setPolicy" to the host as the method to answer, so the name
    // registered here and the one in OnActivate must change together.
    reg.Component<PolicyManager>("PolicyManager")
        .Field<std::string>("TestValue", &PolicyManager::TestValue)
        .Operation("Policy", &PolicyManager::Policy)
        .HostOperation("setPolicy", &PolicyManager::setPolicy);
}

}  // namespace game
