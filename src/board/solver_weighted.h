// The search for boards too large to prove in a hint's time: IDA* over g + w h, the moves made
// and w times the estimate, for a weight w of at least 1. A way it finds is at most w times
// the shortest, and on a board made by a walk from home, where most tiles are a few steps
// from their cells, far nearer. Run again with a smaller weight while time is left, each run
// bounded by the best way known, it keeps improving it; with w = 1 a run that ends proves it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "solver_grid.h"
#include "solver_search.h"

namespace solver::detail {

// The weights as quarters: 4 is 1. A larger weight lets the search take more detours before
// it gives up a line, so that it wanders further, not sooner home: 1.25 finds the ways that
// 2 does not.
constexpr int kWeightUnit = 4;
constexpr int kWeight = 5;

// Looks for a way home shorter than `limit` moves with g + weight / kWeightUnit * h within a
// bound that grows as IDA*'s does. The children of a position are tried nearest to home
// first, so that the first dive is the greedy way home. THeuristic as for IdaStar.
template <class THeuristic>
TSearchResult WeightedIdaStar(const TGrid& grid, std::vector<std::uint8_t> cells, THeuristic& heuristic, int weight,
                              int limit, TBudget& budget)
{
    TSearchResult result;
    const int start = int(std::find(cells.begin(), cells.end(), 0) - cells.begin());
    const int h0 = heuristic.Start(cells.data());
    if (h0 == 0) {
        result.end = TSearchEnd::Found;
        return result;
    }
    if (h0 >= limit) {
        result.end = TSearchEnd::Exhausted;
        return result;
    }
    const TZobrist zobrist(grid.cells);
    // The positions met in this iteration, by fingerprint: on a large board moves far apart
    // can be made in any order, and each order would otherwise be searched to its end.
    TSeen seen(grid.cells, true);
    // One level of the search: the children still to try, nearest first, and the move made.
    struct TLevel {
        std::uint8_t order[4];
        std::uint8_t count, next, move;
        int blank;
        std::uint64_t key;
    };
    std::vector<TLevel> levels(size_t(limit) + 1);
    std::vector<std::uint8_t> path;
    const std::uint64_t startKey = zobrist.Key(cells);
    // The children of the position at `depth` within the bound, in order of their estimates.
    auto expand = [&](int depth, int bound, int& over) {
        TLevel& level = levels[size_t(depth)];
        level.count = level.next = 0;
        int estimate[4];
        const int allowedByLength = limit - depth - 2;
        const int allowedByBound = (bound - kWeightUnit * (depth + 1)) / weight;
        const int allowed = std::min(allowedByLength, allowedByBound);
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            if (depth > 0 && d == board::Opposite(path[size_t(depth) - 1])) continue;
            const int from = grid.Mover(level.blank, d);
            if (from < 0) continue;
            const int tile = cells[size_t(from)];
            cells[size_t(level.blank)] = std::uint8_t(tile);
            cells[size_t(from)] = 0;
            const int h = heuristic.Move(tile, from, level.blank, allowed);
            heuristic.Unmove(tile, from, level.blank);
            cells[size_t(from)] = std::uint8_t(tile);
            cells[size_t(level.blank)] = 0;
            if (budget.Spend()) return false;
            if (h > allowedByLength) continue;  // never shorter than the best way known
            const int f = kWeightUnit * (depth + 1) + weight * h;
            if (f > bound) {
                over = std::min(over, f);
                continue;
            }
            int i = level.count++;
            for (; i > 0 && estimate[i - 1] > h; --i) {
                estimate[i] = estimate[i - 1];
                level.order[i] = level.order[i - 1];
            }
            estimate[i] = h;
            level.order[i] = d;
        }
        return true;
    };
    for (int bound = weight * h0; bound < INT_MAX;) {
        seen.NextIteration();
        path.assign(size_t(limit) + 1, board::DirNone);
        levels[0].blank = start;
        levels[0].key = startKey;
        int over = INT_MAX, depth = 0;
        if (!expand(0, bound, over)) {
            result.end = TSearchEnd::Stopped;
            return result;
        }
        while (depth >= 0) {
            TLevel& level = levels[size_t(depth)];
            if (level.next == level.count) {
                if (depth == 0) break;
                // Take back the move that led here.
                --depth;
                const TLevel& up = levels[size_t(depth)];
                const int to = up.blank, from = level.blank;
                const int tile = cells[size_t(to)];
                cells[size_t(from)] = std::uint8_t(tile);
                cells[size_t(to)] = 0;
                heuristic.Unmove(tile, from, to);
                continue;
            }
            const std::uint8_t d = level.order[level.next++];
            const int from = grid.Mover(level.blank, d);
            const int tile = cells[size_t(from)];
            const std::uint64_t key = zobrist.Moved(level.key, tile, from, level.blank);
            if (seen.Known(key, depth + 1)) continue;
            cells[size_t(level.blank)] = std::uint8_t(tile);
            cells[size_t(from)] = 0;
            const int h = heuristic.Move(tile, from, level.blank, INT_MAX);
            path[size_t(depth)] = d;
            if (h == 0) {
                result.end = TSearchEnd::Found;
                result.moves.assign(path.begin(), path.begin() + depth + 1);
                return result;
            }
            TLevel& below = levels[size_t(depth) + 1];
            below.blank = from;
            below.key = key;
            ++depth;
            if (!expand(depth, bound, over)) {
                result.end = TSearchEnd::Stopped;
                return result;
            }
        }
        // Every way within this bound has been seen: none is this short.
        if (over == INT_MAX) break;
        bound = over;
    }
    result.end = TSearchEnd::Exhausted;
    return result;
}

}  // namespace solver::detail
