/*
 * Builds levels from parsed text and checks the resulting objects: positions, layers, turns,
 * colliders and the links from the snake's head to its segments. The text goes through ParseLevel,
 * and the level data then goes either to BuildLevel, which fills a given scene, or to
 * InstantiateLevel, which builds in the live world under a parent. Both take their pieces from
 * templates in an AssetStore, so several tests check the templates alone. The failing cases pin
 * the error text and check what is left behind.
 */
#include "game/level/LevelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/LayerSet.h"
#include "engine/data/AssetStore.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Register.h"
#include "engine/data/SpriteAsset.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec3;
namespace Layers = engine::Layers;

// Finds the component by its registered type name, so the tests need no header of its class. Gives
// null when the head has none.
const engine::Component* Controller(const SceneObject& head) {
    for (auto& c : head.Components())
        if (c->Type().name == "PlayerController") return c.get();
    return nullptr;
}

// The field's value as JSON, read through the type's registered description. A head without the
// controller gives a JSON null, which differs from the expected values; the field itself must be a
// registered one.
nlohmann::json Dumped(const SceneObject& head, const char* field) {
    const engine::Component* c = Controller(head);
    if (!c) return nullptr;
    return c->Type().FindField(field)->dump(*c);
}

// An object without a box collider gives -1 on each axis, so comparing it with a block's real size
// fails instead of reading through a null pointer.
Vec3 ColliderSize(const SceneObject& o) {
    auto* c = o.GetComponent<engine::BoxCollider>();
    return c ? c->size : Vec3{-1, -1, -1};
}

class LevelBuilderTest : public ::testing::Test {
protected:
    LevelBuilderTest() : store(tw.world, testing_support::TestWorld::AssetsDir()) {}
    // A parse failure is reported here and an empty level handed back, so the caller needs no
    // check of its own. The label "levels/t.txt" is what later build errors start with.
    LevelData Parse(const std::string& text) {
        auto parsed = ParseLevel(text, "levels/t.txt");
        EXPECT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
        return parsed.Ok() ? parsed.Value() : LevelData{};
    }

    // The store is made from the world, so tw must stay declared before it: members are
    // constructed in this order and destroyed in reverse.
    testing_support::TestWorld tw;
    engine::AssetStore store;
};

// The snake runs backwards from H: '>' beside it is Body0, 'v' above that is Body1, and '<' to the
// right of 'v' is the tail, Body2. With five blocks, three segments and the head, nine cells are
// filled.
const char* const blocksAndSnake =
    "name: Level 4\n"
    "speed: 2500\n"
    "map:\n"
    "....\n"
    "v<..\n"
    ">H.#\n"
    "####\n";

