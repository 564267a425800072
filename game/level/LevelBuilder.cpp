/*
 * Turns a parsed level into a tree of scene objects copied from templates. BuildLevel and
 * InstantiateLevel share one Expander and differ in how a copy is made: the first fills a given
 * scene, the second builds in the running world with the root switched off until the tree is
 * complete. Expander checks the registry, places the map's cells, then the snake from head to
 * tail, and sets the head's fields last, because those refer to the finished segments by path. The
 * first error stops the build and is returned.
 */
#include "game/level/LevelBuilder.h"

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/AssetStore.h"
#include "engine/data/FieldLoad.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneFilePath.h"
#include "engine/loop/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/objects/Block.h"

namespace game {
namespace {

using engine::Error;
using engine::Result;
using engine::SceneObject;
using engine::Status;

// Resolves the head's references within the level being built, as a scene file
// resolves its own once every object exists.
class LevelFieldContext final : public engine::FieldLoadContext {
public:
    LevelFieldContext(engine::AssetStore& store_, SceneObject& root_) : store(store_), root(root_) {}

    const engine::Registry& GetRegistry() const override { return store.GetWorld().GetRegistry(); }
    void Defer(std::function<Status()> fixup) override { deferred.push_back(std::move(fixup)); }
    Result<SceneObject*> FindObject(const std::string& path) override { return engine::FindByPath({&root}, path); }
    Result<engine::Template> FindTemplate(const std::string& name) override { return store.FindTemplate(name); }
    Result<engine::Sprite> FindSprite(const std::string& name) override { return store.FindSprite(name); }
    Result<engine::AnimatorController> FindAnimator(const std::string& name) override {
        return store.FindAnimator(name);
    }
    // Runs the fixups in the order they were deferred and stops at the first failure. Call it once
    // the fields are loaded and the objects they name exist.
    Status Resolve() {
        for (auto& fixup : deferred)
            if (Status s = fixup(); !s) return s;
        deferred.clear();
        return {};
    }

private:
    engine::AssetStore& store;
    SceneObject& root;
    std::vector<std::function<Status()>> deferred;
};

// A level from text gets what an author ticking "sortSpritOrder" on each block and
// food gets, so its stored sorting orders match a level laid out by hand.
void SnapAndSortAsAuthored(SceneObject& obj) {
    if (Block* block = obj.GetComponent<Block>()) block->SortOrder();
}

// Ground follows its neighbours: the sprite named after the open sides of the
// block's cell (see GroundSpriteName) as its back, the front (its grass blades,
// drawn over the snake) only where the cell above is open. A level whose art lacks
// a variant shows the plain block instead.
void DressGround(engine::AssetStore& store, const LevelData& level, SceneObject& obj, GridPos at) {
    Block* block = obj.GetComponent<Block>();
    if (!block || block->renderers.empty()) return;
    if (engine::SpriteRenderer* back = block->renderers[0].Get()) {
        Result<engine::Sprite> sprite = store.FindSprite(GroundSpriteName(level, at));
        // Tried only when the exact variant is missing; if this fails too, the template's own
        // sprite stays.
        if (!sprite) sprite = store.FindSprite("level/ground");
        if (sprite) back->sprite = sprite.Value();
    }
    // A block in row 0 asks about row -1, which KindAt reports as Empty, so the top row of the map
    // keeps its front.
    const bool topOpen = level.KindAt({at.col, at.row - 1}) != CellKind::Ground;
    if (block->renderers.size() >= 2 && !topOpen)
        if (engine::SpriteRenderer* front = block->renderers[1].Get()) front->sprite = engine::Sprite{};
}

using MakeCopy = std::function<SceneObject&(const engine::Template&, SceneObject* parent)>;

class Expander {
public:
    Expander(engine::AssetStore& store_, const LevelData& level_, const LevelTemplates& names_, MakeCopy make_)
        : store(store_), level(level_), names(names_), make(std::move(make_)) {}

