// Animation controller files (animators/<name>.json), read and checked as a whole:
// every transition and event must name states and parameters the file defines.
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/data/AnimatorControllerAsset.h"
#include "engine/data/AssetStore.h"
#include "engine/data/FieldTraits.h"
#include "engine/data/JsonFile.h"

namespace engine {
namespace {

// Held as a double because State compares it with the JSON number before any conversion to float.
// The error text there spells out the same 1000, so the two change together.
constexpr double kMaxFps = 1000;

using nlohmann::json;

// Exact, case-sensitive match by linear scan; an empty list gives false.
bool Listed(const std::vector<std::string>& names, const std::string& n) {
    for (auto& x : names)
        if (x == n) return true;
    return false;
}

// Fills one AnimatorControllerAsset from parsed JSON and stops at the first error. Read sets
// asset, and the other methods look names up in it, so they depend on the order in which Read
// fills it: triggers and bools, then states, then transitions and events.
class AnimatorReader {
public:
    AnimatorReader(AssetStore& store_, std::string label_) : store(store_), label(std::move(label_)) {}

    Status Read(const json& j, AnimatorControllerAsset& a);

private:
    // Builds "label: place: problem", for example: animators/a.json: transitions[2]: to: no state
    // named "run".
    Error Fail(const std::string& at, const std::string& what) const { return Error{label + ": " + at + ": " + what}; }
    Status Names(const json& j, const char* key, std::vector<std::string>& out);
    Status State(const json& j, const std::string& at, AnimationState& s);
    Status Transition(const json& j, const std::string& at, AnimationTransition& t);
    Status Event(const json& j, const std::string& at, AnimationEvent& e);
    // The pointer goes into asset->states, so it holds only while that vector is not resized. Read
    // sizes it once, before any state is looked up.
    const AnimationState* FindState(const std::string& n) const {
        for (auto& s : asset->states)
            if (s.name == n) return &s;
        return nullptr;
    }
    // Reads j[key] as a string when present; absent leaves out as it is.
    Status String(const json& j, const char* key, const std::string& at, std::string& out) {
        // The const operator[] of nlohmann::json must not be given an absent key, so contains
        // comes first. A null value counts as present and is refused as not a string.
        if (!j.contains(key)) return {};
        if (!j[key].is_string()) return Fail(at, std::string(key) + ": " + Expected("a string", j[key]).message);
        out = j[key].get<std::string>();
        return {};
    }

