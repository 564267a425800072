#include "engine/render/Animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/loop/World.h"
#include "engine/render/Sprites.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
// Game time is summed frame by frame; sums like 15 x (1/60) land a hair off the exact value.
constexpr double timeSlack = 1e-9;
constexpr double frameSlack = 1e-6;
const std::vector<std::string> noNames;
}  // namespace

void Animator::SetController(AnimatorController c) {
    controller = std::move(c);
    Bind();
}

void Animator::EnsureBound() {
    if (needsRebind || controller.Get() != bound) Bind();
}

std::shared_ptr<const Animator::Tables> Animator::TablesOf(const AnimatorControllerAsset& c) {
    if (c.resolved.tables) return std::static_pointer_cast<const Tables>(c.resolved.tables);
    auto t = std::make_shared<Tables>();
    auto stateIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < c.states.size(); ++i)
            if (c.states[i].name == name) return static_cast<int>(i);
        return -1;
    };
    auto indexIn = [](const std::vector<std::string>& names, const std::string& name) {
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    };

    // The controller file was checked as a whole when it was read (see AnimatorFile.cpp):
    // every state has frames at a rate above 0, every name a transition or event uses
    // exists, each transition has one condition. Here the names are only resolved, and the
    // frame code relies on those rules; a controller made in code must keep them too.
    assert(!c.states.empty());
    for ([[maybe_unused]] const AnimationState& st : c.states) assert(!st.frames.empty() && st.fps > 0);
    t->transitions.reserve(c.transitions.size());
    for (const AnimationTransition& tr : c.transitions) {
        Transition r;
        const bool fromAny = tr.from.empty() || tr.from == "Any";
        r.from = fromAny ? -1 : stateIndex(tr.from);
        r.to = stateIndex(tr.to);
        r.trigger = tr.trigger.empty() ? -1 : indexIn(c.triggers, tr.trigger);
        r.boolIndex = tr.boolName.empty() ? -1 : indexIn(c.bools, tr.boolName);
        r.boolValue = tr.boolValue;
        r.atEnd = tr.atEnd;
        assert((fromAny || r.from >= 0) && r.to >= 0);
        assert((tr.trigger.empty() || r.trigger >= 0) && (tr.boolName.empty() || r.boolIndex >= 0));
        // Without a condition it would be taken over and over.
        assert(r.trigger >= 0 || r.boolIndex >= 0 || r.atEnd);
        t->transitions.push_back(r);
    }

    t->eventsByState.resize(c.states.size());
    for (const AnimationEvent& e : c.events) {
        int s = stateIndex(e.state);
        assert(s >= 0);
        const AnimationState& st = c.states[s];
        const double length = static_cast<double>(st.frames.size()) / st.fps;
        t->eventsByState[s].push_back({e.time < 0 ? length : static_cast<double>(e.time), e.name});
    }
    for (auto& list : t->eventsByState)
        std::stable_sort(list.begin(), list.end(),
                         [](const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; });

    t->first = c.defaultState.empty() ? 0 : stateIndex(c.defaultState);
    assert(t->first >= 0);
    c.resolved.tables = t;
    return t;
}

void Animator::Bind() {
    boundHandle = controller;
    bound = controller.Get();
    needsRebind = false;
    ++bindSerial;
    // A listener's loop over the old state's events stops here, whatever comes bound.
    ++stateSerial;
    // A piece shown again rebinds the controller it had: the tables it holds are still
    // that controller's, and are kept rather than dropped and shared again.
    const bool sameTables = bound && tables && bound->resolved.tables.get() == static_cast<const void*>(tables.get());
    if (!sameTables) tables.reset();
    triggers.Assign(0);
    bools.Assign(0);
    state = -1;
    stateTime = 0;
    if (!bound) return;

    const AnimatorControllerAsset& c = *bound;
    if (!sameTables) tables = TablesOf(c);
    triggers.Assign(c.triggers.size());
    bools.Assign(c.bools.size());
    EnterState(tables->first);
    Evaluate();
}

void Animator::EnterState(int index) {
    state = index;
    stateTime = 0;
    enteredFrame = GetWorld().FrameCount();
    unsigned serial = ++stateSerial;
    ApplySprite();
    // Indexed, with copies, and the tables held: a listener may switch state or
    // controller under us.
    const std::shared_ptr<const Tables> held = HeldTables();
    const std::vector<TimedEvent>& events = tables->eventsByState[index];
    for (std::size_t k = 0; k < events.size(); ++k) {
        if (events[k].time > timeSlack) break;
        std::string name = events[k].name;
        Fire(name);
        if (stateSerial != serial) return;
    }
}

void Animator::ShowEnd() {
    EnsureBound();
    if (!bound) return;
    Evaluate();
    if (state < 0 || bound->states[state].loop) return;
    stateTime = Length(state);
    ApplySprite();
}

void Animator::Evaluate() {
    if (evaluating || !bound) return;
    evaluating = true;
    unsigned bindAtStart = bindSerial;
    // Each transition at most once per evaluation: chains settle, loops cannot spin. The
    // marks fit in one word for any controller of up to 64 transitions (all of ours).
    const std::shared_ptr<const Tables> held = HeldTables();
    const std::vector<Transition>& transitions = tables->transitions;
    const std::size_t count = transitions.size();
    std::uint64_t takenBits = 0;
    std::vector<bool> takenMore(count > 64 ? count : 0, false);
    auto taken = [&](std::size_t i) { return count > 64 ? takenMore[i] : ((takenBits >> i) & 1) != 0; };
    bool moved = true;
    while (moved) {
        moved = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (taken(i) || !Allows(transitions[i])) continue;
            if (count > 64) takenMore[i] = true;
            else
                takenBits |= std::uint64_t{1} << i;
            // Copied: entering the state may bind another controller, whose tables replace ours.
            Transition t = transitions[i];
            if (t.trigger >= 0) triggers.Set(t.trigger, false);
            EnterState(t.to);
            moved = bindSerial == bindAtStart;
            break;
        }
    }
    evaluating = false;
}

