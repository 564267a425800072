// Corner pieces let go are kept and made over into new ones: nothing may tell a
// made-over piece from a fresh copy of its template, nor a kept one from a destroyed one.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/AssetStore.h"
#include "engine/data/SceneDump.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "game/snake/CornerPieces.h"
#include "game/snake/PlayerBody.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::SceneObject;
using testing_support::TestWorld;

// The shipped corner template (a renderer, an animator and a Trim child holding a mask)
// and a level to put pieces in, beside an object of its own.
struct PieceWorld {
    TestWorld tw;
    engine::AssetStore store{tw.world, tw.assets};
    engine::Template corner = store.FindTemplate("Corner").Value();
    SceneObject& level = tw.Create("Level");

    PieceWorld() {
        tw.Create("Ground", &level);
        tw.Frames(1);
    }
    std::string Dump(const SceneObject& o) const { return engine::DumpText(engine::DumpObject(o)); }
    bool InLevel(const SceneObject* o) const {
        for (int i = 0; i < level.ChildCount(); ++i)
            if (&level.Child(i) == o) return true;
        return false;
    }
};

// Everything a bend and the frames after it change on a piece.
void WearOut(SceneObject& piece, engine::World& world) {
    piece.SetName("Corner_Body7");
    piece.GetTransform().SetPosition({3, 2, 0});
    piece.GetTransform().SetEulerAngles({180, 0, 90});
    piece.GetTransform().SetLocalScale({1.6f, 1, 1});
    piece.Child(0).SetActive(true);
    auto* r = piece.GetComponent<engine::SpriteRenderer>();
    r->sortingOrder = 7;
    r->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
    r->flipX = true;
    piece.GetComponent<engine::Animator>()->SetTrigger("Rotate1");
    world.RunFrames(20);
}

TEST(CornerPieces, AMadeOverPieceIsAFreshCopyInTheSamePlace) {
    PieceWorld w;
    SceneObject& first = CornerPieces::Make(w.tw.world, w.corner, &w.level);
    WearOut(first, w.tw.world);
    CornerPieces::Release(first, nullptr);
    w.tw.Frames(1);
    ASSERT_FALSE(w.InLevel(&first));

    w.tw.Create("Food", &w.level);
    SceneObject& fresh = w.tw.world.Instantiate(w.corner, &w.level);
    SceneObject& again = CornerPieces::Make(w.tw.world, w.corner, &w.level);
    EXPECT_EQ(&again, &first) << "the kept piece is made over, not copied anew";
    ASSERT_EQ(w.level.ChildCount(), 4);
    EXPECT_EQ(&w.level.Child(3), &again) << "the last child, where a copy goes";
    EXPECT_EQ(w.Dump(again), w.Dump(fresh));
    const auto* a = again.GetComponent<engine::Animator>();
    const auto* f = fresh.GetComponent<engine::Animator>();
    EXPECT_EQ(a->CurrentState(), f->CurrentState());
    EXPECT_EQ(a->StateTime(), f->StateTime());
    EXPECT_TRUE(again.ActiveInHierarchy());
    EXPECT_FALSE(again.Child(0).ActiveSelf()) << "the trim starts off";

    // Both play on alike: the same trigger shows the same frames.
    for (SceneObject* p : {&again, &fresh}) p->GetComponent<engine::Animator>()->SetTrigger("Rotate0");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(again.GetComponent<engine::SpriteRenderer>()->sprite,
                  fresh.GetComponent<engine::SpriteRenderer>()->sprite)
            << "frame " << i;
        EXPECT_EQ(a->CurrentState(), f->CurrentState());
        w.tw.Frames(1);
    }
}

// A named piece reads as a fresh copy renamed, whether it was kept under the same name,
// another segment's or none, and comes with what a lookup would find on it.
TEST(CornerPieces, ANamedPieceIsAFreshCopyRenamed) {
    const struct {
        const char* before;  // the suffix the kept piece was made with; nullptr: by Make
        const char* now;
    } cases[] = {{"Body3", "Body3"}, {"Body3", "Body12"}, {nullptr, "Body3"}};
    for (const auto& c : cases) {
        PieceWorld w;
        SceneObject& first = c.before ? CornerPieces::MakeNamed(w.tw.world, w.corner, &w.level, c.before).piece
                                      : CornerPieces::Make(w.tw.world, w.corner, &w.level);
        WearOut(first, w.tw.world);
        if (c.before) first.SetName(std::string("Corner_") + c.before);
        CornerPieces::Release(first, nullptr);
        w.tw.Frames(1);

        SceneObject& fresh = w.tw.world.Instantiate(w.corner, &w.level);
        fresh.SetName(fresh.Name() + "_" + c.now);
        const CornerPieces::Made made = CornerPieces::MakeNamed(w.tw.world, w.corner, &w.level, c.now);
        ASSERT_EQ(&made.piece, &first) << c.now;
        EXPECT_EQ(made.piece.Name(), std::string("Corner_") + c.now);
        EXPECT_EQ(w.Dump(made.piece), w.Dump(fresh)) << c.now;
        EXPECT_EQ(made.renderer, made.piece.GetComponentInChildren<engine::SpriteRenderer>());
        EXPECT_EQ(made.animator, made.piece.GetComponent<engine::Animator>());
        EXPECT_EQ(made.handle.Get(), &made.piece);
        EXPECT_EQ(CornerPieces::Handle(&made.piece).Get(), &made.piece);
        CornerPieces::Release(made.piece, nullptr);
        w.tw.Frames(1);
        EXPECT_EQ(made.handle.Get(), nullptr) << "let go, it reads empty as any handle to it";
    }
}

