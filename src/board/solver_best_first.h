// The search for boards too large to prove in a hint's time: weighted A*, best first by
// g + w h (the moves made and w times the Manhattan distance with linear conflicts), every
// position met kept once with the fewest moves that reach it. A way it finds is at most w
// times the shortest, and on a board made by a walk from home, where the estimate is close,
// far nearer. Run again with a smaller weight while time is left, each run bounded by the best
// way known, it keeps improving; a run with w = 1 that ends without finding one proves the
// best known shortest.
//
// Its memory is every position met, so it has a ceiling: a run that reaches it stops as a
// run out of time does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver_grid.h"
#include "solver_queue.h"
#include "solver_search.h"

namespace solver::detail {

class TBestFirst {
public:
    // Weights in sixteenths: kWeightUnit is 1.
    static constexpr int kWeightUnit = 16;
    // The weights of the runs in turn, from the quick first way to the proof.
    // Heavier weights do worse: each step away from home costs them more, so a position they
    // must leave by a few such steps holds them longer.
    static constexpr int kWeights[] = {3 * kWeightUnit / 2, 5 * kWeightUnit / 4, 9 * kWeightUnit / 8, kWeightUnit};
    // A run that has looked at this many positions since it last came nearer home by the
    // estimate stops as if out of time: it is in a knot that the estimate does not see, and
    // what is left of the time serves the beams better. On 5 x 4 and 5 x 5, where a run
    // gets home, it gets home well within this; on larger boards a stall costs a millisecond
    // or two where 20,000 positions cost up to fourteen.
    static constexpr long long kStall = 2000;
    // The most memory a run's positions take.
    static constexpr std::size_t kMemoryBytes = std::size_t(48) << 20;

    TBestFirst(const TGrid& grid, const std::vector<std::uint8_t>& start);

    // Looks for a way home shorter than `limit` moves with this weight: Found with the moves,
    // Exhausted when there is none (a proof only at kWeightUnit), Stopped when the budget or
    // the memory ran out first.
    TSearchEnd Run(int weight, int limit, TBudget& budget, TMoves& moves);

    // The way to the position of the last run that came nearest home by the estimate (of
    // those as near, the fewest moves from the start), and its cells: where a run that did not
    // get home stopped making progress.
    void Nearest(TMoves& moves, std::vector<std::uint8_t>& cells) const;

private:
    struct TNode {
        std::uint32_t parent;
        std::uint16_t g, h, manhattan, conflicts, blank;
        std::uint8_t move;
        // Where it waits in the queue (its g + w h), or kExpanded once its children are made.
        std::uint32_t queued;
        std::uint64_t key;
    };
    static constexpr std::uint32_t kExpanded = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoNode = TNodeIndex::kNoNode;

    std::uint8_t* CellsOf(std::uint32_t node) { return &bytes_[std::size_t(node) * stride_]; }
    const std::uint8_t* CellsOf(std::uint32_t node) const { return &bytes_[std::size_t(node) * stride_]; }
    std::uint8_t* LinesOf(std::uint32_t node) { return CellsOf(node) + cells_; }
    auto KeyOf() const
    {
        return [this](std::uint32_t node) { return nodes_[node].key; };
    }
    void Queue(std::uint32_t node, int weight);
    void Expand(std::uint32_t node, int weight, int limit, std::uint32_t& home);
    void WayTo(std::uint32_t node, TMoves& moves) const;

    const TGrid& grid_;
    const std::vector<std::uint8_t> start_;
    const int cells_, lines_;
    const std::size_t stride_;
    const std::size_t mostNodes_;
    const TZobrist zobrist_;
    std::vector<TNode> nodes_;
    std::vector<std::uint8_t> bytes_;  // each node's cells, then its lines' conflicts
    TNodeIndex index_;
    TBestQueue queue_;
    std::vector<std::uint8_t> scratch_;
    std::uint32_t nearest_ = 0;
    long long sinceNearer_ = 0;
    bool full_ = false;
    TBudget* budget_ = nullptr;
};

}  // namespace solver::detail
