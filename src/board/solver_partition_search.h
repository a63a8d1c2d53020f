// The shortest search over one partition's tables in their dense layout, on the position and,
// on a square board, on its reflection in the diagonal through the blank's home: the search
// that proves the fifteen-puzzle's positions with groups of six, six and three tiles. On 5 x 3
// and 3 x 5, which have no such reflection, the second side is the position again, looked up
// in a second partition.
//   - Each tile is in one group on each side, so a move changes two look-ups, one a side, and
//     the estimate is the Manhattan distance plus twice the larger of the two sums of excesses.
//   - A move changes a group's dense rank by the tile's weight times the distance it goes in
//     that side's numbering (one along a row of the position, along a column of the
//     reflection), plus what each cell it steps over adds, read from a small table by the two
//     tiles: no division, and only those few cells looked at. A slide along a row of the
//     position goes along a column of the reflection and the other way round, so of a move's
//     two sides one passes no cell and the other a line's length less one, each known to the
//     compiler from the direction.
//   - Every child's look-ups are issued before any is needed; in the first few moves the
//     children within the bound are entered nearest to home first by their estimates.
//   - Weighted, the same search finds a way near the shortest in a small part of the time,
//     with no proof. The weight is a parameter of the template: the unweighted search is
//     compiled as it was, with nothing more to do a position.
//   - No table of positions met: the cycle filter leaves out the ways another as long
//     replaces, for a look-up in 13 KB. On the fifty it met 11,390,323 positions in
//     151 to 154 ms where the table met 11,792,394 in 169 to 178, each a little dearer.
#pragma once

#include <cstdint>
#include <vector>

#include "board/solver_cycles.h"
#include "solver_grid.h"
#include "solver_patterns.h"
#include "solver_search.h"

namespace solver::detail {

class TPartitionSearch {
public:
    // Whether the tables suit this search: one partition (two on 5 x 3 and 3 x 5), every group
    // in its dense layout.
    static bool Suits(const TPatternTables& tables);

    TPartitionSearch(const TGrid& grid, const TPatternTables& tables);
    // Looks for a way home shorter than `limit` moves, as IdaStar does.
    TSearchResult Run(const std::vector<std::uint8_t>& start, int limit, TBudget& budget);
    // The same search with the estimate weighted by `quarters` / 4, kHeavier or kLighter: a way
    // home shorter than `limit` within a small part of the positions, at most that weight times
    // the shortest and as a rule much nearer it. Found, or Stopped: it proves nothing. Only on
    // the shapes with tables of their own; on the others it finds nothing.
    static constexpr int kHeavier = 6, kLighter = 5;
    TSearchResult RunWeighted(const std::vector<std::uint8_t>& start, int limit, TBudget& budget, int quarters);

private:
    // The position and its reflection; on a board that is not square, the position alone.
    static constexpr int kSides = 2;
    static constexpr int kMaxSlots = kSides * kMaxGroups;
    // Both sides' sums of excesses travel in one word, the reflection's times this.
    static constexpr unsigned kReflectionSum = 1u << 16;
    // The moves from the start within which children are entered in the order of their
    // estimates; deeper, in the order of the directions. On the fifty, 5 meets 11,390,323
    // positions; 0, 13,425,169.
    static constexpr int kOrderedByEstimate = 5;
    // A group on one side, its rank in the low 32 bits and its excess above them.
    using TSlot = std::uint64_t;
    static TSlot Slot(std::uint32_t rank, int excess) { return rank | TSlot(excess) << 32; }
    // A tile on both sides: its group's table, its weight in the group's rank, the group's slot.
    struct TTile {
        const std::uint8_t* table[kSides] = {};
        std::int32_t weight[kSides] = {};
        std::uint8_t slot[kSides] = {};
    };
    // A position the search may enter, made by sliding `tile` from `from` in direction `d`:
    // the slots of its group on both sides, its sums of excesses, Manhattan distance and
    // estimate.
    struct TChild {
        TSlot slot0, slot1;
        std::uint16_t moves;  // the cycle filter's state after the move
        int h, manhattan, sums;
        std::uint8_t tile, from, d;
    };

    int Start(const std::uint8_t* cells);
    // One position of the depth-first search, `depth` moves from the start with the blank at
    // `blank`; `back` is the move that would undo the last; `sums` holds both sides' sums of
    // excesses, as kReflectionSum says. True once path_ holds a way home.
    // What the second side is: none (the position alone), the reflection, or the position
    // again in the second partition.
    static constexpr int kOneSide = 0, kReflection = 1, kSecondPartition = 2;
    template <int kColumns, int kBits, int kSide, int kQuarters = 4>
    bool Down(int depth, unsigned blank, unsigned back, unsigned moves, int manhattan, unsigned sums);
    using TDown = bool (TPartitionSearch::*)(int, unsigned, unsigned, unsigned, int, unsigned);
    // The search of this shape with the estimate weighted by kQuarters / 4; null when the shape
    // has none of its own and the weight is not one.
    template <int kQuarters>
    TDown Pick() const;
    // Iterative deepening from the start's estimate times `quarters` / 4.
    TSearchResult Deepen(const std::vector<std::uint8_t>& start, int limit, TBudget& budget, int quarters);

    const TGrid& grid_;
    const TPatternTables& tables_;
    // What a tile of the same group stepped over adds to the moving tile's change of rank, by
    // [moving tile][side][tile stepped over]; 0 for another group's tile and the blank.
    std::int32_t delta_[kPatternCells][kSides][kPatternCells] = {};
    TTile tile_[kPatternCells] = {};
    // The change of the Manhattan distance when the tile slides in direction d into the
    // blank: [blank][d][tile].
    std::int8_t toward_[kPatternCells][5][kPatternCells] = {};
    // The directions a tile can slide into the blank at a cell, one bit each.
    std::uint8_t directions_[kPatternCells] = {};
    std::uint8_t mirror_[kPatternCells] = {};  // a cell's number on the second side
    // Whether a group counts on a side: on the position and its reflection every group, with
    // two partitions those of the side's own.
    bool inSide_[kSides][kMaxGroups] = {};
    TSlot slot_[kMaxSlots] = {};
    int sum_[kSides] = {};
    int manhattan_ = 0;
    // The iteration's bound, and whether a child beyond it was met. Every estimate has the
    // parity of the Manhattan distance, which a move flips, so moves plus estimate keep the
    // start's parity: the next bound is two more, with no least to keep position by position.
    int bound_ = 0;
    bool passed_ = false;

    // The position, and the same cells numbered as the reflection numbers them.
    std::uint8_t cells_[kPatternCells] = {};
    std::uint8_t mirrored_[kPatternCells] = {};
    std::vector<std::uint8_t> path_;
    const TCycleFilter& cycles_;
    TBudget* budget_ = nullptr;
};

}  // namespace solver::detail