bool Animator::Allows(const Transition& t) const {
    if (t.from < 0 ? t.to == state : t.from != state) return false;
    if (t.trigger >= 0 && !triggers[t.trigger]) return false;
    if (t.boolIndex >= 0 && bools[t.boolIndex] != t.boolValue) return false;
    if (t.atEnd && !Ended()) return false;
    return true;
}

double Animator::Length(int index) const {
    const AnimationState& s = bound->states[index];
    return static_cast<double>(s.frames.size()) / s.fps;
}

bool Animator::Ended() const {
    return state >= 0 && !bound->states[state].loop && stateTime >= Length(state) - timeSlack;
}

int Animator::FrameIndex() const {
    const AnimationState& s = bound->states[state];
    long long n = static_cast<long long>(s.frames.size());
    long long i = static_cast<long long>(std::floor(stateTime * s.fps + frameSlack));
    i = s.loop ? i % n : std::min(i, n - 1);
    return static_cast<int>(i);
}

void Animator::OnCreate() { EnsureBound(); }

void Animator::OnActivate() { EnsureBound(); }

// A deactivated animator starts over when shown again, so a panel replays its animation.
void Animator::OnDeactivate() { needsRebind = true; }

void Animator::OnFrame() {
    EnsureBound();
    if (state < 0 || enteredFrame == GetWorld().FrameCount()) return;
    double from = stateTime;
    double to = from + GetWorld().DeltaTime();
    double length = Length(state);
    if (!bound->states[state].loop && to >= length - timeSlack) to = length;
    stateTime = to;
    FireEventsBetween(from, to);
    Evaluate();
    ApplySprite();
}

void Animator::FireEventsBetween(double from, double to) {
    unsigned serial = stateSerial;
    int s = state;
    double length = Length(s);
    bool loops = bound->states[s].loop;
    const std::shared_ptr<const Tables> held = HeldTables();
    const std::vector<TimedEvent>& events = tables->eventsByState[s];
    long long firstLoop = loops ? static_cast<long long>(std::floor(from / length)) : 0;
    long long lastLoop = loops ? static_cast<long long>(std::floor((to + timeSlack) / length)) : 0;
    for (long long loop = firstLoop; loop <= lastLoop; ++loop) {
        for (std::size_t k = 0; k < events.size(); ++k) {
            double at = static_cast<double>(loop) * length + events[k].time;
            if (at <= from + timeSlack || at > to + timeSlack) continue;
            std::string name = events[k].name;
            Fire(name);
            if (stateSerial != serial) return;
        }
    }
}

void Animator::Fire(const std::string& name) {
    auto it = listeners.find(name);
    if (it != listeners.end()) it->second.Invoke();
}

void Animator::ApplySprite() {
    if (state < 0) return;
    if (auto* r = GetComponent<SpriteRenderer>()) {
        // Most frames show the frame already shown: the same handle is not written again.
        const Sprite& frame = bound->states[state].frames[FrameIndex()];
        if (!(r->sprite == frame)) r->sprite = frame;
    }
}

void Animator::ReportOnce(const std::string& message) {
    if (!reported.insert(message).second) return;
    std::string who = "Animator \"" + Object().Path() + "\"";
    if (bound) who += " (controller \"" + bound->name + "\")";
    Log(who + ": " + message);
}

int Animator::ParameterIndex(const std::vector<std::string>& names, const std::string& name, const char* kind) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<int>(it - names.begin());
    if (bound) ReportOnce(std::string("no ") + kind + " \"" + name + "\"; ignored");
    else
        ReportOnce(std::string("no controller; ") + kind + " \"" + name + "\" ignored");
    return -1;
}

void Animator::SetTrigger(const std::string& name) {
    EnsureBound();
    int i = ParameterIndex(bound ? bound->triggers : noNames, name, "trigger");
    if (i < 0) return;
    triggers.Set(i, true);
    Evaluate();
}

void Animator::ResetTrigger(const std::string& name) {
    EnsureBound();
    int i = ParameterIndex(bound ? bound->triggers : noNames, name, "trigger");
    if (i >= 0) triggers.Set(i, false);
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureBound();
    int i = ParameterIndex(bound ? bound->bools : noNames, name, "boolean");
    if (i < 0) return;
    bools.Set(i, value);
    Evaluate();
}

bool Animator::GetBool(const std::string& name) {
    EnsureBound();
    int i = ParameterIndex(bound ? bound->bools : noNames, name, "boolean");
    return i >= 0 && bools[i];
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return state < 0 ? none : bound->states[state].name;
}

Sprite Animator::CurrentSprite() const {
    if (state < 0) return {};
    return bound->states[state].frames[FrameIndex()];
}

float Animator::NormalizedTime() const {
    if (state < 0) return 0;
    return static_cast<float>(stateTime / Length(state));
}

int Animator::AddEventListener(const std::string& eventName, EventList::Listener fn) {
    return listeners[eventName].Add(std::move(fn));
}

void Animator::RemoveEventListener(const std::string& eventName, int id) {
    auto it = listeners.find(eventName);
    if (it != listeners.end()) it->second.Remove(id);
}

}  // namespace engine