TEST_F(LevelBuilderTest, BlocksAndSnakeAreMadeAtTheirCellsInTheirLayers) {
    LevelData level = Parse(blocksAndSnake);
    engine::Scene scene("Building", false);
    auto built = BuildLevel(store, level, scene);
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    SceneObject& root = *built.Value();
    // The space in "Level 4" is dropped for the object's name, and the paths below rely on that.
    EXPECT_EQ(root.Name(), "Level4");
    ASSERT_EQ(scene.RootCount(), 1);

    const float u = 0.6f;  // 4 x 4 map: columns at -2u..u, rows at 2u..-u
    std::vector<Vec3> blocks;
    for (int i = 0; i < root.ChildCount(); ++i) {
        SceneObject& c = root.Child(i);
        if (c.Name() != "Block") continue;
        EXPECT_EQ(c.Layer(), Layers::Ground);
        EXPECT_TRUE(ColliderSize(c).Exactly({0.6f, 0.6f, 0}));
        EXPECT_EQ(c.GetComponent<engine::Rigidbody>(), nullptr) << "blocks are static";
        blocks.push_back(c.GetTransform().LocalPosition());
    }
    // Blocks come in reading order: the single one at the end of the third row first, then the
    // bottom row from left to right. In a 4 x 4 map column 3 lies at (3 - 2) * u and row 2 at (2 -
    // 2) * u, which gives {1 * u, 0, 0}.
    const std::vector<Vec3> expectedBlocks = {
        {1 * u, 0, 0}, {-2 * u, -1 * u, 0}, {-1 * u, -1 * u, 0}, {0, -1 * u, 0}, {1 * u, -1 * u, 0}};
    ASSERT_EQ(blocks.size(), expectedBlocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(blocks[i].Exactly(expectedBlocks[i])) << i;

    SceneObject* head = scene.Find("Level4/Snake/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Layer(), Layers::Head);
    EXPECT_TRUE(head->GetTransform().LocalPosition().Exactly({-1 * u, 0, 0}));
    EXPECT_NEAR(head->GetTransform().LocalEulerAngles().z, 0, 1e-3);  // away from Body0, to its left

    struct Piece {
        const char* path;
        Vec3 at;
        float degrees;
    };
    // Body1 points down at Body0. That is a turn of -90 degrees, which reads back from the Euler
    // angles as 270.
    const Piece pieces[] = {
        // Each faces the piece ahead of it, at the bend too.
        {"Level4/Snake/Body0", {-2 * u, 0, 0}, 0},
        {"Level4/Snake/Body1", {-2 * u, 1 * u, 0}, 270},
        {"Level4/Snake/Body2", {-1 * u, 1 * u, 0}, 180},
    };
    for (const Piece& p : pieces) {
        SceneObject* body = scene.Find(p.path);
        ASSERT_NE(body, nullptr) << p.path;
        EXPECT_EQ(body->Layer(), Layers::Body) << p.path;
        EXPECT_TRUE(body->GetTransform().LocalPosition().Exactly(p.at)) << p.path;
        EXPECT_NEAR(body->GetTransform().LocalEulerAngles().z, p.degrees, 1e-3) << p.path;
        EXPECT_GE(body->ChildCount(), 1) << p.path;
        EXPECT_NE(body->GetComponentInChildren<engine::SpriteRenderer>(true), nullptr) << p.path;
    }
    EXPECT_EQ(scene.Find("Level4/Snake/Body3"), nullptr);

    // References are dumped as scene paths. Their order matters: the segment next to the head
    // comes first and the tail last.
    EXPECT_EQ(Dumped(*head, "initBodies"),
              nlohmann::json({"Level4/Snake/Body0", "Level4/Snake/Body1", "Level4/Snake/Body2"}));
    EXPECT_EQ(Dumped(*head, "speed"), 2500.0f);
}

TEST_F(LevelBuilderTest, HeadMasksTellWallsFloorsFoodAndBoxesApartByLayer) {
    auto tmpl = store.FindTemplate("Head");
    ASSERT_TRUE(tmpl.Ok()) << tmpl.ErrorMessage();
    const SceneObject& head = *tmpl.Value()->root;
    auto mask = [&](const char* field) { return Dumped(head, field).get<std::vector<std::string>>(); };
    using Names = std::vector<std::string>;
    // The lists are compared in order as well as by content. Body is among the walls but not the
    // floors, while Food and Box are among the floors but not the walls.
    EXPECT_EQ(mask("wallMask"), (Names{"Ground", "Body"}));
    EXPECT_EQ(mask("floorMask"), (Names{"Ground", "Food", "Box"}));
    EXPECT_EQ(mask("foodMask"), (Names{"Food"}));
    EXPECT_EQ(mask("pushMask"), (Names{"Box"}));
    EXPECT_EQ(Dumped(head, "bodyTemplate"), "Segment");

    // Each placed piece's layer against the masks: the head, the gate and nothing else stay out of all.
    struct Case {
        const char* templateName;
        int layer;
    };
    const Case cases[] = {{"Block", Layers::Ground}, {"Food", Layers::Food}, {"Box", Layers::Box},
                          {"Gate", Layers::Gate},    {"Head", Layers::Head}, {"Segment", Layers::Body}};
    for (const Case& c : cases) {
        auto t = store.FindTemplate(c.templateName);
        ASSERT_TRUE(t.Ok()) << t.ErrorMessage();
        EXPECT_EQ(t.Value()->root->Layer(), c.layer) << c.templateName;
    }
}

TEST_F(LevelBuilderTest, MovingPiecesAreSquareBodiesAndTheGateIsATrigger) {
    // Which neighbours touch is checked against the physics engine in LevelCollidersTest;
    // that holds for turned pieces only while their colliders are square.
    for (const char* name : {"Head", "Segment", "Box"}) {
        auto t = store.FindTemplate(name);
        ASSERT_TRUE(t.Ok()) << t.ErrorMessage();
        const SceneObject& root = *t.Value()->root;
        EXPECT_NE(root.GetComponent<engine::Rigidbody>(), nullptr) << name;
        Vec3 s = ColliderSize(root);
        // A quarter turn swaps width and height, so only a square collider covers the same area
        // whichever way the piece faces.
        EXPECT_EQ(s.x, s.y) << name;
    }
    auto gate = store.FindTemplate("Gate");
    ASSERT_TRUE(gate.Ok()) << gate.ErrorMessage();
    EXPECT_TRUE(gate.Value()->root->GetComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_EQ(gate.Value()->root->Tag(), "WarmHole");
}

TEST_F(LevelBuilderTest, CornerTemplateAnimatesEveryTriggerOnItsRoot) {
    auto t = store.FindTemplate("Corner");
    ASSERT_TRUE(t.Ok()) << t.ErrorMessage();
    const SceneObject& root = *t.Value()->root;
    ASSERT_NE(root.GetComponentInChildren<engine::SpriteRenderer>(true), nullptr);
    auto* animator = root.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->controller);
    const engine::AnimatorControllerAsset& c = *animator->controller;
    // Declaring a trigger is not enough. At least one transition must answer to it and lead, by
    // name, to an existing state that has frames; otherwise setting the trigger would show no
    // animation.
    for (const char* trigger : {"Idle0", "Idle1", "Rotate0", "Rotate1", "RightRotate"}) {
        EXPECT_NE(std::find(c.triggers.begin(), c.triggers.end(), trigger), c.triggers.end()) << trigger;
        bool reaches = false;
        for (const auto& tr : c.transitions)
            if (tr.trigger == trigger)
                for (const auto& s : c.states)
                    if (s.name == tr.to && !s.frames.empty()) reaches = true;
        EXPECT_TRUE(reaches) << trigger << " leads to no state with frames";
    }
}

// Loading must succeed with the snake's components registered. The segment's rotateAnimation field
// is then read back to see that it refers to the Corner template.
TEST_F(LevelBuilderTest, SnakeTemplatesLoadAgainstTheSnakesOwnComponents) {
    for (const char* name : {"Head", "Segment"}) {
        auto t = store.FindTemplate(name);
        EXPECT_TRUE(t.Ok()) << t.ErrorMessage();
    }
    auto seg = store.FindTemplate("Segment");
    ASSERT_TRUE(seg.Ok());
    const engine::Component* body = nullptr;
    for (auto& c : seg.Value()->root->Components())
        if (c->Type().name == "PlayerBody") body = c.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Type().FindField("rotateAnimation")->dump(*body), "Corner");
}

// Every level text in the shipped folder must both parse and build, so a level added there is
// covered without changing this test.
TEST_F(LevelBuilderTest, ShippedLevelsExpand) {
    std::filesystem::path dir = std::filesystem::path(testing_support::TestWorld::ShippedAssetsDir()) / "levels";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        auto level = LoadLevelFile(entry.path().string(), "levels/" + entry.path().filename().string());
        ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
        engine::Scene scene("Building", false);
        auto built = BuildLevel(store, level.Value(), scene);
        ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
        SceneObject* snake = built.Value()->FindChild("Snake");
        ASSERT_NE(snake, nullptr);
        // One object per non-empty cell, and the snake's group.
        EXPECT_EQ(static_cast<std::size_t>(built.Value()->ChildCount() + snake->ChildCount()),
                  level.Value().cells.size() + 1)
            << entry.path();
    }
}

