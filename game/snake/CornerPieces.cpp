#include "game/snake/CornerPieces.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/snake/PlayerBody.h"

namespace game {
namespace {

using engine::SceneObject;

constexpr const char* kPoolName = "CornerPieces";

enum class State { InUse, Leaving, Kept };

struct Entry {
    engine::Ref<SceneObject> piece;
    engine::Template tmpl;
    engine::Ref<SceneObject> source;  // the template's root, which a test may build and drop
    // The template's objects and components to the piece's, for the fields' copy.
    engine::CopyMap map;
    unsigned serial = 0;  // unique in its pool: a new one each making
    State state = State::InUse;
    engine::Ref<PlayerBody> owner;  // whose cornerObject it was, once let go
};

// Both trees have the same objects and components, in the same order.
bool SameShape(const SceneObject& a, const SceneObject& b) {
    if (a.ChildCount() != b.ChildCount() || a.Components().size() != b.Components().size()) return false;
    for (std::size_t i = 0; i < a.Components().size(); ++i)
        if (&a.Components()[i]->Type() != &b.Components()[i]->Type()) return false;
    for (int i = 0; i < a.ChildCount(); ++i)
        if (!SameShape(a.Child(i), b.Child(i))) return false;
    return true;
}

void MapPairs(const SceneObject& from, SceneObject& to, engine::CopyMap& map) {
    map.objects.emplace_back(&from, &to);
    for (std::size_t i = 0; i < from.Components().size(); ++i)
        map.components.emplace_back(from.Components()[i].get(), to.Components()[i].get());
    for (int i = 0; i < from.ChildCount(); ++i) MapPairs(from.Child(i), to.Child(i), map);
}

void MapTrees(const SceneObject& from, SceneObject& to, engine::CopyMap& map) {
    MapPairs(from, to, map);
    map.Seal();
}

// What World::Copy takes from the template: names, flags, local poses, enabled flags and
// scene fields. The piece is switched off in the holder meanwhile, so no hook runs.
void Refresh(SceneObject& o, const SceneObject& t, const engine::CopyMap& map) {
    if (o.Name() != t.Name()) o.SetName(t.Name());
    if (o.Tag() != t.Tag()) o.SetTag(t.Tag());
    if (o.Layer() != t.Layer()) o.SetLayer(t.Layer());
    if (o.ActiveSelf() != t.ActiveSelf()) o.SetActive(t.ActiveSelf());
    engine::Transform& ot = o.GetTransform();
    const engine::Transform& tt = t.GetTransform();
    ot.SetLocalPosition(tt.LocalPosition());
    ot.SetLocalRotation(tt.LocalRotation());
    ot.SetLocalScale(tt.LocalScale());
    for (std::size_t i = 0; i < t.Components().size(); ++i) {
        const engine::Component& tc = *t.Components()[i];
        engine::Component& oc = *o.Components()[i];
        if (oc.Enabled() != tc.Enabled()) oc.SetEnabled(tc.Enabled());
        for (const engine::FieldInfo& f : tc.Type().fields) f.copy(tc, oc, map);
    }
    for (int i = 0; i < t.ChildCount(); ++i) Refresh(o.Child(i), t.Child(i), map);
}

// Whether a Ref other than the pool's own points at the piece, a child or a component:
// one that would read empty once the piece was destroyed.
bool HeldElsewhere(const SceneObject& o, long own) {
    if (o.AnchorPtr().use_count() > own) return true;
    for (const auto& c : o.Components())
        if (c->AnchorPtr().use_count() > 1) return true;
    for (int i = 0; i < o.ChildCount(); ++i)
        if (HeldElsewhere(o.Child(i), 1)) return true;
    return false;
}

bool GoingWithItsLevel(const SceneObject& piece) {
    for (const SceneObject* o = &piece; o; o = o->Parent())
        if (o->DestroyRequested()) return true;
    return false;
}

class Pool;
const engine::ComponentType& PoolType();

// The kept pieces of one world, on the object that holds them in its template holder.
class Pool : public engine::Component {
public:
    // piece is only compared, never followed: it may be the address of a piece freed since.
    Entry* Find(const SceneObject* piece) {
        auto it = entries.find(piece);
        if (it == entries.end()) return nullptr;
        // An entry whose piece went with its level, its address now another object's.
        if (it->second.piece.Get() != piece) {
            entries.erase(it);
            return nullptr;
        }
        return &it->second;
    }

