#include "solver_partition_search.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace solver::detail {

namespace {

inline int Nibble(const std::uint8_t* table, std::uint32_t index)
{
    return table[index >> 1] >> ((index & 1) * 4) & 15;
}

}  // namespace

bool TPartitionSearch::Suits(const TPatternTables& tables)
{
    if (tables.direct || tables.partitions != 1 || tables.groups.empty() ||
        tables.groups.size() > size_t(kMaxGroups) || tables.columns * tables.rows > kPatternCells)
        return false;
    for (int tile = 1; tile < tables.columns * tables.rows; ++tile)
        if (tables.memberCount[tile] != 1) return false;
    return true;
}

TPartitionSearch::TPartitionSearch(const TGrid& grid, const TPatternTables& tables)
    : grid_(grid), tables_(tables), sides_(tables.mirrored ? 2 : 1), seen_(getenv("NOSEEN") ? 99 : grid.cells)
{
    const int groups = int(tables.groups.size());
    for (int cell = 0; cell < grid.cells; ++cell)
        for (int tile = 1; tile < grid.cells; ++tile)
            distance_[cell][tile] = std::uint8_t(grid.Distance(cell, tile - 1));
    // The reflection in the diagonal through the blank's home: the cell at (r, c) goes to
    // (c, r), and the tile whose home is there with it. It is its own inverse.
    auto sideCell = [&](int side, int cell) {
        return side == 0 ? cell : grid.Column(cell) * grid.columns + grid.Row(cell);
    };
    auto sideTile = [&](int side, int tile) { return tile == 0 ? 0 : sideCell(side, tile - 1) + 1; };
    for (int side = 0; side < sides_; ++side) {
        for (int tile = 1; tile < grid.cells; ++tile) {
            const TPatternTables::TMember& m = tables.member[sideTile(side, tile)][0];
            const TPatternGroup& group = tables.groups[m.group];
            member_[side][tile] = {group.excess.data(), std::int32_t(group.weights[m.index]),
                                   std::uint8_t(side * groups + m.group)};
        }
        for (int tile = 1; tile < grid.cells; ++tile)
            for (int other = 1; other < grid.cells; ++other) {
                const TPatternTables::TMember& a = tables.member[sideTile(side, tile)][0];
                const TPatternTables::TMember& b = tables.member[sideTile(side, other)][0];
                if (a.group != b.group || a.index == b.index) continue;
                const TPatternGroup& group = tables.groups[a.group];
                // An earlier tile of the group stepped over takes one from the moving tile's
                // digit; a later one's digit changes by one the other way.
                delta_[side][tile][other] =
                    b.index < a.index ? -std::int32_t(group.weights[a.index]) : std::int32_t(group.weights[b.index]);
            }
        for (int from = 0; from < grid.cells; ++from)
            for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
                const int to = grid.next[size_t(from)][d];
                if (to < 0) continue;
                TStep& step = step_[side][from][d];
                const int a = sideCell(side, from), b = sideCell(side, to);
                step.distance = std::int8_t(b - a);
                step.sign = std::int8_t(b > a ? 1 : -1);
                for (int c = std::min(a, b) + 1; c < std::max(a, b); ++c) step.over[step.count++] = std::uint8_t(sideCell(side, c));
            }
    }
}

int TPartitionSearch::Start(const std::uint8_t* cells)
{
    const int groups = int(tables_.groups.size());
    manhattan_ = 0;
    for (int cell = 0; cell < grid_.cells; ++cell)
        if (cells[cell] != 0) manhattan_ += distance_[cell][cells[cell]];
    for (int side = 0; side < sides_; ++side) {
        sum_[side] = 0;
        for (int g = 0; g < groups; ++g) {
            const TPatternGroup& group = tables_.groups[size_t(g)];
            std::uint8_t where[kPatternCells] = {};
            for (int cell = 0; cell < grid_.cells; ++cell) {
                if (cells[cell] == 0) continue;
                const int at = side == 0 ? cell : grid_.Column(cell) * grid_.columns + grid_.Row(cell);
                const int own = side == 0 ? cells[cell]
                                          : grid_.Column(cells[cell] - 1) * grid_.columns + grid_.Row(cells[cell] - 1) + 1;
                if (group.indexOf[own] >= 0) where[group.indexOf[own]] = std::uint8_t(at);
            }
            TSlot& slot = slot_[side * groups + g];
            slot.rank = PlacementRank(where, int(group.tiles.size()), grid_.cells);
            slot.excess = std::uint8_t(Nibble(group.excess.data(), slot.rank));
            sum_[side] += slot.excess;
        }
    }
    return manhattan_ + 2 * std::max(sum_[0], sum_[1]);
}

