// The snake in play wears the skin chosen in the menu: the head's frames, every
// segment, the corner pieces of the laid-out bends and of later ones, and what it
// grows, through a step back too; a skin number without a look wears the green one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "support/PlayScene.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Key;
using engine::SceneObject;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;

// Bent once at the first segment, with food just ahead of the head: one step
// grows a segment, the next turn bends the grown one and carries the old bend on.
const char* const bentLevel =
    "name: Skins\n"
    "map:\n"
    ".......\n"
    ".v.....\n"
    ".v.....\n"
    ".>H*...\n"
    "#######\n";

std::string NameOf(const engine::Sprite& s) { return s ? s->name : "(none)"; }

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

void CollectCorners(SceneObject& obj, std::vector<SceneObject*>& out) {
    if (obj.Tag() == "Corner") out.push_back(&obj);
    for (int i = 0; i < obj.ChildCount(); ++i) CollectCorners(obj.Child(i), out);
}

struct Look {
    std::string sprites;  // the folder of the snake's sprites
    std::string headAnimator;
    std::string cornerAnimator;
};

// Everything of the snake on screen wears look; when is the moment, for messages.
void ExpectWorn(PlayScene& s, const Look& look, std::size_t segments, const std::string& when) {
    PlayerController* head = s.Head();
    ASSERT_NE(head, nullptr) << when;
    auto* anim = head->Object().GetComponentInChildren<engine::Animator>();
    ASSERT_NE(anim, nullptr) << when;
    EXPECT_EQ(anim->controller->name, look.headAnimator) << when;
    EXPECT_EQ(NameOf(anim->CurrentSprite()), look.sprites + "/head") << when;
    EXPECT_EQ(NameOf(head->renderer->sprite), look.sprites + "/head") << when;

    ASSERT_EQ(head->bodies.size(), segments) << when;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::string worn = NameOf(head->bodies[i]->renderer->sprite);
        EXPECT_TRUE(StartsWith(worn, look.sprites + "/")) << when << ": segment " << i << " shows " << worn;
    }
    EXPECT_EQ(NameOf(head->bodies.back()->renderer->sprite), look.sprites + "/tail") << when;

    std::vector<SceneObject*> corners;
    CollectCorners(*s.Levels().GetCurrentLevelObject(), corners);
    EXPECT_FALSE(corners.empty()) << when << ": the level is bent";
    for (SceneObject* c : corners) {
        EXPECT_EQ(c->GetComponent<engine::Animator>()->controller->name, look.cornerAnimator)
            << when << ": " << c->Path();
        const std::string worn = NameOf(c->GetComponent<engine::SpriteRenderer>()->sprite);
        EXPECT_TRUE(StartsWith(worn, look.sprites + "/corner_")) << when << ": " << c->Path() << " shows " << worn;
    }
}

TEST(SnakeSkins, TheSnakeInPlayWearsTheChosenSkinAndASkinWithoutALookWearsTheGreenOne) {
    const Look green{"snake", "Head", "Corner"};
    struct Case {
        int skin;
        Look look;
    };
    const Case cases[] = {
        {0, green},
        {1, {"skins/1", "Head_1", "Corner_1"}},
        {2, {"skins/2", "Head_2", "Corner_2"}},
        {3, {"skins/3", "Head_3", "Corner_3"}},
        {4, green},  // one past the list
        {99, green},
        {-3, green},
    };
    testing_support::TempDir dir;
    const std::string path = dir / "skins.txt";
    testing_support::WriteBytes(path, bentLevel);
    for (const Case& c : cases) {
        SCOPED_TRACE("skin " + std::to_string(c.skin));
        PlaySceneOptions o;
        o.prefs = {{GameManager::currentSkinKey, c.skin}, {"RetreatChance", 1}};
        o.scene.levelFile = path;
        PlayScene s(o);
        ExpectWorn(s, c.look, 3, "laid out");

        ASSERT_TRUE(s.Step(Key::D));
        ASSERT_TRUE(s.Step(Key::W));
        // The grown segment stands in the new bend: its corner piece is among those checked.
        ExpectWorn(s, c.look, 4, "grown and turned");

        s.Click("Canvas/Undo");
        ASSERT_TRUE(s.Settle());
        ExpectWorn(s, c.look, 4, "a step back");
        ASSERT_TRUE(s.Step(Key::W));
        ExpectWorn(s, c.look, 4, "turned again after the step back");
    }
    // The choice is class-wide: later tests of this run see the default again.
    GameManager::ResetRunState();
}

}  // namespace
}  // namespace game