TEST(CornerPieces, ALetGoPieceStaysForTheFrameThenIsFoundNowhere) {
    PieceWorld w;
    SceneObject& piece = CornerPieces::Make(w.tw.world, w.corner, &w.level);
    SceneObject& owner = w.tw.Create("Body0", &w.level);
    PlayerBody& body = owner.AddComponent<PlayerBody>();
    body.cornerObject = piece;
    const CornerPieces::Handle held(&piece);
    w.tw.Frames(1);

    CornerPieces::Release(piece, &body);
    CornerPieces::Release(piece, &body);  // twice, as a destroy may be asked twice
    EXPECT_TRUE(w.InLevel(&piece)) << "as an object marked for destruction, until the frame ends";
    EXPECT_TRUE(CornerPieces::Leaving(piece));
    EXPECT_EQ(held.Get(), &piece);
    EXPECT_EQ(body.cornerObject.Get(), &piece);

    w.tw.Frames(1);
    EXPECT_FALSE(w.InLevel(&piece));
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_FALSE(body.cornerObject) << "the owner's reference reads empty, as for a destroyed piece";
    EXPECT_TRUE(w.tw.world.FindComponents<engine::Animator>().empty());
    EXPECT_TRUE(engine::DrawingOrder(w.tw.world).empty());
    for (engine::Scene* s : w.tw.world.LoadedScenes())
        EXPECT_EQ(engine::DumpText(engine::DumpScene(*s)).find("Corner"), std::string::npos);

    // Made over, it is a new piece: the old handle does not read it.
    SceneObject& again = CornerPieces::Make(w.tw.world, w.corner, &w.level);
    ASSERT_EQ(&again, &piece);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(CornerPieces::Handle(&again).Get(), &again);
}

// A handle reads, and lets go of, only the piece it was given: not the next piece the pool
// makes once that one went with its level, whether in its place or at the same address.
TEST(CornerPieces, AHandleLetsGoOnlyOfThePieceItWasGiven) {
    for (const bool releasedFirst : {true, false}) {
        PieceWorld w;
        SceneObject& room = w.tw.Create("Room", &w.level);
        SceneObject& gone = CornerPieces::Make(w.tw.world, w.corner, &room);
        const CornerPieces::Handle old(&gone);
        w.tw.Frames(1);
        if (releasedFirst) CornerPieces::Release(old, nullptr);
        w.tw.world.Destroy(room);
        w.tw.Frames(1);
        EXPECT_EQ(old.Get(), nullptr) << releasedFirst;

        SceneObject& next = CornerPieces::Make(w.tw.world, w.corner, &w.level);
        const CornerPieces::Handle held(&next);
        EXPECT_EQ(old.Get(), nullptr) << releasedFirst;
        EXPECT_EQ(held.Get(), &next) << releasedFirst;
        CornerPieces::Release(old, nullptr);
        EXPECT_FALSE(CornerPieces::Leaving(next)) << releasedFirst;
        CornerPieces::Release(held, nullptr);
        EXPECT_TRUE(CornerPieces::Leaving(next)) << releasedFirst;
        w.tw.Frames(1);
        EXPECT_EQ(held.Get(), nullptr) << releasedFirst;
        EXPECT_FALSE(w.InLevel(&next)) << releasedFirst;
        EXPECT_FALSE(CornerPieces::Leaving(next)) << releasedFirst;

        // Made over and let go again, it is leaving again, until the frame ends.
        SceneObject& again = CornerPieces::Make(w.tw.world, w.corner, &w.level);
        ASSERT_EQ(&again, &next);
        EXPECT_FALSE(CornerPieces::Leaving(again)) << releasedFirst;
        CornerPieces::Release(CornerPieces::Handle(&again), nullptr);
        EXPECT_TRUE(CornerPieces::Leaving(again)) << releasedFirst;
        w.tw.Frames(1);
        EXPECT_FALSE(CornerPieces::Leaving(again)) << releasedFirst;
    }
}

TEST(CornerPieces, APieceStillReferredToIsDestroyedAsBefore) {
    struct Case {
        const char* what;
        int hold;  // 0: the piece, 1: its trim, 2: its animator
    };
    const Case cases[] = {{"a reference to the piece", 0}, {"to its trim", 1}, {"to its animator", 2}};
    for (const Case& c : cases) {
        PieceWorld w;
        SceneObject& piece = CornerPieces::Make(w.tw.world, w.corner, &w.level);
        engine::Ref<SceneObject> object(c.hold == 1 ? &piece.Child(0) : &piece);
        engine::Ref<engine::Animator> animator(piece.GetComponent<engine::Animator>());
        if (c.hold != 2) animator.Reset();
        if (c.hold == 2) object.Reset();
        w.tw.Frames(1);
        CornerPieces::Release(piece, nullptr);
        w.tw.Frames(1);
        EXPECT_FALSE(object) << c.what;
        EXPECT_FALSE(animator) << c.what;
        EXPECT_EQ(w.level.ChildCount(), 1) << c.what;
        // The next piece is a copy of the template again.
        SceneObject& next = CornerPieces::Make(w.tw.world, w.corner, &w.level);
        SceneObject& fresh = w.tw.world.Instantiate(w.corner, &w.level);
        EXPECT_EQ(w.Dump(next), w.Dump(fresh)) << c.what;
    }
}

}  // namespace
}  // namespace game
