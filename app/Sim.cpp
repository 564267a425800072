#include "app/Sim.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/AssetStore.h"
#include "engine/io/Platform.h"
#include "engine/render/Sprites.h"
#include "engine/scene/World.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelSlot.h"
#include "game/register.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace app {

const std::vector<std::string> kSimValueFlags = {"--scene", "--level", "--level-file", "--moves", "--max-frames",
                                                 "--log"};

const char* SimUsage() {
    return "usage: coilgate sim [--scene FILE] [--level N | --level-file FILE] [--moves up,left,...]\n"
           "                    [--max-frames N] [--log FILE] [--data-dir DIR]\n"
           "\n"
           "Plays one level of the play scene (or of FILE) without a window. Each move is pressed\n"
           "as its key (up W, left A, down S, right D) in a frame where the snake rests; a press\n"
           "that starts no step is refused and the next move is tried in the next frame. After\n"
           "the last move the level runs until the snake rests again, or for --max-frames frames\n"
           "in all (default 6000). Prints one JSON object:\n"
           "  level     the level played (its index among the scene's levels; -1 for --level-file)\n"
           "  frames    frames run\n"
           "  moves     {given, accepted}\n"
           "  status    idle (at rest) or timeout\n"
           "  head      {x, y, rot, visible}: world position, rotation read back in [0, 360)\n"
           "  segments  [{x, y, rot, scaleX, visible}], head side first\n"
           "  corners   active corner pieces in the level\n"
           "  food, boxes  [{x, y}] of the level's active food and boxes\n"
           "  falling   whether the snake is falling\n"
           "A bad scene or level prints its error and exits 1.\n";
}

namespace {

using engine::Key;
using nlohmann::ordered_json;

struct MoveWord {
    const char* word;
    Key key;
};
constexpr MoveWord kMoves[] = {{"up", Key::W}, {"left", Key::A}, {"down", Key::S}, {"right", Key::D}};

const MoveWord* FindMove(const std::string& word) {
    for (auto& m : kMoves)
        if (word == m.word) return &m;
    return nullptr;
}

bool SplitMoves(const std::string& text, std::vector<std::string>& out, std::string& error) {
    std::stringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) {
        if (!FindMove(word)) {
            error = "unknown move \"" + word + "\" (moves are up, down, left, right)";
            return false;
        }
        out.push_back(word);
    }
    return true;
}

bool ParseCount(const std::string& text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 10000000) return false;
    out = static_cast<int>(v);
    return true;
}

// A fresh data folder, so that a sim never reads or writes the player's preferences.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "coilgate-sim-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// A float as the shortest decimal that reads back as the same float: 1.2, not 1.2000000476837158.
double Num(float f) {
    char buf[32];
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return std::strtod(buf, nullptr);
}

bool AtRest(const game::PlayerController& head) {
    if (!head.allComplete || head.isFalling || head.startMoving) return false;
    for (auto& b : head.bodies)
        if (b && b->Following()) return false;
    return true;
}

int CountTagged(const engine::SceneObject& obj, const std::string& tag) {
    if (!obj.ActiveInHierarchy()) return 0;
    int n = obj.Tag() == tag ? 1 : 0;
    for (int i = 0; i < obj.ChildCount(); ++i) n += CountTagged(obj.Child(i), tag);
    return n;
}

void CollectLayer(const engine::SceneObject& obj, int layer, ordered_json& out) {
    if (!obj.ActiveInHierarchy()) return;
    if (obj.Layer() == layer) {
        engine::Vec3 p = obj.GetTransform().Position();
        out.push_back({{"x", Num(p.x)}, {"y", Num(p.y)}});
        return;  // a piece's own children are not pieces of their own
    }
    for (int i = 0; i < obj.ChildCount(); ++i) CollectLayer(obj.Child(i), layer, out);
}

bool Visible(const engine::SceneObject& obj) {
    auto* r = obj.GetComponentInChildren<engine::SpriteRenderer>();
    return obj.ActiveInHierarchy() && r && r->Enabled();
}

ordered_json PieceJson(const engine::SceneObject& obj, bool withScale) {
    const engine::Transform& t = obj.GetTransform();
    engine::Vec3 p = t.Position();
    ordered_json j = {{"x", Num(p.x)}, {"y", Num(p.y)}, {"rot", Num(t.EulerAngles().z)}};
    if (withScale) j["scaleX"] = Num(t.LocalScale().x);
    j["visible"] = Visible(obj);
    return j;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

}  // namespace

