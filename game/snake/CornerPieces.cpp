#include "game/snake/CornerPieces.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/snake/PlayerBody.h"

namespace game {
namespace {

using engine::SceneObject;

constexpr const char* kPoolName = "CornerPieces";

enum class State { InUse, Leaving, Kept };

// The components whose scene fields a made-over piece takes by plain assignment, without
// the registry's copy functions or a copy map: the corner templates hold nothing else.
enum class Kind : unsigned char { Renderer, Animator, Mask };

struct Entry {
    engine::Ref<SceneObject> piece;
    engine::Template tmpl;
    engine::Ref<SceneObject> source;  // the template's root, which a test may build and drop
    // The template's objects and components to the piece's, for the fields' copy: made
    // only for a piece whose components are not all of a known kind.
    engine::CopyMap map;
    // Each component's kind, depth first as Refresh walks the tree; empty: copied by the registry.
    std::vector<Kind> kinds;
    // Where the root's first renderer and animator sit among its components; -1: none.
    int renderer = -1;
    int animator = -1;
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

bool FieldsAre(const engine::ComponentType& type, std::initializer_list<std::string_view> names) {
    if (type.fields.size() != names.size()) return false;
    std::size_t i = 0;
    for (std::string_view n : names)
        if (type.fields[i++].name != n) return false;
    return true;
}

// Whether every component of the tree is of a kind whose fields Refresh assigns itself
// (with those fields and no others), filling kinds as it goes.
bool KnownKinds(const SceneObject& o, std::vector<Kind>& kinds) {
    for (const auto& c : o.Components()) {
        const engine::ComponentType& type = c->Type();
        if (type.type == typeid(engine::SpriteRenderer) &&
            FieldsAre(type, {"sprite", "sortingOrder", "color", "flipX", "flipY", "maskInteraction"}))
            kinds.push_back(Kind::Renderer);
        else if (type.type == typeid(engine::Animator) && FieldsAre(type, {"controller"}))
            kinds.push_back(Kind::Animator);
        else if (type.type == typeid(engine::SpriteMask) &&
                 FieldsAre(type, {"sprite", "isCustomRange", "frontSortingOrder", "backSortingOrder"}))
            kinds.push_back(Kind::Mask);
        else
            return false;
    }
    for (int i = 0; i < o.ChildCount(); ++i)
        if (!KnownKinds(o.Child(i), kinds)) return false;
    return true;
}

// An asset reference is assigned only when it differs: the same asset is no write.
template <class A>
void Take(engine::AssetRef<A>& to, const engine::AssetRef<A>& from) {
    if (!(to == from)) to = from;
}

// The fields the registry's copy functions copy, for the kinds known.
void TakeFields(Kind kind, const engine::Component& tc, engine::Component& oc) {
    switch (kind) {
        case Kind::Renderer: {
            const auto& t = static_cast<const engine::SpriteRenderer&>(tc);
            auto& o = static_cast<engine::SpriteRenderer&>(oc);
            Take(o.sprite, t.sprite);
            o.sortingOrder = t.sortingOrder;
            o.color = t.color;
            o.flipX = t.flipX;
            o.flipY = t.flipY;
            o.maskInteraction = t.maskInteraction;
            break;
        }
        case Kind::Animator:
            Take(static_cast<engine::Animator&>(oc).controller, static_cast<const engine::Animator&>(tc).controller);
            break;
        case Kind::Mask: {
            const auto& t = static_cast<const engine::SpriteMask&>(tc);
            auto& o = static_cast<engine::SpriteMask&>(oc);
            Take(o.sprite, t.sprite);
            o.isCustomRange = t.isCustomRange;
            o.frontSortingOrder = t.frontSortingOrder;
            o.backSortingOrder = t.backSortingOrder;
            break;
        }
    }
}

// Whether name reads root + "_" + suffix.
bool NamedAs(const std::string& name, const std::string& root, std::string_view suffix) {
    return name.size() == root.size() + 1 + suffix.size() && name.compare(0, root.size(), root) == 0 &&
           name[root.size()] == '_' && std::string_view(name).substr(root.size() + 1) == suffix;
}

std::string NameFor(const std::string& root, std::string_view suffix) {
    std::string name;
    name.reserve(root.size() + 1 + suffix.size());
    name.append(root).append(1, '_').append(suffix);
    return name;
}

// What World::Copy takes from the template: names, flags, local poses, enabled flags and
// scene fields. The piece is switched off in the holder meanwhile, so no hook runs.
// With kinds, the fields are assigned by kind (kind advancing over them) and no copy map
// is used; with suffix, the object is named as MakeNamed names it.
void Refresh(SceneObject& o, const SceneObject& t, const engine::CopyMap& map, const Kind*& kind,
             const std::string_view* suffix) {
    if (suffix) {
        if (!NamedAs(o.Name(), t.Name(), *suffix)) o.SetName(NameFor(t.Name(), *suffix));
    } else if (o.Name() != t.Name()) {
        o.SetName(t.Name());
    }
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
        if (kind) TakeFields(*kind++, tc, oc);
        else
            for (const engine::FieldInfo& f : tc.Type().fields) f.copy(tc, oc, map);
    }
    for (int i = 0; i < t.ChildCount(); ++i) Refresh(o.Child(i), t.Child(i), map, kind, nullptr);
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

int IndexOf(const SceneObject& o, const engine::Component* c) {
    for (std::size_t i = 0; c && i < o.Components().size(); ++i)
        if (o.Components()[i].get() == c) return static_cast<int>(i);
    return -1;
}

template <class T>
T* At(SceneObject& o, int index) {
    return index < 0 ? nullptr : static_cast<T*>(o.Components()[static_cast<std::size_t>(index)].get());
}

bool GoingWithItsLevel(const SceneObject& piece) {
    for (const SceneObject* o = &piece; o; o = o->Parent())
        if (o->DestroyRequested()) return true;
    return false;
}

struct Going {
    const SceneObject* key;
    Entry* entry;
};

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
        if (it->second->piece.Get() != piece) {
            Erase(it);
            return nullptr;
        }
        return it->second;
    }

