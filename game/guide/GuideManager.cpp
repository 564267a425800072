#include "game/guide/GuideManager.h"

#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/flow/LevelManager.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

engine::Ref<GuideManager> GuideManager::instance;

void GuideManager::OnSceneStart() {
    instance = this;
    // ReadAllRecord (the packaged records file) joins here with the guide-file issue.
}

void GuideManager::OnEdited(const std::string&) {
    if (Recording) engine::Log("开始录制引导");
}

void GuideManager::RecordStep(Vec3 direction) { path += DirectionToString(direction) + ","; }

void GuideManager::GetNextStep(Vec3 direction) {
    if (!guiding) return;
    DestroySign();
    if (direction != currentGuideDirection && currentGuideDirection != Vec3::Zero()) {
        EndGuiding();
        return;
    }
    if (step >= static_cast<int>(guidePath.size())) {
        engine::Log("引导完成");
        EndGuiding();
        return;
    }
    Vec3 d = guidePath[static_cast<std::size_t>(step)];
    PlayerController* head = PlayerController::Instance();
    if (head && guidingSignTemplate) {
        engine::Transform& headTrs = head->GetTransform();
        engine::SceneObject& sign =
            GetWorld().Instantiate(guidingSignTemplate, nullptr, headTrs.Position() + d, engine::Quat::Identity());
        engine::Transform& t = sign.GetTransform();
        t.LookAt(headTrs.Position(), Vec3(0, 0, -1));
        Vec3 e = t.EulerAngles();
        t.SetEulerAngles(-e);
        t.SetParent(&headTrs);
        guidingSign = sign;
    }
    currentGuideDirection = d;
    ++step;
}

void GuideManager::DestroySign() {
    engine::SceneObject* sign = guidingSign.Get();
    if (!sign) return;
    sign->SetActive(false);
    GetWorld().Destroy(*sign);
}

void GuideManager::EndGuiding() {
    guiding = false;
    step = 0;
    currentGuideDirection = Vec3::Zero();
    DestroySign();
}

void GuideManager::StartGuide() {
    guiding = true;
    ReadCurrentRecord();
    GetNextStep(Vec3::Zero());
    if (GameManager* gm = GameManager::Instance()) gm->HideHint();
}

namespace {
int CurrentLevel() {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->currentLevel : 0;
}
}  // namespace

void GuideManager::ReadCurrentRecord() {
    const int level = CurrentLevel();
    const std::string* record =
        level >= 0 && level < static_cast<int>(Records.size()) ? &Records[static_cast<std::size_t>(level)] : nullptr;
    guidePath.clear();
    if (!record || record->empty()) {
        engine::Log("未录制引导");
        return;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = record->find(',', start);
        guidePath.push_back(StringToDirection(record->substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

void GuideManager::EndRecording() {
    Recording = false;
    if (!path.empty()) path.pop_back();
    const int level = CurrentLevel();
    if (level >= 0) {
        if (Records.size() <= static_cast<std::size_t>(level)) Records.resize(static_cast<std::size_t>(level) + 1);
        Records[static_cast<std::size_t>(level)] = path;
    }
    path.clear();
    // Writing the records file joins here with the guide-file issue.
    engine::Log("录制完成");
}

std::string GuideManager::DirectionToString(Vec3 direction) {
    const float unit = GameManager::Unit();
    if (direction == Vec3(0, 1, 0) || direction == Vec3(0, unit, 0)) return "up";
    if (direction == Vec3(0, -1, 0) || direction == Vec3(0, -unit, 0)) return "down";
    if (direction == Vec3(-1, 0, 0) || direction == Vec3(-unit, 0, 0)) return "left";
    return "right";
}

Vec3 GuideManager::StringToDirection(const std::string& directionStr) {
    Vec3 d = Vec3::Right();
    if (directionStr == "up") d = Vec3::Up();
    else if (directionStr == "down") d = Vec3::Down();
    else if (directionStr == "left") d = Vec3::Left();
    return d * GameManager::Unit();
}

}  // namespace game
