/*
 * Drives the play scene with clicks and keys and runs frames until the game comes to rest; Step
 * presses a key and leaves the waiting to Settle.
 */
#include "support/PlayScene.h"

#include <gtest/gtest.h>

#include "game/frame/GameManager.h"
#include "game/snake/PlayerBody.h"

namespace testing_support {

PlayScene::PlayScene(const PlaySceneOptions& options) : tw(options.assets) {
    game::GameManager::ResetRunState();
    // Has to be in place before the first frame below, in which the level is opened.
    game::GameManager::loadLevel = options.loadLevel;
    for (auto& [key, value] : options.prefs) tw.platform.prefs.SetInt(key, value);
    tw.world.SetSceneBuilder(game::MakeGameSceneBuilder(store, options.scene));
    engine::Status s = tw.world.LoadSceneNow("GamePlay");
    EXPECT_TRUE(s) << s.ErrorMessage();
    tw.Frames(1);
}

engine::SceneObject& PlayScene::Find(const std::string& path) {
    engine::SceneObject* obj = tw.world.ActiveScene().Find(path);
    EXPECT_NE(obj, nullptr) << "no object " << path;
    if (!obj) std::abort();
    return *obj;
}

void PlayScene::Click(const std::string& path) {
    engine::Button* b = Find(path).GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path << " is no button";
    b->Click();
    tw.Frames(1);
}

bool PlayScene::Settle(int limit) {
    for (int i = 0; i < limit; ++i) {
        // Both instances are looked up again on each pass and may be null, so no pointer is kept
        // across a frame.
        game::LevelManager* lm = game::LevelManager::Instance();
        if (lm && lm->wined) return true;
        if (lm && lm->failPanel && lm->failPanel->ActiveInHierarchy()) return true;
        game::PlayerController* h = Head();
        if (h && h->AtRest()) return true;
        tw.Frames(1);
    }
    return false;
}

bool PlayScene::Step(engine::Key key, int limit) {
    // PressKey runs the key's frame itself, so limit counts only the frames after it.
    tw.PressKey(key);
    return Settle(limit);
}

}  // namespace testing_support
