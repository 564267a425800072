#pragma once
// The privacy-policy button. Each time it is shown it asks the host whether to
// stay (the host answers through setPolicy, "-1" to hide it); a click asks the
// host to show its privacy policy.
#include <string>

#include "game/store/HostMenuButton.h"

namespace game {

class PolicyManager : public HostMenuButton {
public:
    PolicyManager() : HostMenuButton({"SetPolicy", "setPolicy", "Policy", "隐私政策检测器已就绪"}) {}

    /// Sends the visibility query.
    void SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod, const std::string& testValue) {
        Query(PolicyManagerName, SetMethod, testValue);
    }
    /// The host's answer: "-1" hides the button; anything else leaves it as it is.
    void setPolicy(const std::string& value) { Answer(value); }
    /// Asks the host to show the privacy policy.
    void Policy() { Open(); }
};

}  // namespace game
