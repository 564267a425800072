// A soak of the play scene: every level played by a random but seeded player who
// presses keys, clicks the on-screen pad and the panels' buttons with the pointer,
// undoes, retries, goes on to the next level, asks for hints and buys chances
// from a host that grants every advert. At every rest the snake must lie on the
// grid in one 4-connected chain, and the game must never be stuck: the snake
// comes to rest, a won or lost level shows its panel, and a level at rest with no
// panel lets the snake move somewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/host/ScriptedHost.h"
#include "engine/ui/Controls.h"
#include "game/flow/LevelManager.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "game/store/ShopManager.h"
#include "support/PlayScene.h"

namespace {

using engine::Key;
using engine::Vec3;
using testing_support::PlayScene;

// Fixed, so that every run plays the same; COILGATE_SOAK_SEED picks another by hand.
std::uint32_t Seed() {
    const char* env = std::getenv("COILGATE_SOAK_SEED");
    return env ? static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10)) : 20261225u;
}
constexpr int actionsPerLevel = 200;
constexpr int restLimit = 600;  // frames a step, a fall or a pull into the gate may take

// The on-screen pad and the top bar's controls; Menu leaves the play scene, so it is left out.
const char* const padButtons[] = {"Canvas/Up", "Canvas/Down", "Canvas/Left", "Canvas/Right"};
const char* const barButtons[] = {"Canvas/Undo", "Canvas/Retry", "Canvas/HintButton"};
const char* const panelButtons[] = {
    "Canvas/FailPanel/Card/Retry",    "Canvas/FailPanel/Card/Undo",     "Canvas/WinPanel/Card/Replay",
    "Canvas/WinPanel/Card/Next",      "Canvas/RewardPanel/Card/Ok",     "Canvas/StorePanel/Card/Hint",
    "Canvas/StorePanel/Card/Retreat", "Canvas/StorePanel/Card/Diamond", "Canvas/StorePanel/Card/Close"};
const Key keys[] = {Key::W, Key::A, Key::S, Key::D};

bool OnGrid(float v) {
    const float cells = v / game::GameManager::Unit();
    return std::fabs(cells - std::round(cells)) < 1e-3f;
}

// One cell apart along one axis.
bool Neighbours(Vec3 a, Vec3 b) {
    const float unit = game::GameManager::Unit();
    const float dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    return (std::fabs(dx - unit) < 1e-3f && dy < 1e-3f) || (std::fabs(dy - unit) < 1e-3f && dx < 1e-3f);
}

class Soak {
public:
    explicit Soak(int level)
        : play(testing_support::PlaySceneOptions{
              {{"ReachedLevels", game::GameManager::MaxLevel() - 1}, {"HintChance", 2}, {"RetreatChance", 3}},
              {},
              level,
              testing_support::TestWorld::ShippedAssetsDir()}),
          rng(Seed() + static_cast<std::uint32_t>(level)) {
        host = &play.tw.UseScriptedHost();
        // Every rewarded advert is watched to the end and rewarded, as a generous host would.
        for (const char* advert : {"AddHintVideo", "AddRetreatVideo", "AddDiamondtVideo"}) {
            std::string reward = std::string(advert) + "_CallBack";
            host->ReplyTo(advert, [reward](const std::vector<std::string>&) {
                return std::optional<engine::HostMessage>(engine::HostMessage{"ShopManager", reward, ""});
            });
        }
        for (const char* other : {"StartAD", "WinAD", "FailAD", "HintAD", "NextAD", "RetryAD", "ShopAD"})
            host->Know(other);
    }

    // Plays; returns what went wrong (empty when nothing did), with the actions that led there.
    std::string Run() {
        for (int i = 0; i < actionsPerLevel; ++i) {
            std::string problem = Act();
            host->Pump(play.tw.world);
            if (problem.empty()) problem = Settle();
            if (!problem.empty()) return problem + "\nafter: " + trail.str();
        }
        return {};
    }

private:
    std::uint32_t Pick(std::uint32_t n) { return rng() % n; }

    engine::Button* Pressable(const std::string& path) {
        engine::SceneObject* obj = play.tw.world.ActiveScene().Find(path);
        engine::Button* b = obj ? obj->GetComponent<engine::Button>() : nullptr;
        return b && b->Pressable() ? b : nullptr;
    }

    // A press of the pointer on the button's centre, as a player's finger would land.
    void Press(const std::string& path) {
        // Named as "Undo" on the bar, "FailPanel/Undo" on a panel.
        std::string shown = path.substr(path.find('/') + 1);
        if (std::size_t card = shown.find("/Card"); card != std::string::npos) shown.erase(card, 5);
        trail << shown << ' ';
        engine::Button* b = Pressable(path);
        Vec3 at = b->Rect().Center();
        play.tw.Click(at.x, at.y);
    }

    bool PanelShown() const {
        game::LevelManager* lm = game::LevelManager::Instance();
        game::ShopManager* shop = game::ShopManager::Instance();
        auto shown = [](const engine::Ref<engine::SceneObject>& p) { return p && p->ActiveInHierarchy(); };
        return (lm && (shown(lm->winPanel) || shown(lm->failPanel) || shown(lm->RewardPanel))) ||
               (shop && shown(shop->storePanel));
    }

    // One step asked for by key; true when the head took it.
    bool Step(Key k) {
        trail << "WASD"[k == Key::W ? 0 : k == Key::A ? 1 : k == Key::S ? 2 : 3] << ' ';
        play.tw.PressKey(k);
        game::PlayerController* h = play.Head();
        return h && !h->allComplete;
    }

