#include "solver_patterns.h"

#include <algorithm>
#include <mutex>

namespace solver::detail {

std::size_t TPatternTables::Bytes() const
{
    std::size_t bytes = 0;
    for (const TPatternGroup& g : groups) bytes += g.excess.size() + g.direct.size();
    return bytes;
}

namespace {

std::uint64_t Placements(int n, int k)
{
    std::uint64_t count = 1;
    for (int i = 0; i < k; ++i) count *= std::uint64_t(n - i);
    return count;
}

// Ranks must fit 32 bits with the blank's region beside them in the search's bit set.
constexpr std::uint64_t kLargestTable = std::uint64_t(1) << 27;

// The board's cells as bits of one word, so that the blank's reach through the free cells
// is a few shifts.
struct TCellBits {
    std::uint32_t all = 0, notFirstColumn = 0, notLastColumn = 0;
    int columns = 0;
    std::uint32_t adjacent[kPatternCells] = {};
    // Which region of free cells each cell lies in, for every set of free cells, named by the
    // region's lowest cell: made once for all the groups, so that a move costs one look-up
    // rather than a flood.
    std::vector<std::uint8_t> names;

    explicit TCellBits(const TGrid& grid) : columns(grid.columns)
    {
        for (int cell = 0; cell < grid.cells; ++cell) {
            all |= 1u << cell;
            if (grid.Column(cell) != 0) notFirstColumn |= 1u << cell;
            if (grid.Column(cell) != grid.columns - 1) notLastColumn |= 1u << cell;
            for (int d = board::DirUp; d <= board::DirLeft; ++d)
                if (grid.next[size_t(cell)][size_t(d)] >= 0) adjacent[cell] |= 1u << grid.next[size_t(cell)][size_t(d)];
        }
        names.assign((std::size_t(all) + 1) * kPatternCells, 0);
        for (std::uint32_t free = 0; free <= all; ++free)
            for (std::uint32_t left = free; left;) {
                const std::uint32_t region = Flood(left & (0u - left), free);
                for (std::uint32_t cells = region; cells; cells &= cells - 1)
                    names[std::size_t(free) * kPatternCells + std::size_t(__builtin_ctz(cells))] =
                        std::uint8_t(__builtin_ctz(region));
                left &= ~region;
            }
    }
    // The free cells the blank can reach from `seed` without moving a tile of the group.
    std::uint32_t Flood(std::uint32_t seed, std::uint32_t free) const
    {
        std::uint32_t region = seed;
        for (;;) {
            const std::uint32_t grown = (region | ((region << 1) & notFirstColumn) | ((region >> 1) & notLastColumn) |
                                         (region << columns) | (region >> columns)) &
                                        free;
            if (grown == region) return region;
            region = grown;
        }
    }
};

// Sorts the states by value, which is the order of their ranks: the next level then visits
// the table in a few forward streams instead of at random.
template <class T>
void SortStates(std::vector<T>& states, std::vector<T>& spare, int bitsUsed)
{
    spare.resize(states.size());
    for (int shift = 0; shift < bitsUsed; shift += 10) {
        std::size_t count[1025] = {};
        for (const T x : states) ++count[((x >> shift) & 1023) + 1];
        for (int i = 0; i < 1024; ++i) count[i + 1] += count[i];
        for (const T x : states) spare[count[(x >> shift) & 1023]++] = x;
        states.swap(spare);
    }
}

// A breadth-first search of the group's own puzzle. A state is the tiles' cells and the blank,
// which roams the free cells at no cost, so only the region it can reach counts. Packed four
// bits a cell, the region's name lowest: a word for up to seven tiles.
template <class TPacked>
bool Breadth(const TGrid& grid, const TCellBits& bits, TPatternGroup& group, const std::atomic<bool>* cancel)
{
    const int n = grid.cells, k = int(group.tiles.size());
    const std::uint32_t* weight = group.weights.data();
    const std::uint32_t placements = std::uint32_t(Placements(n, k));
    const std::vector<std::uint8_t>& names = bits.names;
    std::vector<std::uint64_t> seen((std::size_t(placements) * std::size_t(n) + 63) / 64);
    // A placement's entry is written when it is first met, which breadth-first is at its
    // fewest moves.
    std::vector<std::uint64_t> placed((placements + 63) / 64);
    group.excess.assign((placements + 1) / 2, 0);
    // Whether the state was new, marking it seen; without a branch, since the answer is a coin
    // toss that the processor would keep guessing wrong.
    auto visit = [&](std::uint32_t rank, int name) {
        const std::size_t index = std::size_t(rank) * std::size_t(n) + std::size_t(name);
        std::uint64_t& word = seen[index / 64];
        const std::uint64_t bit = std::uint64_t(1) << (index % 64);
        const bool fresh = (word & bit) == 0;
        word |= bit;
        return fresh;
    };

    // Home: every tile of the group in its cell, the blank in the region of its own home.
    std::uint8_t cell[kPatternCells];
    TPacked home = 0;
    std::uint32_t occupied = 0;
    for (int i = 0; i < k; ++i) {
        cell[i] = std::uint8_t(group.tiles[size_t(i)] - 1);
        home = TPacked(home << 4 | cell[i]);
        occupied |= 1u << cell[i];
    }
    const int homeName = names[std::size_t(bits.all & ~occupied) * kPatternCells + std::size_t(n - 1)];
    visit(PlacementRank(cell, k, n), homeName);
    std::vector<TPacked> frontier{TPacked(home << 4 | TPacked(homeName))}, next;
    std::int8_t owner[kPatternCells];
    long long done = 0;
    for (int depth = 0; !frontier.empty(); ++depth) {
        size_t count = 0;
        for (const TPacked state : frontier) {
            if ((++done & 0xFFFF) == 0 && cancel && cancel->load(std::memory_order_relaxed)) return false;
            if (next.size() < count + 4 * kPatternCells)
                next.resize(std::max(next.size() * 2, count + 4 * kPatternCells));
            std::fill(owner, owner + kPatternCells, std::int8_t(-1));
            occupied = 0;
            TPacked rest = state >> 4;
            for (int i = k - 1; i >= 0; --i, rest >>= 4) {
                cell[i] = std::uint8_t(rest & 15);
                owner[cell[i]] = std::int8_t(i);
                occupied |= 1u << cell[i];
            }
            // The states come in the order of their ranks, so this is a walk through the table.
            const std::uint32_t rank = PlacementRank(cell, k, n);
            if (!(placed[rank / 64] >> (rank % 64) & 1)) {
                placed[rank / 64] |= std::uint64_t(1) << (rank % 64);
                int manhattan = 0;
                for (int i = 0; i < k; ++i) manhattan += grid.Distance(cell[i], group.tiles[size_t(i)] - 1);
                const int excess = std::min(15, (depth - manhattan) / 2);
                group.excess[rank / 2] |= std::uint8_t(excess << ((rank & 1) * 4));
            }
            const std::uint32_t free = bits.all & ~occupied;
            const std::uint32_t region = bits.Flood(1u << (state & 15), free);
            for (int i = 0; i < k; ++i) {
                const int from = cell[i];
                // The tile slides into any cell of the blank's region beside it; the blank
                // is left where the tile was.
                for (std::uint32_t into = bits.adjacent[from] & region; into; into &= into - 1) {
                    const int to = __builtin_ctz(into);
                    const std::uint32_t after =
                        rank + RankShift(weight, i, from, to, occupied, [&](int c) { return int(owner[c]); });
                    const std::uint32_t freeAfter = (free | 1u << from) & ~(1u << to);
                    const int name = names[std::size_t(freeAfter) * kPatternCells + std::size_t(from)];
                    const TPacked moved = TPacked((state >> 4) ^ (TPacked(from ^ to) << (4 * (k - 1 - i))));
                    next[count] = TPacked(moved << 4 | TPacked(name));
                    count += visit(after, name);
                }
            }
        }
        next.resize(count);
        SortStates(next, frontier, 4 * (k + 1));
        frontier.swap(next);
    }
    return true;
}

// The direct layout of a built group, entry by entry in the order of the dense ranks: every
// placement of the tiles, the first tile's cell slowest.
void MakeDirect(int n, TPatternGroup& group)
{
    const int k = int(group.tiles.size());
    group.direct.assign(size_t((group.directEntries + 1) / 2), 0);
    // Depth-first over the placements: at level i, tile i takes each cell the earlier ones left.
    struct TStep {
        std::uint32_t used, index, rank;
        int next;
    };
    TStep stack[kPatternCells + 1];
    stack[0] = {0, 0, 0, 0};
    int level = 0;
    while (level >= 0) {
        TStep& step = stack[level];
        if (level == k) {
            const int excess = group.excess[step.rank >> 1] >> ((step.rank & 1) * 4) & 15;
            group.direct[step.index >> 1] |= std::uint8_t(excess << ((step.index & 1) * 4));
            --level;
            continue;
        }
        while (step.next < n && (step.used >> step.next & 1)) ++step.next;
        if (step.next >= n) {
            --level;
            continue;
        }
        const int c = step.next++;
        const int lower = __builtin_popcount(step.used & ((1u << c) - 1));
        stack[level + 1] = {step.used | 1u << c, step.index + std::uint32_t(c) * group.power[level],
                            step.rank * std::uint32_t(n - level) + std::uint32_t(c - lower), 0};
        ++level;
    }
}

bool GroupTable(const TGrid& grid, const TCellBits& bits, TPatternGroup& group, const std::atomic<bool>* cancel)
{
    const int k = int(group.tiles.size());
    const bool done =
        k <= 7 ? Breadth<std::uint32_t>(grid, bits, group, cancel) : Breadth<std::uint64_t>(grid, bits, group, cancel);
    if (!done) group.excess.clear();
    return done;
}

std::mutex registryMutex;
std::vector<std::shared_ptr<const TPatternTables>> registry;

std::shared_ptr<const TPatternTables> Find(int columns, int rows)
{
    for (const auto& tables : registry)
        if (tables->columns == columns && tables->rows == rows) return tables;
    return nullptr;
}

// The fifteen-puzzle's partitions, chosen by measurement among the splits into three connected
// groups of five: the one that alone prunes a search of hard positions most, then each time the
// one that added to those before cuts that search most. Groups of five build in a tenth of the
// time of groups of six, and four such partitions, each position also looked up reflected,
// prune more than one split into six, six and three does.
std::vector<TPartition> FifteenPartitions()
{
    return {
        {{1, 2, 3, 6, 7}, {4, 8, 11, 12, 15}, {5, 9, 10, 13, 14}},
        {{1, 2, 3, 4, 5}, {6, 9, 10, 13, 14}, {7, 8, 11, 12, 15}},
        {{1, 2, 5, 6, 7}, {3, 4, 8, 12, 15}, {9, 10, 11, 13, 14}},
        {{1, 2, 3, 4, 7}, {5, 6, 9, 10, 13}, {8, 11, 12, 14, 15}},
    };
}

}  // namespace

std::vector<TPartition> PartitionsFor(int columns, int rows)
{
    const int n = columns * rows;
    // A board of one line needs none: its tiles cannot pass each other, so the Manhattan
    // distance is exact there.
    if (columns < 2 || rows < 2 || n > kPatternCells) return {};
    if (columns == 4 && rows == 4) return FifteenPartitions();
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

std::shared_ptr<TPatternTables> LayOutPatternTables(int columns, int rows, std::vector<TPartition> partitions)
{
    if (partitions.empty()) partitions = PartitionsFor(columns, rows);
    if (partitions.empty() || partitions.size() > size_t(kMaxPartitions)) return nullptr;
    const int n = columns * rows;
    for (const TPartition& partition : partitions)
        for (const std::vector<int>& tiles : partition)
            if (tiles.empty() || Placements(n, int(tiles.size())) > kLargestTable) return nullptr;
    auto tables = std::make_shared<TPatternTables>();
    tables->columns = columns;
    tables->rows = rows;
    tables->mirrored = columns == rows;
    tables->partitions = int(partitions.size());
    for (size_t p = 0; p < partitions.size(); ++p)
        for (std::vector<int> tiles : partitions[p]) {
            std::sort(tiles.begin(), tiles.end());
            size_t g = 0;
            while (g < tables->groups.size() && tables->groups[g].tiles != tiles) ++g;
            if (g == tables->groups.size()) {
                TPatternGroup group;
                group.tiles = tiles;
                std::fill(std::begin(group.indexOf), std::end(group.indexOf), std::int8_t(-1));
                for (size_t i = 0; i < tiles.size(); ++i) group.indexOf[tiles[i]] = std::int8_t(i);
                const int k = int(tiles.size());
                group.weights.assign(size_t(k), 1);
                for (int i = k - 2; i >= 0; --i)
                    group.weights[size_t(i)] = group.weights[size_t(i) + 1] * std::uint32_t(n - i - 1);
                std::uint64_t power = 1;
                for (int i = 0; i < k; ++i, power *= std::uint64_t(n))
                    group.power[i] = power <= kMaxDirectEntries ? std::uint32_t(power) : 0;
                group.directEntries = power;
                tables->groups.push_back(std::move(group));
            }
            for (const int tile : tiles) {
                std::uint8_t& count = tables->memberCount[tile];
                int m = 0;
                while (m < count && tables->member[tile][m].group != g) ++m;
                if (m == count)
                    tables->member[tile][count++] = {std::uint8_t(g), std::uint8_t(tables->groups[g].indexOf[tile]), 0};
                tables->member[tile][m].partitions |= std::uint8_t(1u << p);
            }
        }
    // Direct layouts only when every group has one: the search over them needs nothing else.
    tables->direct = tables->groups.size() <= size_t(kMaxGroups) &&
                     std::all_of(tables->groups.begin(), tables->groups.end(),
                                 [](const TPatternGroup& g) { return g.directEntries <= kMaxDirectEntries; });
    return tables;
}

std::shared_ptr<const TPatternTables> MakePatternTables(int columns, int rows, const std::atomic<bool>* cancel,
                                                        std::vector<TPartition> partitions)
{
    const std::shared_ptr<TPatternTables> tables = LayOutPatternTables(columns, rows, std::move(partitions));
    if (!tables) return nullptr;
    const TGrid grid(columns, rows);
    const TCellBits bits(grid);
    for (TPatternGroup& group : tables->groups) {
        if (!GroupTable(grid, bits, group, cancel)) return nullptr;
        if (tables->direct) {
            MakeDirect(grid.cells, group);
            std::vector<std::uint8_t>().swap(group.excess);
        }
    }
    return tables;
}

void KeepPatternTables(std::shared_ptr<const TPatternTables> tables)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    if (!Find(tables->columns, tables->rows)) registry.push_back(std::move(tables));
}

std::shared_ptr<const TPatternTables> ReadyPatternTables(int columns, int rows)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return Find(columns, rows);
}

