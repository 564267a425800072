#include "engine/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <box2d/box2d.h>

#include "engine/loop/World.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Hits this close are one hit: boxes that share a face or a corner are met at the
// same distance, give or take float noise in their grid positions. Rays grazing a
// face within it hit the face, so that a ray along a seam meets both sides.
constexpr float kTieEpsilon = 1e-5f;
// Box2D needs a polygon with area; a box scaled flat has no shape until it grows back.
constexpr float kMinHalfExtent = 1e-4f;

struct PairKey {
    std::uint64_t low = 0, high = 0;
    bool operator<(const PairKey& o) const { return low != o.low ? low < o.low : high < o.high; }
};

// What Box2D was last given for one collider, so that an unchanged collider costs comparisons only.
struct Entry {
    BoxCollider* collider = nullptr;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;  // none while the box is flat
    float x = 0, y = 0, angle = 0, cosAngle = 1, sinAngle = 0;
    Quat rotation;
    b2Vec2 half{0, 0}, center{0, 0};  // in the body's frame
    bool moving = false;
    unsigned bodiesVersion = 0;
    // The world's pose and parents versions at the latest sync: an unmoved collider
    // costs a walk of stamps up its chain.
    std::uint64_t syncedPose = 0;
    std::uint64_t syncedParents = 0;
};

// The bits of a vector's x and y, the part of a collider's size and offset that Box2D gets.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "x and y lead a Vec3 with no gap");
std::uint64_t PlaneBits(const Vec3& v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A collider's shape fields as its entry last gave them to Box2D. Code writes them
// directly, so every sync must look at each one; kept side by side in one array, a
// sync with nothing moved reads the colliders and nothing else.
struct Seen {
    const BoxCollider* collider = nullptr;
    std::uint64_t size = 0, offset = 0;
    bool Same() const { return PlaneBits(collider->size) == size && PlaneBits(collider->offset) == offset; }
    void Note() {
        size = PlaneBits(collider->size);
        offset = PlaneBits(collider->offset);
    }
};

Entry& EntryOf(b2Fixture* f) { return *reinterpret_cast<Entry*>(f->GetUserData().pointer); }

bool HasRigidbodyAbove(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o; o = o->Parent())
        if (o->GetComponent<Rigidbody>()) return true;
    return false;
}

