/*
 * Runs the more-games button through the host: a query on each activation, a possible "-1" in
 * reply that hides the object, and a host call on each click. The two ShowAD forms differ in their
 * arguments: the query sends three strings, the click none.
 */
#include "game/store/MoreGameManager.h"

#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/io/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Controls.h"

namespace game {

void MoreGameManager::OnActivate() {
    // The object's name and "setMoreGame" travel as arguments, so the host knows which object and
    // operation to answer.
    SetMoreGame(Object().Name(), "setMoreGame", TestValue);
    if (FirstEnable) return;
    // Set before the Button lookup, so later activations neither add a second listener nor log the
    // missing Button again.
    FirstEnable = true;
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log("MoreGameManager: " + Object().Path() + " has no Button; its clicks open nothing");
        return;
    }
    engine::Ref<MoreGameManager> self(this);
    button->onClick.Add([self] {
        if (MoreGameManager* item = self.Get()) item->MoreGame();
    });
}

void MoreGameManager::OnReset() { engine::Log("更多精彩检测器已就绪"); }

void MoreGameManager::SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod,
                                  const std::string& testValue) {
    ShowAD("SetMoreGame", MoreGameManagerName, SetMethod, testValue);
}

void MoreGameManager::setMoreGame(const std::string& value) {
    // Only the exact text "-1" hides the button; an empty or unknown answer changes nothing.
    if (value != "-1") return;
    engine::Log("隐藏" + Object().Name());
    Object().SetActive(false);
}

void MoreGameManager::MoreGame() { ShowAD("MoreGame"); }

void MoreGameManager::ShowAD(const std::string& ADName) {
    engine::World& world = GetWorld();
    (void)world.GetPlatform().GetHost().Call(world, ADName, {});
}

void MoreGameManager::ShowAD(const std::string& ADName, const std::string& ObjectName, const std::string& Method,
                             const std::string& Value) {
    engine::World& world = GetWorld();
    // Without the host, or a host without the method, the button simply stays.
    (void)world.GetPlatform().GetHost().Call(world, ADName, {ObjectName, Method, Value});
}

}  // namespace game