// The depth is at most the bound, itself below the best way known, which on a board of 16 cells
// is a few hundred moves at most: the recursion is that deep at most.
bool TPartitionSearch::Down(int depth, int blank, std::uint8_t back, std::uint64_t key, int manhattan, int sum0,
                            int sum1, int bound, int& over)
{
    // The children within the bound, the nearest to home first: in the last iteration the way
    // home is met sooner, and before it the order costs nothing.
    struct TChild {
        std::uint32_t rank[kSides];
        std::uint8_t excess[kSides];
        int h, manhattan, from, tile, sum0, sum1;
        std::uint8_t d;
    };
    TChild children[4];  // four at the start, three below
    int kept = 0;
    for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
        // Undoing the previous move leads back to a position the search has just left.
        if (d == back) continue;
        const int from = grid_.Mover(blank, d);
        if (from < 0) continue;
        TChild& child = children[kept];
        const int tile = cells_[from];
        child.manhattan = manhattan + distance_[blank][tile] - distance_[from][tile];
        const TMember& own = member_[0][tile];
        const TSlot& ownSlot = slot_[own.slot];
        child.rank[0] = std::uint32_t(std::int32_t(ownSlot.rank) + Shift(0, tile, from, d));
        child.excess[0] = std::uint8_t(Nibble(own.table, child.rank[0]));
        child.sum0 = sum0 + child.excess[0] - ownSlot.excess;
        child.sum1 = sum1;
        if (sides_ == 2) {
            const TMember& image = member_[1][tile];
            const TSlot& imageSlot = slot_[image.slot];
            child.rank[1] = std::uint32_t(std::int32_t(imageSlot.rank) + Shift(1, tile, from, d));
            child.excess[1] = std::uint8_t(Nibble(image.table, child.rank[1]));
            child.sum1 = sum1 + child.excess[1] - imageSlot.excess;
        }
        child.h = child.manhattan + 2 * std::max(child.sum0, child.sum1);
        const int f = depth + 1 + child.h;
        const bool stop = budget_->Spend();
        if (f > bound || stop) {
            over = std::min(over, f);
            if (stop) return false;
            continue;
        }
        child.from = from;
        child.tile = tile;
        child.d = d;
        // In order of h as they come.
        for (int i = kept++; i > 0 && children[i - 1].h > children[i].h; --i) std::swap(children[i - 1], children[i]);
    }
    for (int c = 0; c < kept; ++c) {
        const TChild& child = children[c];
        const int from = child.from, tile = child.tile;
        const std::uint8_t d = child.d;
        const std::uint64_t moved = seen_.On() ? TSeen::Moved(key, tile, from, blank) : 0;
        if (seen_.On() && seen_.Known(moved, depth + 1)) continue;
        path_[size_t(depth)] = d;
        if (child.h == 0) {
            path_.resize(size_t(depth) + 1);
            return true;
        }
        TSlot was[kSides];
        for (int side = 0; side < sides_; ++side) {
            TSlot& slot = slot_[member_[side][tile].slot];
            was[side] = slot;
            slot = {child.rank[side], child.excess[side]};
        }
        cells_[blank] = std::uint8_t(tile);
        cells_[from] = 0;
        if (Down(depth + 1, from, board::Opposite(d), moved, child.manhattan, child.sum0, child.sum1, bound, over))
            return true;
        cells_[from] = std::uint8_t(tile);
        cells_[blank] = 0;
        for (int side = 0; side < sides_; ++side) slot_[member_[side][tile].slot] = was[side];
        if (budget_->Stopped()) return false;
    }
    return false;
}

TSearchResult TPartitionSearch::Run(const std::vector<std::uint8_t>& start, int limit, TBudget& budget)
{
    TSearchResult result;
    budget_ = &budget;
    std::copy(start.begin(), start.end(), cells_);
    const int blank = int(std::find(start.begin(), start.end(), 0) - start.begin());
    const int h0 = Start(cells_);
    if (h0 == 0) {
        result.end = TSearchEnd::Found;
        return result;
    }
    const std::uint64_t key = TSeen::Key(start);
    for (int bound = h0; bound < limit;) {
        path_.assign(size_t(bound) + 1, board::DirNone);
        seen_.NextIteration();
        int over = INT_MAX;
        if (Down(0, blank, board::DirNone, key, manhattan_, sum_[0], sum_[1], bound, over)) {
            result.end = TSearchEnd::Found;
            result.moves = path_;
            return result;
        }
        if (budget.Stopped()) {
            result.end = TSearchEnd::Stopped;
            return result;
        }
        // Every way within this bound has been seen: none is this short.
        if (over == INT_MAX) break;
        bound = over;
    }
    result.end = TSearchEnd::Exhausted;
    return result;
}

}  // namespace solver::detail
