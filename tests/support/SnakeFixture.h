#pragma once
// A level built in code around a snake: a head and its segments at given cells,
// ground blocks, and the managers a step reaches (GameManager with a hint
// button, RetreatManager, GuideManager, GameController with its four buttons).
// Layers as the game uses them: ground on Ground (in the head's wallMask and
// floorMask), segments on Body (wallMask only), the head on Head. Speed 5000,
// so a glide advances 0.05 world units a frame and lasts 12 frames.
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/GameController.h"
#include "game/flow/RetreatManager.h"
#include "game/frame/GameManager.h"
#include "game/guide/GuideManager.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "support/TestWorld.h"

namespace testing_support {

struct Cell {
    int x = 0, y = 0;
};

/// The world position of a cell centre.
engine::Vec3 At(Cell c);

struct SnakeLayout {
    Cell head;
    std::vector<Cell> segments;  // head side first, tail last
    std::vector<Cell> ground;
    std::vector<Cell> food;
    std::string levelName = "Level";
};

class SnakeFixture {
public:
    explicit SnakeFixture(const SnakeLayout& layout);

    TestWorld tw;
    engine::SceneObject* level = nullptr;
    game::PlayerController* head = nullptr;
    std::vector<game::PlayerBody*> segments;
    engine::SceneObject* hintButton = nullptr;
    game::GameManager* gameManager = nullptr;
    game::RetreatManager* retreat = nullptr;
    game::GuideManager* guide = nullptr;
    game::GameController* controller = nullptr;
    engine::Template cornerTemplate;
    engine::Template bodyTemplate;
    engine::Sprite oddImg, evenImg, tailImg, tailTurnImg;

    /// Runs the first frame: every scene start, the head's set-up included.
    void Start() { tw.Frames(1); }
    /// Presses key for one frame.
    void Press(engine::Key key) { tw.PressKey(key); }
    /// Runs frames until the step has ended (at most limit frames), then ends the
    /// fall that every step declares where it stands, as a floor under it would. False on timeout.
    bool FinishStep(int limit = 200);
    /// Press, then FinishStep.
    bool Step(engine::Key key, int limit = 200);

    /// The corner pieces in the live level, wherever they hang in it.
    std::vector<engine::SceneObject*> Corners() const;
    /// The cell nearest a world position (for readable failures).
    static Cell CellOf(engine::Vec3 p);
    /// Every line the log got that ends with suffix.
    std::vector<std::string> LinesEndingWith(const std::string& suffix) const;
};

}  // namespace testing_support
