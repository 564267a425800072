// Animation controller files: an accepted controller names only what it defines,
// every state has frames and a playable rate, and playing it (with each trigger
// and bool set in turn) runs clean under the sanitizers.
#include <cmath>
#include <string>

#include "engine/data/AnimatorControllerAsset.h"
#include "engine/data/AssetStore.h"
#include "engine/render/Animator.h"
#include "support/FuzzSupport.h"

namespace {

using fuzz::Check;

bool Listed(const std::vector<std::string>& names, const std::string& n) {
    for (auto& x : names)
        if (x == n) return true;
    return false;
}

// Returns the first match, as a pointer into a.states; the uniqueness check below relies on both.
const engine::AnimationState* FindState(const engine::AnimatorControllerAsset& a, const std::string& n) {
    for (auto& s : a.states)
        if (s.name == n) return &s;
    return nullptr;
}

void CheckController(const engine::AnimatorControllerAsset& a, const std::string& text) {
    Check(!a.states.empty(), "at least one state", text);
    for (std::size_t i = 0; i < a.states.size(); ++i) {
        const engine::AnimationState& s = a.states[i];
        Check(!s.name.empty(), "states are named", text);
        // If states 0 and 2 share a name, FindState returns the address of 0 for both, so the
        // check fails at 2. s must stay a reference, as a copy would have another address.
        Check(FindState(a, s.name) == &s, "state names are unique", text);
        Check(!s.frames.empty(), "each state has frames", text);
        for (auto& f : s.frames) Check(static_cast<bool>(f), "frames are sprites", text);
        Check(std::isfinite(s.fps) && s.fps > 0, "frames per second a positive number", text);
    }
    Check(a.defaultState.empty() || FindState(a, a.defaultState), "the default state exists", text);
    for (auto& b : a.bools) Check(!Listed(a.triggers, b), "no name is both a bool and a trigger", text);
    for (auto& t : a.transitions) {
        // An empty from or "Any" needs no matching state; every other name must be defined.
        Check(t.from.empty() || t.from == "Any" || FindState(a, t.from), "transitions come from a state", text);
        Check(FindState(a, t.to) != nullptr, "transitions go to a state", text);
        // Each term counts as 0 or 1: a trigger alone gives 1 and passes, a trigger with atEnd
        // gives 2 and fails, and no condition at all gives 0 and fails.
        Check(!t.trigger.empty() + !t.boolName.empty() + t.atEnd == 1, "one condition per transition", text);
        Check(t.trigger.empty() || Listed(a.triggers, t.trigger), "triggers are defined", text);
        Check(t.boolName.empty() || Listed(a.bools, t.boolName), "bools are defined", text);
        const engine::AnimationState* from = FindState(a, t.from);
        // from is null when no state has that name, and the rule is then skipped. A looping state
        // has no end for atEnd to wait for.
        Check(!t.atEnd || !from || !from->loop, "no end transition from a looping state", text);
    }
    for (auto& e : a.events) {
        Check(FindState(a, e.state) != nullptr && !e.name.empty(), "events name a state and themselves", text);
        // -1 stands for the end of the state; other negative times, NaN and infinities are
        // refused.
        Check(std::isfinite(e.time) && (e.time == -1 || e.time >= 0), "event times 0 or more, or at the end", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one world and store serve every input of the run; an object made for one input
    // must be destroyed before the next.
    static fuzz::FuzzWorld fw("animator");
    const std::string text = fuzz::Text(data, size);
    const std::string path = fw.dataDir / "Fuzz.json";
    fuzz::WriteFile(path, text);
    engine::Result<engine::AnimatorController> read =
        engine::LoadAnimatorFile(fw.store, path, "animators/Fuzz.json", "Fuzz");
    if (!read) {
        // A rejected file is a valid outcome as long as the message starts with the file's name;
        // rfind with position 0 tests just that prefix.
        Check(read.ErrorMessage().rfind("animators/Fuzz.json: ", 0) == 0, "errors name the file", read.ErrorMessage());
        return 0;
    }
    const engine::AnimatorControllerAsset& a = *read.Value();
    CheckController(a, text);

    // Play it: every parameter set once, a few frames after each, then a long wait
    // so that non-looping states reach their ends.
    engine::SceneObject& obj = fw.world.CreateObject("Animated");
    engine::Animator& animator = obj.AddComponent<engine::Animator>();
    animator.SetController(read.Value());
    fw.world.RunFrames(2);
    for (auto& t : a.triggers) {
        animator.SetTrigger(t);
        fw.world.RunFrames(2);
    }
    for (auto& b : a.bools) {
        // Set and then cleared, so both values are played and the bool does not stay on while the
        // next one is tried.
        animator.SetBool(b, true);
        fw.world.RunFrames(2);
        animator.SetBool(b, false);
        fw.world.RunFrame();
    }
    fw.world.RunFrames(30);
    Check(FindState(a, animator.CurrentState()) != nullptr, "the animator plays one of its states", text);
    // The shared world lives on after this call, so the object is destroyed and a further frame is
    // run before the next input arrives.
    fw.world.Destroy(obj);
    fw.world.RunFrame();
    return 0;
}
