// Copies made switched off, without the subtrees that the copy may share with its
// source, and the shared objects put back into the copy when it takes over.
#include <gtest/gtest.h>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

std::vector<std::string> ChildNames(const SceneObject& obj) {
    std::vector<std::string> out;
    for (int i = 0; i < obj.ChildCount(); ++i) out.push_back(obj.Child(i).Name());
    return out;
}

TEST(PartialCopy, LeavesSharedSubtreesOutAndPutsThemBackInPlace) {
    ProbeWorld tw;
    SceneObject& level = tw.world.CreateObject("Level");
    Probe& a = tw.Probed("A", &level);
    Probe& shared1 = tw.Probed("Shared1", &level);
    tw.Probed("Under", &shared1.Object());
    Probe& b = tw.Probed("B", &level);
    Probe& shared2 = tw.Probed("Shared2", &level);
    a.peer = &shared1;  // a reference into a shared subtree
    b.peer = &a;        // and one inside the copy
    tw.Frames(1);
    tw.Take();

    std::vector<World::LeftOutUnder> leftOut;
    auto shared = [](const SceneObject& o) { return o.Name().rfind("Shared", 0) == 0; };
    SceneObject& copy = tw.world.CopyInactive(level, nullptr, shared, leftOut);
    EXPECT_EQ(tw.Take(), Lines{}) << "no hook runs for a copy made switched off";
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(ChildNames(copy), (Lines{"A", "B"}));
    Probe* copyA = copy.FindChild("A")->GetComponent<Probe>();
    EXPECT_EQ(copyA->peer.Get(), &shared1) << "still the original";
    EXPECT_EQ(copy.FindChild("B")->GetComponent<Probe>()->peer.Get(), copyA) << "re-pointed into the copy";

    // The copy takes over: the source goes off, the shared objects move over, the copy goes on.
    level.SetActive(false);
    tw.Take();
    tw.world.PutBack(leftOut);
    EXPECT_EQ(ChildNames(copy), (Lines{"A", "Shared1", "B", "Shared2"}));
    EXPECT_EQ(ChildNames(level), (Lines{"A", "B"}));
    EXPECT_EQ(&shared2.Object().Parent()->GetTransform(), &copy.GetTransform());
    copy.SetActive(true);
    tw.world.Destroy(level);
    tw.Frames(1);
    // Shared objects start again with the copy, as copied ones would; in hierarchy order.
    EXPECT_EQ(tw.Take(),
              (Lines{"A:Create",     "A:Activate",         "Shared1:Activate", "Under:Activate",     "B:Create",
                     "B:Activate",   "Shared2:Activate",   "A:SceneStart",     "Shared1:SceneStart", "Under:SceneStart",
                     "B:SceneStart", "Shared2:SceneStart", "A:Step",           "Shared1:Step",       "Under:Step",
                     "B:Step",       "Shared2:Step",       "A:Frame",          "Shared1:Frame",      "Under:Frame",
                     "B:Frame",      "Shared2:Frame",      "A:Destroy",        "B:Destroy"}));
}

}  // namespace
}  // namespace engine::test