bool SameQuat(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Displacements longer than this in one step are jumps (a snap after a reset, an undo
// putting a copy back), drawn at once rather than swept across the frames: a fall
// sinks 0.196 a step and the snap that ends it is under half a cell.
constexpr float kLongestDrawnStep = 0.6f;

bool IdBelow(const std::unique_ptr<Entry>& e, std::uint64_t id) { return e->collider->Id() < id; }

}  // namespace

struct Physics::Impl {
    explicit Impl(World& w) : world(w), box2d(b2Vec2(0, -9.81f)) {
        box2d.SetAllowSleeping(false);
        // Continuous collision only serves solid fixtures; ours are all sensors.
        box2d.SetContinuousPhysics(false);
    }
    /// moved: the collider's transform or one above it changed since the entry's sync.
    void SyncEntry(Entry& e, bool fresh, bool moved);
    void Sync() {
        // Ray casts come several to a step start with nothing moved in between: then no
        // entry's transform needs asking, only its shape (a reshaped collider is still noticed).
        if (world.PoseVersion() == syncedPose && bodiesVersion == syncedBodies) {
            // By pointer: a sync of an entry touches neither list, so nothing is reloaded.
            for (Seen *s = seen.data(), *end = s + seen.size(); s != end; ++s) {
                if (s->Same()) continue;
                SyncEntry(*entries[static_cast<std::size_t>(s - seen.data())], false, false);
                s->Note();
            }
            return;
        }
        // Colliders come in creation order, so siblings mostly follow each other: the
        // chain above them is asked once for a run of them.
        const SceneObject* askedParent = nullptr;
        std::uint64_t askedSince = 0;
        bool parentMoved = false;
        for (std::size_t i = 0, n = entries.size(); i < n; ++i) {
            Entry& e = *entries[i];
            const SceneObject& obj = e.collider->Object();
            bool moved = obj.GetTransform().ChangedAt() > e.syncedPose;
            const SceneObject* parent = obj.Parent();
            if (!moved && parent) {
                if (parent != askedParent || e.syncedPose != askedSince) {
                    askedParent = parent;
                    askedSince = e.syncedPose;
                    parentMoved = parent->GetTransform().ChangedSince(e.syncedPose);
                }
                moved = parentMoved;
            }
            // Compared as bits: a reshape is rare, and a false alarm only costs the full look.
            if (!moved && seen[i].Same() && e.bodiesVersion == bodiesVersion) continue;
            SyncEntry(e, false, moved);
            seen[i].Note();
        }
        syncedPose = world.PoseVersion();
        syncedBodies = bodiesVersion;
    }
    void Report();
    /// One ray against Box2D as the latest sync left it.
    RayHit Cast(const Ray& ray);

    World& world;
    b2World box2d;
    Vec3 gravity{0, -9.81f, 0};
    std::vector<std::unique_ptr<Entry>> entries;   // sorted by collider id
    std::vector<Seen> seen;                        // entries[i]'s shape fields are seen[i]
    std::vector<PairKey> touching;                 // sorted; the pairs that touched at the latest step
    unsigned bodiesVersion = 1;                    // bumped when a Rigidbody comes or goes
    std::uint64_t syncedPose = ~std::uint64_t{0};  // the world's pose version at the latest full Sync
    unsigned syncedBodies = 0;                     // and bodiesVersion then

    // The moving bodies of the latest step: from BeginStep their positions before it,
    // after Step only those it moved, with the displacement back to where they were.
    struct Moved {
        const SceneObject* object = nullptr;  // compared only; ref says whether it still lives
        Ref<SceneObject> ref;
        Vec3 back;
    };
    std::vector<Moved> moved;
    bool stepBegun = false;
    // The entries of moving colliders, in creation order; rebuilt when one comes, goes or changes kind.
    std::vector<const Entry*> moving;
    bool movingListed = false;
    // A cast's candidates and hits, kept so that a cast allocates nothing once warm.
    std::vector<const Entry*> castFound;
    std::vector<std::pair<float, const Entry*>> castHits;
};

void Physics::Impl::SyncEntry(Entry& e, bool fresh, bool moved) {
    const BoxCollider& c = *e.collider;
    const SceneObject& obj = c.Object();
    const Transform& t = obj.GetTransform();

    moved = moved || fresh;
    e.syncedPose = world.PoseVersion();
    // A move may be a new parent, which can put a Rigidbody above the collider or take it away.
    bool reparented = moved && e.syncedParents != world.ParentsVersion();
    e.syncedParents = world.ParentsVersion();

    bool retyped = false;
    if (fresh || e.bodiesVersion != bodiesVersion || reparented) {
        e.bodiesVersion = bodiesVersion;
        bool moving = HasRigidbodyAbove(obj);
        if (fresh || moving != e.moving) {
            e.moving = moving;
            movingListed = false;
            e.body->SetType(moving ? b2_dynamicBody : b2_staticBody);
            retyped = true;
        }
    }

    Vec3 pos = t.Position();
    Quat rot = t.Rotation();
    bool rotated = fresh || !SameQuat(rot, e.rotation);
    if (rotated) {
        e.rotation = rot;
        // The angle of the local x axis in the plane: a turn about z, and also right for
        // objects mirrored by a half turn about x or y, since boxes are symmetric.
        Vec3 right = rot * Vec3::Right();
        e.angle = std::atan2(right.y, right.x);
        e.cosAngle = std::cos(e.angle);
        e.sinAngle = std::sin(e.angle);
    }
    // SetType alone finds the new pairs only after the step; SetTransform has them found before it.
    if (rotated || retyped || pos.x != e.x || pos.y != e.y) {
        e.x = pos.x;
        e.y = pos.y;
        e.body->SetTransform(b2Vec2(pos.x, pos.y), e.angle);
    }

    Vec3 scale = t.LossyScale();
    b2Vec2 half(std::fabs(c.size.x * scale.x) * 0.5f, std::fabs(c.size.y * scale.y) * 0.5f);
    b2Vec2 center(0, 0);
    if (c.offset.x != 0 || c.offset.y != 0) {
        // The offset turns and mirrors with the object; the body only turns, so undo its turn.
        Vec3 w = rot * Scale(scale, c.offset);
        center.Set(e.cosAngle * w.x + e.sinAngle * w.y, -e.sinAngle * w.x + e.cosAngle * w.y);
    }
    bool shaped = half.x >= kMinHalfExtent && half.y >= kMinHalfExtent;
    if (!fresh && half == e.half && center == e.center) return;
    if (e.fixture) e.body->DestroyFixture(e.fixture);
    e.fixture = nullptr;
    e.half = half;
    e.center = center;
    if (!shaped) return;
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y, center, 0);
    b2FixtureDef def;
    def.shape = &box;
    def.isSensor = true;
    def.density = 0;  // keeps the body's centre at its origin, so positions pass through exactly
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&e);
    e.fixture = e.body->CreateFixture(&def);
}

