/*
 * Looks paths up in whichever scene is active at the call, so the helpers go on working after a
 * press has loaded another one; Press builds on Rect, and Rect on Find.
 */
#include "support/MenuScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/Scene.h"
#include "game/frame/GameManager.h"

namespace testing_support {

MenuScene::MenuScene(const MenuSceneOptions& options) {
    game::GameManager::ResetRunState();
    // An unset std::function tests false and is skipped here; calling it would throw.
    if (options.seed) options.seed(tw.platform.prefs);
    if (options.prepare) options.prepare(tw);
    tw.world.SetSceneBuilder(game::MakeGameSceneBuilder(store, options.scene));
    engine::Status s = tw.world.LoadSceneNow("MainMenu");
    EXPECT_TRUE(s) << s.ErrorMessage();
    tw.Frames(1);
}

std::string MenuScene::SceneName() { return tw.world.ActiveScene().Name(); }

engine::SceneObject& MenuScene::Find(const std::string& path) {
    engine::SceneObject* obj = tw.world.ActiveScene().Find(path);
    EXPECT_NE(obj, nullptr) << "no object " << path;
    // EXPECT_NE lets the code run on, and there is no object to return a reference to.
    if (!obj) std::abort();
    return *obj;
}

engine::ScreenRect MenuScene::Rect(const std::string& path) {
    auto* element = Find(path).GetComponent<engine::UiElement>();
    EXPECT_NE(element, nullptr) << path << " has no place on screen";
    return element ? element->Rect() : engine::ScreenRect{};
}

void MenuScene::Press(const std::string& path) {
    engine::Vec3 at = Rect(path).Center();
    tw.Click(at.x, at.y);
    tw.Frames(1);
}

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    // Touching edges do not count: x 0 with width 10 beside x 10 fails on 10 < 10.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace testing_support
