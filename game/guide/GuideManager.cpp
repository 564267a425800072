/*
 * Records moves as comma-separated step words and plays them back one sign at a time beside the
 * head. Lines of the records file become Records, indexed by level; StartGuide turns the current
 * level's entry into guidePath, and each GetNextStep call checks the move just made before it
 * places the next sign. In the other direction, RecordStep collects words in path until
 * EndRecording puts them into Records and writes the table out.
 */
#include "game/guide/GuideManager.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/loop/World.h"
#include "engine/scene/Transform.h"
#include "game/flow/LevelManager.h"
#include "game/frame/GameManager.h"
#include "game/guide/IOManager.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

engine::Ref<GuideManager> GuideManager::instance;

void GuideManager::OnSceneStart() {
    instance = this;
    ReadAllRecord();
}

namespace {

// The first word of a step list that is not one of the four step words, or empty.
// Such a word still plays as right, as the rules say, but an author should hear of it:
// "Down" or "right, down" are easy slips.
std::optional<std::string> OddStepWord(const std::string& record) {
    if (record.empty()) return std::nullopt;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = record.find(',', start);
        std::string word = record.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // A trailing comma leaves an empty last word, which counts as odd too: "up," returns "".
        if (word != "up" && word != "down" && word != "left" && word != "right") return word;
        if (comma == std::string::npos) return std::nullopt;
        start = comma + 1;
    }
}

}  // namespace

void GuideManager::ReadAllRecord() {
    // Sized before the early returns, so a missing file still leaves 13 empty entries, for numbers
    // 0 to 12.
    Records.assign(static_cast<std::size_t>(GameManager::MaxLevel()) + 1, std::string());
    IOManager* io = IOManager::Instance();
    if (!io) return;
    engine::Log(io->GetFilePath());
    std::optional<std::vector<std::string>> lines = io->GetGuideRecord();
    if (!lines) return;
    Records = RecordsFromLines(*lines);
    std::error_code ec;
    engine::Log(std::filesystem::exists(io->GetFilePath() + "\\guide.txt", ec) ? "True" : "False");
    engine::Log("读取成功");
}

// "level3.guide/up,left" puts "up,left" at index 3. A line without "/" is taken whole as the
// record, and a later line for the same level replaces an earlier one.
std::vector<std::string> GuideManager::RecordsFromLines(const std::vector<std::string>& lines) {
    std::vector<std::string> records(static_cast<std::size_t>(GameManager::MaxLevel()) + 1);
    for (const std::string& line : lines) {
        // The level is the first run of digits anywhere in the line; the record is
        // what follows the first "/".
        std::size_t digit = line.find_first_of("0123456789");
        // Also passes over the empty piece after a final line break.
        if (digit == std::string::npos) continue;
        std::size_t end = line.find_first_not_of("0123456789", digit);
        // "012" becomes "12" below; "000" keeps its last zero, because at most size - 1 characters
        // are erased.
        std::string number = line.substr(digit, end == std::string::npos ? std::string::npos : end - digit);
        // Leading zeros change no number: "level005" is level 5.
        number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
        std::size_t slash = line.find('/');
        std::string entry = slash == std::string::npos ? line : line.substr(slash + 1);
        // A number beyond the table (or too long to be one) names no level of ours.
        if (number.size() > 4 || std::stoi(number) >= static_cast<int>(records.size())) {
            // The length is tested first, so stoi gets at most four digits and cannot overflow.
            engine::Log("guide record for no level of ours skipped: " + line);
            continue;
        }
        engine::Log(entry);
        if (std::optional<std::string> odd = OddStepWord(entry))
            engine::Log("guide record of level " + number + " has the step word \"" + *odd +
                        "\", which is none of up, down, left, right; it plays as right");
        records[static_cast<std::size_t>(std::stoi(number))] = std::move(entry);
    }
    return records;
}

void GuideManager::OnEdited(const std::string&) {
    if (Recording) engine::Log("开始录制引导");
}

void GuideManager::RecordStep(Vec3 direction) { path += DirectionToString(direction) + ","; }

