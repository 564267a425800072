#pragma once
// One run of the game without the executable's frame loop: the registry, the
// platform (folders, preferences, host), the world, the asset store and the game's
// scene builder, with the first scene loaded as a fresh app would load it. Play,
// shot and sim each drive one.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/AssetStore.h"
#include "engine/data/Registry.h"
#include "engine/io/FolderLock.h"
#include "engine/io/Platform.h"
#include "engine/io/ScratchFolder.h"
#include "engine/loop/World.h"
#include "game/level/LevelSlot.h"

namespace app {

struct SessionConfig {
    std::string packagedDir;  // the assets folder
    /// The data folder, locked for the session's life; none: a scratch folder (made only
    /// then), removed with the session.
    std::optional<std::string> dataDir;
    /// The caller already holds dataDir's lock (play takes it before it opens its log there).
    bool dataDirLocked = false;
    std::string host = "desktop";  // none or desktop
    game::GameSceneOptions scene;
    std::string sceneName = "GamePlay";  // the scene loaded first
    /// The level the play scene opens (GameManager::loadLevel): -1 the level reached. A level
    /// of 0 or more must exist in the scene.
    int loadLevel = -1;
    /// Preference entries stored before the scene loads (ints where the text is a whole number).
    std::vector<std::pair<std::string, std::string>> prefs;
};

class GameSession {
public:
    /// Builds the session and loads the first scene (its first frame not yet run); the error
    /// of a data folder another run holds, a bad host, scene, level file or level number.
    static engine::Result<std::unique_ptr<GameSession>> Start(const SessionConfig& config);

    /// The engine's and the game's components, registered before the world sees them.
    struct GameRegistry : engine::Registry {
        GameRegistry();
    };

    // Before the platform, which lives in the folder: they go after it.
    std::unique_ptr<engine::ScratchFolder> scratch;
    std::unique_ptr<engine::FolderLock> lock;
    GameRegistry registry;
    engine::Platform platform;
    engine::World world;
    engine::AssetStore store;

private:
    GameSession(const SessionConfig& config, const std::string& dataDir);
};

/// The run's language from the locale variables (LC_ALL, then LC_MESSAGES, then LANG; the
/// first set and not empty counts): Chinese unless it names another language.
game::TextTranslatorManager::Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
/// Reads "zh" or "en"; false for anything else.
bool ParseLanguage(const std::string& text, game::TextTranslatorManager::Language& out);

/// Whole numbers in [0, max] for counts and levels; false for anything else.
bool ParseCount(const std::string& text, int& out, int max = 10000000);
/// A picture size "WxH", each side 1 to 16384; false for anything else.
bool ParseSize(const std::string& text, int& w, int& h);

}  // namespace app
