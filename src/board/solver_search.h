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
    int lowerBound = 0;  // no way home is shorter than this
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
    result.lowerBound = h0;
    if (h0 == 0) {
        result.end = TSearchEnd::Found;
        return result;
    }
    std::vector<std::uint8_t> path, nextDirection;
    std::vector<int> blankAt;
    for (int bound = h0; bound < limit;) {
        const size_t deepest = size_t(bound) + 1;
        path.assign(deepest, board::DirNone);
        nextDirection.assign(deepest, board::DirUp);
        blankAt.assign(deepest, start);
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
            path[size_t(depth)] = d;
            ++depth;
            blankAt[size_t(depth)] = from;
            if (h == 0) {
                result.end = TSearchEnd::Found;
                result.moves.assign(path.begin(), path.begin() + depth);
                result.lowerBound = depth;
                return result;
            }
            nextDirection[size_t(depth)] = board::DirUp;
        }
        // Every way within this bound has been seen: none is this short.
        if (over == INT_MAX) break;
        bound = over;
        result.lowerBound = std::min(bound, limit);
    }
    result.end = TSearchEnd::Exhausted;
    result.lowerBound = std::max(result.lowerBound, limit);
    return result;
}

}  // namespace solver::detail
