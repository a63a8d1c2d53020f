// The pattern tables' estimate for the tables in their dense layout (shapes whose groups have
// no direct one: two lines of eight, or all the tiles of 3 x 3), for IdaStar.
#pragma once

#include <algorithm>

#include "solver_patterns.h"

namespace solver::detail {

// The partitions' sums, and on a square board those of the reflected position too, kept up to
// date move by move: only the groups of the moved tile change.
class TPatternHeuristic {
public:
    TPatternHeuristic(const TGrid& grid, const TPatternTables& tables);

    int Start(const std::uint8_t* cells);
    // `allowed` is the largest estimate that keeps the position in the search: once one sum is
    // over it, the rest need not be looked up.
    int Move(int tile, int from, int to, int allowed)
    {
        if (depth_ == saved_.size()) saved_.emplace_back();
        TSaved& s = saved_[depth_++];
        int h = Shift(side_[0], tile, from, to, allowed, s.own);
        s.reflected = tables_.mirrored && h <= allowed;
        if (s.reflected)
            h = std::max(h, Shift(side_[1], mirrorTile_[tile], mirrorCell_[from], mirrorCell_[to], allowed, s.image));
        return h;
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
        int manhattan[kPatternCells];
        int value[kPatternCells];
        int sum[kMaxPartitions];
    };
    struct TSideWas {
        int sum[kMaxPartitions];
        std::uint32_t rank[kMaxPartitions];
        int value[kMaxPartitions];
        int done;
    };
    struct TSaved {
        TSideWas own, image;
        bool reflected;
    };

    int Shift(TSide& side, int tile, int from, int to, int allowed, TSideWas& was)
    {
        std::copy(side.sum, side.sum + kMaxPartitions, was.sum);
        side.board[to] = std::uint8_t(tile);
        side.board[from] = 0;
        const int step = distance_[to][tile - 1] - distance_[from][tile - 1];
        int most = 0;
        was.done = 0;
        for (int m = 0; m < tables_.memberCount[tile] && most <= allowed; ++m) {
            const TPatternTables::TMember& member = tables_.member[tile][m];
            const int g = member.group;
            const TPatternGroup& group = tables_.groups[size_t(g)];
            was.rank[m] = side.rank[g];
            was.value[m] = side.value[g];
            side.rank[g] += RankShift(group.weights.data(), member.index, from, to, side.cellsOf[g],
                                      [&](int cell) { return int(group.indexOf[side.board[cell]]); });
            side.cellsOf[g] ^= (1u << from) | (1u << to);
            side.manhattan[g] += step;
            const int value = group.Moves(side.rank[g], side.manhattan[g]);
            const int change = value - side.value[g];
            side.value[g] = value;
            for (int p = 0; p < tables_.partitions; ++p)
                if (member.partitions >> p & 1) {
                    side.sum[p] += change;
                    most = std::max(most, side.sum[p]);
                }
            ++was.done;
        }
        return most;
    }
    void Unshift(TSide& side, int tile, int from, int to, const TSideWas& was)
    {
        side.board[from] = std::uint8_t(tile);
        side.board[to] = 0;
        const int step = distance_[to][tile - 1] - distance_[from][tile - 1];
        for (int m = 0; m < was.done; ++m) {
            const int g = tables_.member[tile][m].group;
            side.cellsOf[g] ^= (1u << from) | (1u << to);
            side.manhattan[g] -= step;
            side.rank[g] = was.rank[m];
            side.value[g] = was.value[m];
        }
        std::copy(was.sum, was.sum + kMaxPartitions, side.sum);
    }

    const TPatternTables& tables_;
    int cells_;
    TSide side_[2] = {};
    int mirrorTile_[kPatternCells] = {}, mirrorCell_[kPatternCells] = {};
    std::uint8_t distance_[kPatternCells][kPatternCells] = {};
    std::vector<TSaved> saved_;
    size_t depth_ = 0;
};

}  // namespace solver::detail
