// What a player sees of the snake's motions, frame by frame, in the pixels the film and
// shot commands draw: the head's eyes show, the snake is one piece, nothing of it is
// drawn away from the cells it moves between or over the gate it goes into, and a fall
// sinks evenly from frame to frame.
//
// The snake's pixels are found by drawing each frame with the snake alone (the sprites
// of its sorting band, -1002 to -1000) on the background; the eyes by drawing it once
// more with the head alone. MOTION_DUMP=DIR/ writes each snake-alone picture there, to
// look at a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Sim.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Controls.h"
#include "game/objects/WarmHole.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr float kCell = 0.6f;

// Small levels, each showing one or two motions near the middle of the view.
const char* const kBend = "name: Bend\nmap:\n.........\n.........\n.>>>H....\n#########\n";
const char* const kEat = "name: Eat\nmap:\n.......\n.>>H.*.\n#######\n";
const char* const kDrop =
    "name: Drop\nmap:\n.........\n.>>H.....\n####.....\n.........\n.........\n.........\n.........\n#########\n";
const char* const kGate = "name: Gate\nmap:\n.......\n.>>H.O.\n#######\n";
// The tail hangs below the bend: the step takes it up into the bend cell, turned to lie along the body.
const char* const kTailBend = "name: Tail bend\nmap:\n.........\n.........\n...H<<...\n#####^...\n.....#...\n";

struct Case {
    const char* what;
    const char* level;
    std::vector<std::string> moves;
    long long from, to;
    int skin;
    bool fall;  // also check that the fall sinks evenly
};

bool IsSnake(const engine::SpriteRenderer& r) { return r.sortingOrder >= -1002 && r.sortingOrder <= -1000; }

struct Frame {
    std::vector<bool> snake;  // per pixel
    std::vector<bool> dark;   // per pixel: as dark as the snake's outline
    std::vector<bool> head;   // per pixel: drawn by the head
    bool eyesCovered = false;
    bool falling = false;
    bool resting = false;
    std::map<const void*, engine::Vec3> pieces;  // where each piece of the snake is
    const void* headKey = nullptr;
    engine::Vec3 tailFacing;  // the tail's facing axis
};

class Recorder {
public:
    explicit Recorder(const std::string& assets) : renderer(assets, engine::ChooseTextFont(assets).path) {}

    void Draw(engine::World& world) {
        const game::PlayerController* head = game::PlayerController::Instance();
        if (!head) return;
        if (const engine::Camera* cam = engine::Camera::Main(world); cam && frames.empty()) {
            camera = cam->GetTransform().Position();
            k = kHeight / (2 * cam->orthographicSize);
        }
        // The snake alone, then its head alone, on the camera's background: the level's
        // sprites and the controls would hide parts of it (food and grass draw over it).
        std::vector<engine::Component*> hidden;
        std::vector<engine::SpriteRenderer*> others;  // of the snake, but the head
        engine::SpriteRenderer* face = head->renderer.Get();
        for (engine::SpriteRenderer* r : world.FindComponents<engine::SpriteRenderer>()) {
            if (!r->Enabled()) continue;
            if (!IsSnake(*r)) hidden.push_back(r);
            else if (r != face)
                others.push_back(r);
        }
        for (engine::UiElement* e : world.FindComponents<engine::UiElement>())
            if (e->Enabled()) hidden.push_back(e);
        for (engine::Component* c : hidden) c->SetEnabled(false);
        renderer.Render(world, snake);
        if (const char* dump = std::getenv("MOTION_DUMP"))
            engine::WritePng(snake, std::string(dump) + tag + "-" + std::to_string(world.FrameCount()) + ".png");
        for (engine::SpriteRenderer* r : others) r->SetEnabled(false);
        renderer.Render(world, headOnly);
        for (engine::SpriteRenderer* r : others) r->SetEnabled(true);
        for (engine::Component* c : hidden) c->SetEnabled(true);

        Frame f;
        f.falling = head->IsFalling();
        f.resting = head->AtRest();
        f.headKey = head;
        f.pieces[head] = head->GetTransform().Position();
        for (const auto& b : head->bodies)
            if (b) f.pieces[b.Get()] = b->GetTransform().Position();
        if (!head->bodies.empty() && head->bodies.back()) f.tailFacing = head->bodies.back()->GetTransform().Right();
        f.snake.resize(static_cast<std::size_t>(kWidth) * kHeight);
        f.head.resize(f.snake.size());
        f.dark.resize(f.snake.size());
        const std::uint8_t* sky = &snake.rgba[0];  // the top left corner shows no snake
        for (std::size_t i = 0; i < f.snake.size(); ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(snake.rgba[i * 4 + c] - sky[c]);
            f.snake[i] = d > 24;
            const std::uint8_t* q = &snake.rgba[i * 4];
            f.dark[i] = f.snake[i] && 0.299f * q[0] + 0.587f * q[1] + 0.114f * q[2] < 95;
            int h = 0, same = 0;
            for (int c = 0; c < 3; ++c) {
                h += std::abs(headOnly.rgba[i * 4 + c] - sky[c]);
                same += std::abs(headOnly.rgba[i * 4 + c] - snake.rgba[i * 4 + c]);
            }
            f.head[i] = f.snake[i] && h > 24 && same == 0;
        }
        if (face && face->Visible()) f.eyesCovered = EyesCovered(*head);
        frames.push_back(std::move(f));
    }

