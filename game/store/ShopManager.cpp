#include "game/store/ShopManager.h"

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "game/store/ADManager.h"

namespace game {
namespace {

const char* const hintKey = "HintChance";
const char* const retreatKey = "RetreatChance";
const char* const diamondKey = "Diamond";

// A counter is worth keeping the moment it changes: a reward the player watched an
// advert for must survive the app being closed right after.
void Store(engine::World& world, const char* key, int value) {
    engine::Prefs& prefs = world.GetPlatform().prefs;
    prefs.SetInt(key, value);
    engine::Status saved = prefs.Save();
    if (!saved) engine::Log("Store counter " + std::string(key) + " kept in memory only: " + saved.ErrorMessage());
}

// Counters stop at the ends of their range instead of wrapping: a damaged or edited
// save can hold any 32-bit value, and a win or a reward on top of it must not turn a
// rich player's diamonds negative.
std::int32_t Plus(std::int32_t counter, std::int64_t amount) {
    const std::int64_t sum = std::int64_t{counter} + amount;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(sum);
}

void Show(const engine::Ref<engine::TextLabel>& label, int value) {
    if (engine::TextLabel* l = label.Get()) l->text = std::to_string(value);
}

}  // namespace

std::int32_t ShopManager::HintChanceNum = 0;
std::int32_t ShopManager::RetreatChanceNum = 0;
std::int32_t ShopManager::DiamondNum = 0;
engine::Ref<ShopManager> ShopManager::instance;

void ShopManager::OnSceneStart() {
    instance = this;
    InitData();
    UpdateGUI();
}

void ShopManager::OpenStore() {
    if (engine::SceneObject* panel = storePanel.Get()) panel->SetActive(true);
}

void ShopManager::InitData() {
    const engine::Prefs& prefs = GetWorld().GetPlatform().prefs;
    HintChanceNum = prefs.GetInt(hintKey, 0);
    RetreatChanceNum = prefs.GetInt(retreatKey, 0);
    DiamondNum = prefs.GetInt(diamondKey, 0);
}

void ShopManager::UpdateGUI() {
    Show(diamondText, DiamondNum);
    Show(hintText, HintChanceNum);
    Show(retreatText, RetreatChanceNum);
}

void ShopManager::AddDiamond(int amount) { SetDiamond(Plus(DiamondNum, amount)); }
void ShopManager::UseHint(int amount) { SetHint(Plus(HintChanceNum, -std::int64_t{amount})); }
void ShopManager::UseRetreat(int amount) { SetRetreat(Plus(RetreatChanceNum, -std::int64_t{amount})); }
void ShopManager::UseDiamond(int amount) { SetDiamond(Plus(DiamondNum, -std::int64_t{amount})); }

void ShopManager::AddHintVideo() {
    ADManager::ShowAD(ADManager::ADName::AddHintVideo,
                      engine::Bind(engine::Ref<ShopManager>(this), &ShopManager::AddHintVideo_CallBack));
}

void ShopManager::AddRetreatVideo() {
    ADManager::ShowAD(ADManager::ADName::AddRetreatVideo,
                      engine::Bind(engine::Ref<ShopManager>(this), &ShopManager::AddRetreatVideo_CallBack));
}

void ShopManager::AddDiamondtVideo() {
    ADManager::ShowAD(ADManager::ADName::AddDiamondtVideo,
                      engine::Bind(engine::Ref<ShopManager>(this), &ShopManager::AddDiamondtVideo_CallBack));
}

void ShopManager::AddHintVideo_CallBack() { SetHint(Plus(HintChanceNum, 1)); }
void ShopManager::AddRetreatVideo_CallBack() { SetRetreat(Plus(RetreatChanceNum, 5)); }
void ShopManager::AddDiamondtVideo_CallBack() { SetDiamond(Plus(DiamondNum, 5)); }

void ShopManager::ClearItems() {
    engine::World* world = engine::World::Current();
    if (!world) return;
    engine::Prefs& prefs = world->GetPlatform().prefs;
    prefs.DeleteKey(hintKey);
    prefs.DeleteKey(retreatKey);
    prefs.DeleteKey(diamondKey);
    // Saved, or the next run would find the old counters again.
    engine::Status saved = prefs.Save();
    if (!saved) engine::Log("Store counters not cleared on disk: " + saved.ErrorMessage());
}

void ShopManager::SetHint(int amount) {
    HintChanceNum = amount;
    Store(GetWorld(), hintKey, HintChanceNum);
    UpdateGUI();
}

void ShopManager::SetRetreat(int amount) {
    RetreatChanceNum = amount;
    Store(GetWorld(), retreatKey, RetreatChanceNum);
    UpdateGUI();
}

void ShopManager::SetDiamond(int amount) {
    DiamondNum = amount;
    Store(GetWorld(), diamondKey, DiamondNum);
    UpdateGUI();
}

}  // namespace game
