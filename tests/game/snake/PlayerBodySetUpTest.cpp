// A segment's set-up: parity, images, rotation; and the snapping of a segment.
#include <gtest/gtest.h>

#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing_support::At;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Set-up forces the next-to-last segment to 1, but the one ahead of it has by then taken the
// opposite of its earlier 0, so both end as 1. From there the parities alternate toward the head:
// with five segments, 3 is forced to 1, 2 is 1, 1 is 0 and 0 is 1. The tail stays 0.
TEST(PlayerBodySetUp, ParitiesAlternateFromTheForcedNextToLastAndTheTailGetsItsImages) {
    struct Case {
        const char* what;
        SnakeLayout layout;
        std::vector<int> parity;
    };
    const Case cases[] = {
        {"two segments", {{2, 0}, {{1, 0}, {0, 0}}, {}, {}}, {1, 0}},
        {"three: the first opposes the second's parity before set-up",
         {{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}},
         {1, 1, 0}},
        {"five", {{5, 0}, {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}, {}, {}}, {1, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SnakeFixture f(c.layout);
        f.Start();
        ASSERT_EQ(f.segments.size(), c.parity.size());
        for (std::size_t i = 0; i < f.segments.size(); ++i) {
            PlayerBody& b = *f.segments[i];
            EXPECT_EQ(b.bodyNo, c.parity[i]) << c.what << ", segment " << i;
            bool tail = i + 1 == f.segments.size();
            // Parity picks the image for all but the tail, which has its own whatever its parity.
            // The tail is also the one segment given a turn image; the others keep an empty
            // sprite.
            engine::Sprite want = tail ? f.tailImg : (b.bodyNo != 0 ? f.oddImg : f.evenImg);
            EXPECT_EQ(b.renderer->sprite, want) << c.what << ", segment " << i;
            EXPECT_EQ(b.renderer->sortingOrder, GameManager::PlayerLayer());
            EXPECT_EQ(b.turnImg, tail ? f.tailTurnImg : engine::Sprite()) << c.what;
        }
        EXPECT_EQ(f.head->renderer->sortingOrder, GameManager::PlayerLayer() - 1) << "under its segments";
    }
}

// previousBody points toward the head and nextBody toward the tail. The first segment has no
// previousBody and reaches the head through controller, as every segment can. Down is set as -90
// and reads back as 270. Body1 has Body0 below it and Body2 to its right, so it is the one bend
// and the one corner piece.
TEST(PlayerBodySetUp, ChainIsLinkedInOrderAndEachPieceFacesAlongIt) {
    // Head (0,0) faces down, away from Body0 above it; the body runs up, then right.
    SnakeFixture f(SnakeLayout{{0, 0}, {{0, 1}, {0, 2}, {1, 2}}, {}, {}});
    f.Start();
    ASSERT_EQ(f.head->bodies.size(), 3u);
    EXPECT_EQ(f.head->nextBody.Get(), f.segments[0]);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.head->bodies[i].Get(), f.segments[i]);
        EXPECT_EQ(f.segments[i]->controller.Get(), f.head);
        EXPECT_EQ(f.segments[i]->previousBody.Get(), i == 0 ? nullptr : f.segments[i - 1]);
        EXPECT_EQ(f.segments[i]->nextBody.Get(), i == 2 ? nullptr : f.segments[i + 1]);
    }
    EXPECT_EQ(f.head->GetTransform().EulerAngles().z, 270.0f);
    EXPECT_EQ(f.segments[0]->GetTransform().EulerAngles().z, 270.0f);
    EXPECT_EQ(f.segments[1]->GetTransform().EulerAngles().z, 270.0f) << "turned toward the segment ahead at the bend";
    EXPECT_TRUE(f.segments[1]->inTurn);
    EXPECT_EQ(f.segments[2]->GetTransform().EulerAngles().z, 180.0f) << "the tail faces the segment ahead";
    EXPECT_EQ(f.Corners().size(), 1u);
    EXPECT_TRUE(f.head->allComplete);
    EXPECT_FALSE(f.head->initiating);
}

// Up is known both at length 1 and at one Unit, unlike in the gate's angles, but not at 0.5. Right
// also gives zero, so zero does not tell right from a direction that is not known.
TEST(PlayerBodySetUp, DirectionsOffTheFourGiveNoTurn) {
    const float u = GameManager::Unit();
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {{{0, u, 0}, {0, 0, 90}},   {{0, 1, 0}, {0, 0, 90}},  {{0, -u, 0}, {0, 0, -90}},
                          {{-1, 0, 0}, {0, 0, 180}}, {{u, 0, 0}, {0, 0, 0}},   {{u, u, 0}, {0, 0, 0}},
                          {{0, 0, 0}, {0, 0, 0}},    {{0, 0.5f, 0}, {0, 0, 0}}};
    for (const Case& c : cases) EXPECT_TRUE(PlayerBody::GetDirectionEuler(c.in).Exactly(c.out)) << c.in.ToString();
}

