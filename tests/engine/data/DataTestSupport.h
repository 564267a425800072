#pragma once
// Test components covering every scene-field kind, registered in a test world's
// registry, and the fixture packaged folder next to this file.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/LayerSet.h"
#include "engine/core/Vec3.h"
#include "engine/data/AnimatorControllerAsset.h"
#include "engine/data/Register.h"
#include "engine/data/SpriteAsset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::test::datafiles {

enum class Mood { Calm, Angry, Sleepy };

/// Hook counts of every Peer, across worlds; reset by each test that reads them.
struct PeerHooks {
    int created = 0, activated = 0, deactivated = 0, destroyed = 0;
};
inline PeerHooks peerHooks;

class Probe;

class Peer : public Component {
public:
    int value = 0;
    Ref<Probe> back;
    Ref<SceneObject> self;

    void OnCreate() override { ++peerHooks.created; }
    void OnActivate() override { ++peerHooks.activated; }
    void OnDeactivate() override { ++peerHooks.deactivated; }
    void OnDestroy() override { ++peerHooks.destroyed; }
};

class Probe : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec3 offset;
    LayerSet mask;
    Mood mood = Mood::Calm;
    Ref<SceneObject> target;
    Ref<Peer> peer;
    Template spawn;
    Sprite sprite;
    AnimatorController anim;
    std::vector<int> numbers;
    std::vector<Ref<SceneObject>> path;
    std::vector<Sprite> frames;
};

inline void RegisterTestComponents(Registry& reg) {
    reg.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    reg.Component<Peer>("Peer").Field("value", &Peer::value).Field("back", &Peer::back).Field("self", &Peer::self);
    reg.Component<Probe>("Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("mask", &Probe::mask)
        .Field("mood", &Probe::mood)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("spawn", &Probe::spawn)
        .Field("sprite", &Probe::sprite)
        .Field("anim", &Probe::anim)
        .Field("numbers", &Probe::numbers)
        .Field("path", &Probe::path)
        .Field("frames", &Probe::frames);
}

/// The packaged folder of the fixtures (scenes/, templates/, sprites/, animators/).
inline std::string FixturesDir() { return (std::filesystem::path(__FILE__).parent_path() / "fixtures").string(); }

/// The bytes of a PNG file's signature and header chunk for an image of w x h pixels;
/// enough for the store, which reads no further.
inline std::string PngHeader(unsigned w, unsigned h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xff));
    b.append("\x08\x06\0\0\0", 5);
    return b;
}

}  // namespace engine::test::datafiles
