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
// The largest table of one group; with 16 cells it admits groups of six tiles.
constexpr std::uint32_t kMaxGroupEntries = 6000000;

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
    std::vector<std::uint32_t> weights;  // of each tile's digit in the rank
    std::vector<std::uint8_t> moves;     // by rank
};

struct TPatternTables {
    int columns = 0, rows = 0;
    std::vector<TPatternGroup> groups;
    std::int8_t groupOf[kPatternCells] = {};  // by tile; -1 for the blank
    std::uint8_t indexInGroup[kPatternCells] = {};
    // On a square board the position reflected in the diagonal through the blank's home cell
    // is as far from home as the position itself, and its look-up tells something new.
    bool mirrored = false;
    std::size_t Bytes() const;
};

// The groups a shape is split into; none for a shape without tables.
std::vector<std::vector<int>> PartitionFor(int columns, int rows);

// Builds the tables of one shape (with `groups`, or the shape's own partition when empty);
// null when cancelled.
std::shared_ptr<const TPatternTables> MakePatternTables(int columns, int rows, const std::atomic<bool>* cancel,
                                                        std::vector<std::vector<int>> groups = {});

// The built tables of a shape, null until BuildTables has made them.
std::shared_ptr<const TPatternTables> ReadyPatternTables(int columns, int rows);

// The sum of the groups' table entries, and on a square board the larger of it and the sum for
// the reflected position, kept up to date move by move: only the moved tile's group changes.
class TPatternHeuristic {
public:
    TPatternHeuristic(const TGrid& grid, const TPatternTables& tables);

    int Start(const std::uint8_t* cells);
    // `allowed` is the largest estimate that keeps the position in the search: once the
    // position itself is over it, its reflection need not be looked up.
    int Move(int tile, int from, int to, int allowed)
    {
        if (depth_ == saved_.size()) saved_.emplace_back();
        TSaved& s = saved_[depth_++];
        Shift(side_[0], tile, from, to, s.own);
        s.reflected = tables_.mirrored && side_[0].sum <= allowed;
        if (!s.reflected) return side_[0].sum;
        Shift(side_[1], mirrorTile_[tile], mirrorCell_[from], mirrorCell_[to], s.image);
        return std::max(side_[0].sum, side_[1].sum);
    }
    void Unmove(int tile, int from, int to)
    {
        const TSaved& s = saved_[--depth_];
        Unshift(side_[0], tile, from, to, s.own);
        if (s.reflected) Unshift(side_[1], mirrorTile_[tile], mirrorCell_[from], mirrorCell_[to], s.image);
    }

private:
    struct TSide {
        std::uint8_t board[kPatternCells];
        std::uint32_t cellsOf[kPatternCells];  // by group, as bits
        std::uint32_t rank[kPatternCells];
        int value[kPatternCells];
        int sum;
    };
    struct TGroupWas {
        std::uint32_t rank;
        int value;
    };
    struct TSaved {
        TGroupWas own, image;
        bool reflected;
    };

    void Shift(TSide& side, int tile, int from, int to, TGroupWas& was)
    {
        const int g = tables_.groupOf[tile];
        const TPatternGroup& group = tables_.groups[size_t(g)];
        was = {side.rank[g], side.value[g]};
        side.rank[g] += RankShift(group.weights.data(), tables_.indexInGroup[tile], from, to, side.cellsOf[g],
                                  [&](int cell) { return int(tables_.indexInGroup[side.board[cell]]); });
        side.board[to] = std::uint8_t(tile);
        side.board[from] = 0;
        side.cellsOf[g] ^= (1u << from) | (1u << to);
        const int value = group.moves[side.rank[g]];
        side.sum += value - side.value[g];
        side.value[g] = value;
    }
    void Unshift(TSide& side, int tile, int from, int to, const TGroupWas& was)
    {
        const int g = tables_.groupOf[tile];
        side.board[from] = std::uint8_t(tile);
        side.board[to] = 0;
        side.cellsOf[g] ^= (1u << from) | (1u << to);
        side.sum += was.value - side.value[g];
        side.rank[g] = was.rank;
        side.value[g] = was.value;
    }

    const TPatternTables& tables_;
    int cells_;
    TSide side_[2] = {};
    int mirrorTile_[kPatternCells] = {}, mirrorCell_[kPatternCells] = {};
    std::vector<TSaved> saved_;
    size_t depth_ = 0;
};

}  // namespace solver::detail
