#pragma once
// States packed into a few 64-bit words so that millions fit in memory and hash fast:
// the head's cell and the length, two bits per piece for the way to the piece ahead,
// the eaten mask, and the boxes sorted (boxes are alike, so their order carries nothing).
#include <cstdint>
#include <vector>

#include "game/solver/Board.h"
#include "game/solver/State.h"

namespace game::solver {

class Packer {
public:
    Packer(const Board& board, int startLength, int boxCount);
    /// Words per packed state.
    int Words() const { return words; }
    void Pack(const State& s, uint64_t* out) const;
    void Unpack(const uint64_t* in, State& s) const;

private:
    int foodCount;
    int boxCount;
    int maxLength;
    int words;
};

/// A hash of a packed state.
inline uint64_t HashWords(const uint64_t* w, int n) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < n; ++i) {
        uint64_t x = w[i] + h;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        h = x ^ (x >> 31);
    }
    return h;
}

}  // namespace game::solver