    /// Checked before any object is made, so a refusal leaves nothing behind.
    Status CheckRegistered() const {
        if (!store.GetWorld().GetRegistry().Find("PlayerController"))
            return Fail("the snake needs the component \"PlayerController\", which is not registered");
        return {};
    }
    Status Fill(SceneObject& root);

private:
    Error Fail(const std::string& what) const { return Error{level.label + ": " + what}; }
    Result<SceneObject*> Place(const std::string& templateName, SceneObject& parent, GridPos at);
    Status SetHeadFields(SceneObject& root, SceneObject& head);

    engine::AssetStore& store;
    const LevelData& level;
    const LevelTemplates& names;
    MakeCopy make;
};

// Makes one copy through make and puts it at its cell. The position is local, so the level moves
// with its root, and the Snake object must stay at the root's origin for its pieces to line up
// with the map.
Result<SceneObject*> Expander::Place(const std::string& templateName, SceneObject& parent, GridPos at) {
    Result<engine::Template> tmpl = store.FindTemplate(templateName);
    if (!tmpl) return Fail("template " + templateName + ": " + tmpl.ErrorMessage());
    SceneObject& obj = make(tmpl.Value(), &parent);
    obj.GetTransform().SetLocalPosition(level.Position(at));
    return &obj;
}

Status Expander::Fill(SceneObject& root) {
    struct Group {
        const std::vector<GridPos>& cells;
        const std::string& templateName;
    };
    for (const Group& g : {Group{level.blocks, names.block}, Group{level.food, names.food},
                           Group{level.boxes, names.box}, Group{level.gates, names.gate}})
        for (GridPos p : g.cells) {
            auto made = Place(g.templateName, root, p);
            if (!made) return Error{made.ErrorMessage()};
            SnapAndSortAsAuthored(*made.Value());
            // Group holds references, so comparing addresses tells which list is being placed; if
            // it held copies, this would be false for every block.
            if (&g.cells == &level.blocks) DressGround(store, level, *made.Value(), p);
        }

    // Made directly rather than through make, in whatever scene the root is in, so both build
    // functions can share this code.
    SceneObject& snake = store.GetWorld().CreateObjectIn(*root.GetScene(), "Snake", &root);
    // chain[0] is read below without a check: the parser refuses a snake with fewer than two
    // segments, and level data made any other way must have at least one.
    auto head = Place(names.head, snake, level.head);
    if (!head) return Error{head.ErrorMessage()};
    head.Value()->SetName("Head");
    // The head faces away from its first segment and every segment toward the one
    // ahead of it: the turns the snake's own set-up ends with, bends included.
    head.Value()->GetTransform().SetLocalEulerAngles({0, 0, FacingDegrees(level.chain[0], level.head)});
    for (std::size_t i = 0; i < level.chain.size(); ++i) {
        auto body = Place(names.segment, snake, level.chain[i]);
        if (!body) return Error{body.ErrorMessage()};
        body.Value()->SetName("Body" + std::to_string(i));
        // With the head at column 5 of a row and segments at columns 4 and 3, Body0 looks at
        // column 5 and Body1 at column 4, and both get 0 degrees.
        GridPos ahead = i == 0 ? level.head : level.chain[i - 1];
        body.Value()->GetTransform().SetLocalEulerAngles({0, 0, FacingDegrees(level.chain[i], ahead)});
    }
    return SetHeadFields(root, *head.Value());
}

Status Expander::SetHeadFields(SceneObject& root, SceneObject& head) {
    const engine::ComponentType* type = store.GetWorld().GetRegistry().Find("PlayerController");
    engine::Component* controller = nullptr;
    for (auto& c : head.Components())
        if (&c->Type() == type) {
            controller = c.get();
            break;
        }
    if (!controller) return Fail("template " + names.head + ": its root has no PlayerController");

    // Paths begin with the root's name, for example "Level0/Snake/Body0", and must match the names
    // given in Fill. Their order is the chain's. The parser's ban on '/', '[' and ']' in level
    // names keeps the root's name a single step of the path.
    nlohmann::json bodies = nlohmann::json::array();
    for (std::size_t i = 0; i < level.chain.size(); ++i)
        bodies.push_back(root.Name() + "/Snake/Body" + std::to_string(i));
    const std::pair<const char*, nlohmann::json> values[] = {{"initBodies", bodies}, {"speed", level.speed}};

    LevelFieldContext ctx(store, root);
    for (const auto& [fieldName, value] : values) {
        // Each field must be registered under this exact name; a missing one fails the build
        // instead of leaving the head with the template's value.
        const engine::FieldInfo* field = type->FindField(fieldName);
        if (!field) return Fail(std::string("PlayerController has no scene field \"") + fieldName + "\"");
        if (Status s = field->load(value, *controller, ctx); !s)
            return Fail(std::string("Head: PlayerController.") + fieldName + ": " + s.ErrorMessage());
    }
    // References found by path may wait as fixups, so they are run here, while ctx and the
    // controller still exist.
    if (Status s = ctx.Resolve(); !s) return Fail("Head: PlayerController.initBodies: " + s.ErrorMessage());
    return {};
}

}  // namespace

std::string GroundSpriteName(const LevelData& level, GridPos at) {
    // Up, right, down, left: rows count downwards. Off the map counts as open,
    // since every map is smaller than the view and its edges show.
    const GridPos sides[] = {{at.col, at.row - 1}, {at.col + 1, at.row}, {at.col, at.row + 1}, {at.col - 1, at.row}};
    // Same order as sides, since both are read with one index. A block in the middle of a single
    // row of ground is open above and below and gives "level/ground_ud".
    const char letters[] = {'u', 'r', 'd', 'l'};
    std::string open;
    for (int i = 0; i < 4; ++i)
        if (level.KindAt(sides[i]) != CellKind::Ground) open += letters[i];
    return open.empty() ? "level/ground" : "level/ground_" + open;
}

// Only the direction counts, not the distance, and a row difference wins over a column difference.
// Equal cells give 0, the same as facing right.
float FacingDegrees(GridPos from, GridPos to) {
    // Rows count downwards, so a smaller row is up.
    if (to.row < from.row) return 90;
    if (to.row > from.row) return -90;
    if (to.col < from.col) return 180;
    return 0;
}

Result<SceneObject*> BuildLevel(engine::AssetStore& store, const LevelData& level, engine::Scene& into,
                                SceneObject* parent, const LevelTemplates& templates) {
    engine::World& world = store.GetWorld();
    Expander expander(store, level, templates, [&](const engine::Template& t, SceneObject* p) -> SceneObject& {
        return world.CopyInto(into, *t->root, p);
    });
    if (Status s = expander.CheckRegistered(); !s) return Error{s.ErrorMessage()};
    SceneObject& root = world.CreateObjectIn(into, level.ObjectName(), parent);
    if (Status s = expander.Fill(root); !s) return Error{s.ErrorMessage()};
    return &root;
}

Result<SceneObject*> InstantiateLevel(engine::AssetStore& store, const LevelData& level, SceneObject* parent,
                                      const LevelTemplates& templates) {
    engine::World& world = store.GetWorld();
    Expander expander(store, level, templates, [&](const engine::Template& t, SceneObject* p) -> SceneObject& {
        return world.Instantiate(t, p);
    });
    if (Status s = expander.CheckRegistered(); !s) return Error{s.ErrorMessage()};
    SceneObject& root = world.CreateObject(level.ObjectName(), parent);
    // Must come before Fill: pieces placed under an active root would be live before the head has
    // its initBodies and speed.
    root.SetActive(false);
    if (Status s = expander.Fill(root); !s) {
        world.Destroy(root);
        return Error{s.ErrorMessage()};
    }
    root.SetActive(true);
    return &root;
}

Result<LevelData> FindLevel(engine::AssetStore& store, const std::string& name) {
    // The relative path also serves as the label, so an error in level "a" reads like
    // "levels/a.txt:3:8: ...".
    std::string relative = "levels/" + name + ".txt";
    return LoadLevelFile(store.PathOf(relative), relative);
}

}  // namespace game