    SceneObject* TakeKept(const engine::Template& tmpl) {
        for (std::size_t i = kept.size(); i-- > 0;) {
            Entry* e = Find(kept[i]);
            if (!e || e->state != State::Kept || !e->source) {
                // A piece whose template is gone cannot be made over again.
                if (e && e->state == State::Kept) GetWorld().Destroy(*e->piece.Get());
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (!(e->tmpl == tmpl)) continue;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            e->state = State::InUse;
            SceneObject& piece = *e->piece.Get();
            Refresh(piece, *tmpl->root, e->map);
            return &piece;
        }
        return nullptr;
    }

    void Add(SceneObject& piece, const engine::Template& tmpl) {
        if (!SameShape(piece, *tmpl->root)) return;
        PruneIfLarge();
        Entry& e = entries[&piece];
        e = Entry{};
        e.piece = piece;
        e.tmpl = tmpl;
        e.source = tmpl->root;
        e.serial = ++serials;
        MapTrees(*tmpl->root, piece, e.map);
    }

    void Release(Entry& e, SceneObject& piece, PlayerBody* owner) {
        if (e.state != State::InUse) return;  // let go already in this frame
        e.state = State::Leaving;
        e.owner = owner;
        leaving.push_back(&piece);
        if (flushQueued) return;
        flushQueued = true;
        // Where destroyed objects go, the pieces let go in the frame leave their places.
        GetWorld().AtEndOfFrame([pool = engine::Ref<Pool>(this)] {
            if (Pool* p = pool.Get()) p->Flush();
        });
    }

    void Flush() {
        flushQueued = false;
        std::vector<const SceneObject*> going;
        going.swap(leaving);
        for (const SceneObject* key : going) {
            auto it = entries.find(key);
            if (it == entries.end()) continue;
            Entry& e = it->second;
            SceneObject* piece = e.piece.Get();
            if (piece != key || e.state != State::Leaving) continue;
            // Destroyed after all (or with its segment or level): the world frees it.
            if (GoingWithItsLevel(*piece)) {
                entries.erase(it);
                continue;
            }
            if (PlayerBody* owner = e.owner.Get(); owner && owner->cornerObject.Get() == piece)
                owner->cornerObject = nullptr;
            e.owner.Reset();
            // The entry's own Ref and the object's anchor: any further one is someone's
            // who would see the piece destroyed, so it is.
            if (!e.source || HeldElsewhere(*piece, 2) || !SameShape(*piece, *e.tmpl->root)) {
                entries.erase(it);
                piece->GetWorld().Destroy(*piece);
                continue;
            }
            GetWorld().Reparent(*piece, &Object());
            e.serial = ++serials;
            e.state = State::Kept;
            kept.push_back(piece);
        }
    }

private:
    // Pieces that went with their levels leave their entries behind; they are swept
    // out now and then.
    void PruneIfLarge() {
        if (entries.size() < pruneAt) return;
        for (auto it = entries.begin(); it != entries.end();) {
            if (!it->second.piece) it = entries.erase(it);
            else
                ++it;
        }
        pruneAt = std::max<std::size_t>(64, 2 * entries.size());
    }

    std::unordered_map<const SceneObject*, Entry> entries;
    std::vector<const SceneObject*> leaving;
    std::vector<const SceneObject*> kept;
    std::size_t pruneAt = 64;
    unsigned serials = 0;
    bool flushQueued = false;
};

// Not a registered type: the pool never sits in a live scene, is never copied, loaded
// or dumped.
const engine::ComponentType& PoolType() {
    static const engine::ComponentType type = [] {
        engine::ComponentType t;
        t.name = kPoolName;
        t.type = typeid(Pool);
        t.make = [] { return std::make_unique<Pool>(); };
        return t;
    }();
    return type;
}

Pool* PoolOf(engine::World& world, bool make) {
    // One world plays at a time: its pool is looked up once.
    static std::uint64_t cachedWorld = 0;
    static engine::Ref<Pool> cached;
    if (cachedWorld == world.Serial())
        if (Pool* p = cached.Get()) return p;
    engine::Scene& holder = world.TemplateHolder();
    Pool* pool = nullptr;
    if (SceneObject* root = holder.FindRoot(kPoolName)) pool = root->GetComponent<Pool>();
    if (!pool && make) {
        SceneObject& root = world.CreateObjectIn(holder, kPoolName);
        pool = &static_cast<Pool&>(root.AddComponent(PoolType()));
    }
    if (pool) {
        cached = pool;
        cachedWorld = world.Serial();
    }
    return pool;
}

}  // namespace

SceneObject& CornerPieces::Make(engine::World& world, const engine::Template& tmpl, SceneObject* parent) {
    if (!parent) return world.Instantiate(tmpl, parent);
    Pool& pool = *PoolOf(world, true);
    if (SceneObject* piece = pool.TakeKept(tmpl)) {
        // Its components start again as it joins the parent, as a copy's would; its local
        // pose is the template's, as a copy's is.
        world.Reparent(*piece, parent);
        return *piece;
    }
    SceneObject& piece = world.Instantiate(tmpl, parent);
    pool.Add(piece, tmpl);
    return piece;
}

void CornerPieces::Release(SceneObject& piece, PlayerBody* owner) {
    Pool* pool = PoolOf(piece.GetWorld(), false);
    if (Entry* e = pool ? pool->Find(&piece) : nullptr) pool->Release(*e, piece, owner);
    else
        piece.GetWorld().Destroy(piece);
}

CornerPieces::Handle::Handle(SceneObject* piece) : raw(piece), given(piece != nullptr) {
    if (!piece) return;
    Pool* pool = PoolOf(piece->GetWorld(), false);
    if (Entry* e = pool ? pool->Find(piece) : nullptr) {
        this->pool = engine::Ref<engine::Component>(pool);
        serial = e->serial;
    } else {
        ref = piece;
    }
}

SceneObject* CornerPieces::Handle::Get() const {
    if (serial == 0) return ref.Get();
    auto* p = static_cast<Pool*>(pool.Get());
    Entry* e = p ? p->Find(raw) : nullptr;
    return e && e->serial == serial ? e->piece.Get() : nullptr;
}

bool CornerPieces::Leaving(const SceneObject& piece) {
    Pool* pool = PoolOf(piece.GetWorld(), false);
    Entry* e = pool ? pool->Find(&piece) : nullptr;
    return e && e->state == State::Leaving;
}

}  // namespace game
