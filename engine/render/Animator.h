#pragma once
// Plays an animation controller: the current state's frames over game time,
// transitions driven by triggers, booleans and the end of non-looping states,
// and the controller's named events for listeners. When its object has a
// SpriteRenderer, the animator sets that renderer's sprite to the current frame.
// It takes the controller as its file was checked when read (or as made in code
// by the same rules) and checks it again only by assertions.
//
// Timing: a state entered during frame k shows its first frame during frame k and
// advances by one frame time from frame k + 1 on, wherever in frame k it was entered.
// Transitions are taken as soon as a parameter change or the passing time allows,
// the first allowed one in the controller's order; a transition with several
// conditions needs all of them, and one from "Any" state never re-enters its own
// target. An event fires when playback passes its time (one at time 0 on entry),
// and again on each loop of a looping state.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/data/AnimatorControllerAsset.h"
#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
public:
    /// Scene field. Assigning it directly takes effect at the next frame or parameter call.
    AnimatorController controller;

    /// Uses c from now on, entering its default state with every parameter cleared.
    void SetController(AnimatorController c);

    /// Sets a trigger; it stays set until a transition consumes it, now or later.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    /// False for a name the controller has no boolean of.
    bool GetBool(const std::string& name);

    /// Takes what transitions the parameters allow now and shows the state reached as played
    /// out (its last frame, its events not fired): a piece put back where it had come to
    /// rest shows the look it had ended on, not its state's first frames again.
    void ShowEnd();

    /// The state playing now; "" without a controller.
    const std::string& CurrentState() const;
    /// The sprite of the frame showing now; empty without a controller.
    Sprite CurrentSprite() const;
    /// Share of the state played: 0 at its start, 1 at its end; looping states count on past 1.
    float NormalizedTime() const;
    /// Seconds of the current state played; a non-looping state stops at its length.
    double StateTime() const { return stateTime; }

    /// Adds a listener for the controller's events of this name; it lives until removed
    /// or until the animator goes. The id removes just this listener.
    int AddEventListener(const std::string& eventName, EventList::Listener fn);
    void RemoveEventListener(const std::string& eventName, int id);
    /// The listeners of one event name (made empty on first use); valid while the animator lives.
    EventList& Event(const std::string& eventName) { return listeners[eventName]; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    struct Transition {
        int from = -1;  // -1: from every state but the target itself
        int to = 0;
        int trigger = -1;
        int boolIndex = -1;
        bool boolValue = true;
        bool atEnd = false;
    };
    struct TimedEvent {
        double time;  // seconds from the state's start; ends are at the state's length
        std::string name;
    };

    // The controller's names worked out as indices: shared by every animator of one controller.
    struct Tables {
        std::vector<Transition> transitions;
        std::vector<std::vector<TimedEvent>> eventsByState;
        int first = 0;  // the default state
    };
    static std::shared_ptr<const Tables> TablesOf(const AnimatorControllerAsset& c);
    // The tables, held for the length of a call that may run listeners: one may bind
    // another controller, which drops them. Without listeners nothing can, and the
    // count is not touched (an animator is evaluated every frame).
    std::shared_ptr<const Tables> HeldTables() const { return listeners.empty() ? nullptr : tables; }

    void EnsureBound();
    void Bind();
    void EnterState(int index);
    void Evaluate();
    bool Allows(const Transition& t) const;
    bool Ended() const;
    double Length(int index) const;
    int FrameIndex() const;
    void FireEventsBetween(double from, double to);
    void Fire(const std::string& name);
    void ApplySprite();
    int ParameterIndex(const std::vector<std::string>& names, const std::string& name, const char* kind);
    void ReportOnce(const std::string& message);

    const AnimatorControllerAsset* bound = nullptr;  // kept alive by boundHandle
    AnimatorController boundHandle;
    bool needsRebind = false;
    std::shared_ptr<const Tables> tables;  // of bound; empty without a controller
    // Parameter values by index: one word for up to 64 of a kind (any controller of ours),
    // so a new animator (a corner piece at every bend) asks the heap for none.
    class Flags {
    public:
        void Assign(std::size_t n) {
            count = n;
            bits = 0;
            // Left alone while both sizes fit the word: a rebind asks nothing of the vector.
            if (n > 64 || !more.empty()) more.assign(n > 64 ? n : 0, false);
        }
        bool operator[](std::size_t i) const { return count > 64 ? more[i] : ((bits >> i) & 1) != 0; }
        void Set(std::size_t i, bool value) {
            if (count > 64) more[i] = value;
            else if (value)
                bits |= std::uint64_t{1} << i;
            else
                bits &= ~(std::uint64_t{1} << i);
        }

    private:
        std::size_t count = 0;
        std::uint64_t bits = 0;
        std::vector<bool> more;
    };
    Flags triggers;
    Flags bools;
    int state = -1;
    double stateTime = 0;
    long long enteredFrame = -1;
    unsigned stateSerial = 0;  // changes on every state entry, so event loops notice a switch
    unsigned bindSerial = 0;
    bool evaluating = false;
    std::map<std::string, EventList> listeners;
    std::set<std::string> reported;
};

}  // namespace engine
