#include "solver_partition_search.h"

#include <algorithm>
#include <climits>
#include <utility>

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
    // Two partitions on 5 x 3 (which 3 x 5 is searched as), each tile in one group of each.
    const bool second = tables.partitions == 2 && tables.columns == 5 && tables.rows == 3;
    if (tables.direct || (tables.partitions != 1 && !second) || tables.groups.empty() ||
        std::any_of(tables.groups.begin(), tables.groups.end(),
                    [&](const TPatternGroup& g) { return g.bits != tables.groups.front().bits; }) ||
        tables.groups.size() * kSides > size_t(kSides * kMaxGroups) || cells > kPatternCells || tables.columns < 2 ||
        tables.rows < 2 || tables.columns > kPatternCells / 2)
        return false;
    for (int tile = 1; tile < cells; ++tile)
        if (tables.memberCount[tile] != tables.partitions) return false;
    return true;
}

TPartitionSearch::TPartitionSearch(const TGrid& grid, const TPatternTables& tables)
    : grid_(grid), tables_(tables), cycles_(TCycleFilter::Shared())
{
    const int groups = int(tables.groups.size());
    const bool mirrored = tables.mirrored && grid.columns == grid.rows;
    // With two partitions the second side is the position itself, looked up in the second.
    const bool second = !mirrored && tables.partitions == 2;
    // The reflection in the diagonal through the blank's home: the cell at (r, c) goes to
    // (c, r), and the tile whose home is there with it. It is its own inverse.
    auto sideCell = [&](int side, int cell) {
        return side == 0 || !mirrored ? cell : grid.Column(cell) * grid.columns + grid.Row(cell);
    };
    auto sideTile = [&](int side, int tile) { return tile == 0 ? 0 : sideCell(side, tile - 1) + 1; };
    // A tile's group on a side: the one in the side's partition.
    auto memberOf = [&](int side, int tile) -> const TPatternTables::TMember& {
        const int partition = second ? side : 0;
        for (int m = 0; m < tables.memberCount[tile]; ++m)
            if (tables.member[tile][m].partitions >> partition & 1) return tables.member[tile][m];
        return tables.member[tile][0];
    };
    for (int side = 0; side < kSides; ++side)
        for (int tile = 1; tile < grid.cells; ++tile) inSide_[side][memberOf(side, tile).group] = true;
    for (int cell = 0; cell < grid.cells; ++cell) mirror_[cell] = std::uint8_t(sideCell(1, cell));
    for (int side = 0; side < kSides; ++side) {
        for (int tile = 1; tile < grid.cells; ++tile) {
            const TPatternTables::TMember& m = memberOf(side, sideTile(side, tile));
            const TPatternGroup& group = tables.groups[m.group];
            tile_[tile].table[side] = group.excess.data();
            tile_[tile].weight[side] = std::int32_t(group.weights[m.index]);
            tile_[tile].slot[side] = std::uint8_t(side * groups + m.group);
        }
        for (int tile = 1; tile < grid.cells; ++tile)
            for (int other = 1; other < grid.cells; ++other) {
                const TPatternTables::TMember& a = memberOf(side, sideTile(side, tile));
                const TPatternTables::TMember& b = memberOf(side, sideTile(side, other));
                if (a.group != b.group || a.index == b.index) continue;
                const TPatternGroup& group = tables.groups[a.group];
                // An earlier tile of the group stepped over takes one from the moving tile's
                // digit; a later one's digit changes by one the other way.
                delta_[tile][side][other] =
                    b.index < a.index ? -std::int32_t(group.weights[a.index]) : std::int32_t(group.weights[b.index]);
            }
    }
    for (int blank = 0; blank < grid.cells; ++blank)
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            const int from = grid.Mover(blank, d);
            if (from < 0) continue;
            directions_[blank] |= std::uint8_t(1 << d);
            for (int tile = 1; tile < grid.cells; ++tile)
                toward_[blank][d][tile] = std::int8_t(grid.Distance(blank, tile - 1) - grid.Distance(from, tile - 1));
        }
}

int TPartitionSearch::Start(const std::uint8_t* cells)
{
    const int groups = int(tables_.groups.size());
    manhattan_ = 0;
    for (int cell = 0; cell < grid_.cells; ++cell)
        if (cells[cell] != 0) manhattan_ += grid_.Distance(cell, cells[cell] - 1);
    for (int side = 0; side < kSides; ++side) {
        sum_[side] = 0;
        for (int g = 0; g < groups; ++g) {
            if (!inSide_[side][g]) continue;
            const TPatternGroup& group = tables_.groups[size_t(g)];
            std::uint8_t where[kPatternCells] = {};
            for (int cell = 0; cell < grid_.cells; ++cell) {
                const int tile = cells[cell];
                if (tile == 0) continue;
                const int at = side == 1 ? mirror_[cell] : cell;
                const int own = side == 1 ? mirror_[tile - 1] + 1 : tile;
                if (group.indexOf[own] >= 0) where[group.indexOf[own]] = std::uint8_t(at);
            }
            const std::uint32_t rank = PlacementRank(where, int(group.tiles.size()), grid_.cells);
            slot_[side * groups + g] = Slot(rank, group.Excess(rank));
            sum_[side] += group.Excess(rank);
        }
    }
    return manhattan_ + 2 * std::max(sum_[0], sum_[1]);
}

