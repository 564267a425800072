#pragma once
// The host for desktop play, standing in for the phone host app.
//
// - Rewarded adverts ("AddHintVideo", "AddRetreatVideo", "AddDiamondtVideo") show a
//   full-screen placeholder that swallows presses and counts down ("Advert: 2 s",
//   "Advert: 1 s") for advertSeconds of game time, starting on the frame after the
//   request. When it ends the placeholder goes and the store's reward handler is
//   reached by a host message: object "ShopManager", operation `<advert>_CallBack`.
//   Requests made while one shows wait their turn; each earns exactly one reward.
// - The other adverts succeed and show nothing (one log line each).
// - The menu queries "SetEmail", "SetMoreGame", "SetPolicy" (objectName, answerMethod,
//   testValue) are answered on a later frame by a message (objectName, answerMethod,
//   answer). The answers come from the settings file, a JSON object in the data folder:
//       { "SetEmail": "service", "SetMoreGame": "1", "SetPolicy": "-1" }
//   An absent file or key answers "-1", which hides the item: the desktop has no mail
//   service, more-games page or policy page to offer. A damaged or unreadable file (a
//   folder, a device, a number beyond a double, ...) logs one line and answers the
//   defaults; the host never writes the file.
// - "MoreGame" and "Policy" succeed and only log: nothing is opened on the desktop.
//
// Timed work runs in the frame callback of a small component on an object the
// host creates in the world on first need and keeps across scenes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/Host.h"

namespace engine {

class DesktopHost : public Host {
public:
    static constexpr const char* settingsFileName = "desktop-host.json";
    /// The answer of a query the settings file does not give.
    static constexpr const char* defaultAnswer = "-1";
    /// How long a rewarded advert shows, in seconds of game time.
    static constexpr double advertSeconds = 2.0;
    /// The object that receives the rewards.
    static constexpr const char* storeObject = "ShopManager";
    /// The name of the object that carries the host's frame work and the placeholder advert.
    static constexpr const char* hostObjectName = "DesktopHost";

    /// Reads the menu answers from settingsPath now; an absent file gives the defaults.
    explicit DesktopHost(const std::string& settingsPath);
    ~DesktopHost() override;

    Status Call(World& world, const std::string& method, const std::vector<std::string>& args) override;

    /// What the menu query named by its host method ("SetEmail", ...) is answered with.
    std::string Answer(const std::string& query) const;

    struct State;  // shared with the frame component, which outlives nothing it needs

private:
    void EnsureTicker(World& world);

    std::map<std::string, std::string> answers;
    std::shared_ptr<State> state;
};

}  // namespace engine
