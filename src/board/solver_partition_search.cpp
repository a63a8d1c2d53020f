#include "solver_partition_search.h"

#include <algorithm>
#include <climits>

namespace solver::detail {

namespace {

// An entry of kBits (2 or 4) bits.
template <int kBits>
inline int Entry(const std::uint8_t* table, std::uint32_t index)
{
    constexpr int kPerByte = 8 / kBits;
    return table[index / kPerByte] >> ((index % kPerByte) * kBits) & ((1 << kBits) - 1);
}

}  // namespace

bool TPartitionSearch::Suits(const TPatternTables& tables)
{
    const int cells = tables.columns * tables.rows;
    if (tables.direct || tables.partitions != 1 || tables.groups.empty() ||
        std::any_of(tables.groups.begin(), tables.groups.end(),
                    [&](const TPatternGroup& g) { return g.bits != tables.groups.front().bits; }) ||
        tables.groups.size() * kSides > size_t(kSides * kMaxGroups) || cells > kPatternCells || tables.columns < 2 ||
        tables.rows < 2 || tables.columns - 1 > kMaxOver)
        return false;
    for (int tile = 1; tile < cells; ++tile)
        if (tables.memberCount[tile] != 1) return false;
    return true;
}

TPartitionSearch::TPartitionSearch(const TGrid& grid, const TPatternTables& tables)
    : grid_(grid), tables_(tables), seen_(grid.cells)
{
    const int groups = int(tables.groups.size());
    for (int cell = 0; cell < grid.cells; ++cell)
        for (int tile = 1; tile < grid.cells; ++tile)
            distance_[cell][tile] = std::uint8_t(grid.Distance(cell, tile - 1));
    // The reflection in the diagonal through the blank's home: the cell at (r, c) goes to
    // (c, r), and the tile whose home is there with it. It is its own inverse.
    auto sideCell = [&](int side, int cell) {
        return side == 0 || !tables.mirrored ? cell : grid.Column(cell) * grid.columns + grid.Row(cell);
    };
    auto sideTile = [&](int side, int tile) { return tile == 0 ? 0 : sideCell(side, tile - 1) + 1; };
    for (int side = 0; side < kSides; ++side) {
        for (int tile = 1; tile < grid.cells; ++tile) {
            const TPatternTables::TMember& m = tables.member[sideTile(side, tile)][0];
            const TPatternGroup& group = tables.groups[m.group];
            tile_[tile].table[side] = group.excess.data();
            tile_[tile].weight[side] = std::int32_t(group.weights[m.index]);
            tile_[tile].slot[side] = std::uint8_t(side * groups + m.group);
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
    }
    for (int blank = 0; blank < grid.cells; ++blank)
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            const int from = grid.Mover(blank, d);
            if (from < 0) continue;
            TMove& move = move_[blank][moves_[blank]++];
            move.d = d;
            move.from = std::uint8_t(from);
            for (int side = 0; side < kSides; ++side) {
                const int a = sideCell(side, from), b = sideCell(side, blank);
                move.distance[side] = std::int8_t(b - a);
                move.sign[side] = std::int8_t(b > a ? 1 : -1);
                int count = 0;
                for (int c = std::min(a, b) + 1; c < std::max(a, b); ++c)
                    move.over[side][count++] = std::uint8_t(sideCell(side, c));
                for (; count < kMaxOver; ++count) move.over[side][count] = kEmpty;
            }
        }
}

int TPartitionSearch::Start(const std::uint8_t* cells)
{
    const int groups = int(tables_.groups.size());
    manhattan_ = 0;
    for (int cell = 0; cell < grid_.cells; ++cell)
        if (cells[cell] != 0) manhattan_ += distance_[cell][cells[cell]];
    for (int side = 0; side < kSides; ++side) {
        sum_[side] = 0;
        for (int g = 0; g < groups; ++g) {
            const TPatternGroup& group = tables_.groups[size_t(g)];
            std::uint8_t where[kPatternCells] = {};
            for (int cell = 0; cell < grid_.cells; ++cell) {
                const int tile = cells[cell];
                if (tile == 0) continue;
                const bool mirror = side == 1 && tables_.mirrored;
                const int at = mirror ? grid_.Column(cell) * grid_.columns + grid_.Row(cell) : cell;
                const int own = mirror ? grid_.Column(tile - 1) * grid_.columns + grid_.Row(tile - 1) + 1 : tile;
                if (group.indexOf[own] >= 0) where[group.indexOf[own]] = std::uint8_t(at);
            }
            TSlot& slot = slot_[side * groups + g];
            slot.rank = PlacementRank(where, int(group.tiles.size()), grid_.cells);
            slot.excess = std::uint8_t(group.Excess(slot.rank));
            sum_[side] += slot.excess;
        }
    }
    return manhattan_ + 2 * std::max(sum_[0], sum_[1]);
}

// The depth is at most the bound, itself below the best way known, which on a board of 16 cells
// is a few hundred moves at most: the recursion is that deep at most. kOver is the most cells
// a step passes on this board (one fewer than a line's).
template <int kOver, int kBits, bool kMirror>
bool TPartitionSearch::Down(int depth, int blank, std::uint8_t back, std::uint64_t key, int manhattan, int sum0,
                            int sum1, int bound, int& over)
{
    struct TChild {
        std::uint32_t rank0, rank1;
        int h, manhattan, sum0, sum1;
        std::uint8_t excess0, excess1;
        std::uint8_t tile;
        const TMove* move;
    };
    TChild children[4];  // four at the start, three below
    // First every child's look-ups, with no branch on what they find between them, so that the
    // processor waits for all of them at once; then the bound.
    int made = 0;
    const TMove* const moves = move_[blank];
    const std::uint8_t* const toHome = distance_[blank];
    const TSlot* const slots = slot_;
    const std::uint8_t* const cells = cells_;
    for (int m = 0; m < moves_[blank]; ++m) {
        const TMove& move = moves[m];
        // Undoing the previous move leads back to a position the search has just left.
        if (move.d == back) continue;
        TChild& child = children[made++];
        const int tile = cells[move.from];
        const TTile& t = tile_[tile];
        child.tile = std::uint8_t(tile);
        child.move = &move;
        child.manhattan = manhattan + toHome[tile] - distance_[move.from][tile];
        const std::int32_t* delta0 = delta_[0][tile];
        std::int32_t passed0 = 0;
#pragma GCC unroll 8
        for (int i = 0; i < kOver; ++i) passed0 += delta0[cells[move.over[0][i]]];
        const TSlot slot0 = slots[t.slot[0]];
        child.rank0 = std::uint32_t(std::int32_t(slot0.rank) + move.distance[0] * t.weight[0] + move.sign[0] * passed0);
        child.excess0 = std::uint8_t(Entry<kBits>(t.table[0], child.rank0));
        child.sum0 = sum0 + child.excess0 - slot0.excess;
        child.sum1 = child.sum0;
        if constexpr (kMirror) {
            const std::int32_t* delta1 = delta_[1][tile];
            std::int32_t passed1 = 0;
#pragma GCC unroll 8
            for (int i = 0; i < kOver; ++i) passed1 += delta1[cells[move.over[1][i]]];
            const TSlot slot1 = slots[t.slot[1]];
            child.rank1 =
                std::uint32_t(std::int32_t(slot1.rank) + move.distance[1] * t.weight[1] + move.sign[1] * passed1);
            child.excess1 = std::uint8_t(Entry<kBits>(t.table[1], child.rank1));
            child.sum1 = sum1 + child.excess1 - slot1.excess;
        }
    }
    std::uint8_t order[4];
    int kept = 0;
    for (int c = 0; c < made; ++c) {
        TChild& child = children[c];
        child.h = child.manhattan + 2 * std::max(child.sum0, child.sum1);
        const int f = depth + 1 + child.h;
        const bool stop = budget_->Spend();
        if (f > bound || stop) {
            over = std::min(over, f);
            if (stop) return false;
            continue;
        }
        // The nearest to home first: in the last iteration the way home is met sooner, and
        // before it the order costs nothing.
        int i = kept++;
        for (; i > 0 && children[order[i - 1]].h > child.h; --i) order[i] = order[i - 1];
        order[i] = std::uint8_t(c);
    }
    for (int c = 0; c < kept; ++c) {
        const TChild& child = children[order[c]];
        const int from = child.move->from, tile = child.tile;
        const std::uint8_t d = child.move->d;
        const std::uint64_t moved = seen_.On() ? TSeen::Moved(key, tile, from, blank) : 0;
        if (seen_.On() && seen_.Known(moved, depth + 1)) continue;
        path_[size_t(depth)] = d;
        if (child.h == 0) {
            path_.resize(size_t(depth) + 1);
            return true;
        }
        const TTile& t = tile_[tile];
        TSlot& slot0 = slot_[t.slot[0]];
        TSlot& slot1 = slot_[t.slot[1]];
        const TSlot was0 = slot0, was1 = slot1;
        slot0 = {child.rank0, child.excess0};
        if (kMirror) slot1 = {child.rank1, child.excess1};
        cells_[blank] = std::uint8_t(tile);
        cells_[from] = 0;
        if (Down<kOver, kBits, kMirror>(depth + 1, from, board::Opposite(d), moved, child.manhattan, child.sum0,
                                        child.sum1, bound, over))
            return true;
        cells_[from] = std::uint8_t(tile);
        cells_[blank] = 0;
        slot0 = was0;
        slot1 = was1;
        if (budget_->Stopped()) return false;
    }
    return false;
}

// The shapes with tables of their own, each with its line's length and the entries' width
// known to the compiler, and the few small boards (of lines of two, three or more cells)
// whose one group of every tile is searched here too. A board that is not square has no
// reflection to look up.
bool TPartitionSearch::Iteration(int blank, std::uint64_t key, int bound, int& over)
{
    const int h = manhattan_;
    const bool quarter = tables_.groups.front().bits == 2;
    auto down = [&](auto search) {
        return (this->*search)(0, blank, board::DirNone, key, h, sum_[0], sum_[1], bound, over);
    };
    if (quarter && grid_.columns == 4 && tables_.mirrored) return down(&TPartitionSearch::Down<3, 2, true>);
    if (quarter && grid_.columns == 5 && !tables_.mirrored) return down(&TPartitionSearch::Down<4, 2, false>);
    if (quarter && grid_.columns == 3 && !tables_.mirrored) return down(&TPartitionSearch::Down<2, 2, false>);
    if (quarter) return down(&TPartitionSearch::Down<kMaxOver, 2, true>);
    if (grid_.columns == 2) return down(&TPartitionSearch::Down<1, 4, true>);
    if (grid_.columns == 3) return down(&TPartitionSearch::Down<2, 4, true>);
    return down(&TPartitionSearch::Down<kMaxOver, 4, true>);
}

TSearchResult TPartitionSearch::Run(const std::vector<std::uint8_t>& start, int limit, TBudget& budget)
{
    TSearchResult result;
    budget_ = &budget;
    std::copy(start.begin(), start.end(), cells_);
    path_.clear();  // a start already home has no moves
    const int blank = int(std::find(start.begin(), start.end(), 0) - start.begin());
    const std::uint64_t key = TSeen::Key(start);
    result.end = DeepenBounds(Start(cells_), limit, [&](int bound, int& over) {
        path_.assign(size_t(bound) + 1, board::DirNone);
        seen_.NextIteration();
        if (Iteration(blank, key, bound, over)) return TSearchEnd::Found;
        return budget.Stopped() ? TSearchEnd::Stopped : TSearchEnd::Exhausted;
    });
    if (result.end == TSearchEnd::Found) result.moves = path_;
    return result;
}

}  // namespace solver::detail
