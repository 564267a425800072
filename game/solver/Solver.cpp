/*
 * Numbers each distinct rest in the order it is found, and that number indexes the parallel
 * arrays. Solve interns the start and expands rests in index order, so the arrays double as the
 * breadth-first queue and the first win found is a shortest one. Parent links then give the move
 * list, and with all set the stored successor codes are walked backwards to find dead ends. The
 * arrays stay filled until the next Solve, for StateAt to read.
 */
#include "game/solver/Solver.h"

#include <chrono>
#include <limits>

namespace game::solver {

Solver::Solver(const Board& b)
    : rules(b), packer(b, static_cast<int>(b.startSnake.size()), rules.Start().boxCount), words(packer.Words()) {}

void Solver::Grow() {
    // The size stays a power of two, so tableMask can pick a slot from the hash's low bits. Slots
    // keep only the high half of a hash, so each state is hashed again from the arena to find its
    // new place.
    std::size_t size = table.empty() ? (1u << 16) : table.size() * 2;
    table.assign(size, 0);
    tableMask = size - 1;
    for (std::size_t i = 0; i < depth.size(); ++i) {
        uint64_t full = HashWords(&arena[i * words], words), h = full & tableMask;
        while (table[h]) h = (h + 1) & tableMask;
        table[h] = (full & 0xffffffff00000000ull) | (i + 1);
    }
}

uint32_t Solver::Intern(const uint64_t* w, bool& added) {
    // Keeps the table at most half full, so a probe meets an empty slot and ends. With 65536
    // slots, the 32769th state makes it grow. w must not point into arena, which the insert below
    // may reallocate.
    if ((depth.size() + 1) * 2 > table.size()) Grow();
    const uint64_t full = HashWords(w, words), tag = full & 0xffffffff00000000ull;
    uint64_t h = full & tableMask;
    while (uint64_t entry = table[h]) {
        const uint32_t slot = static_cast<uint32_t>(entry);
        if ((entry & 0xffffffff00000000ull) != tag) {
            h = (h + 1) & tableMask;
            continue;
        }
        // Equal tags do not prove equal states, so the words decide; on a mismatch the probe moves
        // on.
        const uint64_t* o = &arena[static_cast<std::size_t>(slot - 1) * words];
        bool same = true;
        for (int i = 0; i < words && same; ++i) same = o[i] == w[i];
        if (same) {
            added = false;
            return slot - 1;
        }
        h = (h + 1) & tableMask;
    }
    uint32_t index = static_cast<uint32_t>(depth.size());
    arena.insert(arena.end(), w, w + words);
    table[h] = tag | (index + 1);
    depth.push_back(0);
    count.push_back(0);
    parent.push_back(0);
    parentMove.push_back(0);
    stepUsed.push_back(0);
    next.insert(next.end(), 4, kUnseen);
    added = true;
    return index;
}

namespace {
uint64_t AddSat(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}
}  // namespace

SolveResult Solver::Solve(const SolveOptions& opt) {
    auto t0 = std::chrono::steady_clock::now();
    arena.clear();
    table.clear();
    depth.clear();
    count.clear();
    parent.clear();
    parentMove.clear();
    stepUsed.clear();
    next.clear();
    SolveResult res;
    std::vector<uint64_t> buf(static_cast<std::size_t>(words));
    State start = rules.Start(), from, s;
    packer.Pack(start, buf.data());
    bool added = false;
    // The start gets index 0, where the walk back along parent ends. Its count of 1 stands for the
    // empty move list.
    Intern(buf.data(), added);
    count[0] = 1;

    int64_t winDepth = -1;  // length of the shortest win, once found
    int64_t winState = -1;
    int winMove = 0;
    for (std::size_t head = 0; head < depth.size(); ++head) {
        // Rests one step short of the win are still expanded, since each may add solutions: with
        // winDepth 5, the rests of depth 4 all run and the first of depth 5 ends the loop.
        if (winDepth >= 0 && !opt.all && depth[head] + 1 > winDepth) break;
        // Checked before an expansion, which can add four rests, so the total may end up to three
        // above maxStates. A win already found is still reported.
        if (static_cast<int64_t>(depth.size()) >= opt.maxStates) {
            res.gaveUp = true;
            break;
        }
        packer.Unpack(&arena[head * words], from);
        for (int m = 0; m < 4; ++m) {
            s = from;
            StepResult r = rules.Apply(s, kDirs[m]);
            if (r.outcome != Outcome::Refused && (r.used & opt.forbid)) r.outcome = Outcome::Refused;
            uint32_t code = kRefused;
            if (r.outcome == Outcome::Won) {
                code = kWon;
                if (winDepth < 0) {
                    winDepth = depth[head] + 1;
                    winState = static_cast<int64_t>(head);
                    winMove = m;
                }
                if (depth[head] + 1 == winDepth) res.solutions = AddSat(res.solutions, count[head]);
            } else if (r.outcome == Outcome::Lost) {
                code = kLost;
            } else if (r.outcome == Outcome::Rest) {
                packer.Pack(s, buf.data());
                uint32_t t = Intern(buf.data(), added);
                if (added) {
                    depth[t] = depth[head] + 1;
                    parent[t] = static_cast<uint32_t>(head);
                    parentMove[t] = static_cast<uint8_t>(m);
                    stepUsed[t] = r.used;
                }
                // Sums the ways through the parents one layer up: counts 2 and 3 give 5.
                // count[head] is final by now, because the layer before it has been expanded.
                if (depth[t] == depth[head] + 1) count[t] = AddSat(count[t], count[head]);
                code = t;
            }
            next[head * 4 + m] = code;
        }
    }
    res.states = static_cast<int64_t>(depth.size());
    if (winState >= 0) {
        res.solved = true;
        std::vector<uint32_t> path;
        for (uint32_t i = static_cast<uint32_t>(winState); i != 0; i = parent[i]) path.push_back(i);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            res.moves.push_back(kDirs[parentMove[*it]]);
            res.used |= stepUsed[*it];
        }
        res.moves.push_back(kDirs[winMove]);
        // The winning step made no rest, so its Mechanic bits come from playing it again.
        State w;
        packer.Unpack(&arena[static_cast<std::size_t>(winState) * words], w);
        res.used |= rules.Apply(w, kDirs[winMove]).used;
        path.push_back(0);  // the start, so the loop below sees every rest of the path
        if (opt.all && !res.gaveUp) {
            // Rests from which a win is reachable, by walking the edges backwards.
            const std::size_t n = depth.size();
            // start[t] to start[t + 1] will bound the rests with a move into t. Counts go one
            // place up so that the running sum yields offsets: 2, 0 and 3 incoming moves give 0,
            // 2, 2, 5.
            std::vector<uint32_t> start(n + 1, 0), edges;
            for (std::size_t i = 0; i < n; ++i)
                for (int m = 0; m < 4; ++m)
                    if (next[i * 4 + m] < kUnseen) ++start[next[i * 4 + m] + 1];
            for (std::size_t i = 0; i < n; ++i) start[i + 1] += start[i];
            edges.resize(start[n]);
            std::vector<uint32_t> fill(start.begin(), start.end() - 1);
            for (std::size_t i = 0; i < n; ++i)
                for (int m = 0; m < 4; ++m)
                    if (next[i * 4 + m] < kUnseen) edges[fill[next[i * 4 + m]]++] = static_cast<uint32_t>(i);
            std::vector<uint8_t> good(n, 0);
            std::vector<uint32_t> queue;
            for (std::size_t i = 0; i < n; ++i)
                for (int m = 0; m < 4; ++m)
                    if (next[i * 4 + m] == kWon && !good[i]) {
                        good[i] = 1;
                        queue.push_back(static_cast<uint32_t>(i));
                    }
            // The queue grows while it is read. good lets a rest in once, so the final size is the
            // number of rests that can still win.
            for (std::size_t q = 0; q < queue.size(); ++q)
                for (uint32_t e = start[queue[q]]; e < start[queue[q] + 1]; ++e)
                    if (!good[edges[e]]) {
                        good[edges[e]] = 1;
                        queue.push_back(edges[e]);
                    }
            res.deadEnds = static_cast<int64_t>(n - queue.size());
            res.decisionPoints = 0;
            // Each rest of the path with the move taken from it.
            for (std::size_t k = 0; k < path.size(); ++k) {
                uint32_t at = path[path.size() - 1 - k];
                // path runs from the winning rest back to the start, so k counts from its end. The
                // move taken is stored with the following rest, or is winMove at the last one.
                const int taken = k + 1 < path.size() ? parentMove[path[path.size() - 2 - k]] : winMove;
                bool risky = false;
                for (int m = 0; m < 4; ++m) {
                    uint32_t c = next[at * 4 + m];
                    if (m == taken || c == kRefused) continue;
                    if (c == kLost || (c < kUnseen && !good[c])) risky = true;
                }
                res.decisionPoints += risky ? 1 : 0;
            }
        }
    } else if (opt.all && !res.gaveUp) {
        res.deadEnds = res.states;
    }
    res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return res;
}

PlayResult PlayModel(const Rules& rules, const std::vector<Dir>& moves, State& out) {
    PlayResult r;
    out = rules.Start();
    for (Dir d : moves) {
        ++r.played;
        // Played on a copy, so a refused move leaves out as it was; it counts as played but not
        // accepted.
        State s = out;
        StepResult step = rules.Apply(s, d);
        if (step.outcome == Outcome::Refused) continue;
        ++r.accepted;
        if (step.outcome != Outcome::Rest) {
            r.outcome = step.outcome;
            out = s;
            return r;
        }
        out = s;
    }
    return r;
}

}  // namespace game::solver
