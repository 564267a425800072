#pragma once
// The customer-service mail label. Each time it is shown it asks the host whether
// there is a mailbox to offer; the host answers through setEmail, "-1" for none.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"

namespace engine {
class Registry;
}

namespace game {

class EmailManager : public engine::Component {
    // Scene field, kept with the scene; the label that shows the mailbox.
    engine::Ref<engine::TextLabel> EmailNum;

public:
    static constexpr const char* mailDomain = "@coilgate.games";
    /// The longest mailbox name shown, in characters; the host's answer is not trusted to be short.
    static constexpr std::size_t maxMailboxChars = 64;

    // Scene field: sent with every query.
    std::string TestValue = "-1";

    void OnActivate() override;
    void OnReset() override;

    /// Sends the visibility query.
    void SetEmail(const std::string& EmailManagerName, const std::string& SetMethod, const std::string& testValue);
    /// The host's answer: "-1" hides the label, anything else is the mailbox name.
    void setEmail(const std::string& value);

    /// The answer as it may be shown: valid UTF-8 without control characters, at most maxMailboxChars.
    static std::string Displayable(const std::string& value);

private:
    friend void RegisterStore(engine::Registry& reg);

    void ShowAD(const std::string& ADName, const std::string& ObjectName, const std::string& Method,
                const std::string& Value);
};

}  // namespace game
