/*
 * Checks how interface text is chosen by language, both through the manager's keyed lookup and
 * through translators that write into a label. `Texts` supplies a world with one manager set to a
 * given language, and its labels change only when a frame runs their scene start. Tests therefore
 * add a label, run one frame and compare the text, while lookups by key need no frame. The last
 * test loads translators from scene JSON instead, including a language name that must be refused.
 */
#include "game/menus/TextTranslator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/AssetStore.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "game/menus/TextTranslatorManager.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using Language = TextTranslatorManager::Language;

// A world with one manager in it. The language is set straight after the manager is added and
// before any frame, so translators started later see the chosen language.
struct Texts {
    testing_support::TestWorld tw;
    TextTranslatorManager* manager;
    explicit Texts(Language language) {
        engine::SceneObject& m = tw.Create("TextTranslatorManager");
        manager = &tw.Add<TextTranslatorManager>(m);
        manager->language = language;
    }
    // A label with a translator whose fields are given; the scene start runs in the next frame.
    engine::TextLabel& Label(std::vector<TextTranslator::LanguageField> fields, const char* shown = "before") {
        // The label starts with a known text, "before" by default, so a translator that writes
        // nothing can be told from one that does.
        engine::SceneObject& o = tw.Create("Label");
        auto& label = tw.Add<engine::TextLabel>(o);
        label.text = shown;
        tw.Add<TextTranslator>(o).fields = std::move(fields);
        return label;
    }
};

TEST(TextTranslatorManager, LevelTitleInEachLanguage) {
    struct Case {
        Language language;
        const char* text;
    };
    // Each text is asked for by its key constant and by the plain string "LevelNum", and both must
    // agree. The "{0}" comes back unfilled; putting the number in is left to the caller.
    for (const Case& c : {Case{Language::English, "Level {0}"}, Case{Language::Chinese, "关卡 {0}"}}) {
        Texts t(c.language);
        EXPECT_EQ(TextTranslatorManager::Get(TextTranslatorManager::Keys::LevelNum), c.text);
        EXPECT_EQ(TextTranslatorManager::Get("LevelNum"), c.text);
    }
}

TEST(TextTranslatorManager, UnknownKeyReadsEmptyAndIsLogged) {
    Texts t(Language::English);
    // An unknown key gives an empty string, not the key itself, so the log line is what tells a
    // maintainer which key was wrong.
    EXPECT_EQ(TextTranslatorManager::Get("NoSuchKey"), "");
    EXPECT_TRUE(t.tw.log.Contains("NoSuchKey"));
}

TEST(TextTranslator, NewLabelHoldsUndefinedInEveryLanguage) {
    // Built without a world or an object, so the two entries and their order come from the
    // component's own defaults.
    TextTranslator fresh;
    ASSERT_EQ(fresh.fields.size(), 2u);
    EXPECT_EQ(fresh.fields[0].language, Language::Chinese);
    EXPECT_EQ(fresh.fields[1].language, Language::English);
    for (auto& f : fresh.fields) EXPECT_EQ(f.explain, "undefined");
}

TEST(TextTranslator, SceneStartShowsTheTextOfTheLanguageInUse) {
    using F = TextTranslator::LanguageField;
    struct Case {
        const char* what;
        std::vector<F> fields;
        const char* shown;
    };
    // All cases run in English. The first matching entry wins over a later duplicate, a list
    // without English leaves "before" standing, and the untouched default list does match, so its
    // "undefined" replaces the label's text.
    const Case cases[] = {
        {"both languages", {{Language::Chinese, "开始"}, {Language::English, "Start"}}, "Start"},
        {"the first of two for one language", {{Language::English, "First"}, {Language::English, "Second"}}, "First"},
        {"none for the language leaves the text", {{Language::Chinese, "开始"}}, "before"},
        {"left as added", TextTranslator().fields, "undefined"},
    };
    for (const Case& c : cases) {
        Texts t(Language::English);
        engine::TextLabel& label = t.Label(c.fields);
        t.tw.Frames(1);
        EXPECT_EQ(label.text, c.shown) << c.what;
    }
}

TEST(TextTranslator, FieldsComeFromTheSceneFile) {
    Texts t(Language::Chinese);
    engine::AssetStore store(t.tw.world, testing_support::TestWorld::AssetsDir());
    // The outer "fields" holds the component's settings, and the inner one is the translator's own
    // member of that name, a list of entries.
    const char* scene = R"({"objects": [{"name": "Title", "components": [
        {"type": "TextLabel"},
        {"type": "TextTranslator", "fields": {"fields": [
            {"language": "Chinese", "explain": "蛇门"}, {"language": "English", "explain": "Coilgate"}]}}
    ]}]})";
    // Capturing by reference is enough, because the builder runs inside `LoadSceneNow` while the
    // store and the JSON text are still in scope.
    t.tw.world.SetSceneBuilder([&](engine::World&, const std::string&, engine::Scene& into) {
        return engine::LoadSceneJson(store, nlohmann::json::parse(scene), "menu", into);
    });
    ASSERT_TRUE(t.tw.world.LoadSceneNow("Menu"));
    // The manager went with the old scene; the new scene's label keeps what its file says.
    auto* title = t.tw.world.ActiveScene().Find("Title");
    ASSERT_NE(title, nullptr);
    const auto& fields = title->GetComponent<TextTranslator>()->fields;
    ASSERT_EQ(fields.size(), 2u);
    // The second entry is checked to show that the file's order is kept and that the language name
    // was turned into its enum value.
    EXPECT_EQ(fields[1].language, Language::English);
    EXPECT_EQ(fields[1].explain, "Coilgate");

    const char* bad =
        R"({"objects": [{"components": [{"type": "TextTranslator", "fields": {"fields": [{"language": "French"}]}}]}]})";
    t.tw.world.SetSceneBuilder([&](engine::World&, const std::string&, engine::Scene& into) {
        return engine::LoadSceneJson(store, nlohmann::json::parse(bad), "menu", into);
    });
    engine::Status s = t.tw.world.LoadSceneNow("Menu");
    // A language name the enum does not know fails the whole load, and the message must quote that
    // name so the faulty entry can be found.
    ASSERT_FALSE(s);
    EXPECT_NE(s.ErrorMessage().find("French"), std::string::npos) << s.ErrorMessage();
}

}  // namespace
}  // namespace game
