/*
 * Plays a list of move words in the game without a window and reports the state it ends in as one
 * JSON object. RunSim turns flags into a SimRequest; Simulate starts a session from it, drives it
 * with PlayMoves and reads it out with DescribePlay. The shot command uses SplitMoves and
 * PlayMoves too. The snake head and the level manager are reached through Instance(), which is
 * asked again around each frame because a frame may replace them.
 */
#include "app/Sim.h"

#include "app/GameSession.h"

#include <cerrno>
#include <climits>
#include <cstdint>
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
#include "engine/host/Host.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "game/flow/LevelManager.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelSlot.h"
#include "game/register.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "game/store/ShopManager.h"

namespace app {

const std::vector<std::string> kSimValueFlags = {"--scene",      "--level", "--level-file", "--moves",
                                                 "--max-frames", "--log",   "--set",        "--host"};

const char* SimUsage() {
    return "usage: coilgate sim [--scene FILE] [--level N] [--level-file FILE] [--moves up,left,...]\n"
           "                    [--set KEY=VALUE]... [--host none|desktop] [--max-frames N] [--log FILE]\n"
           "                    [--data-dir DIR]\n"
           "\n"
           "Plays the play scene (or FILE) without a window, opening level N (default 0); with\n"
           "--level-file, that level file stands in for level N. Moves are given one at a time\n"
           "whenever the snake rests or the level has ended: up, left, down, right press W, A, S, D;\n"
           "undo, retry and next press the undo control (Canvas/Undo), the retry control\n"
           "(Canvas/Retry) and the win panel's Next button (Canvas/WinPanel/Card/Next). A move\n"
           "that starts nothing is refused and the next one is tried. After the last move the game\n"
           "runs until the snake rests or the level ends, or for --max-frames frames in all\n"
           "(default 6000). --set stores a preference before the scene loads (whole numbers as\n"
           "numbers), e.g. --set RetreatChance=5; it may be repeated. Without --data-dir a scratch\n"
           "folder is used and removed. Prints one JSON object:\n"
           "  level     the level asked for\n"
           "  frames    frames run\n"
           "  moves     {given, accepted}\n"
           "  status    won, failed, idle (at rest) or timeout\n"
           "  reached   the stored ReachedLevels\n"
           "  counters  {hint, retreat, diamond}: the store's counters\n"
           "  panels    names of the panels shown, in scene order\n"
           "  head      {x, y, rot, visible}: world position, rotation read back in [0, 360)\n"
           "  segments  [{x, y, rot, scaleX, visible}], head side first\n"
           "  corners   active corner pieces in the snake's level\n"
           "  food, boxes  [{x, y}] of that level's active food and boxes\n"
           "  falling   whether the snake is falling\n"
           "A bad scene or level prints its error and exits 1.\n";
}

namespace {

using engine::Key;
using nlohmann::ordered_json;

// A move presses a key or clicks a control of the play scene.
struct MoveWord {
    const char* word;
    Key key;
    const char* control;
};
// The key counts only where control is null: the W in the undo, retry and next rows is never
// pressed.
constexpr MoveWord kMoves[] = {{"up", Key::W, nullptr},
                               {"left", Key::A, nullptr},
                               {"down", Key::S, nullptr},
                               {"right", Key::D, nullptr},
                               {"undo", Key::W, "Canvas/Undo"},
                               {"retry", Key::W, "Canvas/Retry"},
                               {"next", Key::W, "Canvas/WinPanel/Card/Next"}};
// Used in error messages only; a word added to kMoves has to be added here by hand.
constexpr const char* kMoveWords = "up, down, left, right, undo, retry, next";

// Matches the whole word and its case, so "Up" or " up" is unknown. The pointer leads into the
// constant table and stays valid, which lets PlayMoves keep a list of them.
const MoveWord* FindMove(const std::string& word) {
    for (auto& m : kMoves)
        if (word == m.word) return &m;
    return nullptr;
}

// A float as the shortest decimal that reads back as the same float: 1.2, not 1.2000000476837158.
double Num(float f) {
    char buf[32];
    // Tries 6, 7, then 8 significant digits. For 1.2f the first try prints "1.2", which reads back
    // as the same float, so the double 1.2 is returned.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    // Nine significant digits tell any two floats apart, so this try needs no check. NaN, which
    // equals nothing, ends up here as well.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return std::strtod(buf, nullptr);
}

// Pieces are counted by their own activity below the level object, whose own flag is left
// out: a level that has ended is inactive and still reports what it holds.
int CountTagged(const engine::SceneObject& obj, const std::string& tag) {
    // An inactive object hides everything below it, even children whose own flag is on.
    if (!obj.ActiveSelf()) return 0;
    int n = obj.Tag() == tag ? 1 : 0;
    // The search goes on below a tagged object, so nested tagged pieces each count, unlike in
    // CollectLayer.
    for (int i = 0; i < obj.ChildCount(); ++i) n += CountTagged(obj.Child(i), tag);
    return n;
}

int CountTaggedIn(const engine::SceneObject& level, const std::string& tag) {
    int n = level.Tag() == tag ? 1 : 0;
    for (int i = 0; i < level.ChildCount(); ++i) n += CountTagged(level.Child(i), tag);
    return n;
}

void CollectLayer(const engine::SceneObject& obj, int layer, ordered_json& out) {
    if (!obj.ActiveSelf()) return;
    if (obj.Layer() == layer) {
        engine::Vec3 p = obj.GetTransform().Position();
        // The JSON library makes an object of a list of pairs that each start with a string, so
        // this adds {"x": ..., "y": ...} to the array.
        out.push_back({{"x", Num(p.x)}, {"y", Num(p.y)}});
        return;  // a piece's own children are not pieces of their own
    }
    for (int i = 0; i < obj.ChildCount(); ++i) CollectLayer(obj.Child(i), layer, out);
}

void CollectLayerIn(const engine::SceneObject& level, int layer, ordered_json& out) {
    for (int i = 0; i < level.ChildCount(); ++i) CollectLayer(level.Child(i), layer, out);
}

// The names of the objects showing a panel, in hierarchy order, each once.
void CollectPanels(const engine::SceneObject& root, ordered_json& out) {
    const engine::SceneObject* last = nullptr;
    // Comparing with the previous object alone drops repeats because it counts on one object's
    // panels coming one after another.
    for (const engine::Panel* p : root.GetComponentsInChildren<engine::Panel>(false)) {
        if (&p->Object() != last) out.push_back(p->Object().Name());
        last = &p->Object();
    }
}

// The level object the snake belongs to: the ancestor with a level slot (an undo
// copy carries one too), or the snake's root.
const engine::SceneObject* LevelOf(const engine::SceneObject& obj) {
    // The climb starts at obj itself and the nearest slot wins. Without any slot, o is still obj
    // and the second loop takes it to the root.
    const engine::SceneObject* o = &obj;
    for (const engine::SceneObject* p = o; p; p = p->Parent())
        if (p->GetComponent<game::LevelSlot>()) return p;
    while (o->Parent()) o = o->Parent();
    return o;
}

// A level manager without a fail panel counts as not failed.
bool FailShown(const game::LevelManager& lm) {
    const engine::SceneObject* panel = lm.failPanel.Get();
    return panel && panel->ActiveInHierarchy();
}

// An active object without a sprite renderer on it or below it is reported as not visible, and so
// is one whose renderer is switched off.
bool Visible(const engine::SceneObject& obj) {
    auto* r = obj.GetComponentInChildren<engine::SpriteRenderer>();
    return obj.ActiveInHierarchy() && r && r->Enabled();
}

// scaleX is the local scale, whereas x and y are the world position. It is written for the
// segments and left out for the head.
ordered_json PieceJson(const engine::SceneObject& obj, bool withScale) {
    const engine::Transform& t = obj.GetTransform();
    engine::Vec3 p = t.Position();
    ordered_json j = {{"x", Num(p.x)}, {"y", Num(p.y)}, {"rot", Num(t.EulerAngles().z)}};
    if (withScale) j["scaleX"] = Num(t.LocalScale().x);
    j["visible"] = Visible(obj);
    return j;
}

// Adds no command name, unlike the shot command's helper: RunSim puts "coilgate sim:" before flag
// errors itself, and errors from Simulate are printed as they come.
int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

}  // namespace

// Appends to out, and on a bad word leaves the ones before it there. Empty text gives no moves and
// succeeds; "up," gives just up, but "up,,left" fails on the empty word in the middle.
bool SplitMoves(const std::string& text, std::vector<std::string>& out, std::string& error) {
    std::stringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) {
        if (!FindMove(word)) {
            error = "unknown move \"" + word + "\" (moves are " + kMoveWords + ")";
            return false;
        }
        out.push_back(word);
    }
    return true;
}