    // Pixel of a world point, and the world point of a pixel's centre, in the view set
    // on the first frame drawn.
    void ToPixel(engine::Vec3 w, int& x, int& y) const {
        x = static_cast<int>(std::floor(kWidth / 2.0f + (w.x - camera.x) * k));
        y = static_cast<int>(std::floor(kHeight / 2.0f - (w.y - camera.y) * k));
    }
    engine::Vec3 ToWorld(int x, int y) const {
        return {camera.x + (x + 0.5f - kWidth / 2.0f) / k, camera.y - (y + 0.5f - kHeight / 2.0f) / k, 0};
    }

    engine::Vec3 camera;
    float k = 1;  // pixels per world unit
    std::string tag;
    std::vector<Frame> frames;
    engine::Vec3 gate{1e9f, 1e9f, 0};

private:
    // Anything of the snake drawn over the head's eyes (a 3 x 3 block round each
    // centre) shows as a difference from the picture with the head alone.
    bool EyesCovered(const game::PlayerController& head) const {
        for (float side : {-0.12f, 0.12f}) {
            const engine::Vec3 eye = head.GetTransform().TransformPoint({0.06f, side, 0});
            if (engine::Distance(eye, gate) < 0.35f) continue;  // going into the gate
            int ex = 0, ey = 0;
            ToPixel(eye, ex, ey);
            for (int y = ey - 1; y <= ey + 1; ++y)
                for (int x = ex - 1; x <= ex + 1; ++x) {
                    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                    for (int c = 0; c < 3; ++c)
                        if (snake.rgba[i + c] != headOnly.rgba[i + c]) return true;
                }
        }
        return false;
    }

    engine::SceneRenderer renderer;
    engine::RgbaImage snake{kWidth, kHeight}, headOnly{kWidth, kHeight};
};

// Sizes of the 4-connected parts of the snake's pixels, largest first.
std::vector<int> Parts(const std::vector<bool>& snake) {
    std::vector<int> sizes;
    std::vector<bool> seen(snake.size());
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(snake.size()); ++start) {
        if (!snake[start] || seen[start]) continue;
        int n = 0;
        stack.push_back(start);
        seen[start] = true;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++n;
            const int x = i % kWidth, y = i / kWidth;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& q : next) {
                if (q[0] < 0 || q[1] < 0 || q[0] >= kWidth || q[1] >= kHeight) continue;
                const int j = q[1] * kWidth + q[0];
                if (snake[j] && !seen[j]) {
                    seen[j] = true;
                    stack.push_back(j);
                }
            }
        }
        sizes.push_back(n);
    }
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

