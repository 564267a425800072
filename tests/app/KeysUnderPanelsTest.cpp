// The steering keys obey the same covering as the on-screen pad: with the store panel
// up, neither a pointer on the pad nor W A S D or the arrows move the snake behind it.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Controls.h"
#include "game/store/ShopManager.h"
#include "support/PlayScene.h"
#include "support/SnakeFixture.h"

namespace app {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;
using testing_support::SnakeFixture;

// A pointer press at the middle of the control at path, and the frame that takes it.
void PressAt(PlayScene& s, const std::string& path) {
    const engine::ScreenRect r = s.Find(path).GetComponent<engine::UiElement>()->Rect();
    s.tw.Click(r.Center().x, r.Center().y);
}

TEST(KeysUnderPanels, NoKeySteersTheSnakeBehindTheStoreUntilItCloses) {
    struct Case {
        const char* opener;  // pressed with no chance of its kind left, it opens the store
        const char* closer;  // pressed by pointer, or "" for the store's Escape key
    };
    const Case cases[] = {{"Canvas/Undo", "Canvas/StorePanel/Card/Close"}, {"Canvas/HintButton", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        PlaySceneOptions o;
        o.prefs = {{"RetreatChance", 0}, {"HintChance", 0}};
        PlayScene s(o);
        const Vec3 start = s.Head()->GetTransform().Position();
        PressAt(s, c.opener);
        ASSERT_TRUE(s.Shown("Canvas/StorePanel"));

        // Up turns and right glides in the open level 0: each would be a step.
        for (Key k : {Key::W, Key::D, Key::Up, Key::Right}) {
            s.tw.PressKey(k);
            EXPECT_TRUE(s.Head()->allComplete) << "key " << static_cast<int>(k) << " started a step";
        }
        PressAt(s, "Canvas/Right");
        EXPECT_TRUE(s.Head()->allComplete) << "the pad is covered too";
        s.tw.Frames(30);
        EXPECT_TRUE(s.Head()->GetTransform().Position().Exactly(start));

        if (*c.closer) PressAt(s, c.closer);
        else
            s.tw.PressKey(Key::Escape);
        ASSERT_FALSE(s.Shown("Canvas/StorePanel"));
        ASSERT_TRUE(s.Step(Key::D));
        EXPECT_TRUE(s.Head()->GetTransform().Position().Exactly(start + Vec3(0.6f, 0, 0)));
    }
}

TEST(KeysUnderPanels, EachKeyFollowsItsOwnPadButtonAndASceneWithoutAPadSteers) {
    enum class Pad { Open, RightCovered, RightDisabled, None };
    struct Case {
        Pad pad;
        Key key;
        bool steps;
    };
    // Facing right in open space: W turns up, D glides right.
    const Case cases[] = {
        {Pad::Open, Key::D, true},         {Pad::RightCovered, Key::D, false},  {Pad::RightCovered, Key::Right, false},
        {Pad::RightCovered, Key::W, true}, {Pad::RightDisabled, Key::D, false}, {Pad::None, Key::D, true},
    };
    for (const Case& c : cases) {
        const char* pads[] = {"open", "right covered", "right disabled", "none"};
        SCOPED_TRACE(std::string(pads[static_cast<int>(c.pad)]) + ", key " + std::to_string(static_cast<int>(c.key)));
        SnakeFixture f({{2, 2}, {{1, 2}, {0, 2}}, {}, {}});
        engine::Button& right = *f.controller->rightBtn;
        if (c.pad == Pad::RightCovered) {
            // A blocking element drawn over the right button only.
            auto& cover = f.tw.Create("Cover").AddComponent<engine::Image>();
            cover.blocksPresses = true;
            cover.offset = right.offset;
            cover.size = right.size;
        }
        if (c.pad == Pad::RightDisabled) right.interactable = false;
        if (c.pad == Pad::None) f.controller->Object().SetActive(false);
        f.Start();
        f.Press(c.key);
        EXPECT_EQ(!f.head->allComplete, c.steps);
    }
}

}  // namespace
}  // namespace app
