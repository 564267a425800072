#include "game/store/SkinsManager.h"

#include <climits>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/prefs/Prefs.h"
#include "game/store/ShopManager.h"
#include "game/store/SkinsViewItem.h"

namespace game {
namespace {

std::string Trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A whole decimal number in 32 bits, or nothing: "1x", "" and "99999999999" are no skin.
bool ParseEntry(const std::string& text, std::int32_t& out) {
    std::string t = Trimmed(text);
    std::size_t digits = (!t.empty() && t[0] == '-') ? 1 : 0;
    if (t.size() == digits || t.size() > digits + 10) return false;
    for (std::size_t i = digits; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

std::string Joined(const std::vector<std::int32_t>& skins) {
    std::string s;
    for (std::int32_t n : skins) {
        if (!s.empty()) s += ',';
        s += std::to_string(n);
    }
    return s;
}

}  // namespace

engine::Ref<SkinsManager> SkinsManager::instance;

std::vector<std::int32_t> SkinsManager::ParseList(const std::string& list) {
    std::vector<std::int32_t> skins;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::int32_t n = 0;
        if (ParseEntry(list.substr(start, comma - start), n)) skins.push_back(n);
        start = comma + 1;
    }
    return skins;
}

std::string SkinsManager::ReadList(const engine::Prefs& prefs) {
    if (!prefs.HasKey(skinsKey)) return "0";
    std::vector<std::int32_t> skins;
    std::string raw;
    // GetString gives its default for a number; a lone number still names a skin.
    const std::string noString = "\x01";
    if (std::string s = prefs.GetString(skinsKey, noString); s != noString) {
        raw = s;
        skins = ParseList(raw);
    } else {
        int n = prefs.GetInt(skinsKey, 0);
        raw = std::to_string(n) + " (a number)";
        skins.push_back(n);
    }
    bool hasZero = false;
    for (std::int32_t n : skins) hasZero = hasZero || n == 0;
    if (!hasZero) skins.insert(skins.begin(), 0);
    std::string list = Joined(skins);
    if (list != raw) {
        // What the store holds is left alone: the numbers it still names are owned, and
        // the next purchase writes them back in the proper form.
        std::string shown = raw.size() > 80 ? raw.substr(0, 80) + "..." : raw;
        engine::Log("SkinsManager: damaged \"Skins\" list \"" + shown + "\", read as \"" + list + "\"");
    }
    return list;
}

void SkinsManager::OnCreate() {
    instance = this;
    initSkinsData();
    FindItems();
}

const std::string& SkinsManager::UnlockSkins() {
    if (unlockSkins.empty()) initSkinsData();
    return unlockSkins;
}

bool SkinsManager::IsUnlocked(std::int32_t skinNo) {
    for (std::int32_t n : ParseList(UnlockSkins()))
        if (n == skinNo) return true;
    return false;
}

void SkinsManager::UnlockSkin() {
    SkinsViewItem* item = choosedItem.Get();
    // A skin is paid for once: buying an owned one again would take the diamonds for nothing.
    if (!item || item->unlocked || IsUnlocked(item->skinNo)) return;
    if (ShopManager::DiamondNum < skinPrice) return;
    ShopManager* shop = ShopManager::Instance();
    if (!shop) {
        // Handing out the skin without taking the diamonds would be a purchase nobody paid for.
        engine::Log("SkinsManager: no store to pay for skin " + std::to_string(item->skinNo) + "; nothing bought");
        return;
    }
    unlockSkins = UnlockSkins() + "," + std::to_string(item->skinNo);
    // The skin goes into the store unsaved: taking the diamonds saves every key in one
    // write, so a closed app keeps both the skin and its price, or neither.
    GetWorld().GetPlatform().prefs.SetString(skinsKey, unlockSkins);
    shop->UseDiamond(skinPrice);
    item->OnUnlock();
}

void SkinsManager::Choose(SkinsViewItem* item) {
    choosedItem = item;
    bool anyLeft = false;
    for (auto& r : items) anyLeft = anyLeft || r.Get();
    if (!anyLeft) FindItems();
    for (auto& r : items) {
        SkinsViewItem* other = r.Get();
        if (other && other != item) other->UnChoose();
    }
}

void SkinsManager::ClearSkins() {
    engine::Prefs& prefs = GetWorld().GetPlatform().prefs;
    prefs.DeleteKey(skinsKey);
    // Saved, or the next run would find the skins again.
    if (engine::Status s = prefs.Save(); !s)
        engine::Log("SkinsManager: skins not cleared on disk: " + s.ErrorMessage());
}

void SkinsManager::initSkinsData() { unlockSkins = ReadList(GetWorld().GetPlatform().prefs); }

void SkinsManager::FindItems() {
    // Tiles on a panel that is hidden when the scene loads count too.
    items.clear();
    for (engine::Scene* scene : GetWorld().LoadedScenes())
        for (int i = 0; i < scene->RootCount(); ++i)
            for (SkinsViewItem* item : scene->Root(i).GetComponentsInChildren<SkinsViewItem>(true))
                items.emplace_back(item);
}

}  // namespace game
