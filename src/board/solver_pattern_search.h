// The shortest search over the pattern tables, for the shapes whose groups all have a direct
// layout (TPatternGroup::direct): the search that proves the fifteen-puzzle's positions. Its
// cost per position is kept close to that of the plainest IDA*, which looks up one small table:
//   - the estimate is the Manhattan distance plus twice the largest sum of excesses, since every
//     partition holds each tile once and so the groups' Manhattan distances add up to the
//     board's;
//   - a move changes a group's index by a constant of the tile and the direction alone, so a
//     look-up is an add and a load, with no division and no other tile to look at;
//   - every group's load of a position is issued before any is needed, so that the processor
//     waits for them together, and the child is written only once it is within the bound.
#pragma once

#include <cstdint>
#include <vector>

#include "solver_grid.h"
#include "solver_patterns.h"
#include "solver_search.h"

namespace solver::detail {

class TPatternSearch {
public:
    // Whether the tables suit this search (every group with its direct layout).
    static bool Suits(const TPatternTables& tables);

    TPatternSearch(const TGrid& grid, const TPatternTables& tables);
    // Looks for a way home shorter than `limit` moves, as IdaStar does.
    TSearchResult Run(const std::vector<std::uint8_t>& start, int limit, TBudget& budget);

private:
    // The sides are the position itself and, on a square board, its reflection; a slot is one
    // group on one side, a sum one partition on one side.
    static constexpr int kMaxSlots = 2 * kMaxGroups;
    static constexpr int kMaxSums = 2 * kMaxPartitions;
    static_assert(kMaxSums <= 8, "the sums are the bytes of one word");
    // One group a moved tile belongs to, on one side.
    struct TMember {
        const std::uint8_t* table;  // the group's direct excesses, two to a byte
        std::int32_t shift[5];      // the index's change, by the direction the tile slides
        std::uint8_t slot;
        // A one in the byte of every sum that holds this group. The sums are eight bytes of
        // one word, never outside 0 to 255 (at most 15 groups of excess 15 at most), so that
        // a change is one multiply and add for all of them and no byte carries into the next.
        std::uint64_t lanes;
    };
    struct TSlot {
        std::uint32_t index;
        std::uint8_t excess;
    };

    int Start(const std::uint8_t* cells);
    // One level of the depth-first search, at `depth` moves with the blank at `blank`; true
    // once path_ holds a way home; `back` is the move that would undo the last one. kCount is
    // the number of members of every tile, 0 when they differ.
    template <int kCount>
    bool Down(int depth, int blank, std::uint8_t back, std::uint64_t key, int manhattan, std::uint64_t sums, int bound,
              int& over);
    template <int kCount>
    bool Iteration(int blank, std::uint64_t key, int bound, int& over);

    const TGrid& grid_;
    const TPatternTables& tables_;
    std::vector<TMember> members_;
    // members_[first_[tile]] to members_[first_[tile + 1]] are the tile's.
    int first_[kPatternCells + 1] = {};
    std::uint8_t distance_[kPatternCells][kPatternCells] = {};  // [cell][tile]
    TSlot slot_[kMaxSlots] = {};
    std::uint64_t sums_ = 0;
    int manhattan_ = 0;
    int count_ = -1;  // members of every tile, 0 when they differ
    std::uint64_t ownLanes_ = 0;

    std::uint8_t cells_[kPatternCells] = {};
    std::vector<std::uint8_t> path_;
    TSeen seen_;
    TBudget* budget_ = nullptr;
};

}  // namespace solver::detail