// The depth is at most the bound, itself below the best way known, which on a board of 16 cells
// is a few hundred moves at most: the recursion is that deep at most. First every child's
// look-ups, with no branch on what they find between them, so that the processor waits for
// all of them at once; then the bound.
template <int kColumns, int kBits, int kSide, int kQuarters>
bool TPartitionSearch::Down(int depth, unsigned blank, unsigned back, unsigned moves, int manhattan, unsigned sums)
{
    const int columns = kColumns > 0 ? kColumns : grid_.columns;
    const unsigned directions = directions_[blank] & ~(1u << back);
    const unsigned blankMirrored = mirror_[blank];
    // The cells around the blank, in the position's numbering and the reflection's.
    const std::uint8_t* const at = cells_ + blank;
    const std::uint8_t* const atMirrored = mirrored_ + blankMirrored;
    const std::int8_t* const toward = toward_[blank][0];
    const TSlot* const slots = slot_;
    const int sum0 = int(sums % kReflectionSum), sum1 = int(sums / kReflectionSum);
    TChild children[4];  // four at the start, three below
    int made = 0;
    // One side's slot after the tile slides `distance` in that side's numbering: along a line
    // one cell, across a line's length, passing the cells from `passed` + 1 on; `change` gets
    // the change of its excess.
    auto side = [&](const TTile& t, int s, std::int32_t distance, const std::int32_t* delta, const std::uint8_t* passed,
                    bool across, int& change) {
        const TSlot was = slots[t.slot[s]];
        std::int32_t shift = distance * t.weight[s];
        if (across) {
            std::int32_t sum = 0;
#pragma GCC unroll 8
            for (int i = 1; i < columns; ++i) sum += delta[passed[i]];
            shift += distance > 0 ? sum : -sum;
        }
        const std::uint32_t rank = std::uint32_t(was) + std::uint32_t(shift);
        const int excess = Entry<kBits>(t.table[s], rank);
        change = excess - int(was >> 32);
        return Slot(rank, excess);
    };
    // The tile `offset` cells on from the blank slides into it.
    auto make = [&](auto direction, int offset) {
        constexpr std::uint8_t d = decltype(direction)::value;
        constexpr bool horizontal = d == board::DirLeft || d == board::DirRight;
        const std::uint16_t next = cycles_.Next(moves, d);
        if (next == TCycleFilter::kPruned) return;
        const int tile = at[offset];
        const TTile& t = tile_[tile];
        TChild& child = children[made++];
        child.tile = std::uint8_t(tile);
        child.from = std::uint8_t(int(blank) + offset);
        child.d = d;
        child.moves = next;
        child.manhattan = manhattan + toward[d * kPatternCells + tile];
        int change0 = 0, change1 = 0;
        child.slot0 = side(t, 0, -offset, delta_[tile][0], at + std::min(offset, 0), !horizontal, change0);
        if constexpr (kSide != kOneSide) {
            // On the reflection a slide along a row goes across, and one along a column along;
            // in the second partition it goes as on the position.
            constexpr bool reflected = kSide == kReflection;
            const int offset1 = !reflected ? offset : horizontal ? offset * columns : offset / columns;
            child.slot1 = side(t, 1, -offset1, delta_[tile][1], atMirrored + std::min(offset1, 0),
                               reflected ? horizontal : !horizontal, change1);
            child.h = child.manhattan + 2 * std::max(sum0 + change0, sum1 + change1);
            child.sums = int(sums) + change0 + change1 * int(kReflectionSum);
        } else {
            child.h = child.manhattan + 2 * (sum0 + change0);
            child.sums = int(sums) + change0;
        }
    };
    if (directions & (1u << board::DirUp)) make(std::integral_constant<std::uint8_t, board::DirUp>(), columns);
    if (directions & (1u << board::DirRight)) make(std::integral_constant<std::uint8_t, board::DirRight>(), -1);
    if (directions & (1u << board::DirDown)) make(std::integral_constant<std::uint8_t, board::DirDown>(), -columns);
    if (directions & (1u << board::DirLeft)) make(std::integral_constant<std::uint8_t, board::DirLeft>(), 1);
    TBudget& budget = *budget_;
    // The largest estimate a child may have: the moves to it plus the weighted estimate are
    // within the bound.
    const int allowed = kQuarters == 4 ? bound_ - depth - 1 : (bound_ - depth - 1) * 4 / kQuarters;
    if (budget.Spend(made)) return false;
    // Near the start, where the order decides the most and the positions are few, the nearest
    // to home by the estimate first: in the last iteration the way home is met sooner. Deeper,
    // ordering paid less than it cost (on the fifty, with a table of positions met, 11,792,394
    // positions unordered and 11,755,817 by the Manhattan distance).
    std::uint8_t order[4] = {0, 1, 2, 3};
    if (depth < kOrderedByEstimate)
        for (int c = 1; c < made; ++c) {
            int i = c;
            for (; i > 0 && children[order[i - 1]].h > children[c].h; --i) order[i] = order[i - 1];
            order[i] = std::uint8_t(c);
        }
    for (int c = 0; c < made; ++c) {
        const TChild& child = children[order[c]];
        if (child.h > allowed) {
            passed_ = true;
            continue;
        }
        const unsigned tile = child.tile, from = child.from;
        path_[size_t(depth)] = child.d;
        if (child.h == 0) {
            path_.resize(size_t(depth) + 1);
            return true;
        }
        const TTile& t = tile_[tile];
        TSlot& slot0 = slot_[t.slot[0]];
        TSlot& slot1 = slot_[t.slot[1]];
        const TSlot was0 = slot0, was1 = slot1;
        slot0 = child.slot0;
        if constexpr (kSide != kOneSide) slot1 = child.slot1;
        const unsigned fromMirrored = mirror_[from];
        cells_[blank] = std::uint8_t(tile);
        cells_[from] = 0;
        if constexpr (kSide != kOneSide) {
            mirrored_[blankMirrored] = std::uint8_t(tile);
            mirrored_[fromMirrored] = 0;
        }
        if (Down<kColumns, kBits, kSide, kQuarters>(depth + 1, from, board::Opposite(child.d), child.moves,
                                                    child.manhattan, unsigned(child.sums)))
            return true;
        cells_[from] = std::uint8_t(tile);
        cells_[blank] = 0;
        if constexpr (kSide != kOneSide) {
            mirrored_[fromMirrored] = std::uint8_t(tile);
            mirrored_[blankMirrored] = 0;
        }
        slot0 = was0;
        slot1 = was1;
        // A stop needs no look here: every position after it turns back at its Spend.
    }
    return false;
}

