#include "app/GameSession.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/frame/GameManager.h"
#include "game/register.h"

namespace app {

namespace {

// strtol skips leading blanks and takes a sign; a value on the command line is the
// digits alone, so " 3" or "+3" is a mistake to report, not a 3.
bool StartsLikeANumber(const std::string& text, bool negativeAllowed) {
    std::size_t first = negativeAllowed && !text.empty() && text[0] == '-' ? 1 : 0;
    return first < text.size() && text[first] >= '0' && text[first] <= '9';
}

bool ParseInt(const std::string& text, int& out) {
    if (!StartsLikeANumber(text, true)) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool ParseCount(const std::string& text, int& out, int max) {
    if (!StartsLikeANumber(text, false)) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || v < 0 || v > max) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseCount(text.substr(0, x), w, 16384) && ParseCount(text.substr(x + 1), h, 16384) && w > 0 && h > 0;
}

bool ParseLanguage(const std::string& text, game::TextTranslatorManager::Language& out) {
    if (text == "zh") out = game::TextTranslatorManager::Language::Chinese;
    else if (text == "en")
        out = game::TextTranslatorManager::Language::English;
    else
        return false;
    return true;
}

game::TextTranslatorManager::Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    using Language = game::TextTranslatorManager::Language;
    for (const char* v : {lcAll, lcMessages, lang}) {
        if (!v || !*v) continue;
        // The game's own language first: only a locale that names another one (en_GB,
        // de_DE, even the plain C locale) switches to English.
        return std::string(v).rfind("zh", 0) == 0 ? Language::Chinese : Language::English;
    }
    return Language::Chinese;
}

GameSession::GameRegistry::GameRegistry() { game::RegisterAll(*this); }

GameSession::GameSession(const SessionConfig& config, const std::string& dataDir)
    : registry(),
      platform(engine::Folders(dataDir, config.packagedDir)),
      world(registry),
      store(world, config.packagedDir) {}

engine::Result<std::unique_ptr<GameSession>> GameSession::Start(const SessionConfig& config) {
    // The folder is settled, and held, before anything reads or writes in it.
    std::unique_ptr<engine::ScratchFolder> scratch;
    std::unique_ptr<engine::FolderLock> lock;
    if (config.dataDir) {
        if (engine::Status ok = engine::Folders(*config.dataDir, "").EnsureDataDir(); !ok)
            return engine::Error{ok.ErrorMessage()};
        if (!config.dataDirLocked) {
            engine::Result<std::unique_ptr<engine::FolderLock>> taken = engine::FolderLock::Take(*config.dataDir);
            if (!taken) return engine::Error{taken.ErrorMessage()};
            lock = std::move(taken.Value());
        }
    } else {
        engine::Result<std::unique_ptr<engine::ScratchFolder>> made = engine::ScratchFolder::Make();
        if (!made) return engine::Error{made.ErrorMessage()};
        scratch = std::move(made.Value());
    }
    std::unique_ptr<GameSession> s(new GameSession(config, scratch ? scratch->Path() : *config.dataDir));
    s->scratch = std::move(scratch);
    s->lock = std::move(lock);
    engine::Result<std::unique_ptr<engine::Host>> host = engine::MakeHost(config.host, s->platform.folders);
    if (!host) return engine::Error{host.ErrorMessage()};
    s->platform.SetHost(std::move(host.Value()));
    // Saves go to the io layer's writer thread, so a win never stalls a frame on the
    // disk; the platform waits for them when the session ends, before the lock goes.
    s->platform.prefs.SetBackgroundSaves(true);
    for (auto& [key, value] : config.prefs) {
        int number = 0;
        if (ParseInt(value, number)) s->platform.prefs.SetInt(key, number);
        else
            s->platform.prefs.SetString(key, value);
    }
    s->world.SetPlatform(&s->platform);
    s->world.SetSceneBuilder(game::MakeGameSceneBuilder(s->store, config.scene));
    // The run's class-wide values start as in a fresh app.
    game::GameManager::ResetRunState();
    game::GameManager::loadLevel = config.loadLevel;
    if (engine::Status ok = s->world.LoadSceneNow(config.sceneName); !ok) return engine::Error{ok.ErrorMessage()};
    if (config.loadLevel >= 0) {
        const int levelCount = static_cast<int>(game::FindLevelSlots(s->world.ActiveScene()).size());
        if (config.loadLevel >= levelCount)
            return engine::Error{"the scene has " + std::to_string(levelCount) + " levels, no level " +
                                 std::to_string(config.loadLevel)};
    }
    return s;
}

}  // namespace app
