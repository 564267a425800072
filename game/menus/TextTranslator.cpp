/*
 * Fills a sibling label with the entry for the manager's language. Without a label or manager, the
 * label's text stays as it was.
 */
#include "game/menus/TextTranslator.h"

#include "engine/ui/Controls.h"

namespace game {

void TextTranslator::OnReset() {
    fields.clear();
    for (auto l : TextTranslatorManager::languageList) fields.push_back({l, "undefined"});
}

void TextTranslator::OnSceneStart() {
    text = GetComponent<engine::TextLabel>();
    engine::TextLabel* label = text.Get();
    TextTranslatorManager* manager = TextTranslatorManager::Instance();
    if (!label || !manager) return;
    // The first matching entry wins; no match leaves the label unchanged.
    for (const LanguageField& f : fields) {
        if (f.language == manager->language) {
            label->text = f.explain;
            return;
        }
    }
}

}  // namespace game