Physics::Physics(World& world) : impl(std::make_unique<Impl>(world)) {}

Physics::~Physics() {
    for (auto& e : impl->entries) e->collider->physics = nullptr;
}

Vec3 Physics::Gravity() const { return impl->gravity; }

void Physics::SetGravity(Vec3 g) {
    impl->gravity = g;
    impl->box2d.SetGravity(b2Vec2(g.x, g.y));
}

void Physics::Add(BoxCollider& collider) {
    if (collider.physics == this) return;
    assert(!collider.physics && "a collider belongs to one physics world");
    auto entry = std::make_unique<Entry>();
    entry->collider = &collider;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.fixedRotation = true;
    def.allowSleep = false;  // a sleeping body misses the contacts of a teleport
    def.gravityScale = 0;
    entry->body = impl->box2d.CreateBody(&def);
    impl->SyncEntry(*entry, true, true);
    impl->movingListed = false;
    auto& list = impl->entries;
    auto at = std::lower_bound(list.begin(), list.end(), collider.Id(), IdBelow);
    Seen seen;
    seen.collider = &collider;
    seen.Note();
    impl->seen.insert(impl->seen.begin() + (at - list.begin()), seen);
    list.insert(at, std::move(entry));
    collider.physics = this;
}

void Physics::Remove(BoxCollider& collider) {
    if (collider.physics != this) return;
    collider.physics = nullptr;
    std::uint64_t id = collider.Id();
    auto& list = impl->entries;
    auto it = std::lower_bound(list.begin(), list.end(), id, IdBelow);
    assert(it != list.end() && (*it)->collider == &collider);
    impl->box2d.DestroyBody((*it)->body);
    impl->seen.erase(impl->seen.begin() + (it - list.begin()));
    list.erase(it);
    impl->movingListed = false;
    // Forgetting its pairs makes a collider that comes back report begin again.
    auto& pairs = impl->touching;
    auto involved = [&](const PairKey& k) { return k.low == id || k.high == id; };
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), involved), pairs.end());
}

void Physics::BodiesChanged() { ++impl->bodiesVersion; }

void Physics::SyncTransforms() { impl->Sync(); }

std::size_t Physics::ColliderCount() const { return impl->entries.size(); }

void Physics::BeginStep() {
    auto& moved = impl->moved;
    moved.clear();
    impl->stepBegun = true;
    if (!impl->movingListed) {
        impl->moving.clear();
        for (auto& e : impl->entries)
            if (e->moving) impl->moving.push_back(e.get());
        impl->movingListed = true;
    }
    for (const Entry* e : impl->moving) {
        const SceneObject& obj = e->collider->Object();
        moved.push_back({&obj, Ref<SceneObject>(const_cast<SceneObject&>(obj)), obj.GetTransform().Position()});
    }
}

void Physics::Step(float dt) {
    impl->Sync();
    impl->box2d.Step(dt, 1, 1);
    impl->Report();
    if (!impl->stepBegun) return;
    impl->stepBegun = false;
    // Contact reports may have snapped what fell: the step's displacement includes that.
    auto& moved = impl->moved;
    std::size_t kept = 0;
    for (auto& m : moved) {
        const SceneObject* obj = m.ref.Get();
        if (!obj) continue;
        const Vec3 back = m.back - obj->GetTransform().Position();
        if (back.Exactly(Vec3::Zero()) || back.Length() > kLongestDrawnStep) continue;
        m.back = back;
        moved[kept++] = std::move(m);
    }
    moved.resize(kept);
}