    // What Find(raw) gives for a Handle to the making serial, held at entry: the entry
    // stays where it is while the pool lives, so no lookup is needed to read it.
    static SceneObject* Held(const Entry& e, const SceneObject* raw, unsigned serial) {
        SceneObject* piece = e.piece.Get();
        return piece == raw && e.serial == serial ? piece : nullptr;
    }

    // suffix: the name MakeNamed gives, taken in the refresh when no hook of the piece's
    // components could read the name meanwhile (its kinds are known); otherwise the
    // caller names it.
    Entry* TakeKept(const engine::Template& tmpl, const std::string_view* suffix) {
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
            const Kind* kind = e->kinds.empty() ? nullptr : e->kinds.data();
            Refresh(piece, *tmpl->root, e->map, kind, kind ? suffix : nullptr);
            return e;
        }
        return nullptr;
    }

    Entry* Add(SceneObject& piece, const engine::Template& tmpl) {
        if (!SameShape(piece, *tmpl->root)) return nullptr;
        PruneIfLarge();
        Entry*& slot = entries[&piece];
        if (!slot) slot = NewSlot();
        Entry& e = *slot;
        e = Entry{};
        e.piece = piece;
        e.tmpl = tmpl;
        e.source = tmpl->root;
        e.serial = ++serials;
        if (!KnownKinds(piece, e.kinds)) {
            e.kinds.clear();
            MapTrees(*tmpl->root, piece, e.map);
        }
        e.renderer = IndexOf(piece, piece.GetComponent<engine::SpriteRenderer>());
        e.animator = IndexOf(piece, piece.GetComponent<engine::Animator>());
        return &e;
    }

    void Release(Entry& e, SceneObject& piece, PlayerBody* owner) {
        if (e.state != State::InUse) return;  // let go already in this frame
        e.state = State::Leaving;
        e.owner = owner;
        leaving.push_back({&piece, &e});
        if (flushQueued) return;
        flushQueued = true;
        // Where destroyed objects go, the pieces let go in the frame leave their places.
        GetWorld().AtEndOfFrame([pool = engine::Ref<Pool>(this)] {
            if (Pool* p = pool.Get()) p->Flush();
        });
    }

    void Flush() {
        flushQueued = false;
        flushing = true;
        // The list's storage goes round between frames.
        std::vector<Going> going = std::move(leaving);
        leaving = std::move(spareGoing);
        leaving.clear();
        for (const Going& g : going) {
            // An entry emptied since, or made anew for another piece, holds another piece
            // or none; one let go twice is kept by then.
            Entry& e = *g.entry;
            SceneObject* piece = e.piece.Get();
            if (piece != g.key || e.state != State::Leaving) continue;
            // Destroyed after all (or with its segment or level): the world frees it.
            if (GoingWithItsLevel(*piece)) {
                Erase(entries.find(g.key));
                continue;
            }
            if (PlayerBody* owner = e.owner.Get(); owner && owner->cornerObject.Get() == piece)
                owner->cornerObject = nullptr;
            e.owner.Reset();
            // The entry's own Ref and the object's anchor: any further one is someone's
            // who would see the piece destroyed, so it is.
            if (!e.source || HeldElsewhere(*piece, 2) || !SameShape(*piece, *e.tmpl->root)) {
                Erase(entries.find(g.key));
                piece->GetWorld().Destroy(*piece);
                continue;
            }
            GetWorld().Reparent(*piece, &Object());
            e.serial = ++serials;
            e.state = State::Kept;
            kept.push_back(piece);
        }
        going.clear();
        spareGoing = std::move(going);
        flushing = false;
    }

