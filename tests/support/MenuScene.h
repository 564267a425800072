#pragma once
// The packaged main menu in a test world, started as a fresh app would start it:
// the run's class-wide values reset, preferences seeded first, then the scene
// loaded and its first frame run. Controls are pressed by pointer, at the middle
// of where they lie on screen.
#include <functional>
#include <string>

#include "engine/data/AssetStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Controls.h"
#include "game/level/LevelSlot.h"
#include "support/TestWorld.h"

namespace testing_support {

struct MenuSceneOptions {
    std::function<void(engine::Prefs&)> seed;  // writes preferences before the scene loads
    /// Runs on the world before the scene loads (to install a host, say).
    std::function<void(TestWorld&)> prepare;
    game::GameSceneOptions scene;
};

class MenuScene {
public:
    explicit MenuScene(const MenuSceneOptions& options = {});

    TestWorld tw;
    engine::AssetStore store{tw.world, TestWorld::AssetsDir()};

    std::string SceneName();
    /// The object at path in the active scene; fails the test and aborts when missing.
    engine::SceneObject& Find(const std::string& path);
    /// Where the element at path lies now, in reference pixels.
    engine::ScreenRect Rect(const std::string& path);
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    /// A pointer press on the middle of the element at path, in the next frame; then one
    /// more frame runs, in which a scene asked for loads and objects just shown start.
    void Press(const std::string& path);
    /// The preference store as a restarted app would read it from disk.
    engine::Prefs Stored() const { return engine::Prefs(tw.platform.prefs.FilePath()); }
};

/// Whether two rectangles share any pixel.
bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b);

}  // namespace testing_support
