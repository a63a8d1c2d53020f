#include "solver_pattern_search.h"

#include <algorithm>
#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace solver::detail {

namespace {

inline int Nibble(const std::uint8_t* table, std::uint32_t index)
{
    return table[index >> 1] >> ((index & 1) * 4) & 15;
}

// The largest of the eight bytes of a word.
inline int LargestByte(std::uint64_t x)
{
#if defined(__SSE2__)
    __m128i v = _mm_cvtsi64_si128(static_cast<long long>(x));
    v = _mm_max_epu8(v, _mm_srli_epi64(v, 32));
    v = _mm_max_epu8(v, _mm_srli_epi64(v, 16));
    v = _mm_max_epu8(v, _mm_srli_epi64(v, 8));
    return _mm_cvtsi128_si32(v) & 255;
#else
    int most = 0;
    for (int i = 0; i < 8; ++i) most = std::max(most, int(x >> (8 * i) & 255));
    return most;
#endif
}

}  // namespace

bool TPatternSearch::Suits(const TPatternTables& tables)
{
    return tables.direct && !tables.groups.empty() && tables.groups.size() <= size_t(kMaxGroups);
}

TPatternSearch::TPatternSearch(const TGrid& grid, const TPatternTables& tables)
    : grid_(grid), tables_(tables), seen_(grid.cells)
{
    const int sides = tables.mirrored ? 2 : 1;
    const int groups = int(tables.groups.size());
    for (int cell = 0; cell < grid.cells; ++cell)
        for (int tile = 1; tile < grid.cells; ++tile)
            distance_[cell][tile] = std::uint8_t(grid.Distance(cell, tile - 1));
    // The reflection in the diagonal through the blank's home: the cell at (r, c) goes to
    // (c, r), and the tile whose home is there with it.
    auto mirrorCell = [&](int cell) { return grid.Column(cell) * grid.columns + grid.Row(cell); };
    for (int tile = 1; tile < grid.cells; ++tile) {
        first_[tile] = int(members_.size());
        for (int side = 0; side < sides; ++side) {
            const int own = side == 0 ? tile : mirrorCell(tile - 1) + 1;
            for (int m = 0; m < tables.memberCount[own]; ++m) {
                const TPatternTables::TMember& member = tables.member[own][m];
                const TPatternGroup& group = tables.groups[member.group];
                TMember entry{};
                entry.table = group.direct.data();
                entry.slot = std::uint8_t(side * groups + member.group);
                for (int p = 0; p < tables.partitions; ++p)
                    if (member.partitions >> p & 1)
                        entry.lanes |= std::uint64_t(1) << (8 * (side * tables.partitions + p));
                for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
                    const board::TStep step = board::kSteps[d];
                    const int moved =
                        side == 0 ? step.row * grid.columns + step.column : step.column * grid.columns + step.row;
                    entry.shift[d] = std::int32_t(moved * std::int64_t(group.power[member.index]));
                }
                members_.push_back(entry);
            }
        }
    }
    first_[grid.cells] = int(members_.size());
    for (int tile = grid.cells; tile <= kPatternCells; ++tile) first_[tile] = int(members_.size());
    // The bytes of the position's own sums, when every tile has one group in each partition on
    // each side: its members then come first, four of the eight.
    ownLanes_ = tables.mirrored && tables.partitions == 4 ? 0xFFFFFFFFull : 0;
    count_ = first_[2] - first_[1];
    for (int tile = 1; tile < grid.cells; ++tile)
        if (first_[tile + 1] - first_[tile] != count_) count_ = 0;
}

int TPatternSearch::Start(const std::uint8_t* cells)
{
    const int sides = tables_.mirrored ? 2 : 1;
    const int groups = int(tables_.groups.size());
    for (TSlot& slot : slot_) slot = {0, 0};
    sums_ = 0;
    manhattan_ = 0;
    for (int cell = 0; cell < grid_.cells; ++cell) {
        const int tile = cells[cell];
        if (tile == 0) continue;
        manhattan_ += distance_[cell][tile];
    }
    for (int side = 0; side < sides; ++side)
        for (int cell = 0; cell < grid_.cells; ++cell) {
            const int tile = cells[cell];
            if (tile == 0) continue;
            const int at = side == 0 ? cell : grid_.Column(cell) * grid_.columns + grid_.Row(cell);
            const int own = side == 0 ? tile : grid_.Column(tile - 1) * grid_.columns + grid_.Row(tile - 1) + 1;
            for (int m = 0; m < tables_.memberCount[own]; ++m) {
                const TPatternTables::TMember& member = tables_.member[own][m];
                slot_[side * groups + member.group].index +=
                    std::uint32_t(at) * tables_.groups[member.group].power[member.index];
            }
        }
    // Each group counts once in each of its partitions.
    for (int side = 0; side < sides; ++side)
        for (int g = 0; g < groups; ++g) {
            const int slot = side * groups + g;
            slot_[slot].excess = std::uint8_t(Nibble(tables_.groups[size_t(g)].direct.data(), slot_[slot].index));
        }
    for (int tile = 1; tile < grid_.cells; ++tile)
        for (int m = first_[tile]; m < first_[tile + 1]; ++m) {
            const TMember& member = members_[size_t(m)];
            // A slot is met once for each of its tiles: count it at the first one.
            bool earlier = false;
            for (int t = 1; t < tile && !earlier; ++t)
                for (int e = first_[t]; e < first_[t + 1]; ++e)
                    if (members_[size_t(e)].slot == member.slot) earlier = true;
            if (!earlier) sums_ += slot_[member.slot].excess * member.lanes;
        }
    return manhattan_ + 2 * LargestByte(sums_);
}