    // Whether piece is let go in this frame: only a piece on the list can be, until the
    // list is worked through.
    bool LeavingNow(const SceneObject& piece) {
        if (!flushing && std::none_of(leaving.begin(), leaving.end(), [&](const Going& g) { return g.key == &piece; }))
            return false;
        Entry* e = Find(&piece);
        return e && e->state == State::Leaving;
    }

private:
    // Pieces that went with their levels leave their entries behind; they are swept
    // out now and then.
    void PruneIfLarge() {
        if (entries.size() < pruneAt) return;
        for (auto it = entries.begin(); it != entries.end();) {
            if (!it->second->piece) it = Erase(it);
            else
                ++it;
        }
        pruneAt = std::max<std::size_t>(64, 2 * entries.size());
    }

    using Entries = std::unordered_map<const SceneObject*, Entry*>;

    Entry* NewSlot() {
        if (spare.empty()) return &slots.emplace_back();
        Entry* e = spare.back();
        spare.pop_back();
        return e;
    }

    // The entry is emptied (its serial 0, which no Handle has) and its slot kept for another.
    Entries::iterator Erase(Entries::iterator it) {
        *it->second = Entry{};
        spare.push_back(it->second);
        return entries.erase(it);
    }

    Entries entries;
    std::deque<Entry> slots;  // the entries themselves, never moved while the pool lives
    std::vector<Entry*> spare;
    // The pieces let go in this frame, with their entries (as Find gave them then).
    std::vector<Going> leaving;
    std::vector<Going> spareGoing;
    std::vector<const SceneObject*> kept;
    std::size_t pruneAt = 64;
    unsigned serials = 0;
    bool flushQueued = false;
    bool flushing = false;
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
    if (Entry* e = pool.TakeKept(tmpl, nullptr)) {
        // Its components start again as it joins the parent, as a copy's would; its local
        // pose is the template's, as a copy's is.
        SceneObject& piece = *e->piece.Get();
        world.Reparent(piece, parent);
        return piece;
    }
    SceneObject& piece = world.Instantiate(tmpl, parent);
    pool.Add(piece, tmpl);
    return piece;
}

CornerPieces::Made CornerPieces::MakeNamed(engine::World& world, const engine::Template& tmpl, SceneObject* parent,
                                           std::string_view suffix) {
    if (!parent) {
        SceneObject& piece = world.Instantiate(tmpl, parent);
        piece.SetName(NameFor(piece.Name(), suffix));
        return Made{piece, piece.GetComponent<engine::SpriteRenderer>(), piece.GetComponent<engine::Animator>(),
                    Handle(&piece)};
    }
    Pool& pool = *PoolOf(world, true);
    Entry* e = pool.TakeKept(tmpl, &suffix);
    SceneObject* piece = e ? e->piece.Get() : nullptr;
    if (piece) {
        world.Reparent(*piece, parent);
        if (e->kinds.empty()) piece->SetName(NameFor(piece->Name(), suffix));
    } else {
        piece = &world.Instantiate(tmpl, parent);
        e = pool.Add(*piece, tmpl);
        piece->SetName(NameFor(piece->Name(), suffix));
    }
    if (!e) {
        return Made{*piece, piece->GetComponent<engine::SpriteRenderer>(), piece->GetComponent<engine::Animator>(),
                    Handle(piece)};
    }
    Made made{*piece, At<engine::SpriteRenderer>(*piece, e->renderer), At<engine::Animator>(*piece, e->animator), {}};
    // As Handle(piece) finds it: in this pool, made now.
    made.handle.raw = piece;
    made.handle.given = true;
    made.handle.pool = engine::Ref<engine::Component>(&pool);
    made.handle.serial = e->serial;
    made.handle.entry = e;
    return made;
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
        entry = e;
    } else {
        ref = piece;
    }
}

SceneObject* CornerPieces::Handle::Get() const {
    if (serial == 0) return ref.Get();
    if (!pool.Get()) return nullptr;
    return Pool::Held(*static_cast<const Entry*>(entry), raw, serial);
}

void CornerPieces::Release(const Handle& held, PlayerBody* owner) {
    SceneObject* piece = held.Get();
    if (!piece) return;
    if (held.serial == 0) {
        Release(*piece, owner);
        return;
    }
    // Held, it is the entry Find would give in the pool the world's lookup would give.
    static_cast<Pool*>(held.pool.Get())->Release(*static_cast<Entry*>(held.entry), *piece, owner);
}

bool CornerPieces::Leaving(const SceneObject& piece) {
    Pool* pool = PoolOf(piece.GetWorld(), false);
    return pool && pool->LeavingNow(piece);
}

}  // namespace game
