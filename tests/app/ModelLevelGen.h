#pragma once
// Random valid level files for holding the solver's model to the engine: ground with
// pits and ledges, food on the ground and in the air, boxes (some stacked, some
// dropped from the air), a gate, and a snake of 3 to 8 pieces laid out with bends.
// Everything comes from one seed, so a failing level can be made again by its seed.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace app::modelgen {

struct GenLevel {
    std::string text;                // the level file
    std::vector<std::string> moves;  // a random move list
    uint32_t moveSeed = 0;           // for a player who mostly steers clear of losing
};

/// speed: the head's speed written into the level (0: the default).
inline GenLevel MakeLevel(uint32_t seed, int speed = 0) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
    const int w = pick(7, 14), h = pick(6, 10);
    std::vector<std::string> g(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    auto at = [&](int c, int r) -> char& { return g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    auto free = [&](int c, int r) { return c >= 0 && r >= 0 && c < w && r < h && at(c, r) == '.'; };
    // Ground: a column height walk with pits.
    int height = pick(1, 3);
    for (int c = 0; c < w; ++c) {
        if (rng() % 4 == 0) height = std::max(1, std::min(4, height + pick(-1, 1)));
        const bool pit = c > 0 && rng() % 6 == 0;
        if (!pit)
            for (int r = h - height; r < h; ++r) at(c, r) = '#';
    }
    // Ledges in the air.
    for (int n = pick(0, 2); n > 0; --n) {
        int r = pick(1, h - 4), c = pick(0, w - 3), len = pick(1, 3);
        for (int k = 0; k < len && c + k < w; ++k) at(c + k, r) = '#';
    }
    // The snake: the head on a free cell with ground below somewhere, then a walk.
    auto surface = [&](int c) {
        for (int r = 0; r < h; ++r)
            if (at(c, r) == '#') return r - 1;
        return -1;
    };
    std::vector<std::pair<int, int>> snake;
    for (int tries = 0; tries < 50 && snake.size() < 3; ++tries) {
        snake.clear();
        int c = pick(0, w - 1), r = surface(c);
        if (r < 1 || !free(c, r)) continue;
        snake.push_back({c, r});
        const int length = pick(3, 8);
        while (static_cast<int>(snake.size()) < length) {
            static const int dc[] = {-1, 1, 0, 0}, dr[] = {0, 0, -1, 1};
            std::vector<int> options;
            for (int d = 0; d < 4; ++d) {
                int nc = snake.back().first + dc[d], nr = snake.back().second + dr[d];
                bool used = false;
                for (auto& p : snake) used = used || (p.first == nc && p.second == nr);
                if (free(nc, nr) && !used) {
                    options.push_back(d);
                    if (d < 2) options.push_back(d);  // mostly along the ground
                }
            }
            if (options.empty()) break;
            int d = options[rng() % options.size()];
            snake.push_back({snake.back().first + dc[d], snake.back().second + dr[d]});
        }
    }
    if (snake.size() < 3) return MakeLevel(seed * 7919u + 1, speed);
    at(snake[0].first, snake[0].second) = 'H';
    for (std::size_t i = 1; i < snake.size(); ++i) {
        auto [pc, pr] = snake[i - 1];
        auto [c, r] = snake[i];
        at(c, r) = pc > c ? '>' : pc < c ? '<' : pr < r ? '^' : 'v';
    }
    // A box must not start above the snake: it would sink through it.
    auto overSnake = [&](int c, int r) {
        for (auto& p : snake)
            if (p.first == c && p.second > r) return true;
        return false;
    };
    auto randomFree = [&](bool onGround, int& c, int& r) {
        for (int tries = 0; tries < 40; ++tries) {
            c = pick(0, w - 1);
            r = onGround ? surface(c) : pick(0, h - 2);
            if (r >= 0 && free(c, r)) return true;
        }
        return false;
    };
    int c = 0, r = 0;
    for (int n = pick(0, 3); n > 0; --n)
        if (randomFree(rng() % 2 == 0, c, r)) at(c, r) = '*';
    // Boxes of one column all settle into one stack, however many.
    for (int n = pick(0, 3); n > 0; --n)
        if (randomFree(rng() % 3 != 0, c, r) && !overSnake(c, r)) {
            at(c, r) = '$';
            if (rng() % 3 == 0 && free(c, r - 1) && !overSnake(c, r - 1)) at(c, r - 1) = '$';  // a stack
        }
    if (randomFree(rng() % 2 == 0, c, r)) at(c, r) = 'O';
    GenLevel out;
    out.text = "name: Gen " + std::to_string(seed) + "\n";
    if (speed > 0) out.text += "speed: " + std::to_string(speed) + "\n";
    out.text += "map:\n";
    for (auto& row : g) out.text += row + "\n";
    static const char* words[] = {"up", "down", "left", "right"};
    for (int n = pick(8, 40); n > 0; --n) out.moves.push_back(words[rng() % 4]);
    out.moveSeed = rng();
    return out;
}

}  // namespace app::modelgen