    AssetStore& store;
    std::string label;
    // Not owned; set by Read, and null before it, so no helper that looks names up may run
    // earlier.
    AnimatorControllerAsset* asset = nullptr;
};

// Expects a freshly made asset: absent keys leave its fields as they are, and Names appends to its
// lists. After an error the asset is partly filled and the caller has to drop it.
Status AnimatorReader::Read(const json& j, AnimatorControllerAsset& a) {
    asset = &a;
    if (!j.is_object()) return Fail("top level", Expected("an object", j).message);
    // Refusing unknown keys turns a misspelt optional key, such as "transition", into an error
    // instead of a silently ignored list.
    if (std::string bad = UnknownKey(j, {"triggers", "bools", "defaultState", "states", "transitions", "events"});
        !bad.empty())
        return Fail("top level", bad);
    if (Status s = Names(j, "triggers", a.triggers); !s) return s;
    if (Status s = Names(j, "bools", a.bools); !s) return s;
    // Triggers are already read here, so a clash between the two lists is reported under "bools",
    // whichever list the author meant to change.
    for (auto& b : a.bools)
        if (Listed(a.triggers, b)) return Fail("bools", "\"" + b + "\" is also a trigger");

    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return Fail("states", "expected a list of at least one state");
    const json& states = j["states"];
    // Sized in one go, so the references handed to State stay valid and its duplicate check can
    // tell its own slot from the others by address.
    a.states.resize(states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
        if (Status s = State(states[i], "states[" + std::to_string(i) + "]", a.states[i]); !s) return s;

    // Checked only after all states are read, because the default may name a state anywhere in the
    // list. Absent or "" passes: it means the first state, which exists since an empty list was
    // refused above.
    if (Status s = String(j, "defaultState", "top level", a.defaultState); !s) return s;
    if (!a.defaultState.empty() && !FindState(a.defaultState))
        return Fail("defaultState", "no state named \"" + a.defaultState + "\"");

    // Both kinds are checked before either list is read, so an "events" that is no list is
    // reported ahead of a mistake inside a transition.
    for (const char* key : {"transitions", "events"}) {
        if (j.contains(key) && !j[key].is_array()) return Fail(key, Expected("a list", j[key]).message);
    }
    if (j.contains("transitions")) {
        const json& list = j["transitions"];
        // Transitions keep their file order, so transitions[i] in an error is also the index in
        // the asset.
        a.transitions.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Status s = Transition(list[i], "transitions[" + std::to_string(i) + "]", a.transitions[i]); !s)
                return s;
    }
    if (j.contains("events")) {
        const json& list = j["events"];
        a.events.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Status s = Event(list[i], "events[" + std::to_string(i) + "]", a.events[i]); !s) return s;
    }
    return {};
}

// Reads a list of unique, non-empty names into out, in file order. An absent key means no names
// and is no error.
Status AnimatorReader::Names(const json& j, const char* key, std::vector<std::string>& out) {
    if (!j.contains(key)) return {};
    const json& list = j[key];
    if (!list.is_array()) return Fail(key, Expected("a list of names", list).message);
    for (auto& n : list) {
        if (!n.is_string() || n.get<std::string>().empty()) return Fail(key, Expected("a name", n).message);
        // out holds the names accepted so far, so the second of two equal names is the one
        // reported.
        if (Listed(out, n.get<std::string>())) return Fail(key, "\"" + n.get<std::string>() + "\" is listed twice");
        out.push_back(n.get<std::string>());
    }
    return {};
}

// Reads one state into its slot s of asset->states. The name comes first, so that every later
// error can quote it beside the index.
Status AnimatorReader::State(const json& j, const std::string& where, AnimationState& s) {
    if (!j.is_object()) return Fail(where, Expected("an object", j).message);
    if (std::string bad = UnknownKey(j, {"name", "frames", "fps", "loop"}); !bad.empty()) return Fail(where, bad);
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return Fail(where, "name: expected the state's name");
    std::string name = j["name"].get<std::string>();
    // Slots not read yet still have an empty name and cannot match, since name is not empty. Two
    // equal names are therefore reported at the later one.
    for (auto& other : asset->states)
        if (&other != &s && other.name == name) return Fail(where, "a second state named \"" + name + "\"");
    s.name = name;
    // From here errors read like: states[0] "run": fps: ..., easier to find in a long file than
    // the index alone.
    std::string at = where + " \"" + name + "\"";
    if (!j.contains("frames") || !j["frames"].is_array() || j["frames"].empty())
        return Fail(at, "frames: expected a list of at least one sprite name");
    const json& frames = j["frames"];
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string item = "frames: item " + std::to_string(i);
        if (!frames[i].is_string()) return Fail(at, item + ": " + Expected("a sprite name", frames[i]).message);
        // May load the sprite's files now, so a missing image fails the whole controller here and
        // not when the frame is first shown. A name used in several frames is loaded once and
        // shared.
        Result<Sprite> sprite = store.FindSprite(frames[i].get<std::string>());
        if (!sprite) return Fail(at, item + ": " + sprite.ErrorMessage());
        s.frames.push_back(sprite.Value());
    }
    if (j.contains("fps")) {
        // A bound keeps a state's length, and the count of its loops in a frame, sane:
        // at thousands of frames a second no picture shows them anyway.
        if (!j["fps"].is_number() || j["fps"].get<double>() <= 0 || j["fps"].get<double>() > kMaxFps)
            return Fail(at, "fps: " + Expected("frames per second above 0 and at most 1000", j["fps"]).message);
        // The range test above works on the double; this one catches values that vanish in a
        // float. 1e-60 is above 0 but would become 0, and is refused, so a stored fps is above 0.
        if (Status f = JsonToFloat(j["fps"], s.fps); !f) return Fail(at, "fps: " + f.ErrorMessage());
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return Fail(at, "loop: " + Expected("true or false", j["loop"]).message);
        s.loop = j["loop"].get<bool>();
    }
    return {};
}