TEST(PlayerBodySetUp, AFirstSegmentWithoutItsHeadKeepsItsRotationAndMakesNoCorner) {
    // Set up again after its head is gone: nothing ahead to face, so nothing to turn to.
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {1, -1}}, {}, {}});
    f.Start();
    PlayerBody& first = *f.segments[0];
    // The first segment has no previousBody, so without controller it has nothing ahead. The
    // layout bends at this segment, so Start has already made a corner there; the count is taken
    // after that and must not grow.
    first.controller = nullptr;
    const Vec3 before = first.GetTransform().EulerAngles();
    const std::size_t corners = f.Corners().size();
    first.Init();
    first.LookAtPrevious();
    EXPECT_TRUE(first.GetTransform().EulerAngles().Exactly(before));
    EXPECT_EQ(f.Corners().size(), corners);
}

// A copy of a level whose snake has been set up (a level copied while it is played)
// sets its snake up again: it must come out as the original is, not set up twice over.
struct CopiedLevel {
    engine::SceneObject* level = nullptr;
    PlayerController* head = nullptr;
};

// Copies the level in the state it has now, so call it after Start. The original is switched off
// so that only the copy runs, and the one frame lets the copy set itself up. The level needs a
// child named Head; its controller may come back null, which the callers check.
CopiedLevel CopyAndStart(SnakeFixture& f) {
    CopiedLevel c;
    c.level = &f.tw.world.Copy(*f.level);
    f.level->SetActive(false);
    f.tw.Frames(1);
    c.head = c.level->FindChild("Head")->GetComponent<PlayerController>();
    return c;
}

TEST(PlayerBodySetUp, ASetUpAgainBendKeepsTheOnePieceItCarries) {
    // Body0 at (2,0) bends: the head is above it, Body1 to its left.
    SnakeFixture f(SnakeLayout{{2, 1}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
    f.Start();
    ASSERT_EQ(f.Corners().size(), 1u);
    const CopiedLevel copy = CopyAndStart(f);
    ASSERT_NE(copy.head, nullptr);
    PlayerBody& bent = *copy.head->bodies[0];
    std::vector<engine::SceneObject*> pieces;
    // rfind with position 0 matches only at the start of the name, so this collects the children
    // whose names begin with the prefix.
    for (int i = 0; i < bent.Object().ChildCount(); ++i)
        if (bent.Object().Child(i).Name().rfind("Corner_", 0) == 0) pieces.push_back(&bent.Object().Child(i));
    ASSERT_EQ(pieces.size(), 1u) << "the copied piece, not a second one beside it";
    EXPECT_EQ(bent.cornerObject.Get(), pieces[0]);
    EXPECT_TRUE(pieces[0]->ActiveInHierarchy());
    EXPECT_TRUE(pieces[0]->GetTransform().Position().Exactly(At({2, 0})));
    EXPECT_TRUE(bent.inTurn);
    // Leaving the bend clears that piece like any other.
    bent.ClearCorner.Invoke();
    // The piece stays in place until the frame ends, so the children can be counted only after one
    // more frame.
    f.tw.Frames(1);
    EXPECT_EQ(bent.Object().ChildCount(), 1) << "only the image is left";
}

// In the original the first segment opposes the second's early 0 and gets 1, then the second is
// forced to 1. The copy starts with the second already at 1, so simply repeating the steps would
// give the first 0 and the other image. The copy must still read 1, 1, 0.
TEST(PlayerBodySetUp, ASetUpAgainSnakeKeepsItsStripes) {
    // Three segments: the first one's stripe comes from the second's before set-up,
    // and set-up then forces the second's.
    SnakeFixture f(SnakeLayout{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
    f.Start();
    const CopiedLevel copy = CopyAndStart(f);
    ASSERT_NE(copy.head, nullptr);
    ASSERT_EQ(copy.head->bodies.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.head->bodies[i]->bodyNo, f.segments[i]->bodyNo) << "segment " << i;
        EXPECT_EQ(copy.head->bodies[i]->renderer->sprite, f.segments[i]->renderer->sprite) << "segment " << i;
    }
}

// The limit is on the straight distance to the cell's centre, not on each axis: (0.2, 0.2) is
// about 0.28 away and snaps, (0.25, 0.25) is about 0.35 away and stays, though both parts are
// under 0.3. An offset of 0.3 along one axis still snaps. A segment too far off is left exactly
// where it was.
TEST(PlayerBodySetUp, UnitifyPositionSnapsWithinHalfAUnitOnly) {
    struct Case {
        Vec3 offset;
        bool snaps;
    };
    const Case cases[] = {
        {{0.2f, 0.2f, 0}, true}, {{0.25f, 0.25f, 0}, false}, {{0.3f, 0, 0}, true}, {{0, -0.29f, 0}, true}};
    for (const Case& c : cases) {
        SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
        f.Start();
        engine::Transform& t = f.segments[0]->GetTransform();
        Vec3 off = At({1, 0}) + c.offset;
        t.SetPosition(off);
        f.segments[0]->UnitifyPosition();
        EXPECT_TRUE(t.Position().Exactly(c.snaps ? At({1, 0}) : off)) << c.offset.ToString();
    }
}

}  // namespace
}  // namespace game