engine::Result<ordered_json> Simulate(const SimRequest& req) {
    std::vector<Key> moves;
    for (auto& w : req.moves) {
        const MoveWord* m = FindMove(w);
        if (!m) return engine::Error{"unknown move \"" + w + "\" (moves are up, down, left, right)"};
        moves.push_back(m->key);
    }

    ScratchFolder scratch;
    engine::Registry registry;
    game::RegisterAll(registry);
    engine::Platform platform(engine::Folders(req.dataDir.value_or(scratch.path), req.packagedDir));
    engine::World world(registry);
    world.SetPlatform(&platform);
    engine::AssetStore store(world, req.packagedDir);

    world.SetSceneBuilder(game::MakeGameSceneBuilder(store, req.sceneFile.value_or(std::string())));
    if (engine::Status s = world.LoadSceneNow("GamePlay"); !s) return engine::Error{s.ErrorMessage()};

    std::vector<engine::SceneObject*> levels;
    for (game::LevelSlot* slot : game::FindLevelSlots(world.ActiveScene())) levels.push_back(&slot->Object());
    engine::SceneObject* level = nullptr;
    int levelIndex = req.level;
    if (req.levelFile) {
        engine::Result<game::LevelData> data = game::LoadLevelFile(*req.levelFile, *req.levelFile);
        if (!data) return engine::Error{data.ErrorMessage()};
        // A level object of its own beside the scene's levels, as the undo expects of a level.
        engine::SceneObject* parent = levels.empty() ? nullptr : levels.front()->Parent();
        level = &world.CreateObject("LevelFile", parent);
        level->AddComponent<game::LevelSlot>().file = *req.levelFile;
        engine::Result<engine::SceneObject*> built = game::InstantiateLevel(store, data.Value(), level);
        if (!built) return engine::Error{built.ErrorMessage()};
        levelIndex = -1;
    } else {
        if (levelIndex < 0 || levelIndex >= static_cast<int>(levels.size()))
            return engine::Error{"the scene has " + std::to_string(levels.size()) + " levels, no level " +
                                 std::to_string(levelIndex)};
        level = levels[levelIndex];
        level->SetActive(true);
    }
    game::PlayerController::CheckInstance();
    if (!game::PlayerController::Instance()) return engine::Error{"the level has no snake head"};

    int frames = 0, accepted = 0;
    std::size_t next = 0;
    std::string status = "timeout";
    while (frames < req.maxFrames) {
        game::PlayerController* head = game::PlayerController::Instance();
        if (!head) break;
        bool rest = AtRest(*head);
        if (rest && req.onRest) req.onRest(*head);
        if (rest && next == moves.size()) {
            status = "idle";
            break;
        }
        if (rest) world.GetInput().PressKey(moves[next++]);
        world.RunFrame();
        ++frames;
        // The press went down in the frame just run: a step started or the move was refused.
        head = game::PlayerController::Instance();
        if (rest && head && !head->allComplete) ++accepted;
    }

    game::PlayerController* head = game::PlayerController::Instance();
    ordered_json out;
    out["level"] = levelIndex;
    out["frames"] = frames;
    out["moves"] = {{"given", moves.size()}, {"accepted", accepted}};
    out["status"] = status;
    out["head"] = head ? PieceJson(head->Object(), false) : ordered_json(nullptr);
    ordered_json segments = ordered_json::array();
    if (head)
        for (auto& b : head->bodies)
            if (b) segments.push_back(PieceJson(b->Object(), true));
    out["segments"] = segments;
    out["corners"] = CountTagged(*level, "Corner");
    ordered_json food = ordered_json::array(), boxes = ordered_json::array();
    CollectLayer(*level, engine::Layers::Food, food);
    CollectLayer(*level, engine::Layers::Box, boxes);
    out["food"] = food;
    out["boxes"] = boxes;
    out["falling"] = head ? head->isFalling : false;
    return out;
}

int RunSim(const Options& o, const char* argv0) {
    auto value = [&](const char* flag) -> const std::string* {
        auto it = o.values.find(flag);
        return it == o.values.end() ? nullptr : &it->second;
    };
    SimRequest req;
    req.packagedDir = engine::Folders::DefaultPackagedDir(argv0);
    req.dataDir = o.dataDir;
    std::string error;
    if (auto* v = value("level"); v && !ParseCount(*v, req.level)) return Fail("coilgate sim: bad --level " + *v);
    if (auto* v = value("max-frames"); v && !ParseCount(*v, req.maxFrames))
        return Fail("coilgate sim: bad --max-frames " + *v);
    if (auto* v = value("moves"); v && !SplitMoves(*v, req.moves, error)) return Fail("coilgate sim: " + error);
    if (value("level") && value("level-file")) return Fail("coilgate sim: give --level or --level-file, not both");
    if (auto* v = value("scene")) req.sceneFile = *v;
    if (auto* v = value("level-file")) req.levelFile = *v;

    std::ofstream logFile;
    int logSink = 0;
    if (auto* v = value("log")) {
        logFile.open(*v, std::ios::trunc);
        if (!logFile) return Fail("coilgate sim: cannot write " + *v);
        logSink = engine::AddLogSink([&](std::string_view line) { logFile << line << '\n'; });
    }
    engine::Result<ordered_json> result = Simulate(req);
    if (logSink) engine::RemoveLogSink(logSink);
    if (!result) return Fail(result.ErrorMessage());
    std::printf("%s\n", result.Value().dump().c_str());
    return 0;
}

}  // namespace app
