/*
 * Checks ray casts, single and batched, against one fixed layout that is built afresh for each
 * test. A ray returns the nearest collider on its mask, with the distance, the point and the
 * object, or an empty hit. No test runs a physics step: a cast must itself take in moves, new
 * sizes, layers and switched states made since the one before. Colliders are made in a deliberate
 * order, because equal distances are settled in favour of the one made first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/physics/PhysicsScene.h"

namespace engine::test {
namespace {

const LayerSet kGround = LayerSet::Of(Layers::Ground);
const LayerSet kFood = LayerSet::Of(Layers::Food);
const LayerSet kBox = LayerSet::Of(Layers::Box);

// One layout for every ray; comments give the cells each box covers.
class RayCastLayout : public ::testing::Test {
protected:
    // Rays mostly start at the origin, which no box covers, with a nearest face 0.3 away in each
    // direction. Left and down, that nearest box is switched off, so a ground ray should pass
    // Hidden and Disabled and reach West at -1.5 or Below at -1.5.
    void SetUp() override {
        s.Box("West", Cell(-3, 0), false);
        s.Box("Hidden", Cell(-1, 0), false).SetActive(false);
        s.Box("Ground", Cell(1, 0), false);  // x 0.3 .. 0.9
        s.Box("Far", Cell(4, 0), false, Layers::Box);
        PhysicsScene::ColliderOf(s.Box("Food", Cell(0, 1), false, Layers::Food)).isTrigger = true;
        PhysicsScene::ColliderOf(s.Box("Disabled", Cell(0, -1), false)).SetEnabled(false);
        s.Box("Below", Cell(0, -3), false);
        // Two seams on the line y = 1.5: the right pair made top first, the left pair bottom first.
        s.Box("SeamTop1", Cell(3, 3), false);
        s.Box("SeamBottom1", Cell(3, 2), false);
        s.Box("SeamBottom2", Cell(-3, 2), false);
        s.Box("SeamTop2", Cell(-3, 3), false);
        // Two boxes in the same cell: a ray starting inside both finds each at distance 0, so only
        // the order of making can decide.
        s.Box("Twin1", Cell(6, 6), false, Layers::Box);
        s.Box("Twin2", Cell(6, 6), false, Layers::Box);
        // A child of a parent scaled 2: x 3.0 .. 4.2.
        SceneObject& big = s.tw.Create("Big");
        big.GetTransform().SetLocalPosition(Cell(6, -3));
        big.GetTransform().SetLocalScale({2, 2, 1});
        s.Box("BigBox", Vec3::Zero(), false, Layers::Box, &big);
        // Offset one cell right of its object: x -3.3 .. -2.7.
        PhysicsScene::ColliderOf(s.Box("Offset", Cell(-6, -3), false, Layers::Box)).offset = {kUnit, 0, 0};
        // Turned a quarter about z, so its offset points up: y -3.3 .. -2.7.
        SceneObject& turned = s.Box("Turned", Cell(-6, -6), false, Layers::Box);
        // Before the turn the shape lies to the right, x -3.3 to -2.7, where a ray going straight
        // up from the object at x -3.6 would miss it. The quarter turn brings it overhead, 0.3
        // away.
        PhysicsScene::ColliderOf(turned).offset = {kUnit, 0, 0};
        turned.GetTransform().SetLocalEulerAngles({0, 0, 90});
    }
    PhysicsScene s;
};

TEST_F(RayCastLayout, FindsTheFirstColliderOnTheMask) {
    struct Case {
        const char* what;
        float x, y, dx, dy, length;
        LayerSet mask;
        const char* hit;  // "" for none
        float distance;
    };
    // The length is a distance in world units and its end is included: 0.3 reaches Ground's face
    // at 0.3, 0.299 does not. Direction (5, 0) with length 0.299 would reach x 1.495 if it were
    // not normalised, and (0.1, 0) with length 1 would stop at 0.1. A zero direction leaves only
    // the question whether the origin is inside a box. The two seam rows run along y 1.5, where a
    // top and a bottom box meet, and expect the one made first on either side.
    const Case cases[] = {
        {"origin inside", 0.6f, 0.1f, 1, 0, 0.6f, kGround, "Ground", 0},
        {"origin inside, no direction", 0.6f, 0.1f, 0, 0, 0.6f, kGround, "Ground", 0},
        {"origin inside a box off the mask, ray leaving it", 0.6f, 0.1f, 1, 0, 0.6f, kBox, "", 0},
        {"face exactly at the length", 0, 0, 1, 0, 0.3f, kGround, "Ground", 0.3f},
        {"just short of the face", 0, 0, 1, 0, 0.299f, kGround, "", 0},
        {"other layers are passed through", 0, 0, 1, 0, 3, kBox, "Far", 2.1f},
        {"an empty mask hits nothing", 0.6f, 0.1f, 1, 0, 3, LayerSet(), "", 0},
        {"triggers count", 0, 0, 0, 1, 0.6f, kFood, "Food", 0.3f},
        {"a long direction is normalised", 0, 0, 5, 0, 0.299f, kGround, "", 0},
        {"a short direction is normalised", 0, 0, 0.1f, 0, 1, kGround, "Ground", 0.3f},
        {"no direction and not inside", 0, 0, 0, 0, 1, LayerSet::All(), "", 0},
        {"seam tie, top made first", 0, 1.5f, 1, 0, 2, LayerSet::All(), "SeamTop1", 1.5f},
        {"seam tie, bottom made first", 0, 1.5f, -1, 0, 2, LayerSet::All(), "SeamBottom2", 1.5f},
        {"origin inside two boxes", 3.6f, 3.6f, 1, 0, 1, LayerSet::All(), "Twin1", 0},
        {"a disabled collider is passed", 0, 0, 0, -1, 2, kGround, "Below", 1.5f},
        {"an inactive object is passed", 0, 0, -1, 0, 2, kGround, "West", 1.5f},
        {"world scale of a parent", 2.4f, -1.8f, 1, 0, 1, kBox, "BigBox", 0.6f},
        {"offset", -3.6f, -1.8f, 1, 0, 1, kBox, "Offset", 0.3f},
        {"offset turns with the object", -3.6f, -3.6f, 0, 1, 1, kBox, "Turned", 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RayHit hit = s.GetPhysics().RayCast(c.x, c.y, c.dx, c.dy, c.length, c.mask);
        // A miss becomes the empty name, so one comparison covers both a wrong box and a hit where
        // none was expected. ASSERT ends the whole test at the first wrong name, and the later
        // cases do not run.
        std::string name = hit ? hit.object->Name() : "";
        ASSERT_EQ(name, c.hit);
        if (!hit) continue;
        EXPECT_EQ(hit.collider.Get(), hit.object->GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        float norm = std::sqrt(c.dx * c.dx + c.dy * c.dy);
        // Guards the division for the row without a direction: its expected point is then the
        // origin itself, at distance 0.
        float ux = norm > 0 ? c.dx / norm : 0, uy = norm > 0 ? c.dy / norm : 0;
        EXPECT_NEAR(hit.point.x, c.x + ux * c.distance, 1e-5f);
        EXPECT_NEAR(hit.point.y, c.y + uy * c.distance, 1e-5f);
    }
}

TEST_F(RayCastLayout, SeesMovesAndReshapesMadeSinceTheLastStep) {
    Physics& physics = s.GetPhysics();
    SceneObject& ground = *s.GetWorld().ActiveScene().FindRoot("Ground");
    // This first cast brings physics up to date with the layout, so what follows tests changes to
    // a known collider and not its first appearance.
    ASSERT_TRUE(physics.RayCast(0, 0, 1, 0, 0.3f, kGround));

    ground.GetTransform().SetPosition(Cell(2, 0));  // face now at 0.9
    // The box now spans 0.9 to 1.5, so a ray of 0.6 ends short of it; a hit would mean the old
    // face at 0.3 was still in use.
    EXPECT_FALSE(physics.RayCast(0, 0, 1, 0, 0.6f, kGround));
    EXPECT_NEAR(physics.RayCast(0, 0, 1, 0, 1, kGround).distance, 0.9f, 1e-5f);

    // A width of 1.8 about the centre 1.2 gives 0.3 to 2.1, so growing alone brings the face back.
    PhysicsScene::ColliderOf(ground).size = {3 * kUnit, kUnit, 0};  // face now at 0.3 again
    EXPECT_NEAR(physics.RayCast(0, 0, 1, 0, 1, kGround).distance, 0.3f, 1e-5f);

    ground.GetTransform().SetLocalScale({0, 1, 1});  // flat: no shape at all
    EXPECT_FALSE(physics.RayCast(0, 0, 1, 0, 2, kGround));
    // Restoring the scale must bring the shape back, with the width of 1.8 set above still in
    // force.
    ground.GetTransform().SetLocalScale({1, 1, 1});
    EXPECT_TRUE(physics.RayCast(0, 0, 1, 0, 1, kGround));

    ground.SetLayer(Layers::Box);  // the layer is read at the cast
    EXPECT_FALSE(physics.RayCast(0, 0, 1, 0, 1, kGround));
}

// A batch syncs once for all its rays: it must still see what changed just before it,
// and answer each ray in its own place.
TEST_F(RayCastLayout, ABatchAnswersEachRayAsASingleCastWould) {
    Physics& physics = s.GetPhysics();
    Scene& scene = s.GetWorld().ActiveScene();
    ASSERT_TRUE(physics.RayCast(0, 0, 1, 0, 1, kGround));              // synced: the changes below come after
    scene.FindRoot("Ground")->GetTransform().SetPosition(Cell(2, 0));  // face now at 0.9
    // A height of 1.8 about the centre -1.8 spans -2.7 to -0.9.
    PhysicsScene::ColliderOf(*scene.FindRoot("Below")).size = {kUnit, 3 * kUnit, 0};  // top face now at -0.9
    // Rays differ in direction, mask and length, so an answer put in the wrong place would show.
    // The first and last differ only in length: 2 reaches Ground at 0.9, 0.6 does not.
    const Ray rays[] = {
        {0, 0, 1, 0, 2, kGround},
        {0, 0, 0, -1, 2, kGround},
        {0, 0, 0, 1, 1, kFood},
        {0, 0, -1, 0, 2, kGround},
        {0, 0, 1, 0, 3, LayerSet::Of(Layers::Box)},
        {0, 0, 1, 0, 0.6f, kGround},
    };
    // One hit more than there are rays; the spare is filled beforehand, so that finding it empty
    // proves the batch cleared it.
    RayHit hits[std::size(rays) + 1];
    hits[std::size(rays)].collider = PhysicsScene::ColliderOf(*scene.FindRoot("Far"));  // must be cleared
    physics.RayCasts(rays, hits);
    const struct {
        const char* hit;
        float distance;
    } expected[] = {{"Ground", 0.9f}, {"Below", 0.9f}, {"Food", 0.3f}, {"West", 1.5f}, {"Far", 2.1f}, {"", 0}};
    for (std::size_t i = 0; i < std::size(rays); ++i) {
        SCOPED_TRACE(i);
        const Ray& r = rays[i];
        // Nothing changes between the batch and this cast, so both see the same world and their
        // results can be compared exactly; only the hand-worked distances need a tolerance.
        RayHit single = physics.RayCast(r.x, r.y, r.dx, r.dy, r.length, r.mask);
        ASSERT_EQ(hits[i] ? hits[i].object->Name() : "", expected[i].hit);
        EXPECT_EQ(hits[i].collider.Get(), single.collider.Get());
        if (!hits[i]) continue;
        EXPECT_NEAR(hits[i].distance, expected[i].distance, 1e-5f);
        EXPECT_EQ(hits[i].distance, single.distance);
        EXPECT_TRUE(hits[i].point.Exactly(single.point));
    }
    EXPECT_FALSE(hits[std::size(rays)]) << "a hit without a ray is empty";
}

// Hidden's near face is at x -0.3 and Disabled's at y -0.3, both in front of the boxes that the
// same rays reached while these two were off. The casts follow directly, with no step between.
TEST_F(RayCastLayout, ReenabledCollidersAreHitAgain) {
    Physics& physics = s.GetPhysics();
    Scene& scene = s.GetWorld().ActiveScene();
    scene.FindRoot("Hidden")->SetActive(true);
    PhysicsScene::ColliderOf(*scene.FindRoot("Disabled")).SetEnabled(true);
    EXPECT_EQ(physics.RayCast(0, 0, -1, 0, 2, kGround).object->Name(), "Hidden");
    EXPECT_EQ(physics.RayCast(0, 0, 0, -1, 2, kGround).object->Name(), "Disabled");
}

}  // namespace
}  // namespace engine::test
