/*
 * Asks the host on each activation whether the button stays, and passes clicks on to the host. The
 * query carries the object's name and the answer operation's name, which tell the host where to
 * reply. The method names come from the HostNames given at construction.
 */
#include "game/store/HostMenuButton.h"

#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/ui/Controls.h"

namespace game {

void HostMenuButton::OnActivate() {
    Query(Object().Name(), names.answer, TestValue);
    // The query repeats on each showing, but the listener is added once; a second one would make a
    // single click open the page twice. The flag is set before the Button check, so a missing
    // Button is logged once too.
    if (FirstEnable) return;
    FirstEnable = true;
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log(std::string(Type().name) + ": " + Object().Path() + " has no Button; its clicks open nothing");
        return;
    }
    engine::Ref<HostMenuButton> self(this);
    button->onClick.Add([self] {
        if (HostMenuButton* item = self.Get()) item->Open();
    });
}

void HostMenuButton::OnReset() { engine::Log(names.ready); }

void HostMenuButton::Query(const std::string& objectName, const std::string& setMethod, const std::string& testValue) {
    ShowAD(names.query, objectName, setMethod, testValue);
}

void HostMenuButton::Answer(const std::string& value) {
    // Nothing here shows the button again: once hidden, it asks anew only when something else
    // activates it.
    if (value != "-1") return;
    engine::Log("隐藏" + Object().Name());
    Object().SetActive(false);
}

void HostMenuButton::Open() { ShowAD(names.click); }

void HostMenuButton::ShowAD(const std::string& ADName) {
    engine::World& world = GetWorld();
    (void)world.GetPlatform().GetHost().Call(world, ADName, {});
}

void HostMenuButton::ShowAD(const std::string& ADName, const std::string& ObjectName, const std::string& Method,
                            const std::string& Value) {
    engine::World& world = GetWorld();
    // Without the host, or a host without the method, the button simply stays.
    (void)world.GetPlatform().GetHost().Call(world, ADName, {ObjectName, Method, Value});
}

}  // namespace game
