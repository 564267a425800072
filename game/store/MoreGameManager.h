#pragma once
// The more-games button. Each time it is shown it asks the host whether to stay
// (the host answers through setMoreGame, "-1" to hide it); a click asks the host
// to open its more-games page.
#include <string>

#include "game/store/HostMenuButton.h"

namespace game {

class MoreGameManager : public HostMenuButton {
public:
    MoreGameManager() : HostMenuButton({"SetMoreGame", "setMoreGame", "MoreGame", "更多精彩检测器已就绪"}) {}

    /// Sends the visibility query.
    void SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod,
                     const std::string& testValue) {
        Query(MoreGameManagerName, SetMethod, testValue);
    }
    /// The host's answer: "-1" hides the button; anything else leaves it as it is.
    void setMoreGame(const std::string& value) { Answer(value); }
    /// Asks the host to show more games.
    void MoreGame() { Open(); }
};

}  // namespace game
