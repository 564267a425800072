#pragma once
// The corner pieces of the snake's bends. A bend moves down the snake one segment a
// step, so every step lets go of a piece at each bend and makes one anew: copying the
// template, starting the copy's components and freeing it again each time. A piece let
// go is kept instead, switched off in the world's template holder (in no live scene, so
// nothing draws, dumps, finds or counts it), and made over into the next piece asked for.
//
// Nothing may tell a kept piece from a destroyed one, nor a made-over one from a new one:
//  - Make gives what World::Instantiate gives: the template's names, flags, poses and
//    fields, at the end of the parent's children, its components started as if new;
//  - Release is World::Destroy: the piece stays where it is until the end of the frame,
//    and then leaves, its owner's cornerObject reading empty as a Ref to it would;
//  - a piece that anything still holds a Ref to (to it, a child or a component) then is
//    destroyed after all, so that Ref reads empty as before. The snake's own code holds
//    its pieces by Handle, which reads empty from then on as well but holds nothing back.
#include <string_view>

#include "engine/data/Assets.h"
#include "engine/loop/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PlayerBody;

class CornerPieces {
public:
    /// A weak hold on a corner piece: it reads nullptr once the piece is destroyed, or let
    /// go and kept, at the end of a frame (until then it reads the piece, as a Ref does).
    class Handle {
    public:
        Handle() = default;
        Handle(engine::SceneObject* piece);
        engine::SceneObject* Get() const;
        /// Whether it was given a piece, gone since or not.
        bool Given() const { return given; }

    private:
        friend class CornerPieces;
        engine::Ref<engine::SceneObject> ref;  // a piece not made here: held as by a Ref
        engine::Ref<engine::Component> pool;   // a piece made here: its pool, the piece, the making
        const engine::SceneObject* raw = nullptr;
        void* entry = nullptr;  // a piece made here: its entry in the pool
        unsigned serial = 0;
        bool given = false;
    };

    /// A piece of tmpl, the last child of parent (a root of the active scene without one),
    /// as World::Instantiate would make it.
    static engine::SceneObject& Make(engine::World& world, const engine::Template& tmpl, engine::SceneObject* parent);

    /// A piece from MakeNamed, with what dressing it looks for found already.
    struct Made {
        engine::SceneObject& piece;
        /// The first renderer and animator of the piece's own components, as
        /// GetComponent finds them; nullptr when it has none.
        engine::SpriteRenderer* renderer = nullptr;
        engine::Animator* animator = nullptr;
        /// A Handle to the piece, as Handle(&piece) makes it.
        Handle handle;
    };
    /// Make, and the piece then named after its template's root, "_" and suffix: a kept
    /// piece that has that name already keeps it, unbuilt.
    static Made MakeNamed(engine::World& world, const engine::Template& tmpl, engine::SceneObject* parent,
                          std::string_view suffix);
    /// Lets piece go at the end of this frame, as World::Destroy does: a piece made here is
    /// kept for another Make, any other is destroyed. owner, the segment whose cornerObject
    /// it was, stops pointing at it then.
    static void Release(engine::SceneObject& piece, PlayerBody* owner);
    /// Release of the piece held reads, if any.
    static void Release(const Handle& held, PlayerBody* owner);
    /// Whether piece was let go in this frame: it goes at the end of it, as an object
    /// marked for destruction does.
    static bool Leaving(const engine::SceneObject& piece);
};

}  // namespace game