// Feeds the game at most one move per frame, and only when the snake rests or the level has ended.
// All words are checked before the first frame. That frame runs whatever maxFrames says, so 0 or 1
// gives a single frame and no moves. Running out of frames is a status, not an error; onRest, if
// set, is called before each further frame that finds the head at rest, and once more before the
// loop ends as idle.
engine::Result<MoveOutcome> PlayMoves(engine::World& world, const std::vector<std::string>& words, int maxFrames,
                                      const std::function<void(const game::PlayerController&)>& onRest) {
    std::vector<const MoveWord*> moves;
    for (auto& w : words) {
        const MoveWord* m = FindMove(w);
        if (!m) return engine::Error{"unknown move \"" + w + "\" (moves are " + kMoveWords + ")"};
        moves.push_back(m);
    }
    // The scene starts in its first frame: the level manager opens the level there.
    world.RunFrame();
    MoveOutcome out;
    out.frames = 1;
    if (!game::PlayerController::Instance()) return engine::Error{"the level has no snake head"};

    std::size_t next = 0;
    // Stands if the loop uses up its frames, unless the level turns out won or failed below.
    out.status = "timeout";
    while (out.frames < maxFrames) {
        game::PlayerController* head = game::PlayerController::Instance();
        game::LevelManager* lm = game::LevelManager::Instance();
        const bool ended = lm && (lm->wined || FailShown(*lm));
        const bool rest = head && head->AtRest();
        if (rest && onRest) onRest(*head);
        // An ended level counts as ready even if the snake is not at rest, or retry and next could
        // never be given there. Without a head nothing is ready, and frames run until one appears
        // or the limit is reached.
        const bool ready = head && (rest || ended);
        // Tested before a move is taken, which keeps next in range. After the last move the loop
        // goes on until the game is ready again, so the state reported is a settled one: with two
        // moves, next is 2 at once after the second, but the break waits for the next ready frame.
        if (ready && next == moves.size()) {
            out.status = "idle";
            break;
        }
        // A move is used up whether or not it is accepted. A null move means this frame just lets
        // the game go on.
        const MoveWord* move = ready ? moves[next++] : nullptr;
        if (move && move->control) {
            // Looked up for each click, as the scene may have changed since the last. A missing or
            // unpressable button refuses the move, which still costs a frame.
            engine::SceneObject* obj = world.ActiveScene().Find(move->control);
            engine::Button* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
            if (button && button->Pressable()) {
                button->Click();
                ++out.accepted;
            }
        } else if (move) {
            world.GetInput().PressKey(move->key);
        }
        world.RunFrame();
        ++out.frames;
        // The press went down in the frame just run: a step started or the move was refused.
        head = game::PlayerController::Instance();
        // Clicks were counted above. A key counts only if the snake was at rest before the press
        // and a step is under way after the frame; one pressed just because the level had ended
        // does not.
        if (move && !move->control && rest && head && !head->allComplete) ++out.accepted;
    }
    // Asked for again, since the last frame may have changed it. Won goes before failed, and both
    // replace idle or timeout.
    game::LevelManager* lm = game::LevelManager::Instance();
    if (lm && lm->wined) out.status = "won";
    else if (lm && FailShown(*lm))
        out.status = "failed";
    return out;
}