bool Physics::Lagging() const { return !impl->moved.empty() && !impl->stepBegun; }

Vec3 Physics::DrawnLag(const SceneObject& obj, float alpha) const {
    if (!Lagging()) return Vec3::Zero();
    // The nearest moved body at or above obj: its displacement is in world units and
    // already holds whatever its own parents did.
    for (const SceneObject* o = &obj; o; o = o->Parent())
        for (const auto& m : impl->moved)
            if (m.object == o && m.ref.Get() == o) return m.back * (1 - std::clamp(alpha, 0.0f, 1.0f));
    return Vec3::Zero();
}

// --- contact reports ----------------------------------------------------------

namespace {

enum class ReportKind { Begin, Stay, TriggerEnter };

// A side hears of a pair only while its collider is still in the world: an earlier
// report of the same step may have switched it off or marked it for destruction.
bool Hears(const BoxCollider* self) { return self && self->InPhysics() && !self->DestroyRequested(); }

void Tell(const Ref<BoxCollider>& selfRef, const Ref<BoxCollider>& otherRef, ReportKind kind) {
    BoxCollider* self = selfRef.Get();
    BoxCollider* other = otherRef.Get();
    if (!other || !Hears(self)) return;
    SceneObject& obj = self->Object();
    const unsigned bit = kind == ReportKind::Begin ? 1u : kind == ReportKind::Stay ? 2u : 4u;
    // The contact is made for the first component that takes the report; until a
    // handler has run nothing can have changed, so the collider still hears.
    std::optional<Contact> contact;
    bool ran = false;
    // Components added by a handler wait for the next report.
    std::size_t count = obj.Components().size();
    for (std::size_t i = 0; i < count; ++i) {
        if (ran && !Hears(selfRef.Get())) return;
        Component& c = *obj.Components()[i];
        if (c.ContactHooksAbsent() & bit) continue;
        if (!c.Enabled() || c.DestroyRequested()) continue;
        if (!contact) {
            contact.emplace();
            contact->collider = selfRef;
            contact->otherCollider = otherRef;
            contact->otherObject = Ref<SceneObject>(other->Object());
            contact->otherPosition = other->Object().GetTransform().Position();
            contact->otherLayer = other->Object().Layer();
        }
        ran = true;
        switch (kind) {
            case ReportKind::Begin: c.OnContactBegin(*contact); break;
            case ReportKind::Stay: c.OnContactStay(*contact); break;
            case ReportKind::TriggerEnter: c.OnTriggerEnter(*contact); break;
        }
    }
}

struct Overlap {
    PairKey key;
    Ref<BoxCollider> low, high;
};

}  // namespace

void Physics::Impl::Report() {
    std::vector<Overlap> now;
    for (b2Contact* c = box2d.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        BoxCollider* a = EntryOf(c->GetFixtureA()).collider;
        BoxCollider* b = EntryOf(c->GetFixtureB()).collider;
        if (a->Id() > b->Id()) std::swap(a, b);
        now.push_back(Overlap{PairKey{a->Id(), b->Id()}, Ref<BoxCollider>(a), Ref<BoxCollider>(b)});
    }
    std::sort(now.begin(), now.end(), [](const Overlap& p, const Overlap& q) { return p.key < q.key; });

    // The new list is in place before any handler runs, so that a collider removed by
    // a handler drops out of it and reports begin again when it comes back.
    std::vector<PairKey> previous = std::move(touching);
    touching.clear();
    for (const Overlap& t : now) touching.push_back(t.key);

    for (const Overlap& t : now) {
        bool known = std::binary_search(previous.begin(), previous.end(), t.key);
        const BoxCollider *a = t.low.Get(), *b = t.high.Get();
        if (!a || !b) continue;  // freed by a handler that loaded a scene at once
        if (a->isTrigger || b->isTrigger) {
            if (known) continue;
            Tell(t.low, t.high, ReportKind::TriggerEnter);
            Tell(t.high, t.low, ReportKind::TriggerEnter);
        } else {
            ReportKind kind = known ? ReportKind::Stay : ReportKind::Begin;
            Tell(t.low, t.high, kind);
            Tell(t.high, t.low, kind);
        }
    }
}

