#pragma once
// What the more-games and privacy-policy buttons share: each time the button is
// shown it asks the host whether to stay (the host answers through the button's
// answer operation, "-1" to hide it), and a click asks the host to open its page.
// The two differ only in the host's method names and their editor line.
#include <string>

#include "engine/scene/Component.h"

namespace game {

class HostMenuButton : public engine::Component {
public:
    // Scene field: sent with every query.
    std::string TestValue = "-1";

    void OnActivate() override;
    void OnReset() override;

protected:
    struct HostNames {
        const char* query;   // the host method asked on each showing
        const char* answer;  // this button's operation the host answers through
        const char* click;   // the host method a click calls
        const char* ready;   // the editor's line when the component is added
    };
    explicit HostMenuButton(HostNames names_) : names(names_) {}

    /// Sends the visibility query.
    void Query(const std::string& objectName, const std::string& setMethod, const std::string& testValue);
    /// The host's answer: "-1" hides the button; anything else leaves it as it is.
    void Answer(const std::string& value);
    /// Asks the host to open the button's page.
    void Open();

    void ShowAD(const std::string& ADName);
    void ShowAD(const std::string& ADName, const std::string& ObjectName, const std::string& Method,
                const std::string& Value);

private:
    HostNames names;
    bool FirstEnable = false;  // the click listener has been added
};

}  // namespace game
