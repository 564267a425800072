#pragma once
// The player's three spendable counters (hint chances, retreat chances,
// diamonds) and the store panel that refills them by rewarded adverts. The
// counters are class-wide, so every scene sees the same values, and every change
// is saved to the preference store at once.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

namespace game {

class ShopManager : public engine::Component {
public:
    // Scene fields; the labels are optional.
    engine::Ref<engine::TextLabel> diamondText;
    engine::Ref<engine::TextLabel> hintText;
    engine::Ref<engine::TextLabel> retreatText;
    engine::Ref<engine::SceneObject> storePanel;

    // Class-wide counters. Writing them directly changes memory only; the
    // operations below store every change.
    static std::int32_t HintChanceNum;
    static std::int32_t RetreatChanceNum;
    static std::int32_t DiamondNum;

    /// The store that last started its scene, or nullptr.
    static ShopManager* Instance() { return instance.Get(); }

    void OnSceneStart() override;

    void OpenStore();
    /// Reads the three counters from the preference store (0 where absent).
    void InitData();
    /// Each label that exists shows its counter.
    void UpdateGUI();
    void AddDiamond(int amount);
    void UseHint(int amount);
    void UseRetreat(int amount);
    void UseDiamond(int amount);

    // Requests of the rewarded adverts; bound to the store panel's buttons.
    void AddHintVideo();
    void AddRetreatVideo();
    void AddDiamondtVideo();
    // Reward handlers, reached by the host when an advert has been watched.
    void AddHintVideo_CallBack();
    void AddRetreatVideo_CallBack();
    void AddDiamondtVideo_CallBack();

    /// Deletes the three keys from the preference store; memory and labels keep their values.
    static void ClearItems();

private:
    void SetHint(int amount);
    void SetRetreat(int amount);
    void SetDiamond(int amount);

    static engine::Ref<ShopManager> instance;
};

}  // namespace game
