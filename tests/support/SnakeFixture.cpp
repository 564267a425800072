/*
 * Builds a small playable level in code and steps a snake through it. The constructor makes the
 * templates first, then the managers and buttons, then the level with its ground, food, head and
 * segments; it runs no frame, so a test can still change things before Start. Step presses a key
 * and lets FinishStep run frames until the head's phase says the move is over. Corners, CellOf and
 * LinesEndingWith only read the outcome.
 */
#include "support/SnakeFixture.h"

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/LayerSet.h"
#include "engine/data/AnimatorControllerAsset.h"
#include "engine/data/SpriteAsset.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Controls.h"
#include "game/level/LevelSlot.h"

namespace testing_support {

using engine::SceneObject;
using engine::Vec3;
using engine::Layers::Body;
using engine::Layers::Food;
using engine::Layers::Ground;

namespace {

// Only the name is set, which is enough to tell one image from another in a test.
engine::Sprite MakeSprite(const std::string& name) {
    auto s = std::make_shared<engine::SpriteAsset>();
    s->name = name;
    return engine::Sprite(s);
}

// One state per corner trigger, so the state playing names the trigger that fired.
engine::AnimatorController CornerController() {
    auto c = std::make_shared<engine::AnimatorControllerAsset>();
    c->name = "test-corner";
    c->triggers = {"Idle0", "Idle1", "Rotate0", "Rotate1", "RightRotate"};
    // One frame each: a controller must be as a checked file would make it.
    const engine::Sprite frame = MakeSprite("corner");
    // All transitions start from Made and none leads back, so the first trigger to fire decides
    // the state that stays; five triggers give six states.
    c->states.push_back({"Made", {frame}, 12, true});
    for (const std::string& t : c->triggers) {
        c->states.push_back({t, {frame}, 12, true});
        c->transitions.push_back({"Made", t, t, "", true, false});
    }
    return engine::AnimatorController(c);
}

engine::AnimatorController HeadController() {
    auto c = std::make_shared<engine::AnimatorControllerAsset>();
    c->name = "test-head";
    c->triggers = {"Eat"};
    c->bools = {"ReadyToEat"};
    const engine::Sprite frame = MakeSprite("head");
    // Eating has no transition out, so once Eat has fired the state keeps showing it.
    c->states = {{"Idle", {frame}, 12, true}, {"Eating", {frame}, 12, true}};
    c->transitions = {{"Idle", "Eating", "Eat", "", true, false}};
    return engine::AnimatorController(c);
}

// The side the level templates give pieces, food and boxes: 0.05 clear of every
// neighbour, so only a piece sunk into its floor by a fall step touches it.
constexpr float kPieceSide = 0.5f;

// With moving set the object also gets a Rigidbody, as the head and segments do; ground and food
// have the collider alone.
void AddBox(SceneObject& obj, float side, bool moving) {
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.size = {side, side, 0};
    if (moving) obj.AddComponent<engine::Rigidbody>();
}

// A segment object as levels make it: collider and body on the object, its image on a child.
game::PlayerBody& MakeSegment(engine::World& world, SceneObject& obj, const engine::Template& corner) {
    (void)world;
    obj.SetLayer(Body);
    AddBox(obj, kPieceSide, true);
    // The Grown template in the constructor is put together from the same parts, so a change here
    // belongs there too, or placed segments and those made from the template differ.
    SceneObject& img = world.CreateObjectIn(*obj.GetScene(), "Image", &obj);
    img.AddComponent<engine::SpriteRenderer>();
    auto& body = obj.AddComponent<game::PlayerBody>();
    body.rotateAnimation = corner;
    return body;
}

}  // namespace

// The inverse of CellOf. With a unit of 0.6, cell (2, -1) lies at (1.2, -0.6, 0).
Vec3 At(Cell c) {
    return {static_cast<float>(c.x) * game::GameManager::Unit(), static_cast<float>(c.y) * game::GameManager::Unit(),
            0};
}

SnakeFixture::SnakeFixture(const SnakeLayout& layout) {
    engine::World& world = tw.world;
    oddImg = MakeSprite("odd");
    evenImg = MakeSprite("even");
    tailImg = MakeSprite("tail");
    tailTurnImg = MakeSprite("tail-turn");

    // Template objects go under the template holder and not into the level, so Corners, which
    // walks the level, does not count this one.
    SceneObject& corner = world.CreateObjectIn(world.TemplateHolder(), "Corner");
    corner.AddComponent<engine::SpriteRenderer>();
    corner.AddComponent<engine::Animator>().controller = CornerController();
    // Needed before the Grown template and the segments below, which both take it as their
    // rotateAnimation.
    cornerTemplate =
        engine::Template(std::make_shared<const engine::TemplateAsset>(engine::TemplateAsset{"Corner", &corner}));

    SceneObject& grown = world.CreateObjectIn(world.TemplateHolder(), "Grown");
    grown.SetLayer(Body);
    AddBox(grown, kPieceSide, true);
    world.CreateObjectIn(world.TemplateHolder(), "Image", &grown).AddComponent<engine::SpriteRenderer>();
    grown.AddComponent<game::PlayerBody>().rotateAnimation = cornerTemplate;
    bodyTemplate =
        engine::Template(std::make_shared<const engine::TemplateAsset>(engine::TemplateAsset{"Grown", &grown}));

    SceneObject& managers = tw.Create("Managers");
    hintButton = &tw.Create("HintButton");
    gameManager = &managers.AddComponent<game::GameManager>();
    gameManager->hintButton = hintButton;
    retreat = &managers.AddComponent<game::RetreatManager>();
    guide = &managers.AddComponent<game::GuideManager>();
    SceneObject& ui = tw.Create("Buttons");
    controller = &ui.AddComponent<game::GameController>();
    const char* names[] = {"Up", "Down", "Left", "Right"};
    // In the same order as names, so that index i gives a button and the controller field it
    // belongs in.
    engine::Ref<engine::Button>* slots[] = {&controller->upBtn, &controller->downBtn, &controller->leftBtn,
                                            &controller->rightBtn};
    // Laid out as a pad, side by side: a key steers only where a pointer could press its button.
    for (int i = 0; i < 4; ++i) {
        engine::Button& b = tw.Create(names[i], &ui).AddComponent<engine::Button>();
        // The four offsets come out as -450, -150, 150 and 450, so the buttons stand 300 apart.
        b.offset = {-450.0f + 300.0f * i, 400, 0};
        *slots[i] = &b;
    }

    // Ground, food, head and segments are all created as children of this object.
    level = &tw.Create(layout.levelName);
    level->AddComponent<game::LevelSlot>();  // marks the level object, as the play scene's levels are
    for (const Cell& g : layout.ground) {
        SceneObject& block = tw.Create("Ground", level);
        block.SetLayer(Ground);
        block.GetTransform().SetPosition(At(g));
        // With a unit of 0.6 a block fills its cell, and neighbouring blocks meet without a gap. A
        // piece in the next cell stays clear of it by 0.6 - 0.3 - 0.25 = 0.05.
        AddBox(block, 0.6f, false);
    }
    for (const Cell& f : layout.food) {
        SceneObject& food = tw.Create("Food", level);
        food.SetLayer(Food);
        food.GetTransform().SetPosition(At(f));
        AddBox(food, kPieceSide, false);
    }

    SceneObject& h = tw.Create("Head", level);
    h.SetLayer(engine::Layers::Head);
    h.GetTransform().SetPosition(At(layout.head));
    AddBox(h, kPieceSide, true);
    tw.Create("Image", &h).AddComponent<engine::SpriteRenderer>();
    h.AddComponent<engine::Animator>().controller = HeadController();
    head = &h.AddComponent<game::PlayerController>();
    head->wallMask = engine::LayerSet::Of(Ground).With(Body);
    head->floorMask = engine::LayerSet::Of(Ground);
    head->foodMask = engine::LayerSet::Of(Food);
    // The layout has no boxes, so this mask matters only when a test adds an object on the Box
    // layer.
    head->pushMask = engine::LayerSet::Of(engine::Layers::Box);
    head->speed = 5000;
    head->bodyTemplate = bodyTemplate;
    head->oddBodyImgNormal = oddImg;
    head->evenBodyImgNormal = evenImg;
    head->tailImgNormal = tailImg;
    head->tailImgTurn = tailTurnImg;

    for (std::size_t i = 0; i < layout.segments.size(); ++i) {
        // The last segment is the tail: three segments become Body0, Body1 and Tail, a single one
        // is just Tail, and an empty list leaves the head alone.
        bool tail = i + 1 == layout.segments.size();
        SceneObject& s = tw.Create(tail ? "Tail" : "Body" + std::to_string(i), level);
        s.GetTransform().SetPosition(At(layout.segments[i]));
        segments.push_back(&MakeSegment(world, s, cornerTemplate));
        // Keeps the layout's order, head side first, and is filled before the first frame, when
        // the head sets itself up.
        head->initBodies.push_back(segments.back());
    }
}

bool SnakeFixture::FinishStep(int limit) {
    for (int i = 0; i < limit; ++i) {
        // The phase is read before a frame is run, so a step that is already over costs no frame.
        const auto phase = head->Phase();
        if (phase == game::PlayerController::SnakePhase::Falling) {
            // Layouts without ground would fall on; the test snake lands where it stands.
            head->SetIsFalling(false);
            return true;
        }
        if (phase == game::PlayerController::SnakePhase::Idle) return true;
        tw.Frames(1);
    }
    return false;
}

bool SnakeFixture::Step(engine::Key key, int limit) {
    // The press runs one frame of its own, which limit does not count.
    Press(key);
    return FinishStep(limit);
}

std::vector<SceneObject*> SnakeFixture::Corners() const {
    std::vector<SceneObject*> out;
    // A std::function, because the lambda has to call itself by name; it visits a parent before
    // its children, at any depth.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        // rfind from position 0 tests for the prefix, so Corner_1 matches and plain Corner does
        // not. Pieces already marked for destruction can still hang in the tree and are left out.
        if (o.Name().rfind("Corner_", 0) == 0 && !o.DestroyRequested()) out.push_back(&o);
        for (int i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
    };
    walk(*level);
    return out;
}

Cell SnakeFixture::CellOf(Vec3 p) {
    const float u = game::GameManager::Unit();
    // Rounds to the nearest cell on both sides of zero: with a unit of 0.6, -0.55 gives -0.92 and
    // so cell -1, where a plain cast would give 0.
    return {static_cast<int>(std::lround(p.x / u)), static_cast<int>(std::lround(p.y / u))};
}

std::vector<std::string> SnakeFixture::LinesEndingWith(const std::string& suffix) const {
    std::vector<std::string> out;
    // The length is tested first because the subtraction is unsigned: for a line shorter than
    // suffix it would wrap round, and compare would throw.
    for (const std::string& l : tw.log.Lines())
        if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l);
    return out;
}

}  // namespace testing_support
