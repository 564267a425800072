// Host messages into a live scene. The input is a scene name on its first line
// ("MainMenu" or "GamePlay"; anything else plays GamePlay), then one message a line,
// `object|operation|value`. Each message is delivered between frames as the host's
// answers are: a refused one logs one line and changes nothing (the dump of every
// loaded scene, the store's counters and the saved preferences are the same after
// it); an accepted one runs, and the game goes on for a few frames.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/SceneDump.h"
#include "engine/host/Host.h"
#include "engine/scene/Scene.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelSlot.h"
#include "game/store/ShopManager.h"
#include "support/FuzzSupport.h"

namespace {

using fuzz::Check;

constexpr std::size_t maxMessages = 16;

// Everything a message could change that the game keeps. Compared as JSON values:
// writing a whole play scene out as text for every message would cost most of a run.
struct Snapshot {
    std::vector<nlohmann::ordered_json> scenes;
    std::string rest;

    explicit Snapshot(fuzz::FuzzWorld& fw) {
        for (engine::Scene* s : fw.world.LoadedScenes()) scenes.push_back(engine::DumpScene(*s));
        rest = "counters " + std::to_string(game::ShopManager::HintChanceNum) + " " +
               std::to_string(game::ShopManager::RetreatChanceNum) + " " +
               std::to_string(game::ShopManager::DiamondNum) + "\nprefs " +
               fuzz::ReadFile(fw.platform.prefs.FilePath());
    }
    bool operator==(const Snapshot& o) const { return scenes == o.scenes && rest == o.rest; }
    // Where two snapshots part, for the report.
    std::string Difference(const Snapshot& o) const {
        if (rest != o.rest) return rest + "\n---- became:\n" + o.rest;
        for (std::size_t i = 0; i < scenes.size() && i < o.scenes.size(); ++i)
            if (scenes[i] != o.scenes[i]) return nlohmann::ordered_json::diff(scenes[i], o.scenes[i]).dump(1);
        return "a scene was added or removed";
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzWorld fw("host-messages");
    static bool builderSet = false;
    if (!builderSet) {
        fw.world.SetSceneBuilder(game::MakeGameSceneBuilder(fw.store));
        builderSet = true;
    }
    const std::vector<std::string> lines = Lines(fuzz::Text(data, size));

    // A fresh run of the app with a little in the store, so that paid actions can happen.
    game::GameManager::ResetRunState();
    fw.platform.prefs.DeleteAll();
    fw.platform.prefs.SetInt("HintChance", 2);
    fw.platform.prefs.SetInt("RetreatChance", 2);
    fw.platform.prefs.SetInt("Diamond", 60);
    fw.platform.prefs.SetInt("ReachedLevels", 3);
    Check(fw.platform.prefs.Save().Ok(), "the scratch preferences save");
    const std::string scene = lines[0] == "MainMenu" ? "MainMenu" : "GamePlay";
    engine::Status s = fw.world.LoadSceneNow(scene);
    Check(s.Ok(), "the packaged scene loads", s ? "" : s.ErrorMessage());
    fw.world.RunFrames(2);

    engine::LogCapture log;
    std::unique_ptr<Snapshot> before;
    for (std::size_t i = 1; i < lines.size() && i <= maxMessages; ++i) {
        const std::string& line = lines[i];
        std::size_t bar = line.find('|');
        std::size_t bar2 = bar == std::string::npos ? std::string::npos : line.find('|', bar + 1);
        engine::HostMessage m;
        m.objectName = line.substr(0, bar);
        if (bar != std::string::npos)
            m.operation = line.substr(bar + 1, bar2 == std::string::npos ? bar2 : bar2 - bar - 1);
        if (bar2 != std::string::npos) m.value = line.substr(bar2 + 1);

        // A refused message changes nothing, so the snapshot after it is the next one's before.
        if (!before) before = std::make_unique<Snapshot>(fw);
        const std::size_t logged = log.Lines().size();
        engine::Status delivered = engine::DeliverHostMessage(fw.world, m);
        if (!delivered) {
            Check(log.Lines().size() == logged + 1, "a refused message logs one line", line);
            Snapshot after(fw);
            Check(after == *before, "a refused message changes nothing", line + "\n" + before->Difference(after));
        } else {
            fw.world.RunFrames(3);
            before.reset();
        }
    }
    return 0;
}
