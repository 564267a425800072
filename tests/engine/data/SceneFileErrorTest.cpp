// Broken scene, template, sprite and animator files: each load is refused with
// one message naming the file, the object path, the field and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/data/DataTestSupport.h"
#include "engine/data/SceneFile.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace engine::test::datafiles {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using Files = std::vector<std::pair<std::string, std::string>>;

// Pastes the text between the brackets unchanged, so a case can pass one object, several separated
// by commas, or something that is no object at all.
std::string Objects(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// Adds the scene under the name the test loads, "S", to whatever other files the case needs. The
// list is taken by value, so it can be extended and returned without touching the caller's.
Files SceneText(const std::string& text, Files more = {}) {
    more.emplace_back("scenes/S.json", text);
    return more;
}

// A scene whose object Root/A has a Probe with these fields.
Files ProbeScene(const std::string& fields, Files more = {}) {
    // The fields are pasted between braces, so "count": 1.5 becomes {"count": 1.5}. Root has A as
    // its only child and no components of its own, and several cases rest on that: "Root/B" and
    // "Root/A[1]" must not be found, and a Peer reference to "Root" must find the object but no
    // Peer on it.
    return SceneText(
        Objects(R"({"name": "Root", "children": [{"name": "A", "components": [{"type": "Probe", "fields": {)" + fields +
                "}}]}]}"),
        std::move(more));
}

// Idle leaves out "loop" and so loops, while Hop plays once. The case with "atEnd" from Idle needs
// this difference, because a looping state has no end to leave from. Both use the image "p", which
// the test writes into every folder.
const char* kStates = R"([{"name": "Idle", "frames": ["p"]}, {"name": "Hop", "frames": ["p"], "loop": false}])";
// Has no braces of its own because Animator puts it inside the body. With one trigger and one bool
// declared, "Leap" and "Up" are names the file does not know.
const char* kParams = R"("triggers": ["Jump"], "bools": ["Down"])";

// A scene whose Probe uses the animation controller "An" with these keys.
Files Animator(const std::string& keys, const std::string& states = kStates, const std::string& params = kParams) {
    // The comma before the extra keys is added only when there are some; a comma with nothing
    // after it would be malformed JSON and hide the error the case is about. With the keys
    // "state": [] the body ends in the list of states, then "state": [].
    std::string body = "{" + params + R"(, "states": )" + states + (keys.empty() ? "" : ", " + keys) + "}";
    // The controller is reached through the Probe's anim field, so its errors come back through
    // the scene load with the scene, the object and the field in front.
    return ProbeScene(R"("anim": "An")", {{"animators/An.json", body}});
}

// An object N holding an object N ... levels deep, the innermost holding inner.
std::string Nested(int levels, const std::string& inner = "") {
    // Nested(2, X) gives an N whose children hold an N whose children hold X. Both loops must run
    // the same number of times, or the text stops being valid JSON. With an empty inner text the
    // deepest N simply has an empty list of children.
    std::string t;
    for (int i = 0; i < levels; ++i) t += R"({"name": "N", "children": [)";
    t += inner;
    for (int i = 0; i < levels; ++i) t += "]}";
    return t;
}

// The path of the innermost object made by Nested with the same count. The first N is already
// there, so the loop starts at 1: NPath(3) gives N/N/N.
std::string NPath(int levels) {
    std::string p = "N";
    for (int i = 1; i < levels; ++i) p += "/N";
    return p;
}

// The files to write and the error they must lead to. The paths are relative to the packaged
// folder, and the message is compared only over its own length, so a case may stop before a long
// or changeable tail.
struct BrokenCase {
    Files files;
    std::string message;  // the message, or its start when it ends in a list of known names
};

// Ends in a dot so that a case can add the field's name directly, as in Root/A: Probe.count.
const std::string kProbe = "scenes/S.json: Root/A: Probe.";
// Errors inside a controller follow the path of the field that uses it: first the scene, object
// and field, then the controller's own file.
const std::string kAn = kProbe + "anim: animators/An.json: ";

// The numbers sit just past a limit: -2147483649 is one below the smallest 32-bit int, 1e39 is
// above the largest float, about 3.4e38, and 1e-46 would round to 0 as a float. 3e38 does fit a
// float, so only the cap of 1000 frames per second refuses it. For nesting, 33 objects fail at the
// child of the 32nd, and 28 objects around a template 5 levels deep also make 33. An object whose
// name is not yet known is named by its index, as in objects[0].
const BrokenCase kCases[] = {
    // The file and its structure.
    {SceneText("{\n  \"objects\": [}\n"), "scenes/S.json: line 2, column 15: malformed JSON: "},
    {SceneText(Objects(R"({"name": "A", "name": "B"})")),
     "scenes/S.json: the key \"name\" appears twice in one object"},
    {SceneText("[]"), "scenes/S.json: top level: expected an object with \"objects\", got a list"},
    {SceneText("{}"), "scenes/S.json: top level: missing key \"objects\""},
    {SceneText(Objects(R"({"name": "A", "colour": "red"})")),
     "scenes/S.json: A: unknown key \"colour\" (known keys: name,"},
    {SceneText(Objects(R"({"name": "A", "fields": {}})")), "scenes/S.json: A: unknown key \"fields\""},
    {SceneText(Objects(R"({"name": "A/B"})")), "scenes/S.json: objects[0]: name: an object name must be non-empty"},
    {SceneText(Objects(R"({"name": "A", "layer": "Grund"})")), "scenes/S.json: A: layer: unknown layer \"Grund\""},
    {SceneText(Objects(R"({"name": "A", "position": [1]})")),
     "scenes/S.json: A: position: expected a list of 2 or 3 numbers, got a list"},
    {SceneText(Objects(R"({"name": "A", "rotation": [1, 2]})")),
     "scenes/S.json: A: rotation: expected degrees about z or a list of 3 Euler angles, got a list"},
    {SceneText(Objects(R"({"name": "A", "children": [3]})")),
     "scenes/S.json: A/children[0]: expected an object, got a whole number"},
    {SceneText(Objects(R"({"name": "A", "components": [{"type": "Nope"}]})")),
     "scenes/S.json: A: components[0]: unknown component type \"Nope\""},
    {SceneText(Objects(R"({"name": "A", "components": [{"type": "Probe", "feilds": {}}]})")),
     "scenes/S.json: A: components[0]: unknown key \"feilds\""},

    // Field values of every kind.
    {ProbeScene(R"("cont": 1)"), kProbe + "cont: unknown field (fields: count, speed, flag,"},
    {ProbeScene(R"("count": "7")"), kProbe + "count: expected a whole number, got a string"},
    {ProbeScene(R"("count": 1.5)"), kProbe + "count: expected a whole number, got a number"},
    {ProbeScene(R"("speed": "fast")"), kProbe + "speed: expected a number, got a string"},
    {ProbeScene(R"("flag": 1)"), kProbe + "flag: expected true or false, got a whole number"},
    {ProbeScene(R"("label": null)"), kProbe + "label: expected a string, got null"},
    {ProbeScene(R"("offset": [1, "2"])"), kProbe + "offset: expected a list of 2 or 3 numbers, got a list"},
    {ProbeScene(R"("numbers": [1, "x"])"), kProbe + "numbers: item 1: expected a whole number, got a string"},
    {ProbeScene(R"("mask": ["Ground", "Grund"])"), kProbe + "mask: unknown layer \"Grund\""},
    {ProbeScene(R"("mood": "Happy")"), kProbe + "mood: no value named \"Happy\" in Mood"},
    {ProbeScene(R"("mood": 9)"), kProbe + "mood: expected a name of Mood, got a whole number"},

    // Numbers are checked in the type that stores them, before any conversion.
    {ProbeScene(R"("count": 1e300)"), kProbe + "count: number out of range: 1e+300"},
    {ProbeScene(R"("count": 18446744073709551615)"), kProbe + "count: number out of range: 18446744073709551615"},
    {ProbeScene(R"("count": -2147483649)"), kProbe + "count: number out of range: -2147483649"},
    {ProbeScene(R"("numbers": [1, 2147483648.0])"), kProbe + "numbers: item 1: number out of range"},
    {ProbeScene(R"("speed": 1e39)"), kProbe + "speed: number out of range for a float: 1e+39"},
    {ProbeScene(R"("speed": -1e-46)"), kProbe + "speed: number too small for a float, it would read as 0"},
    {ProbeScene(R"("offset": [0, 1e39])"), kProbe + "offset: item 1: number out of range for a float"},
    {SceneText(Objects(R"({"name": "A", "rotation": 1e39})")),
     "scenes/S.json: A: rotation: number out of range for a float"},
    {SceneText(Objects(R"({"name": "A", "scale": [1, 1e-46]})")),
     "scenes/S.json: A: scale: item 1: number too small for a float"},
    {ProbeScene(R"("sprite": "p")", {{"sprites/p.json", R"({"pixelsPerUnit": 1e39})"}}),
     kProbe + "sprite: sprites/p.json: pixelsPerUnit: number out of range for a float"},
    {Animator("", R"([{"name": "Idle", "frames": ["p"], "fps": 1e39}])"),
     kAn + "states[0] \"Idle\": fps: expected frames per second above 0 and at most 1000"},
    {Animator("", R"([{"name": "Idle", "frames": ["p"], "fps": 3e38}])"),
     kAn + "states[0] \"Idle\": fps: expected frames per second above 0 and at most 1000"},
    {Animator("", R"([{"name": "Idle", "frames": ["p"], "fps": 1000.5}])"),
     kAn + "states[0] \"Idle\": fps: expected frames per second above 0 and at most 1000"},

    // Nesting, which everything that walks the tree pays for in stack.
    {SceneText(Objects(Nested(MaxObjectDepth + 1))),
     "scenes/S.json: " + NPath(MaxObjectDepth) + "/children[0]: objects nest deeper than 32 levels"},
    {SceneText(Objects(Nested(MaxObjectDepth - 4, R"({"template": "Deep"})")), {{"templates/Deep.json", Nested(5)}}),
     "scenes/S.json: " + NPath(MaxObjectDepth - 4) +
         "/children[0]: template: Deep: objects nest deeper than 32 levels"},

    // References, resolved once every object exists.
    {ProbeScene(R"("target": 5)"), kProbe + "target: expected an object path or null, got a whole number"},
    {ProbeScene(R"("target": "Root/Nope")"),
     kProbe + "target: no object at \"Root/Nope\": \"Root\" has no child \"Nope\""},
    {ProbeScene(R"("target": "Nowhere/A")"),
     kProbe + "target: no object at \"Nowhere/A\": no top-level object \"Nowhere\""},
    {ProbeScene(R"("target": "Root/A[1]")"),
     kProbe + "target: no object at \"Root/A[1]\": \"Root\" has no child \"A[1]\""},
    {ProbeScene(R"("path": ["Root", "Root/B"])"), kProbe + "path: no object at \"Root/B\""},
    {ProbeScene(R"("peer": "Root")"), kProbe + "peer: the object at \"Root\" has no component of the referenced type"},

    // Templates.
    {SceneText(Objects(R"({"template": "Nope"})")),
     "scenes/S.json: objects[0]: template: templates/Nope.json: no such file"},
    {ProbeScene(R"("spawn": "Nope")"), kProbe + "spawn: templates/Nope.json: no such file"},
    {ProbeScene(R"("spawn": "../x")"), kProbe + "spawn: bad asset name \"../x\""},
    {SceneText(Objects(R"({"template": "T"})"),
               {{"templates/T.json", R"({"components": [{"type": "Peer", "fields": {"value": "x"}}]})"}}),
     "scenes/S.json: objects[0]: template: templates/T.json: T: Peer.value: expected a whole number, got a string"},
    {SceneText(Objects(R"({"template": "TA"})"), {{"templates/TA.json", R"({"template": "TB"})"},
                                                  {"templates/TB.json", R"({"children": [{"template": "TA"}]})"}}),
     "scenes/S.json: objects[0]: template: templates/TA.json: top level: template: templates/TB.json: "
     "TB/children[0]: template: templates form a cycle: TA -> TB -> TA"},
    {ProbeScene(R"("spawn": "TS")",
                {{"templates/TS.json", R"({"components": [{"type": "Probe", "fields": {"spawn": "TS"}}]})"}}),
     kProbe + "spawn: templates/TS.json: TS: Probe.spawn: templates form a cycle: TS -> TS"},
    {SceneText(Objects(R"({"template": "Block", "fields": {"Probe": {"count": 1}}})")),
     "scenes/S.json: Block: fields: the template \"Block\" has no Probe on its root"},
    {SceneText(Objects(R"({"template": "Block", "fields": {"Nope": {}}})")),
     "scenes/S.json: Block: fields: unknown component type \"Nope\""},
    {SceneText(Objects(R"({"template": "Block", "fields": {"Peer": {"valu": 1}}})")),
     "scenes/S.json: Block: Peer.valu: unknown field (fields: value, back, self)"},
    {SceneText(Objects(R"({"template": "Block", "fields": {"Peer": {"self": "Block/Nope"}}})")),
     "scenes/S.json: Block: Peer.self: no object at \"Block/Nope\""},

    // Sprites.
    {ProbeScene(R"("sprite": "nope")"), kProbe + "sprite: sprites/nope.png: no such file"},
    {ProbeScene(R"("sprite": "bad")", {{"sprites/bad.png", "hello"}}),
     kProbe + "sprite: sprites/bad.png: not a PNG file"},
    {ProbeScene(R"("sprite": "p")", {{"sprites/p.json", R"({"ppu": 10})"}}),
     kProbe + "sprite: sprites/p.json: unknown key \"ppu\""},
    {ProbeScene(R"("sprite": "p")", {{"sprites/p.json", R"({"pixelsPerUnit": 0})"}}),
     kProbe + "sprite: sprites/p.json: pixelsPerUnit: expected a number above 0, got a whole number"},
    {ProbeScene(R"("sprite": "p")", {{"sprites/p.json", "{pivot}"}}),
     kProbe + "sprite: sprites/p.json: line 1, column 2"},

    // Animation controllers.
    {Animator(R"("state": [])"), kAn + "top level: unknown key \"state\""},
    {Animator(R"("transitions": [{"to": "Fly", "trigger": "Jump"}])"),
     kAn + "transitions[0]: to: no state named \"Fly\""},
    {Animator(R"("transitions": [{"from": "Run", "to": "Hop", "trigger": "Jump"}])"),
     kAn + "transitions[0]: from: no state named \"Run\""},
    {Animator(R"("transitions": [{"to": "Hop", "trigger": "Leap"}])"),
     kAn + "transitions[0]: trigger: no trigger named \"Leap\""},
    {Animator(R"("transitions": [{"to": "Hop", "bool": "Up"}])"), kAn + "transitions[0]: bool: no bool named \"Up\""},
    {Animator(R"("transitions": [{"to": "Hop"}])"), kAn + "transitions[0]: expected exactly one condition"},
    {Animator(R"("transitions": [{"to": "Hop", "trigger": "Jump", "atEnd": true}])"),
     kAn + "transitions[0]: expected exactly one condition"},
    {Animator(R"("transitions": [{"from": "Idle", "to": "Hop", "atEnd": true}])"),
     kAn + "transitions[0]: atEnd: the state \"Idle\" loops and never ends"},
    {Animator(R"("events": [{"state": "Fly", "name": "x"}])"), kAn + "events[0]: state: no state named \"Fly\""},
    {Animator(R"("defaultState": "Fly")"), kAn + "defaultState: no state named \"Fly\""},
    {Animator("", R"([{"name": "Idle", "frames": ["p"]}, {"name": "Idle", "frames": ["p"]}])"),
     kAn + "states[1]: a second state named \"Idle\""},
    {Animator("", R"([{"name": "Idle", "frames": ["p", "nope"]}])"),
     kAn + "states[0] \"Idle\": frames: item 1: sprites/nope.png: no such file"},
    {Animator("", kStates, R"("triggers": ["Jump"], "bools": ["Jump"])"), kAn + "bools: \"Jump\" is also a trigger"},
};

TEST(SceneFileErrors, EachBrokenFileIsRefusedWithItsPlace) {
    for (const BrokenCase& c : kCases) {
        SCOPED_TRACE(c.message);
        // Each case gets its own folder, so a file such as sprites/p.json written for one case
        // can't change the result of another.
        TempDir dir;
        // The image and the Block template are the valid parts that cases refer to. They are
        // written for every case, so the only thing wrong is what the case itself adds.
        WriteBytes(dir / "sprites/p.png", PngHeader(4, 4));
        WriteBytes(dir / "templates/Block.json", R"({"components": [{"type": "Peer"}]})");
        for (auto& [path, text] : c.files) WriteBytes(dir / path, text);

        testing_support::TestWorld tw;
        // Scene files name component types and fields by text, so these must be registered before
        // the load; otherwise Probe itself would be the unknown type and hide the expected error.
        RegisterTestComponents(tw.registry);
        AssetStore store(tw.world, dir.Path());
        // LoadSceneNow goes through the builder, which reads from this store, so it must be set
        // before the load.
        tw.world.SetSceneBuilder(MakeSceneBuilder(store));
        Status s = tw.world.LoadSceneNow("S");
        // Ends the whole test at the first broken file that loads, since there would be no error
        // to compare; the trace above tells which case it was.
        ASSERT_FALSE(s.Ok());
        // Cutting the message to the expected length lets it go on with, say, a list of known
        // names. A message that is too short still differs and fails.
        EXPECT_EQ(s.ErrorMessage().substr(0, c.message.size()), c.message) << s.ErrorMessage();
        // A refused load must leave the world in the scene it had before, here the test world's
        // own scene.
        EXPECT_EQ(tw.world.ActiveScene().Name(), "Test");
    }
}

TEST(SceneFileErrors, ObjectsRightAtTheDepthCapStillLoad) {
    TempDir dir;
    WriteBytes(dir / "templates/Deep.json", Nested(5));
    // MaxObjectDepth - 5 objects around a template of 5 levels come to exactly the cap: 27 + 5 =
    // 32. The object that names the template adds no level, because the template's root takes its
    // place. One more N around it gives the refused case in the table above.
    WriteBytes(dir / "scenes/S.json", Objects(Nested(MaxObjectDepth - 5, R"({"template": "Deep"})")));
    testing_support::TestWorld tw;
    // No components are registered here because neither file uses one.
    AssetStore store(tw.world, dir.Path());
    tw.world.SetSceneBuilder(MakeSceneBuilder(store));
    Status s = tw.world.LoadSceneNow("S");
    EXPECT_TRUE(s.Ok()) << s.ErrorMessage();
}

TEST(SceneFileErrors, AMissingPackagedFolderIsNamed) {
    TempDir dir;
    testing_support::TestWorld tw;
    // This folder is never created, so the missing scene is only a result of the missing folder,
    // and the message has to tell both.
    AssetStore store(tw.world, dir / "no-assets-here");
    tw.world.SetSceneBuilder(MakeSceneBuilder(store));
    Status s = tw.world.LoadSceneNow("GamePlay");
    ASSERT_FALSE(s.Ok());
    // 36 is the length of the expected text, up to and including the opening bracket.
    EXPECT_EQ(s.ErrorMessage().substr(0, 36), "scenes/GamePlay.json: no such file (");
    // The folder's path differs from run to run, so it is searched for instead of being compared
    // at a fixed place. The / binds tighter than the +, so the path is joined first and then added
    // to the text.
    EXPECT_NE(s.ErrorMessage().find("no packaged folder " + dir / "no-assets-here"), std::string::npos)
        << s.ErrorMessage();
}

TEST(SceneFileErrors, ScenesFromAnyPathAreNamedByThatPath) {
    TempDir dir;
    testing_support::TestWorld tw;
    AssetStore store(tw.world, dir.Path());
    Scene into("Loose", false);
    // Reads straight from a path into a scene the caller owns, without the world's builder. The
    // error therefore starts with that full path and not with a name below scenes/.
    Status missing = LoadSceneFile(store, dir / "none.json", into);
    // Compared in full: here nothing follows about a packaged folder, unlike the message for a
    // scene loaded by name.
    EXPECT_EQ(missing.ErrorMessage(), dir / "none.json" + ": no such file");
    tw.world.SetSceneBuilder(MakeSceneBuilder(store));
    // Loading by name is stricter than loading by path: a name that would climb out of the scenes
    // folder is refused as a name. 29 is the length of the expected start, up to the colon after
    // the quoted name.
    EXPECT_EQ(tw.world.LoadSceneNow("../x").ErrorMessage().substr(0, 29), "scene: bad asset name \"../x\":");
}

}  // namespace
}  // namespace engine::test::datafiles
