// IDA*: depth-first searches under a growing bound on moves made plus the heuristic's
// estimate. With an estimate that never exceeds the true distance, the first way it finds is
// a shortest one. It keeps no table of positions, so its memory is the path alone, and it
// runs without recursion so that a long bound on a large board cannot exhaust a thread's stack.
#pragma once

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "board/solver_cycles.h"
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
// Its size is a trade, measured when it served the fifteen-puzzle's search with the pattern
// tables: on the fifty reference positions 2^15 slots met 11.3 M positions, 2^14 11.8 M and
// 2^13 12.3 M, while the time a position fell as the table shrank, so that the whole search
// took about as long at each; at 2^14, a slot a word, the table is 128 KB and stays in the
// core's own cache. Larger boards take the cycle filter instead (board/solver_cycles.h).
class TSeen {
public:
    explicit TSeen(int cells) : slots_(cells <= 16 ? kSlots : 0) {}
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
        if (++iteration_ > kLastIteration) {
            std::fill(slots_.begin(), slots_.end(), 0);
            iteration_ = 1;
        }
        stamp_ = iteration_ << kIterationShift;
    }
    // Whether this iteration has searched the position from `depth` or less; records it if not.
    // Only when On().
    bool Known(std::uint64_t key, int depth)
    {
        if (depth > kDeepest) return false;
        // The spread is the key times an odd number, which no two keys share: its top bits
        // pick the slot and the rest, kept in it, tell the key apart from every other.
        const std::uint64_t spread = key * 0x9E3779B97F4A7C15ull;
        std::uint64_t& slot = slots_[size_t(spread >> kRestBits)];
        const std::uint64_t mine = (spread & kRestMask) | stamp_;
        if (((slot ^ mine) & ~kDepthMask) == 0 && int(slot >> kRestBits & kDeepest) <= depth) return true;
        slot = mine | std::uint64_t(depth) << kRestBits;
        return false;
    }

private:
    // A slot is one word: the key's spread below the slot's own bits, the depth, the iteration.
    static constexpr int kBits = 14;
    static constexpr size_t kSlots = size_t(1) << kBits;
    static constexpr int kRestBits = 64 - kBits;
    static constexpr std::uint64_t kRestMask = (std::uint64_t(1) << kRestBits) - 1;
    static constexpr int kDepthBits = 8, kIterationShift = kRestBits + kDepthBits;
    static constexpr int kDeepest = (1 << kDepthBits) - 1;  // deeper is never recorded
    static constexpr std::uint64_t kDepthMask = std::uint64_t(kDeepest) << kRestBits;
    static constexpr std::uint64_t kLastIteration = (std::uint64_t(1) << (64 - kIterationShift)) - 1;
    std::vector<std::uint64_t> slots_;
    std::uint64_t iteration_ = 0, stamp_ = 0;
};

// Iterative deepening over the bound on a way's length, from the start's estimate `h0`:
// `iteration(bound, over)` looks at every way within `bound` and says whether it found one
// home or was stopped, and otherwise leaves in `over` the least bound it went past, or any
// bound above this one and not above that one (INT_MAX when it went past none). Ends at
// the first bound of `limit` or more, or once no way went past a bound at all.
template <class TIteration>
TSearchEnd DeepenBounds(int h0, int limit, TIteration&& iteration)
{
    if (h0 == 0) return TSearchEnd::Found;
    for (int bound = h0; bound < limit;) {
        int over = INT_MAX;
        const TSearchEnd end = iteration(bound, over);
        if (end != TSearchEnd::Exhausted) return end;
        // Every way within this bound has been seen: none is this short.
        if (over == INT_MAX) break;
        bound = over;
    }
    return TSearchEnd::Exhausted;
}

// Looks for a way home shorter than `limit` moves. THeuristic has Start(cells), Move(tile,
// from, to, allowed) and Unmove(tile, from, to); Move gives the new estimate, which it may
// leave rough once it exceeds `allowed`, the most that keeps the position within the bound.
// With kQuarters above 4 the estimate counts kQuarters / 4 times: the way found is no proof,
// but it comes within a small part of the positions.
template <class THeuristic, int kQuarters = 4>
class TIdaStar {
public:
    TIdaStar(const TGrid& grid, std::vector<std::uint8_t> cells, THeuristic& heuristic, TBudget& budget)
        : grid_(grid),
          cells_(std::move(cells)),
          heuristic_(heuristic),
          budget_(budget),
          seen_(grid.cells),
          cycles_(TCycleFilter::Shared())
    {
    }

    TSearchResult Search(int limit)
    {
        TSearchResult result;
        start_ = int(std::find(cells_.begin(), cells_.end(), 0) - cells_.begin());
        path_.clear();  // a start already home has no moves
        result.end = DeepenBounds(Weighted(heuristic_.Start(cells_.data())), limit,
                                  [this](int bound, int& over) { return Iteration(bound, over); });
        if (result.end == TSearchEnd::Found) result.moves = path_;
        return result;
    }

private:
    // What became of a child of the position at the current depth.
    enum class TChild { None, Pruned, Known, Entered, Home };

    // The estimate as it counts, rounded up; the largest estimate that counts as `most` or less.
    static int Weighted(int h) { return kQuarters == 4 ? h : (h * kQuarters + 3) / 4; }
    static int Unweighted(int most) { return kQuarters == 4 ? most : most * 4 / kQuarters; }