TPatternHeuristic::TPatternHeuristic(const TGrid& grid, const TPatternTables& tables)
    : tables_(tables), cells_(grid.cells)
{
    for (int a = 0; a < grid.cells; ++a)
        for (int b = 0; b < grid.cells; ++b) distance_[a][b] = std::uint8_t(grid.Distance(a, b));
    for (int cell = 0; cell < grid.cells && tables.mirrored; ++cell) {
        mirrorCell_[cell] = grid.Column(cell) * grid.columns + grid.Row(cell);
        mirrorTile_[cell] = cell == 0 ? 0 : mirrorCell_[cell - 1] + 1;
    }
}

int TPatternHeuristic::Start(const std::uint8_t* cells)
{
    depth_ = 0;
    int most = 0;
    for (int s = 0; s < (tables_.mirrored ? 2 : 1); ++s) {
        TSide& side = side_[s];
        for (int cell = 0; cell < cells_; ++cell)
            side.board[s ? mirrorCell_[cell] : cell] = std::uint8_t(s ? mirrorTile_[cells[cell]] : cells[cell]);
        for (size_t g = 0; g < tables_.groups.size(); ++g) {
            const TPatternGroup& group = tables_.groups[g];
            std::uint8_t where[kPatternCells];
            side.cellsOf[g] = 0;
            for (int cell = 0; cell < cells_; ++cell)
                if (side.board[cell] && group.indexOf[side.board[cell]] >= 0) {
                    where[group.indexOf[side.board[cell]]] = std::uint8_t(cell);
                    side.cellsOf[g] |= 1u << cell;
                }
            side.rank[g] = PlacementRank(where, int(group.tiles.size()), cells_);
            side.manhattan[g] = 0;
            for (size_t i = 0; i < group.tiles.size(); ++i)
                side.manhattan[g] += distance_[where[i]][group.tiles[i] - 1];
            side.value[g] = group.Moves(side.rank[g], side.manhattan[g]);
        }
        std::fill(side.sum, side.sum + kMaxPartitions, 0);
        for (int tile = 1; tile < cells_; ++tile)
            for (int m = 0; m < tables_.memberCount[tile]; ++m) {
                const TPatternTables::TMember& member = tables_.member[tile][m];
                // Each group counts once in each partition: at its first tile.
                if (tables_.groups[member.group].tiles.front() != tile) continue;
                for (int p = 0; p < tables_.partitions; ++p)
                    if (member.partitions >> p & 1) side.sum[p] += side.value[member.group];
            }
        for (int p = 0; p < tables_.partitions; ++p) most = std::max(most, side.sum[p]);
    }
    return most;
}

}  // namespace solver::detail

namespace solver {

using namespace detail;

bool ShapeHasTables(int columns, int rows) { return !PartitionsFor(columns, rows).empty(); }

bool BuildTables(int columns, int rows, const std::atomic<bool>* cancel)
{
    if (!ShapeHasTables(columns, rows)) return false;
    if (ReadyPatternTables(columns, rows)) return true;
    // Built without the lock, so that a solve on another thread can go on meanwhile; two
    // builds of one shape at once both do the work, and the first to end is kept.
    std::shared_ptr<const TPatternTables> tables = MakePatternTables(columns, rows, cancel);
    if (!tables) return false;
    KeepPatternTables(std::move(tables));
    return true;
}

bool TablesReady(int columns, int rows) { return ReadyPatternTables(columns, rows) != nullptr; }

std::size_t TablesBytes(int columns, int rows)
{
    const std::shared_ptr<const TPatternTables> tables = ReadyPatternTables(columns, rows);
    return tables ? tables->Bytes() : 0;
}

void DropTables()
{
    std::lock_guard<std::mutex> lock(registryMutex);
    registry.clear();
}

}  // namespace solver
