#include "game/menus/TextTranslatorManager.h"

#include "engine/core/Log.h"

namespace game {

std::vector<TextTranslatorManager::Language> TextTranslatorManager::languageList = {Language::Chinese,
                                                                                    Language::English};
engine::Ref<TextTranslatorManager> TextTranslatorManager::instance;
std::map<TextTranslatorManager::Language, std::map<std::string, std::string>> TextTranslatorManager::dictionary;

TextTranslatorManager::TextTranslatorManager() {
    // Made anew whenever a manager is constructed, in author tools as in play.
    languageList = {Language::Chinese, Language::English};
}

void TextTranslatorManager::OnCreate() {
    instance = this;
    InitDic();
}

void TextTranslatorManager::InitDic() {
    dictionary.clear();
    for (Language l : {Language::Chinese, Language::English}) dictionary[l];
    AddEntry("LevelNum", {"关卡 {0}", "Level {0}"});
    AddEntry("ServiceMail", {"客服邮箱：{0}", "Support: {0}"});
}

void TextTranslatorManager::AddEntry(const std::string& key, const std::vector<std::string>& explains) {
    for (auto& [l, texts] : dictionary) {
        std::size_t at = static_cast<std::size_t>(l);
        if (at < explains.size()) texts.emplace(key, explains[at]);
    }
}

std::string TextTranslatorManager::Get(const std::string& key) {
    Language in = instance ? instance->language : Language::Chinese;
    return Get(key, in);
}

std::string TextTranslatorManager::Get(Keys key) { return Get(KeyName(key)); }

std::string TextTranslatorManager::KeyName(Keys key) {
    switch (key) {
        case Keys::LevelNum: return "LevelNum";
        case Keys::ServiceMail: return "ServiceMail";
    }
    return {};
}

std::string TextTranslatorManager::Get(const std::string& key, Language in) {
    // The texts are fixed, so a scene without a manager still finds them.
    if (dictionary.empty()) InitDic();
    auto lang = dictionary.find(in);
    if (lang != dictionary.end()) {
        auto text = lang->second.find(key);
        if (text != lang->second.end()) return text->second;
    }
    // A missing text shows as nothing rather than ending the game; the log names it.
    engine::Log("No text \"" + key + "\" in language " + std::to_string(static_cast<int>(in)));
    return {};
}

}  // namespace game