// The depth is at most the bound, itself below the best way known, which on a board of 16 cells
// is a few hundred moves at most: the recursion is that deep at most.
template <int kCount>
bool TPatternSearch::Down(int depth, int blank, std::uint8_t back, std::uint64_t key, int manhattan, std::uint64_t sums,
                          int bound, int& over)
{
    constexpr int kMost = kCount > 0 ? kCount : 2 * kMaxPartitions;
    // The children within the bound, the nearest to home first: in the last iteration the way
    // home is met sooner, and before it the order costs nothing.
    struct TChild {
        std::uint64_t sums;
        int h, manhattan, from, tile;
        std::uint8_t d;
        std::uint8_t excess[kMost];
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
        const TMember* member = &members_[size_t(first_[tile])];
        const int count = kCount > 0 ? kCount : first_[tile + 1] - first_[tile];
        // The look-ups of the child, each independent of the others; on a square board the
        // position's own first, and the reflection's only when those leave it within the bound.
        std::uint64_t childSums = sums;
        child.manhattan = manhattan + distance_[blank][tile] - distance_[from][tile];
        const int own = kCount == 8 && ownLanes_ ? 4 : count;
#pragma GCC unroll 8
        for (int m = 0; m < own; ++m) {
            const TSlot& slot = slot_[member[m].slot];
            child.excess[m] =
                std::uint8_t(Nibble(member[m].table, std::uint32_t(std::int32_t(slot.index) + member[m].shift[d])));
            childSums += std::uint64_t(std::int64_t(int(child.excess[m]) - int(slot.excess))) * member[m].lanes;
        }
        if (own < count) {
            const int ownH = child.manhattan + 2 * LargestByte(childSums & ownLanes_);
            if (depth + 1 + ownH > bound) {
                budget_->Spend();
                over = std::min(over, depth + 1 + ownH);
                if (budget_->Stopped()) return false;
                continue;
            }
#pragma GCC unroll 4
            for (int m = own; m < count; ++m) {
                const TSlot& slot = slot_[member[m].slot];
                child.excess[m] =
                    std::uint8_t(Nibble(member[m].table, std::uint32_t(std::int32_t(slot.index) + member[m].shift[d])));
                childSums += std::uint64_t(std::int64_t(int(child.excess[m]) - int(slot.excess))) * member[m].lanes;
            }
        }
        child.h = child.manhattan + 2 * LargestByte(childSums);
        const int f = depth + 1 + child.h;
        const bool stop = budget_->Spend();
        if (f > bound || stop) {
            over = std::min(over, f);
            if (stop) return false;
            continue;
        }
        child.sums = childSums;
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
        const TMember* member = &members_[size_t(first_[tile])];
        const int count = kCount > 0 ? kCount : first_[tile + 1] - first_[tile];
        std::uint8_t was[kMost];
        for (int m = 0; m < count; ++m) {
            TSlot& slot = slot_[member[m].slot];
            was[m] = slot.excess;
            slot.excess = child.excess[m];
            slot.index = std::uint32_t(std::int32_t(slot.index) + member[m].shift[d]);
        }
        cells_[blank] = std::uint8_t(tile);
        cells_[from] = 0;
        if (Down<kCount>(depth + 1, from, board::Opposite(d), moved, child.manhattan, child.sums, bound, over))
            return true;
        cells_[from] = std::uint8_t(tile);
        cells_[blank] = 0;
        for (int m = 0; m < count; ++m) {
            TSlot& slot = slot_[member[m].slot];
            slot.excess = was[m];
            slot.index = std::uint32_t(std::int32_t(slot.index) - member[m].shift[d]);
        }
        if (budget_->Stopped()) return false;
    }
    return false;
}

template <int kCount>
bool TPatternSearch::Iteration(int blank, std::uint64_t key, int bound, int& over)
{
    return Down<kCount>(0, blank, board::DirNone, key, manhattan_, sums_, bound, over);
}

TSearchResult TPatternSearch::Run(const std::vector<std::uint8_t>& start, int limit, TBudget& budget)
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
        bool found = false;
        switch (count_) {
        case 8:
            found = Iteration<8>(blank, key, bound, over);
            break;
        case 4:
            found = Iteration<4>(blank, key, bound, over);
            break;
        case 3:
            found = Iteration<3>(blank, key, bound, over);
            break;
        case 2:
            found = Iteration<2>(blank, key, bound, over);
            break;
        case 1:
            found = Iteration<1>(blank, key, bound, over);
            break;
        default:
            found = Iteration<0>(blank, key, bound, over);
            break;
        }
        if (found) return TSearchEnd::Found;
        return budget.Stopped() ? TSearchEnd::Stopped : TSearchEnd::Exhausted;
    });
    if (result.end == TSearchEnd::Found) result.moves = path_;
    return result;
}

}  // namespace solver::detail
