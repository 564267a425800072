#pragma once
// A text label's text in every language: when the scene starts it shows the
// one of the language in use.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/menus/TextTranslatorManager.h"

namespace engine {
class TextLabel;
}

namespace game {

class TextTranslator : public engine::Component {
public:
    struct LanguageField {
        TextTranslatorManager::Language language = TextTranslatorManager::Language::Chinese;
        std::string explain;
    };

    std::vector<LanguageField> fields;

    TextTranslator() { OnReset(); }
    /// One entry per language, each reading "undefined" until the author types the texts.
    void OnReset() override;
    void OnSceneStart() override;

private:
    engine::Ref<engine::TextLabel> text;
};

}  // namespace game
