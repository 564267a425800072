#pragma once
// The privacy-policy button. Each time it is shown it asks the host whether to stay
// (the host answers through setPolicy, "-1" to hide it); a click asks the host
// to open its privacy policy.
#include <string>

#include "engine/scene/Component.h"

namespace game {

class PolicyManager : public engine::Component {
public:
    // Scene field: sent with every query.
    std::string TestValue = "-1";

    void OnActivate() override;
    void OnReset() override;

    /// Sends the visibility query.
    void SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod,
                     const std::string& testValue);
    /// The host's answer: "-1" hides the button; anything else leaves it as it is.
    void setPolicy(const std::string& value);
    /// Asks the host to show the privacy policy.
    void Policy();

private:
    void ShowAD(const std::string& ADName);
    void ShowAD(const std::string& ADName, const std::string& ObjectName, const std::string& Method,
                const std::string& Value);

    bool FirstEnable = false;  // the click listener has been added
};

}  // namespace game
