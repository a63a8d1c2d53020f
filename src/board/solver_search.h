// IDA*: depth-first searches under a growing bound on moves made plus the heuristic's
// estimate. With an estimate that never exceeds the true distance, the first way it finds is
// a shortest one. It keeps no table of positions, so its memory is the path alone, and it
// runs without recursion so that a long bound on a large board cannot exhaust a thread's stack.
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include "solver_grid.h"

namespace solver::detail {

enum class TSearchEnd {
    Found,      // moves hold a shortest way
    Exhausted,  // no way shorter than the limit exists
    Stopped,    // the budget ran out first
};

struct TSearchResult {
    TSearchEnd end = TSearchEnd::Stopped;
    TMoves moves;
};

// The positions an iteration has met, so that one reached again by a path no shorter is not
// searched twice: moves in different corners of the board can be made in either order, and
// without this the search would follow both orders to the end. Only boards of at most 16 cells,
// whose whole position packs into one word, so that a match is never a guess; a small table,
// kept in the processor's cache, where a newer position simply takes an older one's place.
class TSeen {
public:
    // `fingerprints`: on any board, with keys that may be shared (TZobrist), for a search
    // that need not prove what it finds.
    explicit TSeen(int cells, bool fingerprints = false) : slots_(cells <= 16 || fingerprints ? kSlots : 0) {}
    bool On() const { return !slots_.empty(); }
    static std::uint64_t Key(const std::vector<std::uint8_t>& cells)
    {
        std::uint64_t key = 0;
        for (size_t i = 0; i < cells.size() && i < 16; ++i) key |= std::uint64_t(cells[i]) << (4 * i);
        return key;
    }
    // The key after the tile slides from one cell into the blank at the other (on a board
    // that packs into one word).
    static std::uint64_t Moved(std::uint64_t key, int tile, int from, int to)
    {
        return key ^ (std::uint64_t(tile) << (4 * from)) ^ (std::uint64_t(tile) << (4 * to));
    }
    void NextIteration()
    {
        if (++iteration_ == 0) std::fill(slots_.begin(), slots_.end(), TSlot{});
        if (iteration_ == 0) iteration_ = 1;
    }
    // Whether this iteration has searched the position from `depth` or less; records it if not.
    bool Known(std::uint64_t key, int depth)
    {
        if (slots_.empty()) return false;
        std::uint64_t spread = key * 0x9E3779B97F4A7C15ull;
        TSlot& slot = slots_[size_t(spread >> (64 - kBits))];
        if (slot.key == key && slot.iteration == iteration_ && slot.depth <= depth) return true;
        slot = {key, std::uint16_t(depth), iteration_};
        return false;
    }

private:
    static constexpr int kBits = 15;
    static constexpr size_t kSlots = size_t(1) << kBits;
    struct TSlot {
        std::uint64_t key = 0;
        std::uint16_t depth = 0, iteration = 0;
    };
    std::vector<TSlot> slots_;
    std::uint16_t iteration_ = 0;
};

// Looks for a way home shorter than `limit` moves. THeuristic has Start(cells), Move(tile,
// from, to, allowed) and Unmove(tile, from, to); Move gives the new estimate, which it may
// leave rough once it exceeds `allowed`, the most that keeps the position within the bound.
template <class THeuristic>
TSearchResult IdaStar(const TGrid& grid, std::vector<std::uint8_t> cells, THeuristic& heuristic, int limit,
                      TBudget& budget)
{
    TSearchResult result;
    const int start = int(std::find(cells.begin(), cells.end(), 0) - cells.begin());
    const int h0 = heuristic.Start(cells.data());
    if (h0 == 0) {
        result.end = TSearchEnd::Found;
        return result;
    }
    std::vector<std::uint8_t> path, nextDirection;
    std::vector<int> blankAt;
    std::vector<std::uint64_t> keyAt;
    TSeen seen(grid.cells);
    for (int bound = h0; bound < limit;) {
        const size_t deepest = size_t(bound) + 1;
        path.assign(deepest, board::DirNone);
        nextDirection.assign(deepest, board::DirUp);
        blankAt.assign(deepest, start);
        keyAt.assign(deepest, TSeen::Key(cells));
        seen.NextIteration();
        int depth = 0, over = INT_MAX;
        for (;;) {
            if (nextDirection[size_t(depth)] > board::DirLeft) {
                if (depth == 0) break;
                --depth;
                // Take back the move that led to this depth.
                const int to = blankAt[size_t(depth)], from = blankAt[size_t(depth) + 1];
                const int tile = cells[size_t(to)];
                cells[size_t(from)] = std::uint8_t(tile);
                cells[size_t(to)] = 0;
                heuristic.Unmove(tile, from, to);
                continue;
            }
            const std::uint8_t d = nextDirection[size_t(depth)]++;
            // Undoing the previous move leads back to a position the search has just left.
            if (depth > 0 && d == board::Opposite(path[size_t(depth) - 1])) continue;
            const int blank = blankAt[size_t(depth)];
            const int from = grid.Mover(blank, d);
            if (from < 0) continue;
            const int tile = cells[size_t(from)];
            cells[size_t(blank)] = std::uint8_t(tile);
            cells[size_t(from)] = 0;
            // The heuristic may stop short once the estimate is over what keeps f within the
            // bound, so such a position must be left at once.
            const int h = heuristic.Move(tile, from, blank, bound - depth - 1);
            const int f = depth + 1 + h;
            const bool stop = budget.Spend();
            if (f > bound || stop) {
                over = std::min(over, f);
                cells[size_t(from)] = std::uint8_t(tile);
                cells[size_t(blank)] = 0;
                heuristic.Unmove(tile, from, blank);
                if (budget.Stopped()) {
                    result.end = TSearchEnd::Stopped;
                    return result;
                }
                continue;
            }
            const std::uint64_t key = seen.On() ? TSeen::Moved(keyAt[size_t(depth)], tile, from, blank) : 0;
            if (seen.On() && seen.Known(key, depth + 1)) {
                cells[size_t(from)] = std::uint8_t(tile);
                cells[size_t(blank)] = 0;
                heuristic.Unmove(tile, from, blank);
                continue;
            }
            path[size_t(depth)] = d;
            ++depth;
            blankAt[size_t(depth)] = from;
            keyAt[size_t(depth)] = key;
            if (h == 0) {
                result.end = TSearchEnd::Found;
                result.moves.assign(path.begin(), path.begin() + depth);
                return result;
            }
            nextDirection[size_t(depth)] = board::DirUp;
        }
        // Every way within this bound has been seen: none is this short.
        if (over == INT_MAX) break;
        bound = over;
    }
    result.end = TSearchEnd::Exhausted;
    return result;
}

}  // namespace solver::detail
