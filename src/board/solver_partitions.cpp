// The choice of partitions: which tiles share a table, for each shape with tables.
#include <algorithm>
#include <utility>

#include "solver_patterns.h"

namespace solver::detail {

namespace {

// The fifteen-puzzle's partition: six, six and three tiles (Korf and Felner), the three the top
// row's first, the sixes the two left columns below them and the rest. Chosen by measurement
// among seventeen such splits: on the fifty reference positions it met 11.3 million positions,
// where the next best met 20 million and putting the three in the blank's row (as the published
// layout does, whose blank is at the top left) met 29 million. Each tile is in one group, so a
// move changes one look-up of the position and one of its reflection in the diagonal, whose
// groups are these reflected: two look-ups a move, as strong as four partitions of five-tile
// groups with eight.
std::vector<TPartition> FifteenPartitions()
{
    return {
        {{1, 2, 3}, {4, 7, 8, 11, 12, 15}, {5, 6, 9, 10, 13, 14}},
    };
}

// The partitions of 5 x 3: two, each of six, six and two tiles,
// and the estimate the larger of the two sums, as the fifteen-puzzle's position and reflection.
// The first has the top row's first three tiles and the three below them, and the top row's
// last two with the four at the right below them; its two are what is left of the bottom row.
// The second is the same cut the other way: the first two columns, the next two, and the last.
// Chosen by measurement. The first alone was the best of ten single partitions, but left a few
// random positions in a hundred unproven at 40 ms; with the second beside it, of 200 random
// positions of each shape 200 and 200 are proven within 3 million positions where 196 and 196
// were, and the hardest positions known meet from 4 to 15 times fewer (a 69-move 3 x 5 one 5.5
// million where it met 78.6 million). Four bits an entry, 3.6 MB a partition: at two, an excess
// above 3 taken as 3, that 69-move position met twice as many. 3 x 5 uses these tables, turned
// about the diagonal (TablesShape), so one file serves both shapes.
TPartition WidePartition() { return {{1, 2, 3, 6, 7, 8}, {4, 5, 9, 10, 13, 14}, {11, 12}}; }
TPartition WideColumnsPartition() { return {{1, 2, 6, 7, 11, 12}, {3, 4, 8, 9, 13, 14}, {5, 10}}; }

}  // namespace

void TablesShape(int& columns, int& rows)
{
    if (columns == 3 && rows == 5) std::swap(columns, rows);
}

std::vector<TPartition> PartitionsFor(int columns, int rows)
{
    const int n = columns * rows;
    // A board of one line needs none: its tiles cannot pass each other, so the Manhattan
    // distance is exact there.
    if (columns < 2 || rows < 2 || n > kPatternCells) return {};
    if (columns == 4 && rows == 4) return FifteenPartitions();
    if (columns == 5 && rows == 3) return {WidePartition(), WideColumnsPartition()};
    // 3 x 5 is searched turned about its diagonal, as 5 x 3 (TablesShape): none of its own.
    if (columns == 3 && rows == 5) return {};
    const bool wide = columns >= rows;
    const int across = wide ? rows : columns, length = n / across;
    auto largest = [&](std::uint64_t entries) {
        int k = 1;
        while (k < n - 1 && Placements(n, k + 1) <= entries) ++k;
        return k;
    };
    const int k = largest(kMaxGroupEntries);
    // On a board of two lines the tiles have so little room to pass each other that groups of
    // five leave the hardest positions to a search of hundreds of millions: there the first
    // partition has groups as large as a few megabytes allow, for a few seconds more building.
    const int large = across == 2 ? largest(kMaxLargeGroupEntries) : k;
    // One group of every tile is the exact distance: nothing to add to it.
    if (large == n - 1) {
        std::vector<int> all;
        for (int tile = 1; tile < n; ++tile) all.push_back(tile);
        return {{all}};
    }
    // Groups of neighbours share the blank's detours. Three cuts put the boundaries between
    // groups in different places: blocks across the longer side, the same with the order across
    // reversed, and runs along each line of the longer side, the short ends that are left joined
    // where they fit together.
    auto cellAt = [&](int along, int side) { return wide ? side * columns + along : along * columns + side; };
    std::vector<TPartition> partitions;
    auto add = [&](TPartition groups) {
        for (std::vector<int>& g : groups) std::sort(g.begin(), g.end());
        std::sort(groups.begin(), groups.end());
        if (std::find(partitions.begin(), partitions.end(), groups) == partitions.end()) partitions.push_back(groups);
    };
    auto blocks = [&](bool reversed, int size) {
        std::vector<int> order;
        for (int i = 0; i < n; ++i) {
            const int cell = cellAt(i / across, reversed ? across - 1 - i % across : i % across);
            if (cell != n - 1) order.push_back(cell + 1);
        }
        TPartition groups;
        for (size_t i = 0; i < order.size(); i += size_t(size))
            groups.emplace_back(order.begin() + std::ptrdiff_t(i),
                                order.begin() + std::ptrdiff_t(std::min(order.size(), i + size_t(size))));
        add(groups);
    };
    if (large > k) blocks(false, large);
    blocks(false, k);
    blocks(true, k);
    std::vector<std::pair<int, std::vector<int>>> runs;  // by where along the line they start
    for (int side = 0; side < across; ++side)
        for (int start = 0; start < length; start += k) {
            std::vector<int> run;
            for (int along = start; along < std::min(length, start + k); ++along)
                if (cellAt(along, side) != n - 1) run.push_back(cellAt(along, side) + 1);
            runs.emplace_back(start, run);
        }
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    TPartition groups;
    for (const auto& run : runs) {
        if (!groups.empty() && groups.back().size() + run.second.size() <= size_t(k) && run.first > 0)
            groups.back().insert(groups.back().end(), run.second.begin(), run.second.end());
        else
            groups.push_back(run.second);
    }
    add(groups);
    return partitions;
}

}  // namespace solver::detail
