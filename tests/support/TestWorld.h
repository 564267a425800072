#pragma once
// A headless world for tests: the full registry, a live scene, a captured
// debug log, and frames stepped one by one with injected keys and clicks.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/host/ScriptedHost.h"
#include "engine/input/Input.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "engine/scene/SceneObject.h"
#include "support/TempDir.h"

namespace testing_support {

class TestWorld {
public:
    TestWorld() : TestWorld(AssetsDir()) {}
    /// A world whose packaged folder is assets (one of the two below).
    explicit TestWorld(const std::string& assets);
    ~TestWorld();

    /// The assets the tests play: the shipped ones, but with the levels and guide.txt of
    /// tests/fixtures, so a test that plays fixed moves keeps its map when the shipped levels change.
    /// A folder made once per test program (the shipped folders linked into it).
    static std::string AssetsDir();
    /// The source tree's assets folder, or the one COILGATE_ASSETS names: for tests of the shipped
    /// set itself (every level parses, every hint wins) and of where assets are found.
    static std::string ShippedAssetsDir();

    const std::string assets;  // the packaged folder the world reads
    TempDir dataDir;           // a fresh data folder for this test, removed afterwards
    engine::Registry registry;
    engine::LogCapture log;  // declared before world: lines written while it shuts down are still caught
    engine::Platform platform;
    engine::World world;

    /// An empty object under parent, or a root of the test scene.
    engine::SceneObject& Create(const std::string& name, engine::SceneObject* parent = nullptr) {
        return world.CreateObject(name, parent);
    }
    template <class T>
    T& Add(engine::SceneObject& obj) {
        return obj.AddComponent<T>();
    }
    /// Installs a scripted host that has the given methods; the platform owns it (until the next SetHost).
    engine::ScriptedHost& UseScriptedHost(std::vector<std::string> methods = {});

    /// Runs n frames.
    void Frames(int n = 1) { world.RunFrames(n); }
    /// A key that goes down in the next frame, which is then run.
    void PressKey(engine::Key key) {
        world.GetInput().PressKey(key);
        world.RunFrame();
    }
    /// A pointer press at reference pixels (1920 x 1080, top left origin) in the next frame, which is then run.
    void Click(float x, float y) {
        world.GetInput().PressPointer(x, y);
        world.RunFrame();
    }
};

}  // namespace testing_support
