/*
 * Checks that a Ref reads, converts and compares like a pointer while its target lives, and turns
 * empty by itself once the target is gone. Refs of several types are made to one object and its
 * component, and then the object is destroyed: the mark alone changes nothing, and the end of the
 * next frame empties them all.
 */
#include "engine/scene/Ref.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

TEST(Ref, ReadsConvertsAndComparesUntilTheTargetIsDestroyed) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B");
    Ref<Probe> ra(&a), ra2(a), rb(&b), none, null(nullptr);
    Ref<Component> asComponent = ra;
    Ref<SceneObject> object(&a.Object());

    EXPECT_FALSE(none);
    EXPECT_FALSE(null);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_TRUE(none == null) << "two empty Refs are equal";
    EXPECT_TRUE(ra == ra2);
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(ra == &a);
    EXPECT_EQ(asComponent.Get(), static_cast<Component*>(&a));
    EXPECT_EQ(asComponent.As<Probe>().Get(), &a);
    EXPECT_EQ(&ra->Object(), &a.Object());
    EXPECT_EQ((*object).Name(), "A");

    // Only the object is named here, yet the Refs to its component have to empty with it.
    tw.world.Destroy(a.Object());
    EXPECT_TRUE(ra && asComponent && object) << "marked, not yet destroyed";
    tw.Frames(1);
    for (bool alive :
         {static_cast<bool>(ra), static_cast<bool>(ra2), static_cast<bool>(asComponent), static_cast<bool>(object)})
        EXPECT_FALSE(alive);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_FALSE(asComponent.As<Probe>());
    EXPECT_TRUE(ra == none) << "a Ref to a destroyed target equals an empty one";
    EXPECT_TRUE(rb);
    rb.Reset();
    EXPECT_FALSE(rb);
    EXPECT_TRUE(b.IsActiveAndEnabled()) << "resetting a Ref leaves its target alone";
}

}  // namespace
}  // namespace engine::test
