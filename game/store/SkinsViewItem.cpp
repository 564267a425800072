#include "game/store/SkinsViewItem.h"

#include <string>

#include "engine/loop/World.h"
#include "game/frame/GameManager.h"
#include "game/store/AppearanceManager.h"
#include "game/store/ShopManager.h"
#include "game/store/SkinsManager.h"

namespace game {
namespace {
void Show(const engine::Ref<engine::SceneObject>& obj, bool on) {
    if (engine::SceneObject* o = obj.Get()) o->SetActive(on);
}
}  // namespace

void SkinsViewItem::OnSceneStart() {
    SkinsManager* manager = SkinsManager::Instance();
    unlocked = manager && manager->IsUnlocked(skinNo);
    Show(appearance, unlocked);
    Show(cutout, !unlocked);
    choosing = GameManager::CurrentSkin() == skinNo;
    Show(selectFream, choosing);
    // The price shows on every locked tile, so the player sees what a skin costs
    // without choosing it first.
    if (engine::Button* button = unlockBtn.Get()) button->Object().SetActive(!unlocked);
    if (engine::TextLabel* price = priceText.Get()) {
        price->text = std::to_string(SkinsManager::skinPrice);
        priceColor = price->color;
    }
    InitBtn();
}

void SkinsViewItem::InitBtn() {
    if (listening) return;
    listening = true;
    engine::Ref<SkinsViewItem> self(this);
    if (engine::Button* button = chooseBtn.Get()) {
        button->onClick.Add([self] {
            if (SkinsViewItem* item = self.Get()) item->OnChoose();
        });
    }
    // Each tile's control buys that tile: a control that bought "the chosen tile"
    // would buy whatever was chosen last.
    if (engine::Button* button = unlockBtn.Get()) {
        button->onClick.Add([self] {
            if (SkinsViewItem* item = self.Get()) item->Buy();
        });
    }
}

void SkinsViewItem::OnUnlock() {
    unlocked = true;
    Show(cutout, false);
    Show(appearance, true);
    OnChoose();
}

void SkinsViewItem::OnChoose() {
    Show(selectFream, true);
    choosing = true;
    if (SkinsManager* manager = SkinsManager::Instance()) manager->Choose(this);
    if (unlocked) {
        GameManager::SetCurrentSkin(skinNo);
        // Looks already on screen follow the choice at once, not at the next visit.
        for (AppearanceManager* looks : GetWorld().FindComponents<AppearanceManager>()) looks->ShowSkin(skinNo);
    }
    if (engine::Button* button = unlockBtn.Get()) button->Object().SetActive(!unlocked);
}

void SkinsViewItem::UnChoose() {
    Show(selectFream, false);
    choosing = false;
}

void SkinsViewItem::Buy() {
    SkinsManager* manager = SkinsManager::Instance();
    if (unlocked || !manager) return;
    OnChoose();
    if (ShopManager::DiamondNum < SkinsManager::skinPrice) {
        flashLeft = flashFrames;
        ShowPriceColor();
        return;
    }
    manager->UnlockSkin();
}

void SkinsViewItem::OnFrame() {
    if (flashLeft <= 0) return;
    --flashLeft;
    ShowPriceColor();
}

void SkinsViewItem::OnDeactivate() {
    // A panel closed mid-flash must not keep a red price for the next visit.
    if (flashLeft == 0) return;
    flashLeft = 0;
    ShowPriceColor();
}

void SkinsViewItem::ShowPriceColor() {
    engine::TextLabel* price = priceText.Get();
    if (!price) return;
    // Red first, then plain and red by turns; plain once the flash is over.
    const bool red = flashLeft > 0 && ((flashFrames - flashLeft) / flashPhaseFrames) % 2 == 0;
    price->color = red ? shortColor : priceColor;
}

}  // namespace game