TEST_F(LevelBuilderTest, LiveLevelIsActivatedOnlyOnceComplete) {
    LevelData level = Parse(blocksAndSnake);
    SceneObject& parent = tw.Create("Levels");
    auto built = InstantiateLevel(store, level, &parent);
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    EXPECT_TRUE(built.Value()->ActiveInHierarchy());
    EXPECT_EQ(built.Value()->Parent(), &parent);
    // The level is built into the active scene under the given parent, so the path now starts with
    // "Levels".
    SceneObject* head = tw.world.ActiveScene().Find("Levels/Level4/Snake/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->ActiveInHierarchy());
    // The links to the segments must survive the live build too: three segments, three entries.
    EXPECT_EQ(Dumped(*head, "initBodies").size(), 3u);
}

TEST_F(LevelBuilderTest, MissingTemplateIsNamedAndLiveBuildLeavesNothing) {
    LevelData level = Parse(blocksAndSnake);
    LevelTemplates names;
    // Only the segment's template name is replaced, so the other templates are still found and the
    // failure comes from the snake.
    names.segment = "NoSuchSegment";
    engine::Scene scene("Building", false);
    auto built = BuildLevel(store, level, scene, nullptr, names);
    ASSERT_FALSE(built.Ok());
    // The message leads from the level's label to the template's name and on to the file that was
    // looked for, so an author can find the mistake from it.
    EXPECT_NE(built.ErrorMessage().find("levels/t.txt: template NoSuchSegment: templates/NoSuchSegment.json"),
              std::string::npos)
        << built.ErrorMessage();

    SceneObject& parent = tw.Create("Levels");
    auto live = InstantiateLevel(store, level, &parent, names);
    ASSERT_FALSE(live.Ok());
    tw.Frames(1);  // the partial level goes at the end of the frame
    EXPECT_EQ(parent.ChildCount(), 0);
}

// A world that knows only the engine's components. The head cannot be given its speed and segments
// without its controller, so the build is refused with the component's name, and the scene is left
// without a root object.
TEST(LevelBuilder, SnakeNeedsThePlayerControllerRegistered) {
    engine::Registry reg;
    engine::RegisterEngineComponents(reg);  // the engine's components only
    engine::World world(reg);
    engine::AssetStore store(world, testing_support::TestWorld::AssetsDir());
    auto level = ParseLevel("name: Bare\nmap:\n>>H\n###\n", "levels/bare.txt");
    ASSERT_TRUE(level.Ok()) << level.ErrorMessage();
    engine::Scene scene("Building", false);
    auto built = BuildLevel(store, level.Value(), scene);
    ASSERT_FALSE(built.Ok());
    EXPECT_EQ(built.ErrorMessage(),
              "levels/bare.txt: the snake needs the component \"PlayerController\", which is not registered");
    EXPECT_EQ(scene.RootCount(), 0);
}

TEST(LevelBuilder, FacingFollowsTheNeighbour) {
    struct Case {
        GridPos from, to;
        float degrees;
    };
    // Rows are counted downwards, so going from row 1 to row 0 is up, 90 degrees, and going to row
    // 2 is down, -90. The angle is returned as it is, not brought into 0 to 360.
    const Case cases[] = {{{1, 1}, {2, 1}, 0}, {{1, 1}, {0, 1}, 180}, {{1, 1}, {1, 0}, 90}, {{1, 1}, {1, 2}, -90}};
    for (const Case& c : cases) EXPECT_EQ(FacingDegrees(c.from, c.to), c.degrees);
}

}  // namespace
}  // namespace game