// Background pixels that the snake closes in: not reached from the picture's edge.
int Holes(const std::vector<bool>& snake) {
    std::vector<bool> reached(snake.size());
    std::vector<int> stack;
    auto push = [&](int x, int y) {
        const int i = y * kWidth + x;
        if (snake[i] || reached[i]) return;
        reached[i] = true;
        stack.push_back(i);
    };
    for (int x = 0; x < kWidth; ++x) push(x, 0), push(x, kHeight - 1);
    for (int y = 0; y < kHeight; ++y) push(0, y), push(kWidth - 1, y);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % kWidth, y = i / kWidth;
        if (x > 0) push(x - 1, y);
        if (x + 1 < kWidth) push(x + 1, y);
        if (y > 0) push(x, y - 1);
        if (y + 1 < kHeight) push(x, y + 1);
    }
    int holes = 0;
    for (std::size_t i = 0; i < snake.size(); ++i) holes += !snake[i] && !reached[i] ? 1 : 0;
    return holes;
}

// Edge pixels of the snake (beside the background) with no outline within two pixels:
// an open end of a piece, away from gate, whose mask cuts pieces without an outline.
int OpenEdge(const Frame& f, const Recorder& rec) {
    int open = 0;
    for (int y = 2; y + 2 < kHeight; ++y)
        for (int x = 2; x + 2 < kWidth; ++x) {
            const int i = y * kWidth + x;
            if (!f.snake[i]) continue;
            if (f.snake[i - 1] && f.snake[i + 1] && f.snake[i - kWidth] && f.snake[i + kWidth]) continue;
            if (engine::Distance(rec.ToWorld(x, y), rec.gate) < kCell) continue;
            bool lined = false;
            for (int dy = -2; dy <= 2 && !lined; ++dy)
                for (int dx = -2; dx <= 2 && !lined; ++dx) lined = f.dark[i + dy * kWidth + dx];
            open += lined ? 0 : 1;
        }
    return open;
}

int TopRow(const std::vector<bool>& snake) {
    for (std::size_t i = 0; i < snake.size(); ++i)
        if (snake[i]) return static_cast<int>(i / kWidth);
    return -1;
}

const Case kCases[] = {
    {"glide, crawl, turn, tail turn", kBend, {"right", "up", "right", "right"}, 2, 110, 0, false},
    {"glide, crawl, turn, tail turn", kBend, {"right", "up", "right", "right"}, 2, 110, 2, false},
    {"eat", kEat, {"right", "right"}, 2, 60, 0, false},
    {"eat", kEat, {"right", "right"}, 2, 60, 3, false},
    {"fall", kDrop, {"right", "right", "right"}, 2, 105, 0, true},
    {"fall", kDrop, {"right", "right", "right"}, 2, 105, 1, true},
    {"gate entry", kGate, {"right", "right"}, 2, 110, 0, false},
    {"gate entry", kGate, {"right", "right"}, 2, 110, 2, false},
    {"tail up into a bend", kTailBend, {"left"}, 2, 60, 0, false},
    {"tail up into a bend", kTailBend, {"left"}, 2, 60, 1, false},
};

// Plays case c and records its frames from..to in rec.
void Film(const Case& c, Recorder& rec) {
    testing_support::TempDir dir;
    const std::string path = dir / "level.txt";
    testing_support::WriteBytes(path, c.level);
    SessionConfig config;
    config.packagedDir = testing_support::TestWorld::AssetsDir();
    config.host = "none";
    config.scene.levelFile = path;
    config.scene.levelFileSlot = 0;
    config.loadLevel = 0;
    config.prefs = {{"CurrentSkin", std::to_string(c.skin)}, {"Skins", "1,2,3"}};
    engine::Result<std::unique_ptr<GameSession>> started = GameSession::Start(config);
    ASSERT_TRUE(started) << started.ErrorMessage();
    engine::World& world = started.Value()->world;
    world.SetScreenSize(kWidth, kHeight);

    rec.tag = std::string(c.what).substr(0, 3) + std::to_string(c.skin);
    world.SetRenderer([&](engine::World& w) {
        const long long f = w.FrameCount();
        if (f == 1) {
            // Twice as close as the game, on the level's middle: the levels are small.
            if (engine::Camera* cam = engine::Camera::Main(w)) {
                cam->orthographicSize = 2.5f;
                const engine::Vec3 p = cam->GetTransform().Position();
                cam->GetTransform().SetPosition({0, 0, p.z});
            }
            for (game::WarmHole* g : w.FindComponents<game::WarmHole>()) rec.gate = g->GetTransform().Position();
        }
        if (f >= c.from && f <= c.to) rec.Draw(w);
    });
    ASSERT_TRUE(PlayMoves(world, c.moves, static_cast<int>(c.to)));
    while (world.FrameCount() < c.to) world.RunFrame();
    world.SetRenderer(nullptr);
    ASSERT_EQ(rec.frames.size(), static_cast<std::size_t>(c.to - c.from + 1));
}

