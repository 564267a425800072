#pragma once
// The game's side of the host app's adverts: a request calls the host method
// named after the advert, without arguments. The game shows no advert itself and
// never depends on one being shown, so every failure of the host is dropped.
#include <cstdint>
#include <string>

#include "engine/core/Callback.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class ADManager : public engine::Component {
public:
    /// Each name is the host method that shows that advert.
    enum class ADName : std::int32_t {
        None = 0,
        LaunchAD = 1,
        StartAD = 2,
        ToMenuAD = 3,
        WinAD = 4,
        FailAD = 5,
        HintAD = 6,
        NextAD = 7,
        RetryAD = 8,
        ShopAD = 9,
        AddHintVideo = 10,
        AddRetreatVideo = 11,
        AddDiamondtVideo = 12,
    };

    /// The host method of an advert; "" for None and for values outside the list.
    static std::string NameOf(ADName adName);

    /// Requests the advert; None requests nothing. callBack is neither kept nor called:
    /// rewards come back from the host as messages to the store's object.
    static void ShowAD(ADName adName, engine::Callback callBack);
    /// Asks the host to run its method adName; any failure is dropped.
    static void ShowAD(const std::string& adName, engine::Callback callBack);

    /// Creates an object "ADManager" with an ADManager in the current world.
    static void Init();
    /// The started ADManager, else the first one in the loaded scenes; with none, creates
    /// one and returns nullptr until it has started.
    static ADManager* Instance();

    void OnSceneStart() override;

private:
    static engine::Ref<ADManager> instance;
};

}  // namespace game