// Reads one transition and checks its names against the triggers, bools and states already in the
// asset. It must name a target and have exactly one condition.
Status AnimatorReader::Transition(const json& j, const std::string& at, AnimationTransition& t) {
    if (!j.is_object()) return Fail(at, Expected("an object", j).message);
    if (std::string bad = UnknownKey(j, {"from", "to", "trigger", "bool", "value", "atEnd"}); !bad.empty())
        return Fail(at, bad);
    // Absent keys leave these strings empty, and the checks below treat "" as not given. An
    // explicit "trigger": "" is therefore no condition either.
    const std::pair<const char*, std::string*> strings[] = {
        {"from", &t.from}, {"to", &t.to}, {"trigger", &t.trigger}, {"bool", &t.boolName}};
    for (auto& [key, out] : strings)
        if (Status s = String(j, key, at, *out); !s) return s;
    const AnimationState* from = nullptr;
    // from stays null for a transition out of every state, which the loop check at the end relies
    // on.
    if (!t.from.empty() && t.from != "Any") {
        from = FindState(t.from);
        if (!from) return Fail(at, "from: no state named \"" + t.from + "\"");
    }
    if (t.to.empty()) return Fail(at, "to: expected the name of the state to go to");
    if (!FindState(t.to)) return Fail(at, "to: no state named \"" + t.to + "\"");
    if (j.contains("atEnd")) {
        if (!j["atEnd"].is_boolean()) return Fail(at, "atEnd: " + Expected("true or false", j["atEnd"]).message);
        t.atEnd = j["atEnd"].get<bool>();
    }
    if (j.contains("value")) {
        // Without this a "value" beside a trigger would be ignored. When "value" is absent the
        // condition waits for true, the default of boolValue.
        if (t.boolName.empty()) return Fail(at, "value: only a \"bool\" condition takes a value");
        if (!j["value"].is_boolean()) return Fail(at, "value: " + Expected("true or false", j["value"]).message);
        t.boolValue = j["value"].get<bool>();
    }
    // Each bool counts as 0 or 1. A trigger together with atEnd gives 1 + 0 + 1 = 2 and is
    // refused; no condition gives 0 and is refused too. "atEnd": false counts as none.
    int conditions = !t.trigger.empty() + !t.boolName.empty() + t.atEnd;
    if (conditions != 1) return Fail(at, "expected exactly one condition: \"trigger\", \"bool\" or \"atEnd\"");
    if (!t.trigger.empty() && !Listed(asset->triggers, t.trigger))
        return Fail(at, "trigger: no trigger named \"" + t.trigger + "\"");
    if (!t.boolName.empty() && !Listed(asset->bools, t.boolName))
        return Fail(at, "bool: no bool named \"" + t.boolName + "\"");
    // A looping state never plays its last frame for good, so this would never fire.
    if (t.atEnd && from && from->loop) return Fail(at, "atEnd: the state \"" + t.from + "\" loops and never ends");
    return {};
}

// Reads one event, which needs an existing state and a non-empty name; the time is optional.
Status AnimatorReader::Event(const json& j, const std::string& at, AnimationEvent& e) {
    if (!j.is_object()) return Fail(at, Expected("an object", j).message);
    if (std::string bad = UnknownKey(j, {"state", "time", "name"}); !bad.empty()) return Fail(at, bad);
    if (Status s = String(j, "state", at, e.state); !s) return s;
    if (Status s = String(j, "name", at, e.name); !s) return s;
    // Every stored state has a non-empty name, so an absent "state" is caught here as well, as a
    // state named "".
    if (!FindState(e.state)) return Fail(at, "state: no state named \"" + e.state + "\"");
    if (e.name.empty()) return Fail(at, "name: expected the event's name");
    if (j.contains("time")) {
        // Negative times are refused because the field's own -1 stands for the end of the state.
        // Only leaving "time" out gives that meaning; 0 is the state's start.
        if (!j["time"].is_number() || j["time"].get<double>() < 0)
            return Fail(at, "time: " + Expected("seconds from the state's start, 0 or more", j["time"]).message);
        if (Status f = JsonToFloat(j["time"], e.time); !f) return Fail(at, "time: " + f.ErrorMessage());
    }
    return {};
}

}  // namespace

// Reads the JSON, then has AnimatorReader fill and check a new asset. On failure the half-filled
// asset goes away with its shared_ptr, so callers get a fully checked controller or an error.
// Nothing is cached here; FindAnimator does that.
Result<AnimatorController> LoadAnimatorFile(AssetStore& store, const std::string& path, const std::string& label,
                                            const std::string& name) {
    Result<nlohmann::json> file = ReadJsonFile(path, label);
    if (!file) return Error{file.ErrorMessage()};
    auto asset = std::make_shared<AnimatorControllerAsset>();
    asset->name = name;
    AnimatorReader reader(store, label);
    if (Status s = reader.Read(file.Value(), *asset); !s) return Error{s.ErrorMessage()};
    // The handle holds a pointer to const, so the asset is filled completely before this
    // conversion.
    return AnimatorController(std::move(asset));
}

}  // namespace engine
