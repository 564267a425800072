#pragma once
// The skins the player owns and the tile chosen last. Skin 0 is owned from the
// start; every other skin costs 50 diamonds. The owned skins are kept under
// "Skins" as their numbers joined by "," in the order they were bought.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Prefs;
}

namespace game {

class SkinsViewItem;

class SkinsManager : public engine::Component {
public:
    static constexpr const char* skinsKey = "Skins";
    static constexpr int skinPrice = 50;

    // Scene field: the tile the player chose last; the one UnlockSkin buys.
    engine::Ref<SkinsViewItem> choosedItem;

    /// The SkinsManager created last, or nullptr.
    static SkinsManager* Instance() { return instance.Get(); }

    void OnCreate() override;

    /// The owned skins as stored, "0,3,5"; loaded first while still empty.
    const std::string& UnlockSkins();
    /// Whether skinNo is one of the entries of UnlockSkins.
    bool IsUnlocked(std::int32_t skinNo);
    /// Buys the chosen tile's skin for 50 diamonds; a skin already owned is not bought again.
    void UnlockSkin();
    /// Makes item the chosen tile and takes the frame off every other tile.
    void Choose(SkinsViewItem* item);
    /// Deletes "Skins" from the store (and saves); the list in memory stays.
    void ClearSkins();

    /// The whole entries of a "Skins" list in order; anything that is not one is left out.
    static std::vector<std::int32_t> ParseList(const std::string& list);
    /// The owned skins as the store holds them, repaired: a list that cannot be read
    /// whole keeps the numbers it still names, and skin 0 is always owned.
    static std::string ReadList(const engine::Prefs& prefs);

private:
    void initSkinsData();
    void FindItems();

    std::string unlockSkins;
    std::vector<engine::Ref<SkinsViewItem>> items;

    static engine::Ref<SkinsManager> instance;
};

}  // namespace game
