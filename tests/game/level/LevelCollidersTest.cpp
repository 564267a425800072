// The template colliders against the physics engine: which neighbours of a
// moving piece are reported as touching. A piece beside a wall, another piece or
// the gate must not be; a piece that a fall step has sunk into a floor must be.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/AssetStore.h"
#include "engine/data/Register.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec3;

class ContactCounter : public engine::Component {
public:
    int begins = 0, stays = 0, entries = 0;
    void OnContactBegin(const engine::Contact&) override { ++begins; }
    void OnContactStay(const engine::Contact&) override { ++stays; }
    void OnTriggerEnter(const engine::Contact&) override { ++entries; }
};

class LevelCollidersTest : public ::testing::Test {
protected:
    LevelCollidersTest() : store(tw.world, testing_support::TestWorld::AssetsDir()) {
        tw.registry.Component<ContactCounter>("LevelTestContactCounter");
    }

    /// The collider of a template's root, copied onto a bare object: the template's
    /// own components (the snake's) stay out of the test.
    Vec3 TemplateSize(const char* name, bool* trigger = nullptr) {
        auto t = store.FindTemplate(name);
        EXPECT_TRUE(t.Ok()) << t.ErrorMessage();
        if (!t.Ok()) return {};
        auto* c = t.Value()->root->GetComponent<engine::BoxCollider>();
        EXPECT_NE(c, nullptr) << name;
        if (!c) return {};
        if (trigger) *trigger = c->isTrigger;
        return c->size;
    }
    SceneObject& Piece(Vec3 at, Vec3 size, bool moving, bool trigger = false) {
        SceneObject& o = tw.Create("Piece");
        o.GetTransform().SetPosition(at);
        if (moving) o.AddComponent<engine::Rigidbody>();
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }

    testing_support::TestWorld tw;
    engine::AssetStore store;
};

TEST_F(LevelCollidersTest, OnlyAPieceSunkIntoItsFloorTouches) {
    const bool haveHead = tw.registry.Find("PlayerController") != nullptr;
    const float fallStep = -tw.world.Gravity().y * tw.world.PhysicsStepLength();
    bool gateTrigger = false;
    const Vec3 block = TemplateSize("Block");
    const Vec3 gate = TemplateSize("Gate", &gateTrigger);
    ASSERT_TRUE(gateTrigger);

    struct Case {
        const char* what;
        Vec3 offset;    // of the neighbour from the moving piece
        int neighbour;  // 0 block, 1 gate, 2 another piece of the same template
        bool touches;
    };
    const Case cases[] = {
        {"wall to the right", {0.6f, 0, 0}, 0, false},
        {"wall to the left", {-0.6f, 0, 0}, 0, false},
        {"ceiling", {0, 0.6f, 0}, 0, false},
        {"floor at rest", {0, -0.6f, 0}, 0, false},
        {"floor after one fall step", {0, -0.6f + fallStep, 0}, 0, true},
        {"wall beside during a fall step", {0.6f, fallStep, 0}, 0, false},
        {"piece beside", {0.6f, 0, 0}, 2, false},
        {"piece below", {0, -0.6f, 0}, 2, false},
        {"gate beside", {0.6f, 0, 0}, 1, false},
        {"gate below", {0, -0.6f, 0}, 1, false},
        {"gate in the same cell", {0, 0, 0}, 1, true},
    };
    for (const char* name : {"Head", "Segment", "Box"}) {
        if (std::string(name) == "Head" && !haveHead) continue;
        const Vec3 size = TemplateSize(name);
        for (const Case& c : cases) {
            Vec3 at{1.2f, 0.6f, 0};
            SceneObject& piece = Piece(at, size, true);
            auto& counter = piece.AddComponent<ContactCounter>();
            Vec3 other = at + c.offset;
            SceneObject& neighbour = c.neighbour == 0   ? Piece(other, block, false)
                                     : c.neighbour == 1 ? Piece(other, gate, false, true)
                                                        : Piece(other, size, true);
            tw.Frames(3);  // at least two physics steps
            bool touched = counter.begins + counter.stays + counter.entries > 0;
            EXPECT_EQ(touched, c.touches) << name << ", " << c.what;
            tw.world.Destroy(piece);
            tw.world.Destroy(neighbour);
            tw.Frames(1);
        }
    }
}

}  // namespace
}  // namespace game
