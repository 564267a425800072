#pragma once
// Texts that code fills in, by language and key, and the language in use. The
// language is scene data: nothing changes it while the game runs.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class TextTranslatorManager : public engine::Component {
public:
    enum class Language { Chinese = 0, English = 1 };
    enum class Keys { LevelNum = 0, ServiceMail = 1 };

    TextTranslatorManager();

    /// The language in use.
    Language language = Language::Chinese;

    /// Every language, in ascending order.
    static std::vector<Language> languageList;
    /// The manager created last, or nullptr.
    static TextTranslatorManager* Instance() { return instance.Get(); }

    void OnCreate() override;

    /// Builds the dictionary anew with its texts.
    static void InitDic();
    /// The text of key in the language in use; "{0}" in it stands for a value the caller puts in.
    static std::string Get(const std::string& key);
    static std::string Get(Keys key);
    /// The dictionary name of a key ("LevelNum", "ServiceMail").
    static std::string KeyName(Keys key);

private:
    static void AddEntry(const std::string& key, const std::vector<std::string>& explains);
    static std::string Get(const std::string& key, Language in);

    static engine::Ref<TextTranslatorManager> instance;
    static std::map<Language, std::map<std::string, std::string>> dictionary;
};

}  // namespace game
