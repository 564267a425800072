/*
 * Writes a solver state into a fixed number of 64-bit words and reads it back. The constructor
 * fixes the size, and Pack and Unpack then walk the same fields in the same order and widths, so a
 * change to one needs the same change in the other. States that differ only in box order pack to
 * the same words.
 */
#include "game/solver/Packer.h"

#include <algorithm>

namespace game::solver {
namespace {

struct BitWriter {
    uint64_t* out;
    int pos = 0;
    // Low bits go first and a value may straddle words: 16 bits at pos 56 fill the top 8 of one
    // word and the bottom 8 of the next. Bits are ORed in, so the words must start at zero.
    void Put(uint64_t value, int bits) {
        for (int done = 0; done < bits;) {
            int word = pos / 64, off = pos % 64, take = std::min(bits - done, 64 - off);
            // Shifting a 64-bit value by 64 is undefined, hence the separate full mask.
            uint64_t mask = take == 64 ? ~0ull : ((1ull << take) - 1);
            out[word] |= ((value >> done) & mask) << off;
            pos += take;
            done += take;
        }
    }
};

struct BitReader {
    const uint64_t* in;
    int pos = 0;
    uint64_t Get(int bits) {
        uint64_t value = 0;
        for (int done = 0; done < bits;) {
            int word = pos / 64, off = pos % 64, take = std::min(bits - done, 64 - off);
            uint64_t mask = take == 64 ? ~0ull : ((1ull << take) - 1);
            value |= ((in[word] >> off) & mask) << done;
            pos += take;
            done += take;
        }
        return value;
    }
};

// Maps -64..191 onto 0..255, so -3 is stored as 61.
uint64_t Coord(int16_t v) { return static_cast<uint64_t>(v + kMargin) & 0xff; }
int16_t Uncoord(uint64_t v) { return static_cast<int16_t>(static_cast<int>(v) - kMargin); }

}  // namespace

Packer::Packer(const Board& board, int startLength, int boxes)
    : foodCount(board.FoodCount()), boxCount(boxes), maxLength(startLength + board.FoodCount()) {
    // Sized for the longest snake: length 4, 3 food and 2 boxes give 16 + 8 + 12 + 3 + 32 = 71
    // bits, so 2 words.
    int bits = 16 + 8 + 2 * (maxLength - 1) + foodCount + 16 * boxCount;
    words = (bits + 63) / 64;
}

void Packer::Pack(const State& s, uint64_t* out) const {
    std::fill(out, out + words, 0ull);
    BitWriter w{out};
    w.Put(Coord(s.cells[0].col), 8);
    w.Put(Coord(s.cells[0].row), 8);
    w.Put(static_cast<uint64_t>(s.length), 8);
    for (int i = 1; i < maxLength; ++i) {
        uint64_t d = 0;
        if (i < s.length) {
            Cell a = s.cells[i - 1], c = s.cells[i];
            d = a.row < c.row ? 0 : a.row > c.row ? 1 : a.col < c.col ? 2 : 3;
        }
        w.Put(d, 2);
    }
    if (foodCount) w.Put(s.eaten, foodCount);
    std::array<uint16_t, kMaxBoxes> keys{};
    // The row is the high byte, so boxes sort by row, then column.
    for (int i = 0; i < boxCount; ++i)
        keys[i] = static_cast<uint16_t>(Coord(s.boxes[i].row) << 8 | Coord(s.boxes[i].col));
    std::sort(keys.begin(), keys.begin() + boxCount);
    for (int i = 0; i < boxCount; ++i) w.Put(keys[i], 16);
}

void Packer::Unpack(const uint64_t* in, State& s) const {
    BitReader r{in};
    s.cells[0].col = Uncoord(r.Get(8));
    s.cells[0].row = Uncoord(r.Get(8));
    s.length = static_cast<int>(r.Get(8));
    for (int i = 1; i < maxLength; ++i) {
        // Read even for absent pieces, to keep the reader aligned with the fields that follow.
        uint64_t d = r.Get(2);
        if (i >= s.length) continue;
        // The way from the piece ahead to this one: 0 down, 1 up, 2 right, 3 left.
        static constexpr Dir kBack[] = {Dir::Down, Dir::Up, Dir::Right, Dir::Left};
        s.cells[i] = Step(s.cells[i - 1], kBack[d]);
    }
    s.eaten = foodCount ? r.Get(foodCount) : 0;
    s.boxCount = boxCount;
    for (int i = 0; i < boxCount; ++i) {
        uint64_t k = r.Get(16);
        s.boxes[i] = {Uncoord(k & 0xff), Uncoord(k >> 8)};
    }
}

}  // namespace game::solver
