/*
 * Makes the menu components known to the engine's registry under the names scenes use, with their
 * fields and the operations controls can be bound to. The FieldTraits specialization teaches the
 * engine to copy, read and write one translated text. It has to stand before RegisterMenus,
 * because registering TextTranslator's list of entries needs it.
 */
#include "engine/data/Register.h"
#include "game/menus/AudioManager.h"
#include "game/menus/GridLayout.h"
#include "game/menus/LevelItemMaker.h"
#include "game/menus/LevelViewItem.h"
#include "game/menus/StartButton.h"
#include "game/menus/TextTranslator.h"
#include "game/menus/TextTranslatorManager.h"
#include "game/register.h"

namespace engine {

// A label's text in one language, written in scene files as {"language": "English", "explain": "..."}.
template <>
struct FieldTraits<game::TextTranslator::LanguageField> {
    using Field = game::TextTranslator::LanguageField;
    // An entry holds just an enum and a string, no references to scene objects, so the copy map
    // has nothing to redirect.
    static void Copy(const Field& s, Field& d, const CopyMap&) { d = s; }
    // A key left out keeps the value v came with: a fresh entry given only "explain" stays
    // Chinese.
    static Status Load(const nlohmann::json& j, Field& v, FieldLoadContext& ctx) {
        if (!j.is_object()) return Expected("an object with language and explain", j);
        // Checked before anything is written to v, so a misspelt key such as "explian" is reported
        // and leaves the entry untouched.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "language" && it.key() != "explain") return Error{"unknown key \"" + it.key() + "\""};
        if (j.contains("language")) {
            Status s = FieldTraits<game::TextTranslatorManager::Language>::Load(j["language"], v.language, ctx);
            if (!s) return Error{"language: " + s.ErrorMessage()};
        }
        if (j.contains("explain")) {
            Status s = FieldTraits<std::string>::Load(j["explain"], v.explain, ctx);
            if (!s) return Error{"explain: " + s.ErrorMessage()};
        }
        return {};
    }
    static nlohmann::json Dump(const Field& v) {
        // These names are spelled by hand and must match the ones registered for Language below.
        // Any value other than English is written as "Chinese", so a third language needs its own
        // case here.
        return {{"language", v.language == game::TextTranslatorManager::Language::English ? "English" : "Chinese"},
                {"explain", v.explain}};
    }
};

}  // namespace engine

namespace game {

void RegisterMenus(engine::Registry& reg) {
    using Language = TextTranslatorManager::Language;
    reg.Enum<Language>("Language", {{"Chinese", Language::Chinese}, {"English", Language::English}});
    reg.Enum<TextTranslatorManager::Keys>("Keys", {{"LevelNum", TextTranslatorManager::Keys::LevelNum},
                                                   {"ServiceMail", TextTranslatorManager::Keys::ServiceMail}});
    reg.Component<TextTranslatorManager>("TextTranslatorManager").Field("language", &TextTranslatorManager::language);
    reg.Component<TextTranslator>("TextTranslator").Field("fields", &TextTranslator::fields);
    reg.Component<LevelViewItem>("LevelViewItem")
        .Field("levelNo", &LevelViewItem::levelNo)
        .Field("availableImg", &LevelViewItem::availableImg)
        .Field("completeImg", &LevelViewItem::completeImg)
        .Field("lockImg", &LevelViewItem::lockImg)
        .Field("enterBtn", &LevelViewItem::enterBtn)
        .Field("levelText", &LevelViewItem::levelText)
        .Operation("Init", &LevelViewItem::Init)
        .Operation("LoadLevel", &LevelViewItem::LoadLevel);
    reg.Component<LevelItemMaker>("LevelItemMaker")
        .Field("num", &LevelItemMaker::num)
        .Field("itemTemplate", &LevelItemMaker::itemTemplate)
        .Field("view", &LevelItemMaker::view);
    reg.Component<StartButton>("StartButton").Operation("OnClick", &StartButton::OnClick);
    reg.Component<GridLayout>("GridLayout")
        .Field("cellSize", &GridLayout::cellSize)
        .Field("spacing", &GridLayout::spacing)
        .Field("columns", &GridLayout::columns);
    // Has no fields; registering the bare name is enough for a scene to carry the component.
    reg.Component<AudioManager>("AudioManager");
}

}  // namespace game
