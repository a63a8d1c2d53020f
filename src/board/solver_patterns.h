// Additive pattern databases for boards of at most 16 cells. The tiles are split into groups;
// each group's table holds, for every placement of its tiles, the fewest moves of those tiles
// that bring them home while the other tiles count as free. No move is counted in two groups,
// so the sum over the groups never exceeds the true distance and is far closer to it than the
// Manhattan distance.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver_grid.h"

namespace solver::detail {

constexpr int kPatternCells = 16;

// Ordered placements of k tiles on n cells.
inline std::uint64_t Placements(int n, int k)
{
    std::uint64_t count = 1;
    for (int i = 0; i < k; ++i) count *= std::uint64_t(n - i);
    return count;
}
// The largest table a shape's own partition gives a group, on the shapes whose partitions are
// worked out (all but 4 x 4, 5 x 3 and 3 x 5, which have their own): five tiles on 14 cells,
// six on 12, seven on 10, every tile on 9 or fewer.
constexpr std::uint64_t kMaxGroupEntries = 700000;
// The largest on a board of two lines: six tiles on 16 cells.
constexpr std::uint64_t kMaxLargeGroupEntries = 6000000;

// Ordered placements of k tiles on n cells (cells[i] the cell of the group's i-th tile),
// numbered in mixed radix n, n - 1, ...: dense, so the table needs no hashing. Each digit is
// the tile's cell among the cells the earlier tiles left free.
inline std::uint32_t PlacementRank(const std::uint8_t* cells, int k, int n)
{
    std::uint32_t rank = 0;
    for (int i = 0; i < k; ++i) {
        unsigned lower = 0;
        for (int j = 0; j < i; ++j) lower += cells[j] < cells[i];
        rank = rank * std::uint32_t(n - i) + (cells[i] - lower);
    }
    return rank;
}

// How the rank changes when the group's tile `i` slides from one cell to the next; weight[j]
// is what one unit of digit j is worth, `occupied` the cells of the group's tiles and
// indexAt(cell) the index in the group of the tile there. Only the tiles between the two cells
// in numbering order change digits, so a slide along a row moves the tile's own digit alone.
template <class TIndexAt>
std::uint32_t RankShift(const std::uint32_t* weight, int i, int from, int to, std::uint32_t occupied, TIndexAt indexAt)
{
    int digit = to - from;
    if (digit == 1 || digit == -1) return std::uint32_t(digit) * weight[i];
    const int sign = to > from ? 1 : -1;
    const int low = std::min(from, to), high = std::max(from, to);
    std::uint32_t shift = 0;
    for (std::uint32_t between = occupied & ((1u << high) - (2u << low)); between; between &= between - 1) {
        const int j = indexAt(__builtin_ctz(between));
        if (j < i)
            digit -= sign;
        else
            shift += std::uint32_t(sign) * weight[j];
    }
    return shift + std::uint32_t(digit) * weight[i];
}

struct TPatternGroup {
    std::vector<int> tiles;
    std::int8_t indexOf[kPatternCells];  // by tile; -1 outside the group
    std::vector<std::uint32_t> weights;  // of each tile's digit in the rank
    // By rank, two to a byte: how far the fewest moves exceed the tiles' Manhattan distance, in
    // pairs (every detour takes a step away and one back). Four bits halve the table, so more
    // of it stays in the processor's caches; a rare larger excess is stored as 15, which
    // keeps the estimate a lower bound. With `bits` 2, four to a byte, a larger one as 3.
    std::vector<std::uint8_t> excess;
    std::uint8_t bits = 4;
    // The same excesses laid out directly by the cells, when that fits kMaxDirectEntries: the
    // index of a placement is the sum of cells[i] * power[i], powers of the board's cell count,
    // so that a move changes it by a constant. About twice the entries, for a look-up without
    // the other tiles' cells. Once it is made, `excess` is let go.
    std::vector<std::uint8_t> direct;
    std::uint32_t power[kPatternCells] = {};
    std::uint64_t directEntries = 0;
    int Excess(std::uint32_t rank) const
    {
        return bits == 2 ? excess[rank >> 2] >> ((rank & 3) * 2) & 3 : excess[rank >> 1] >> ((rank & 1) * 4) & 15;
    }
    int Moves(std::uint32_t rank, int manhattan) const { return manhattan + 2 * Excess(rank); }
};

// Groups of tiles that together hold every tile once.
using TPartition = std::vector<std::vector<int>>;
constexpr int kMaxPartitions = 4;
// The most groups the search over direct layouts keeps apart.
constexpr int kMaxGroups = 16;
// The largest direct layout: 2 MB. Five tiles on 16 cells take a million entries.
constexpr std::uint64_t kMaxDirectEntries = std::uint64_t(1) << 22;
// Beyond this many placements in one of its groups, a shape with one partition and no direct
// layout keeps two bits an entry in every group: the fifteen-puzzle's groups of six, whose excesses of 4 to 6 are
// one entry in a hundred, where storing them as 3 met 0.02 % more positions on the fifty
// reference positions. Half the table, 1.4 MB a group, for the caches.
constexpr std::uint64_t kMaxNibbleEntries = std::uint64_t(1) << 20;

// The estimate is the largest of several partitions' sums: each is a lower bound, and where
// one partition splits two tiles that get in each other's way another may keep them together.
// Partitions share the tables of the groups they have in common.
struct TPatternTables {
    int columns = 0, rows = 0;
    std::vector<TPatternGroup> groups;
    int partitions = 0;
    // The groups that hold each tile, at most one for each partition; a group several
    // partitions share is listed once, with all of them.
    struct TMember {
        std::uint8_t group, index, partitions;
    };
    TMember member[kPatternCells][kMaxPartitions] = {};
    std::uint8_t memberCount[kPatternCells] = {};
    // On a square board the position reflected in the diagonal through the blank's home cell
    // is as far from home as the position itself, and its look-ups tell something new.
    bool mirrored = false;
    // Every group in its direct layout (and none in the dense one), else the other way round.
    bool direct = false;
    std::size_t Bytes() const;
};

// The partitions the tables of a shape use; none for a shape without tables, nor for 3 x 5,
// which uses those of 5 x 3 (TablesShape).
std::vector<TPartition> PartitionsFor(int columns, int rows);
// The shape whose tables a shape uses: 3 x 5 those of 5 x 3, the same board turned about its
// diagonal (Solve turns a 3 x 5 board so); every other shape its own.
void TablesShape(int& columns, int& rows);

// The tables of one shape (with `partitions`, or the shape's own when empty) with their groups,
// members and layouts but no entries; null for partitions the tables cannot hold.
std::shared_ptr<TPatternTables> LayOutPatternTables(int columns, int rows, std::vector<TPartition> partitions = {});

// Builds the tables of one shape (with `partitions`, or the shape's own when empty); null
// when cancelled.
std::shared_ptr<const TPatternTables> MakePatternTables(int columns, int rows, const std::atomic<bool>* cancel,
                                                        std::vector<TPartition> partitions = {});

// Makes these the built tables of their shape, unless the shape has some already.
void KeepPatternTables(std::shared_ptr<const TPatternTables> tables);

// The built tables of a shape, null until BuildTables has made them.
std::shared_ptr<const TPatternTables> ReadyPatternTables(int columns, int rows);

}  // namespace solver::detail
