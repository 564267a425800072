#include "game/store/SkinsViewItem.h"

#include "game/frame/GameManager.h"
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
    InitBtn();
}

void SkinsViewItem::InitBtn() {
    engine::Button* button = chooseBtn.Get();
    if (!button || listening) return;
    listening = true;
    engine::Ref<SkinsViewItem> self(this);
    button->onClick.Add([self] {
        if (SkinsViewItem* item = self.Get()) item->OnChoose();
    });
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
    if (unlocked) GameManager::SetCurrentSkin(skinNo);
    if (engine::Button* button = unlockBtn.Get()) button->Object().SetActive(!unlocked);
}

void SkinsViewItem::UnChoose() {
    Show(selectFream, false);
    choosing = false;
}

}  // namespace game
