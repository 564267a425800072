/*
 * Turns an advert into the name of a host method and calls it, dropping the result. Both ShowAD
 * forms end in the same host call, which needs a current world. The shared instance is filled when
 * a manager starts, or earlier when Instance finds one in the loaded scenes.
 */
#include "game/store/ADManager.h"

#include <utility>

#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/scene/SceneObject.h"

namespace game {

engine::Ref<ADManager> ADManager::instance;

std::string ADManager::NameOf(ADName adName) {
    switch (adName) {
        case ADName::None: return {};
        case ADName::LaunchAD: return "LaunchAD";
        case ADName::StartAD: return "StartAD";
        case ADName::ToMenuAD: return "ToMenuAD";
        case ADName::WinAD: return "WinAD";
        case ADName::FailAD: return "FailAD";
        case ADName::HintAD: return "HintAD";
        case ADName::NextAD: return "NextAD";
        case ADName::RetryAD: return "RetryAD";
        case ADName::ShopAD: return "ShopAD";
        case ADName::AddHintVideo: return "AddHintVideo";
        case ADName::AddRetreatVideo: return "AddRetreatVideo";
        case ADName::AddDiamondtVideo: return "AddDiamondtVideo";
    }
    return {};
}

void ADManager::ShowAD(ADName adName, engine::Callback callBack) {
    std::string name = NameOf(adName);
    if (name.empty()) return;
    ShowAD(name, std::move(callBack));
}

void ADManager::ShowAD(const std::string& adName, engine::Callback) {
    engine::World* world = engine::World::Current();
    if (!world) return;
    // The host call does not use the manager; this only sees to it that one is created.
    if (!instance) Init();
    // Whether the host has the method, and what it shows, is the host's business.
    (void)world->GetPlatform().GetHost().Call(*world, adName, {});
}

void ADManager::Init() {
    engine::World* world = engine::World::Current();
    if (!world) return;
    world->CreateObject("ADManager").AddComponent<ADManager>();
}

ADManager* ADManager::Instance() {
    if (instance) return instance.Get();
    // A manager placed in a scene is preferred to a new one, and is remembered so that later calls
    // skip the search.
    if (engine::World* world = engine::World::Current()) {
        if (ADManager* found = world->FindComponent<ADManager>()) {
            instance = found;
            return found;
        }
    }
    Init();
    return instance.Get();
}

void ADManager::OnSceneStart() {
    // Init leaves instance alone, so a created manager becomes the shared one only here. A manager
    // that starts later takes its place.
    instance = this;
    GetWorld().KeepAcrossScenes(Object());
}

}  // namespace game
