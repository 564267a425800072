// A key shortcut presses its button as a pointer would, and only when one could.
#include "engine/ui/KeyShortcut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/data/SceneFile.h"
#include "engine/ui/Controls.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// A button with Z (and Backspace) as its keys and a caption label, under an
// optional cover that a case may turn on. Built from scene text, as the game's scenes are.
const char* kFixture = R"({"objects": [
  {"name": "Undo", "components": [
     {"type": "Button", "fields": {"anchor": "TopLeft", "size": [200, 100]}},
     {"type": "KeyShortcut", "fields": {"key": "Z", "altKey": "Backspace", "showKey": "Z", "caption": "Undo/Key"}}],
   "children": [{"name": "Key", "components": [{"type": "TextLabel", "fields": {"text": ""}}]}]},
  {"name": "Cover", "active": false, "components": [
     {"type": "Image", "fields": {"anchor": "TopLeft", "size": [400, 400], "blocksPresses": true}}]}
]})";

struct Fixture {
    TestWorld tw;
    AssetStore store{tw.world, TestWorld::AssetsDir()};
    Button* button = nullptr;
    KeyShortcut* shortcut = nullptr;
    int clicks = 0;

    Fixture() {
        tw.world.SetSceneBuilder([this](World&, const std::string&, Scene& into) {
            return LoadSceneJson(store, nlohmann::json::parse(kFixture), "fixture", into);
        });
        Status s = tw.world.LoadSceneNow("Fixture");
        EXPECT_TRUE(s) << s.ErrorMessage();
        SceneObject* undo = tw.world.ActiveScene().Find("Undo");
        button = undo->GetComponent<Button>();
        shortcut = undo->GetComponent<KeyShortcut>();
        button->onClick.Add([this] { ++clicks; });
        tw.Frames(1);
    }
    SceneObject& Find(const std::string& path) { return *tw.world.ActiveScene().Find(path); }
};

TEST(KeyShortcut, PressesItsButtonOnItsKeysWhenAPointerCould) {
    enum class State { Pressable, NotInteractable, ShortcutDisabled, ButtonDisabled, Covered, CoverOpen };
    struct Case {
        std::vector<Key> keys;  // down in one frame
        State state;
        int clicks;
    };
    const Case cases[] = {
        {{Key::Z}, State::Pressable, 1},
        {{Key::Backspace}, State::Pressable, 1},
        {{Key::Z, Key::Backspace}, State::Pressable, 1},  // one press, however many of its keys
        {{Key::H}, State::Pressable, 0},
        {{Key::Z}, State::NotInteractable, 0},
        {{Key::Z}, State::ShortcutDisabled, 0},
        {{Key::Z}, State::ButtonDisabled, 0},
        {{Key::Z}, State::Covered, 0},    // a modal background over it
        {{Key::Z}, State::CoverOpen, 1},  // the same background, not blocking presses
    };
    for (const Case& c : cases) {
        Fixture f;
        switch (c.state) {
            case State::Pressable: break;
            case State::NotInteractable: f.button->interactable = false; break;
            case State::ShortcutDisabled: f.shortcut->SetEnabled(false); break;
            case State::ButtonDisabled: f.button->SetEnabled(false); break;
            case State::Covered: f.Find("Cover").SetActive(true); break;
            case State::CoverOpen:
                f.Find("Cover").GetComponent<engine::Image>()->blocksPresses = false;
                f.Find("Cover").SetActive(true);
                break;
        }
        for (Key k : c.keys) f.tw.world.GetInput().PressKey(k);
        f.tw.Frames(1);
        EXPECT_EQ(f.clicks, c.clicks) << "case " << (&c - cases);
        f.tw.Frames(1);
        EXPECT_EQ(f.clicks, c.clicks) << "case " << (&c - cases) << ": a key is one press, not a held one";
    }
}

TEST(KeyShortcut, CaptionShowsTheKeyUnlessCaptionsAreOff) {
    for (bool shown : {true, false}) {
        KeyShortcut::showCaptions = shown;
        Fixture f;
        KeyShortcut::showCaptions = true;
        EXPECT_EQ(f.Find("Undo/Key").GetComponent<TextLabel>()->text, "Z");
        EXPECT_EQ(f.Find("Undo/Key").ActiveSelf(), shown);
    }
}

}  // namespace
}  // namespace engine
