#pragma once
// One tile of the skins view: the skin's picture once it is owned, a cut-out
// while it is locked, a frame while it is the chosen tile, and its unlock
// control with the price, shown on every locked tile. The unlock control buys
// its own tile's skin; with too few diamonds its price flashes instead.
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

namespace game {

class SkinsViewItem : public engine::Component {
public:
    // Scene fields.
    std::int32_t skinNo = 0;
    bool unlocked = false;  // computed when the scene starts
    bool choosing = false;  // computed when the scene starts
    engine::Ref<engine::Button> unlockBtn;
    engine::Ref<engine::Button> chooseBtn;
    engine::Ref<engine::SceneObject> cutout;
    engine::Ref<engine::SceneObject> appearance;
    engine::Ref<engine::SceneObject> selectFream;
    /// The price on the unlock control; written from the store's price when the scene starts.
    engine::Ref<engine::TextLabel> priceText;

    /// The colour the price flashes in when the diamonds do not reach it.
    static constexpr engine::Color shortColor{0.65f, 0.02f, 0.02f, 1};
    /// How long the price flashes, in frames (0.8 s), and how long each red or plain phase lasts.
    static constexpr int flashFrames = 48;
    static constexpr int flashPhaseFrames = 8;

    void OnSceneStart() override;
    void OnFrame() override;
    void OnDeactivate() override;

    /// Makes a click on chooseBtn choose this tile and a click on unlockBtn buy it.
    void InitBtn();
    /// Shows the skin as owned and chooses the tile.
    void OnUnlock();
    /// Chooses the tile; an owned skin becomes the current one.
    void OnChoose();
    /// Takes the frame off; the unlock control stays as it is.
    void UnChoose();
    /// Chooses this tile and buys its skin; with too few diamonds the price flashes.
    void Buy();
    /// Whether the price is flashing now.
    bool Flashing() const { return flashLeft > 0; }

private:
    void ShowPriceColor();

    bool listening = false;
    int flashLeft = 0;
    engine::Color priceColor = engine::Color::White();
};

}  // namespace game