    std::string Act() {
        std::vector<std::string> panel;
        for (const char* p : panelButtons)
            if (Pressable(p)) panel.push_back(p);
        if (!panel.empty() && Pick(10) < 7) {
            Press(panel[Pick(static_cast<std::uint32_t>(panel.size()))]);
            return {};
        }
        const std::uint32_t roll = Pick(100);
        if (roll < 12) {
            const char* pad = padButtons[Pick(4)];
            if (Pressable(pad)) Press(pad);
            return {};
        }
        if (roll < 24) {
            const char* bar = barButtons[Pick(10) < 6 ? 0 : Pick(10) < 3 ? 1 : 2];
            if (Pressable(bar)) Press(bar);
            return {};
        }
        // A key, and when it is refused at rest with nothing in the way, the other three
        // as a player would try them. A snake boxed in by walls and its own body is a
        // dead end of the puzzle, not a stuck game: undo and retry stay on the bar.
        game::LevelManager* lm = game::LevelManager::Instance();
        const bool free = AtRest() && !PanelShown() && lm && !lm->wined;
        std::uint32_t first = Pick(4);
        for (std::uint32_t k = 0; k < 4; ++k) {
            if (Step(keys[(first + k) % 4])) return {};
            if (!free) return {};
            if (std::string problem = Settle(); !problem.empty()) return problem;
        }
        if (!Pressable("Canvas/Undo") && !Pressable("Canvas/Retry"))
            return "stuck: the snake cannot move and neither undo nor retry can be pressed; " + Pose();
        return {};
    }

    bool AtRest() const {
        game::PlayerController* h = play.Head();
        if (!h || !h->allComplete || h->isFalling || h->startMoving) return false;
        for (auto& b : h->bodies)
            if (b && b->Following()) return false;
        return true;
    }

    // Runs the game until the snake rests or the level ends, then checks the snake's shape.
    std::string Settle() {
        if (!play.Settle(restLimit))
            return "stuck: the snake did not come to rest in " + std::to_string(restLimit) + " frames";
        game::LevelManager* lm = game::LevelManager::Instance();
        if (!lm) return "no level manager";
        if (lm->wined || (lm->failPanel && lm->failPanel->ActiveInHierarchy())) {
            std::vector<std::string> way;
            for (const char* p : panelButtons)
                if (Pressable(p)) way.push_back(p);
            if (way.empty()) return "stuck: the level ended and no panel offers a way on";
            return {};
        }
        game::PlayerController* h = play.Head();
        if (!h) return "no snake head in the live level";
        if (!PanelShown() && !h->Object().ActiveInHierarchy())
            return "stuck: no panel shows and no level is in play; " + Pose();
        const Vec3 head = h->GetTransform().Position();
        if (!OnGrid(head.x) || !OnGrid(head.y)) return "the head rests off the grid at " + Show(head);
        Vec3 ahead = head;
        for (std::size_t i = 0; i < h->bodies.size(); ++i) {
            if (!h->bodies[i]) return "segment " + std::to_string(i) + " is gone";
            const Vec3 p = h->bodies[i]->GetTransform().Position();
            if (!OnGrid(p.x) || !OnGrid(p.y))
                return "segment " + std::to_string(i) + " rests off the grid at " + Show(p);
            if (!Neighbours(p, ahead))
                return "the chain breaks at segment " + std::to_string(i) + ": " + Show(p) + " after " + Show(ahead);
            ahead = p;
        }
        return {};
    }

    // Where the snake lies, for a report.
    std::string Pose() const {
        game::PlayerController* h = play.Head();
        if (!h) return "no head";
        std::string out = "head " + Show(h->GetTransform().Position()) + ", segments";
        for (auto& b : h->bodies) out += " " + (b ? Show(b->GetTransform().Position()) : std::string("gone"));
        return out;
    }

    static std::string Show(Vec3 v) {
        std::ostringstream s;
        s << '(' << v.x << ", " << v.y << ')';
        return s.str();
    }

    PlayScene play;
    std::mt19937 rng;
    engine::ScriptedHost* host = nullptr;
    std::ostringstream trail;
};

// The shipped levels, whichever they are: none may break the snake or leave play stuck.
TEST(Soak, EveryLevelKeepsTheSnakeWholeAndNeverSticks) {
    for (int level = 0; level < game::GameManager::MaxLevel(); ++level) {
        SCOPED_TRACE("level index " + std::to_string(level) + ", seed " + std::to_string(Seed()) + " + level");
        Soak soak(level);
        const std::string problem = soak.Run();
        EXPECT_EQ(problem, "");
    }
}

}  // namespace

// What the soak first ran into, pinned down: a lost level with no retreat chance left.
// The fail panel's undo can only open the store then; closing the store must bring the
// player back to the fail panel, not to an empty screen with no level in play.
TEST(Soak, UndoOnTheFailPanelWithoutChancesLeavesTheFailPanel) {
    PlayScene play(testing_support::PlaySceneOptions{{{"ReachedLevels", 2}, {"RetreatChance", 0}}, {}, 2});
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(play.Step(Key::A));  // off the left edge, and down
    ASSERT_TRUE(play.Shown("Canvas/FailPanel"));
    for (const char* path : {"Canvas/FailPanel/Card/Undo", "Canvas/StorePanel/Card/Close"}) {
        auto* b = play.Find(path).GetComponent<engine::Button>();
        ASSERT_TRUE(b && b->Pressable()) << path;
        Vec3 at = b->Rect().Center();
        play.tw.Click(at.x, at.y);
    }
    EXPECT_FALSE(play.Shown("Canvas/StorePanel"));
    EXPECT_TRUE(play.Shown("Canvas/FailPanel")) << "nothing left to press but the top bar";
}