TSearchResult TPartitionSearch::Run(const std::vector<std::uint8_t>& start, int limit, TBudget& budget)
{
    return Deepen(start, limit, budget, 4);
}

TSearchResult TPartitionSearch::RunWeighted(const std::vector<std::uint8_t>& start, int limit, TBudget& budget,
                                            int quarters)
{
    TSearchResult result = Deepen(start, limit, budget, quarters == kLighter ? kLighter : kHeavier);
    if (result.end != TSearchEnd::Found) result.end = TSearchEnd::Stopped;
    return result;
}

// The shapes with tables of their own, each with its line's length and the entries' width known
// to the compiler (3 x 5 is searched as 5 x 3); the few small boards whose one group of every
// tile is searched here too take the line's length as it comes, and only unweighted: their
// tables are exact.
template <int kQuarters>
TPartitionSearch::TDown TPartitionSearch::Pick() const
{
    const bool mirror = tables_.mirrored && grid_.columns == grid_.rows;
    const bool second = !mirror && tables_.partitions == 2;
    const bool quarter = tables_.groups.front().bits == 2;
    if (quarter && grid_.columns == 4 && mirror) return &TPartitionSearch::Down<4, 2, kReflection, kQuarters>;
    if (!quarter && grid_.columns == 5 && second) return &TPartitionSearch::Down<5, 4, kSecondPartition, kQuarters>;
    if constexpr (kQuarters != 4) return nullptr;
    if (second) return nullptr;
    if (quarter) return mirror ? &TPartitionSearch::Down<0, 2, kReflection> : &TPartitionSearch::Down<0, 2, kOneSide>;
    return mirror ? &TPartitionSearch::Down<0, 4, kReflection> : &TPartitionSearch::Down<0, 4, kOneSide>;
}

TSearchResult TPartitionSearch::Deepen(const std::vector<std::uint8_t>& start, int limit, TBudget& budget, int quarters)
{
    TSearchResult result;
    const TDown down = quarters == kLighter ? Pick<kLighter>() : quarters == kHeavier ? Pick<kHeavier>() : Pick<4>();
    if (down == nullptr) return result;
    budget_ = &budget;
    std::copy(start.begin(), start.end(), cells_);
    for (int cell = 0; cell < grid_.cells; ++cell) mirrored_[mirror_[cell]] = cells_[cell];
    path_.clear();  // a start already home has no moves
    const int blank = int(std::find(start.begin(), start.end(), 0) - start.begin());
    const int h = Start(cells_);
    // Weighted, the first bound is the start's weighted estimate, rounded up, and the bound
    // grows by two as it does unweighted: a way found is at most the bound.
    result.end = DeepenBounds((h * quarters + 3) / 4, limit, [&](int bound, int& over) {
        path_.assign(size_t(bound) + 1, board::DirNone);
        bound_ = bound;
        passed_ = false;
        const bool found = (this->*down)(0, unsigned(blank), board::DirNone, TCycleFilter::kStart, manhattan_,
                                         unsigned(sum_[0]) + unsigned(sum_[1]) * kReflectionSum);
        over = passed_ ? bound + 2 : INT_MAX;
        if (found) return TSearchEnd::Found;
        return budget.Stopped() ? TSearchEnd::Stopped : TSearchEnd::Exhausted;
    });
    if (result.end == TSearchEnd::Found) result.moves = path_;
    return result;
}

}  // namespace solver::detail
