// A beam search for boards far from home: from each layer of positions, one move apart, only
// the `width` children nearest home by the estimate (the Manhattan distance with linear
// conflicts) go on to the next layer, and a position met in an earlier layer is not met again. Unlike the
// weighted A*, which must look at every position whose g + w h is below the knot it is in, a
// beam always moves on: when every child is farther from home, the nearest of them still make
// the next layer, so it untangles a knot by the few moves the knot needs instead of stalling
// at it. It proves nothing, and it may wander: a run that has not come nearer home for
// kStallLayers layers ends, and leaves the nearest position it met for a finish by lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver_grid.h"
#include "solver_search.h"

namespace solver::detail {

class TBeam {
public:
    // A run that has made this many layers since it last came nearer home ends.
    static constexpr int kStallLayers = 40;
    // The most positions one run keeps the way to.
    static constexpr std::size_t kMostPositions = std::size_t(1) << 21;
    // The widest beam: two layers of it take some 10 MB on the largest board.
    static constexpr int kMostWidth = 1 << 14;
    // How many kinds of run there are, each ranking positions by its own weights.
    static constexpr int kKinds = 4;

    TBeam(const TGrid& grid, const std::vector<std::uint8_t>& start);

    // Looks for a way home shorter than `limit` moves with a beam of `width` positions, ranked
    // by the weights of `kind` (0 to kKinds - 1): Found with the moves, else Stopped (the budget
    // ran out, the beam stalled or wandered past the limit, or its positions ran out); never a
    // proof that there is none.
    TSearchEnd Run(int width, int limit, TBudget& budget, TMoves& moves, int kind = 0);

    // The position of the last run that came nearest home by the estimate (the first met of
    // those as near), the way to it and its estimate.
    void Nearest(TMoves& moves, std::vector<std::uint8_t>& cells, int& estimate) const;

private:
    // Of the cells whose tile is out of place (not the blank's), the least row, column and
    // diagonal (row plus column); kNone when every tile is home.
    static constexpr std::uint8_t kNone = 0xFF;
    struct TLeast {
        std::uint8_t row, column, diagonal;
    };
    struct TState {
        std::uint64_t key;
        std::uint16_t manhattan, conflicts, blank;
        std::uint8_t move;
        TLeast least;
    };
    struct TChild {
        std::uint32_t score, parent;
        std::uint64_t key;
        std::uint16_t manhattan, conflicts;
        // The two lines the move changes and their conflicts after it.
        std::uint8_t move, lineA, lineB, valueA, valueB;
        TLeast least;
    };

    // The candidates for the next layer from every position of this one; true when one is home.
    bool Children(int depth, int limit, TBudget& budget, std::uint32_t& home, std::uint8_t& homeMove);
    // The next layer from the `width` best candidates.
    void Advance(int width, int depth);
    // The steps from the blank to the nearest tile out of place.
    int Reach(const std::uint8_t* cells, int blank) const;
    // Adds `by` to the counts of the cell's row, column and diagonal.
    void Count(std::uint8_t* counts, int cell, int by) const;
    // Counts the cells out of place by row, column and diagonal into `counts`, and their least.
    TLeast CountAstray(const std::uint8_t* cells, int blank, std::uint8_t* counts) const;
    // The least row, column and diagonal out of place after a tile slides from `from` into the
    // blank at `to`: `leaves` when it was out of place at `from`, `lands` when it is at `to`.
    TLeast LeastAfter(const std::uint8_t* counts, TLeast least, int from, int to, bool leaves, bool lands) const;
    // How much longer than its own way home the blank's way is when it first goes by the tile
    // out of place farthest from that way.
    int Detour(int blank, TLeast least) const;
    void WayTo(int depth, std::uint32_t index, TMoves& moves) const;
    // The lossy record of positions met: a newer one may take an older one's place.
    bool Met(std::uint64_t key) const;
    void Meet(std::uint64_t key);

    const TGrid& grid_;
    const std::vector<std::uint8_t> start_;
    const int cells_, lines_, diagonals_;
    // Where a position's record holds its lines' conflicts and its counts of cells out of place
    // (by row, by column, then by diagonal).
    const std::size_t linesAt_, countsAt_, stride_;
    const TZobrist zobrist_;
    std::vector<std::uint8_t> layer_, next_;  // each position's cells, its lines' conflicts, its counts
    std::vector<TState> states_, nextStates_;
    std::vector<TChild> children_;
    // For every layer after the first, each position's parent in the layer before and the move.
    std::vector<std::uint32_t> trail_;
    std::vector<std::size_t> layerAt_;
    std::vector<std::uint64_t> met_;
    std::vector<std::uint8_t> nearestCells_;
    int kind_ = 0;
    int nearestDepth_ = 0, nearestH_ = 0;
    std::uint32_t nearestIndex_ = 0;
};

}  // namespace solver::detail
