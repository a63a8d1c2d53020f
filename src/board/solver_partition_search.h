// The shortest search over one partition's tables in their dense layout, on the position and,
// on a square board, on its reflection in the diagonal through the blank's home: the search
// that proves the fifteen-puzzle's positions with groups of six, six and three tiles.
//   - Each tile is in one group on each side, so a move changes two look-ups, one a side, and
//     the estimate is the Manhattan distance plus twice the larger of the two sums of excesses.
//   - A move changes a group's dense rank by a constant when the tile steps to the next cell
//     in that side's numbering (a move along a row of the position, along a column of the
//     reflection). A step across changes it by the tile's own weight times the distance plus
//     what each cell stepped over adds, read from a small table by the two tiles: no division,
//     and only those few cells looked at.
//   - Both look-ups of a child are issued before either is needed, and the child is written
//     only once it is within the bound.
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
    static constexpr int kSides = 2;
    // A move of a tile out of one cell in one direction, seen from one side: how far it goes
    // in that side's numbering and which cells (of the position) it steps over.
    struct TStep {
        std::int8_t distance = 0;  // in cell numbers, signed
        std::int8_t sign = 0;
        std::uint8_t count = 0;  // cells stepped over
        std::uint8_t over[kPatternCells - 1] = {};
    };
    // A tile seen from one side: its group's slot, table and weight in the rank.
    struct TMember {
        const std::uint8_t* table = nullptr;
        std::int32_t weight = 0;
        std::uint8_t slot = 0;
    };
    struct TSlot {
        std::uint32_t rank = 0;
        std::uint8_t excess = 0;
    };

    int Start(const std::uint8_t* cells);
    std::int32_t Shift(int side, int tile, int from, std::uint8_t d) const
    {
        const TStep& step = step_[side][from][d];
        std::int32_t over = 0;
        for (int i = 0; i < step.count; ++i) over += delta_[side][tile][cells_[step.over[i]]];
        return step.distance * member_[side][tile].weight + step.sign * over;
    }
    bool Down(int depth, int blank, std::uint8_t back, std::uint64_t key, int manhattan, int sum0, int sum1, int bound,
              int& over);

    const TGrid& grid_;
    const TPatternTables& tables_;
    int sides_ = 1;
    TStep step_[kSides][kPatternCells][5] = {};
    TMember member_[kSides][kPatternCells] = {};
    // What a tile of the same group in a cell stepped over adds to the moving tile's change of
    // rank, by [side][moving tile][tile stepped over]; 0 for other groups and the blank.
    std::int32_t delta_[kSides][kPatternCells][kPatternCells] = {};
    std::uint8_t distance_[kPatternCells][kPatternCells] = {};  // [cell][tile]
    TSlot slot_[kSides * kMaxGroups] = {};
    int sum_[kSides] = {};
    int manhattan_ = 0;

    std::uint8_t cells_[kPatternCells] = {};
    std::vector<std::uint8_t> path_;
    TSeen seen_;
    TBudget* budget_ = nullptr;
};

}  // namespace solver::detail