// Reads the state without running a frame. Without a snake head the report keeps all its keys:
// head is null, the lists of pieces are empty, corners is 0 and falling is false. ordered_json
// prints keys in the order they are added, so moving these lines changes the output.
ordered_json DescribePlay(engine::World& world, const engine::Platform& platform) {
    game::PlayerController* head = game::PlayerController::Instance();
    ordered_json out;
    out["reached"] = platform.prefs.GetInt(game::GameManager::reachedLevelsKey, 0);
    out["counters"] = {{"hint", game::ShopManager::HintChanceNum},
                       {"retreat", game::ShopManager::RetreatChanceNum},
                       {"diamond", game::ShopManager::DiamondNum}};
    // Made an array from the start, since a default ordered_json would print as null instead of []
    // when no panel is shown.
    ordered_json panels = ordered_json::array();
    for (int i = 0; i < world.ActiveScene().RootCount(); ++i) CollectPanels(world.ActiveScene().Root(i), panels);
    out["panels"] = panels;
    out["head"] = head ? PieceJson(head->Object(), false) : ordered_json(nullptr);
    ordered_json segments = ordered_json::array();
    if (head)
        for (auto& b : head->bodies)
            if (b) segments.push_back(PieceJson(b->Object(), true));
    out["segments"] = segments;
    ordered_json food = ordered_json::array(), boxes = ordered_json::array();
    // Pieces are looked for only in the level the head belongs to, so those of another level
    // object in the scene are not counted.
    const engine::SceneObject* level = head ? LevelOf(head->Object()) : nullptr;
    out["corners"] = level ? CountTaggedIn(*level, "Corner") : 0;
    if (level) {
        CollectLayerIn(*level, engine::Layers::Food, food);
        CollectLayerIn(*level, engine::Layers::Box, boxes);
    }
    out["food"] = food;
    out["boxes"] = boxes;
    out["falling"] = head ? head->isFalling : false;
    return out;
}

