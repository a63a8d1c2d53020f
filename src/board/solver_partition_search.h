// The shortest search over one partition's tables in their dense layout, on the position and,
// on a square board, on its reflection in the diagonal through the blank's home: the search
// that proves the fifteen-puzzle's positions with groups of six, six and three tiles.
//   - Each tile is in one group on each side, so a move changes two look-ups, one a side, and
//     the estimate is the Manhattan distance plus twice the larger of the two sums of excesses.
//   - A move changes a group's dense rank by the tile's weight times the distance it goes in
//     that side's numbering (one along a row of the position, along a column of the
//     reflection), plus what each cell it steps over adds, read from a small table by the two
//     tiles: no division, and only those few cells looked at. A step along passes none; its
//     cells to look at are an always empty one, so that both sides are the same few adds.
//   - Every child's look-ups are issued before any is needed, and a child is written only once
//     it is within the bound.
#pragma once

#include <cstdint>
#include <vector>

#include "solver_grid.h"
#include "solver_patterns.h"
#include "solver_search.h"

namespace solver::detail {

class TPartitionSearch {
public:
    // Whether the tables suit this search: one partition, every group in its dense layout.
    static bool Suits(const TPatternTables& tables);

    TPartitionSearch(const TGrid& grid, const TPatternTables& tables);
    // Looks for a way home shorter than `limit` moves, as IdaStar does.
    TSearchResult Run(const std::vector<std::uint8_t>& start, int limit, TBudget& budget);

private:
    // The position and its reflection; on a board that is not square the second side is the
    // position again, which changes no estimate.
    static constexpr int kSides = 2;
    // The most cells a step across a line passes: a line holds at most eight cells on a
    // board of two lines or more.
    static constexpr int kMaxOver = kPatternCells / 2 - 1;
    // A cell beyond the board, always empty: what a step along looks at.
    static constexpr int kEmpty = kPatternCells;
    // A move from a blank's cell, seen from both sides: the direction, the tile's cell, and on
    // each side how far the tile goes in that side's numbering and the cells it steps over.
    struct TMove {
        std::uint8_t d = 0, from = 0;
        std::int8_t distance[kSides] = {}, sign[kSides] = {};
        std::uint8_t over[kSides][kMaxOver] = {};
    };
    // A tile on both sides: its group's table, slot and weight in the rank.
    struct TTile {
        const std::uint8_t* table[kSides] = {};
        std::int32_t weight[kSides] = {};
        std::uint8_t slot[kSides] = {};
    };
    struct TSlot {
        std::uint32_t rank = 0;
        std::uint8_t excess = 0;
    };

    int Start(const std::uint8_t* cells);
    bool Iteration(int blank, std::uint64_t key, int bound, int& over);
    template <int kOver, int kBits, bool kMirror>
    bool Down(int depth, int blank, std::uint8_t back, std::uint64_t key, int manhattan, int sum0, int sum1, int bound,
              int& over);

    const TGrid& grid_;
    const TPatternTables& tables_;
    TMove move_[kPatternCells][4] = {};  // by the blank's cell
    std::uint8_t moves_[kPatternCells] = {};
    TTile tile_[kPatternCells] = {};
    // What a tile of the same group stepped over adds to the moving tile's change of rank, by
    // [side][moving tile][tile stepped over]; 0 for another group's tile and the blank.
    std::int32_t delta_[kSides][kPatternCells][kPatternCells] = {};
    std::uint8_t distance_[kPatternCells][kPatternCells] = {};  // [cell][tile]
    TSlot slot_[kSides * kMaxGroups] = {};
    int sum_[kSides] = {};
    int manhattan_ = 0;

    std::uint8_t cells_[kPatternCells + 1] = {};
    std::vector<std::uint8_t> path_;
    TSeen seen_;
    TBudget* budget_ = nullptr;
};

}  // namespace solver::detail