// One case a test, so that the cases run side by side.
class MotionPixels : public testing::TestWithParam<std::size_t> {};

TEST_P(MotionPixels, TheSnakeReadsAsOneBodyInEveryFrame) {
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(std::string(c.what) + ", skin " + std::to_string(c.skin));
    Recorder rec(testing_support::TestWorld::AssetsDir());
    Film(c, rec);
    if (HasFatalFailure()) return;

    // Where the snake may be drawn: in a frame between two frames at rest (or the ends of
    // the range), the box of each piece's cells at those two frames, which holds its
    // glide or fall. The pieces reach past those cells by their edge's smoothing only
    // (a piece's front end lies in the cell of the piece ahead); the head, swinging
    // round a corner of its cell, by half a cell past its own.
    std::vector<std::size_t> rests;
    for (std::size_t n = 0; n < rec.frames.size(); ++n)
        if (n == 0 || n + 1 == rec.frames.size() || rec.frames[n].resting) rests.push_back(n);
    struct Box {
        engine::Vec3 lo, hi;
        bool head;
    };
    auto boxes = [&](std::size_t n) {
        const std::size_t b = *std::lower_bound(rests.begin(), rests.end(), n);
        const std::size_t a = b == n ? n : *(std::lower_bound(rests.begin(), rests.end(), n) - 1);
        std::vector<Box> out;
        for (const auto& [piece, at] : rec.frames[n].pieces) {
            engine::Vec3 lo = at, hi = at;
            for (std::size_t k : {a, b}) {
                auto it = rec.frames[k].pieces.find(piece);
                if (it == rec.frames[k].pieces.end()) continue;  // made in this step (eating)
                lo = {std::min(lo.x, it->second.x), std::min(lo.y, it->second.y), 0};
                hi = {std::max(hi.x, it->second.x), std::max(hi.y, it->second.y), 0};
            }
            out.push_back({lo, hi, piece == rec.frames[n].headKey});
        }
        return out;
    };
    auto allowed = [](const std::vector<Box>& in, engine::Vec3 w, bool head) {
        for (const Box& box : in) {
            const float margin = 0.5f * kCell + (head && box.head ? 0.5f : 0.03f) * kCell;
            if (w.x >= box.lo.x - margin && w.x <= box.hi.x + margin && w.y >= box.lo.y - margin &&
                w.y <= box.hi.y + margin)
                return true;
        }
        return false;
    };
    std::vector<int> tops;
    for (std::size_t n = 0; n < rec.frames.size(); ++n) {
        const Frame& f = rec.frames[n];
        const long long number = c.from + static_cast<long long>(n);
        EXPECT_FALSE(f.eyesCovered) << "frame " << number << ": something of the snake over the head's eyes";
        const std::vector<int> parts = Parts(f.snake);
        // A part of a few pixels is a speck of an edge's smoothing (cut by a mask), not a split.
        const bool split = parts.size() > 1 && parts[1] > 6;
        EXPECT_FALSE(split) << "frame " << number << ": the snake is drawn in " << parts.size()
                            << " parts, the second of " << parts[1] << " pixels";
        EXPECT_LE(Holes(f.snake), 2) << "frame " << number << ": the background shows through the snake";
        EXPECT_LE(OpenEdge(f, rec), 2) << "frame " << number << ": an edge of the snake without its outline";
        const std::vector<Box> in = boxes(n);
        int outside = 0, overGate = 0;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            if (!f.snake[i]) continue;
            const engine::Vec3 w = rec.ToWorld(i % kWidth, i / kWidth);
            // Going in, a piece goes into the ring, not across it.
            overGate += engine::Distance(w, rec.gate) < 0.45f * kCell ? 1 : 0;
            outside += allowed(in, w, f.head[i]) ? 0 : 1;
        }
        EXPECT_EQ(outside, 0) << "frame " << number << ": snake pixels away from its cells";
        EXPECT_EQ(overGate, 0) << "frame " << number << ": snake pixels drawn over the gate";
        tops.push_back(f.falling ? TopRow(f.snake) : -1);
    }
    if (!c.fall) return;
    // Frame to frame within each run of falling frames, leaving out two at either end:
    // the snake is declared falling a step before it sinks, and it lands mid-frame.
    std::vector<int> advances;
    for (std::size_t n = 0; n < tops.size();) {
        std::size_t end = n;
        while (end < tops.size() && tops[end] >= 0) ++end;
        for (std::size_t k = n + 3; k + 2 < end; ++k) advances.push_back(tops[k] - tops[k - 1]);
        n = end + 1;
    }
    ASSERT_GE(advances.size(), 10u) << "the range shows too little of the fall";
    std::vector<int> sorted = advances;
    std::sort(sorted.begin(), sorted.end());
    const int median = sorted[sorted.size() / 2];
    ASSERT_GT(median, 0);
    for (std::size_t n = 0; n < advances.size(); ++n)
        EXPECT_NEAR(advances[n], median, 1) << "advance " << n << " of the fall";
}

