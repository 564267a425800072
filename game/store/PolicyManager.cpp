/*
 * Asks the host on each activation whether the policy button should stay, and passes clicks on it
 * to the host. OnActivate sends the query through the four-argument ShowAD, giving the object's
 * name and "setPolicy" as the place for the answer; a click goes through Policy and the
 * one-argument ShowAD. FirstEnable lets the query repeat while the click listener is added a
 * single time.
 */
#include "game/store/PolicyManager.h"

#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/io/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Controls.h"

namespace game {

void PolicyManager::OnActivate() {
    SetPolicy(Object().Name(), "setPolicy", TestValue);
    if (FirstEnable) return;
    // Set before the button lookup, so a missing button is logged once and not again at every
    // activation.
    FirstEnable = true;
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log("PolicyManager: " + Object().Path() + " has no Button; its clicks open nothing");
        return;
    }
    engine::Ref<PolicyManager> self(this);
    button->onClick.Add([self] {
        if (PolicyManager* item = self.Get()) item->Policy();
    });
}

void PolicyManager::OnReset() { engine::Log("隐私政策检测器已就绪"); }

void PolicyManager::SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod,
                                  const std::string& testValue) {
    ShowAD("SetPolicy", PolicyManagerName, SetMethod, testValue);
}

void PolicyManager::setPolicy(const std::string& value) {
    // Only the exact text "-1" hides the object; "0", for example, changes nothing.
    if (value != "-1") return;
    engine::Log("隐藏" + Object().Name());
    Object().SetActive(false);
}

void PolicyManager::Policy() { ShowAD("Policy"); }

void PolicyManager::ShowAD(const std::string& ADName) {
    engine::World& world = GetWorld();
    (void)world.GetPlatform().GetHost().Call(world, ADName, {});
}

void PolicyManager::ShowAD(const std::string& ADName, const std::string& ObjectName, const std::string& Method,
                             const std::string& Value) {
    engine::World& world = GetWorld();
    // Without the host, or a host without the method, the button simply stays.
    (void)world.GetPlatform().GetHost().Call(world, ADName, {ObjectName, Method, Value});
}

}  // namespace game