    // One depth-first pass over every position within the bound; `over` gets the least f
    // beyond it, the next iteration's bound.
    TSearchEnd Iteration(int bound, int& over)
    {
        const size_t deepest = size_t(bound) + 1;
        path_.assign(deepest, board::DirNone);
        nextDirection_.assign(deepest, board::DirUp);
        blankAt_.assign(deepest, start_);
        keyAt_.assign(deepest, TSeen::Key(cells_));
        cyclesAt_.assign(deepest, TCycleFilter::kStart);
        seen_.NextIteration();
        int depth = 0;
        for (;;) {
            if (nextDirection_[size_t(depth)] > board::DirLeft) {
                if (depth == 0) return TSearchEnd::Exhausted;
                Retreat(depth);
                continue;
            }
            switch (Try(depth, nextDirection_[size_t(depth)]++, bound, over)) {
            case TChild::Home:
                path_.resize(size_t(depth) + 1);
                return TSearchEnd::Found;
            case TChild::Entered:
                ++depth;
                nextDirection_[size_t(depth)] = board::DirUp;
                break;
            case TChild::Pruned:
                if (budget_.Stopped()) return TSearchEnd::Stopped;
                break;
            case TChild::None:
            case TChild::Known:
                break;
            }
        }
    }

    // The tile at `from` slides into the blank at `to`.
    void Slide(int from, int to)
    {
        cells_[size_t(to)] = cells_[size_t(from)];
        cells_[size_t(from)] = 0;
    }

    // Back to the position one move up, taking back the move that led here.
    void Retreat(int& depth)
    {
        --depth;
        const int to = blankAt_[size_t(depth)], from = blankAt_[size_t(depth) + 1];
        const int tile = cells_[size_t(to)];
        Slide(to, from);
        heuristic_.Unmove(tile, from, to);
    }

    // Makes move `d` from the position at `depth` and keeps it when the child is within the
    // bound, new in this iteration and not home.
    TChild Try(int depth, std::uint8_t d, int bound, int& over)
    {
        // Undoing the previous move leads back to a position the search has just left.
        if (depth > 0 && d == board::Opposite(path_[size_t(depth) - 1])) return TChild::None;
        // Where no table of positions met fits, the cycle filter leaves out the ways that
        // another as long replaces. The two do not go together: the filter's choice depends
        // on the moves that led to a position, and so what the search saw from there.
        const std::uint16_t cycles = seen_.On() ? TCycleFilter::kStart : cycles_.Next(cyclesAt_[size_t(depth)], d);
        if (cycles == TCycleFilter::kPruned) return TChild::None;
        const int blank = blankAt_[size_t(depth)];
        const int from = grid_.Mover(blank, d);
        if (from < 0) return TChild::None;
        const int tile = cells_[size_t(from)];
        Slide(from, blank);
        // The heuristic may stop short once the estimate is over what keeps f within the
        // bound, so such a position must be left at once.
        const int h = heuristic_.Move(tile, from, blank, Unweighted(bound - depth - 1));
        const int f = depth + 1 + Weighted(h);
        const bool stop = budget_.Spend();
        const std::uint64_t key = seen_.On() ? TSeen::Moved(keyAt_[size_t(depth)], tile, from, blank) : 0;
        if (f > bound || stop || (seen_.On() && seen_.Known(key, depth + 1))) {
            if (f > bound || stop) over = std::min(over, f);
            Slide(blank, from);
            heuristic_.Unmove(tile, from, blank);
            return f > bound || stop ? TChild::Pruned : TChild::Known;
        }
        path_[size_t(depth)] = d;
        blankAt_[size_t(depth) + 1] = from;
        keyAt_[size_t(depth) + 1] = key;
        cyclesAt_[size_t(depth) + 1] = cycles;
        return h == 0 ? TChild::Home : TChild::Entered;
    }

    const TGrid& grid_;
    std::vector<std::uint8_t> cells_;
    THeuristic& heuristic_;
    TBudget& budget_;
    TSeen seen_;
    const TCycleFilter& cycles_;
    int start_ = 0;
    std::vector<std::uint8_t> path_, nextDirection_;
    std::vector<int> blankAt_;
    std::vector<std::uint64_t> keyAt_;
    std::vector<std::uint16_t> cyclesAt_;
};

template <class THeuristic>
TSearchResult IdaStar(const TGrid& grid, std::vector<std::uint8_t> cells, THeuristic& heuristic, int limit,
                      TBudget& budget)
{
    return TIdaStar<THeuristic>(grid, std::move(cells), heuristic, budget).Search(limit);
}

// The same with the estimate weighted by `quarters` / 4, 5, 6 or 8: Found, or Stopped (it proves
// nothing).
template <class THeuristic>
TSearchResult IdaStarWeighted(const TGrid& grid, std::vector<std::uint8_t> cells, THeuristic& heuristic, int limit,
                              TBudget& budget, int quarters)
{
    TSearchResult result;
    if (quarters == 5)
        result = TIdaStar<THeuristic, 5>(grid, std::move(cells), heuristic, budget).Search(limit);
    else if (quarters == 6)
        result = TIdaStar<THeuristic, 6>(grid, std::move(cells), heuristic, budget).Search(limit);
    else
        result = TIdaStar<THeuristic, 8>(grid, std::move(cells), heuristic, budget).Search(limit);
    if (result.end != TSearchEnd::Found) result.end = TSearchEnd::Stopped;
    return result;
}

}  // namespace solver::detail