// --- ray casts ----------------------------------------------------------------

namespace {

// The candidates whose fat bounds meet the ray's bounds; the exact test is ours, since
// Box2D's misses a box around the origin and loses rays that run along a face.
class Candidates : public b2QueryCallback {
public:
    Candidates(LayerSet mask_, std::vector<const Entry*>& found_) : mask(mask_), found(found_) { found.clear(); }
    bool ReportFixture(b2Fixture* f) override {
        Entry& e = EntryOf(f);
        if (mask.Contains(e.collider->Object().Layer())) found.push_back(&e);
        return true;
    }
    LayerSet mask;
    std::vector<const Entry*>& found;
};

// Distance along the ray (unit direction d, or zero for a point) to where it enters
// the box, 0 when the origin lies inside; negative when it misses within length.
float EnterDistance(const Entry& e, b2Vec2 origin, b2Vec2 d, float length) {
    b2Vec2 r = origin - b2Vec2(e.x, e.y);
    float c = e.cosAngle, s = e.sinAngle;
    float p[2] = {c * r.x + s * r.y - e.center.x, -s * r.x + c * r.y - e.center.y};
    float v[2] = {c * d.x + s * d.y, -s * d.x + c * d.y};
    float h[2] = {e.half.x, e.half.y};
    float enter = 0, leave = length + kTieEpsilon;
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(v[i]) < 1e-7f) {
            if (std::fabs(p[i]) > h[i] + kTieEpsilon) return -1;
            continue;
        }
        float nearFace = v[i] > 0 ? -h[i] : h[i];
        float farFace = v[i] > 0 ? h[i] + kTieEpsilon : -h[i] - kTieEpsilon;
        enter = std::max(enter, (nearFace - p[i]) / v[i]);
        leave = std::min(leave, (farFace - p[i]) / v[i]);
    }
    return enter <= leave ? enter : -1;
}

}  // namespace

RayHit Physics::Impl::Cast(const Ray& ray) {
    RayHit hit;
    float norm = std::sqrt(ray.dx * ray.dx + ray.dy * ray.dy);
    b2Vec2 d = norm > 0 ? b2Vec2(ray.dx / norm, ray.dy / norm) : b2Vec2(0, 0);
    float reach = std::max(ray.length, 0.0f);
    b2Vec2 origin(ray.x, ray.y), end = origin + reach * d;
    b2AABB bounds;
    bounds.lowerBound = b2Min(origin, end) - b2Vec2(kTieEpsilon, kTieEpsilon);
    bounds.upperBound = b2Max(origin, end) + b2Vec2(kTieEpsilon, kTieEpsilon);
    Candidates candidates(ray.mask, castFound);
    box2d.QueryAABB(&candidates, bounds);

    const Entry* best = nullptr;
    float nearest = 0;
    castHits.clear();
    for (const Entry* e : castFound) {
        float at = EnterDistance(*e, origin, d, reach);
        if (at < 0) continue;
        castHits.emplace_back(at, e);
        if (!best || at < nearest) {
            best = e;
            nearest = at;
        }
    }
    // Among hits as near as the nearest within the tie epsilon, the collider created first.
    for (auto& [at, e] : castHits)
        if (at <= nearest + kTieEpsilon && e->collider->Id() < best->collider->Id()) best = e;
    if (!best) return hit;
    hit.collider = Ref<BoxCollider>(best->collider);
    hit.object = Ref<SceneObject>(best->collider->Object());
    hit.distance = std::min(nearest, reach);
    hit.point = Vec3(ray.x + d.x * hit.distance, ray.y + d.y * hit.distance, 0);
    return hit;
}

RayHit Physics::RayCast(float x, float y, float dx, float dy, float length, LayerSet mask) const {
    // Objects moved since the latest step (by frame tasks, say) are seen where they are now.
    impl->Sync();
    return impl->Cast(Ray{x, y, dx, dy, length, mask});
}

void Physics::RayCasts(std::span<const Ray> rays, std::span<RayHit> hits) const {
    impl->Sync();
    // Nothing between two of the casts changes the world, so one sync serves them all.
    for (std::size_t i = 0; i < hits.size(); ++i) hits[i] = i < rays.size() ? impl->Cast(rays[i]) : RayHit{};
}

}  // namespace engine