// Does nothing unless guiding is set. The comparison takes whole vectors, so direction must have
// the length of a grid step: (0.6, 0, 0) matches a shown "right", (1, 0, 0) does not. A zero
// currentGuideDirection means no sign is awaiting an answer, which lets the opening call from
// StartGuide through.
void GuideManager::GetNextStep(Vec3 direction) {
    if (!guiding) return;
    DestroySign();
    if (direction != currentGuideDirection && currentGuideDirection != Vec3::Zero()) {
        EndGuiding();
        return;
    }
    // Reached after the last step was matched, or at once when the record is empty.
    if (step >= static_cast<int>(guidePath.size())) {
        engine::Log("引导完成");
        EndGuiding();
        return;
    }
    Vec3 d = guidePath[static_cast<std::size_t>(step)];
    PlayerController* head = PlayerController::Instance();
    // Without a head or a template no sign appears, yet the step below still counts as shown and
    // is checked next time.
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
    // Kept for the next call to compare with; step already points past it.
    currentGuideDirection = d;
    ++step;
}

void GuideManager::DestroySign() {
    engine::SceneObject* sign = guidingSign.Get();
    if (!sign) return;
    sign->SetActive(false);
    GetWorld().Destroy(*sign);
}

// StartGuide does not reset step or currentGuideDirection itself, so this reset is what lets the
// next guide begin at its first step.
void GuideManager::EndGuiding() {
    guiding = false;
    step = 0;
    currentGuideDirection = Vec3::Zero();
    DestroySign();
}

// The order matters: GetNextStep returns at once unless guiding is set, and it needs guidePath
// filled.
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
    // Cleared before the check, so a level without a record cannot replay the steps of another.
    guidePath.clear();
    if (!record || record->empty()) {
        engine::Log("未录制引导");
        return;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = record->find(',', start);
        // For the last word comma is npos; the count is then larger than what remains, and substr
        // stops at the end of the string.
        guidePath.push_back(StringToDirection(record->substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

void GuideManager::EndRecording() {
    Recording = false;
    // Drops the comma RecordStep left at the end: "up,left," becomes "up,left". Otherwise the
    // empty last word would play back as an extra step right.
    if (!path.empty()) path.pop_back();
    const int level = CurrentLevel();
    if (level >= 0) {
        if (Records.size() <= static_cast<std::size_t>(level)) Records.resize(static_cast<std::size_t>(level) + 1);
        Records[static_cast<std::size_t>(level)] = path;
    }
    std::vector<std::string> lines;
    // Writes the form RecordsFromLines reads. Levels without a recording get a line too, with
    // nothing after the "/".
    for (std::size_t i = 0; i < Records.size(); ++i)
        lines.push_back("level" + std::to_string(i) + ".guide/" + Records[i]);
    // Emptied before the write, so the next recording starts afresh even if this one fails to
    // reach the file.
    path.clear();
    IOManager* io = IOManager::Instance();
    if (!io) {
        engine::Log("GuideManager: no IOManager, the recording is not written");
        return;
    }
    // A failed write is no finished recording: the completion line stays out.
    if (engine::Status s = io->SetGuideRecord(lines); !s) {
        engine::Log("GuideManager: recording not written: " + s.ErrorMessage());
        return;
    }
    engine::Log("录制完成");
}

// Takes directions of length 1 as well as of one grid unit. Whatever matches none of the three
// tests, zero included, becomes "right".
std::string GuideManager::DirectionToString(Vec3 direction) {
    const float unit = GameManager::Unit();
    if (direction == Vec3(0, 1, 0) || direction == Vec3(0, unit, 0)) return "up";
    if (direction == Vec3(0, -1, 0) || direction == Vec3(0, -unit, 0)) return "down";
    if (direction == Vec3(-1, 0, 0) || direction == Vec3(-unit, 0, 0)) return "left";
    return "right";
}

// Yields a step one cell long: "up" gives (0, 0.6, 0). Matching is exact, so "Up" or " up" falls
// through to right.
Vec3 GuideManager::StringToDirection(const std::string& directionStr) {
    Vec3 d = Vec3::Right();
    if (directionStr == "up") d = Vec3::Up();
    else if (directionStr == "down")
        d = Vec3::Down();
    else if (directionStr == "left")
        d = Vec3::Left();
    return d * GameManager::Unit();
}

}  // namespace game