engine::Result<ordered_json> Simulate(const SimRequest& req) {
    SessionConfig config;
    config.packagedDir = req.packagedDir;
    config.dataDir = req.dataDir;
    config.host = req.host;
    config.prefs = req.prefs;
    config.scene.sceneFile = req.sceneFile.value_or(std::string());
    if (req.levelFile) {
        config.scene.levelFile = *req.levelFile;
        config.scene.levelFileSlot = req.level;
    }
    config.loadLevel = req.level;
    // PlayMoves checks the words too, but doing it here reports a bad one before a session is
    // started.
    for (auto& w : req.moves)
        if (!FindMove(w)) return engine::Error{"unknown move \"" + w + "\" (moves are " + kMoveWords + ")"};
    engine::Result<std::unique_ptr<GameSession>> session = GameSession::Start(config);
    if (!session) return engine::Error{session.ErrorMessage()};
    engine::World& world = session.Value()->world;
    engine::Platform& platform = session.Value()->platform;
    engine::Result<MoveOutcome> played = PlayMoves(world, req.moves, req.maxFrames, req.onRest);
    if (!played) return engine::Error{played.ErrorMessage()};
    const int frames = played.Value().frames, accepted = played.Value().accepted;
    const std::size_t given = req.moves.size();
    const std::string status = played.Value().status;

    ordered_json out;
    out["level"] = req.level;
    out["frames"] = frames;
    out["moves"] = {{"given", given}, {"accepted", accepted}};
    out["status"] = status;
    // Adds its keys after the four above. The two sets share no name, so nothing is overwritten.
    out.update(DescribePlay(world, platform));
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
    for (const std::string& entry : o.sets) {
        // Only the first = splits: A=b=c stores b=c under A, and A= stores an empty value, while
        // =5 is refused for its missing key.
        std::size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0) return Fail("coilgate sim: --set wants KEY=VALUE, got " + entry);
        req.prefs.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    if (auto* v = value("host")) req.host = *v;
    if (auto* v = value("scene")) req.sceneFile = *v;
    if (auto* v = value("level-file")) req.levelFile = *v;

    std::ofstream logFile;
    // 0 stands for no sink, and is what the removal below tests.
    int logSink = 0;
    if (auto* v = value("log")) {
        logFile.open(*v, std::ios::trunc);
        if (!logFile) return Fail("coilgate sim: cannot write " + *v);
        // Added before Simulate so that lines logged while the session starts are written as well.
        logSink = engine::AddLogSink([&](std::string_view line) { logFile << line << '\n'; });
    }
    engine::Result<ordered_json> result = Simulate(req);
    // The sink writes to logFile, a local, so it is removed before any of the returns below.
    if (logSink) engine::RemoveLogSink(logSink);
    // Only an error exits 1 and leaves standard output empty. A play that failed or timed out is
    // still a result, printed with exit code 0.
    if (!result) return Fail(result.ErrorMessage());
    std::printf("%s\n", result.Value().dump().c_str());
    return 0;
}

}  // namespace app