// Frame to frame while the snake steps, no piece of it jumps: the snake's pixels change
// by less than half a cell's area (a glide changes some 170 of them a frame, the
// head's swing round a corner some 650). Falls are left out: they sink a cell in a few
// frames.
//
// One jump is the game's rule: the tail at a bend waits in its cell until the segment
// ahead has finished its step, shows its turned look in the bend cell for a tenth of a
// second, and then swings the quarter turn into that cell in a single frame (some 1700
// pixels). That frame, found by the tail's facing turning at once, is the one let
// through; a jump anywhere else fails.
TEST_P(MotionPixels, NoPieceJumpsFromFrameToFrame) {
    const Case& c = kCases[GetParam()];
    if (c.fall) GTEST_SKIP() << "a fall sinks by whole rows";
    SCOPED_TRACE(std::string(c.what) + ", skin " + std::to_string(c.skin));
    Recorder rec(testing_support::TestWorld::AssetsDir());
    Film(c, rec);
    if (HasFatalFailure()) return;
    const float cellPixels = kCell * rec.k;
    const int bound = static_cast<int>(0.5f * cellPixels * cellPixels);
    int swings = 0;
    for (std::size_t n = 1; n < rec.frames.size(); ++n) {
        const Frame& before = rec.frames[n - 1];
        const Frame& now = rec.frames[n];
        if (before.falling || now.falling) continue;
        if (engine::Dot(before.tailFacing, now.tailFacing) < 0.5f) {
            ++swings;  // the tail's swing
            continue;
        }
        int changed = 0;
        for (std::size_t i = 0; i < now.snake.size(); ++i) changed += now.snake[i] != before.snake[i] ? 1 : 0;
        EXPECT_LT(changed, bound) << "frame " << c.from + static_cast<long long>(n) << ": " << changed
                                  << " of the snake's pixels changed since the frame before";
    }
    EXPECT_LE(swings, 1) << "each case turns the tail at a bend at most once";
}

INSTANTIATE_TEST_SUITE_P(Motions, MotionPixels, testing::Range<std::size_t>(0, std::size(kCases)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (const char* p = kCases[info.param].what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name + "Skin" + std::to_string(kCases[info.param].skin);
                         });

}  // namespace
}  // namespace app
