// The tables' build: each group's breadth-first search, its direct layout, and the tables of
// a shape laid out from its partitions.
#include <algorithm>

#include "solver_patterns.h"

namespace solver::detail {

std::size_t TPatternTables::Bytes() const
{
    std::size_t bytes = 0;
    for (const TPatternGroup& g : groups) bytes += g.excess.size() + g.direct.size();
    return bytes;
}

namespace {

// How often a build looks at its cancel flag, in states: a few times a millisecond.
constexpr long long kCancelPollPeriod = 1 << 16;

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

template <class TPacked>
class TBreadth {
public:
    TBreadth(const TGrid& grid, const TCellBits& bits, TPatternGroup& group)
        : grid_(grid),
          bits_(bits),
          group_(group),
          n_(grid.cells),
          k_(int(group.tiles.size())),
          placements_(std::uint32_t(Placements(n_, k_))),
          seen_((std::size_t(placements_) * std::size_t(n_) + 63) / 64),
          placed_((placements_ + 63) / 64)
    {
        group_.excess.assign((placements_ + 1) / 2, 0);
    }

    // The whole search, level by level; false when cancelled.
    bool Run(const std::atomic<bool>* cancel)
    {
        std::vector<TPacked> frontier{Home()}, next;
        long long done = 0;
        for (int depth = 0; !frontier.empty(); ++depth) {
            size_t count = 0;
            for (const TPacked state : frontier) {
                if (++done % kCancelPollPeriod == 0 && cancel && cancel->load(std::memory_order_relaxed)) return false;
                if (next.size() < count + 4 * kPatternCells)
                    next.resize(std::max(next.size() * 2, count + 4 * kPatternCells));
                Unpack(state);
                // The states come in the order of their ranks, so this is a walk through the table.
                const std::uint32_t rank = PlacementRank(cell_, k_, n_);
                Record(rank, depth);
                count += Expand(state, rank, &next[count]);
            }
            next.resize(count);
            SortStates(next, frontier, 4 * (k_ + 1));
            frontier.swap(next);
        }
        return true;
    }

private:
    int Name(std::uint32_t free, int cell) const
    {
        return bits_.names[std::size_t(free) * kPatternCells + std::size_t(cell)];
    }

    // Whether the state was new, marking it seen; without a branch, since the answer is a coin
    // toss that the processor would keep guessing wrong.
    bool Visit(std::uint32_t rank, int name)
    {
        const std::size_t index = std::size_t(rank) * std::size_t(n_) + std::size_t(name);
        std::uint64_t& word = seen_[index / 64];
        const std::uint64_t bit = std::uint64_t(1) << (index % 64);
        const bool fresh = (word & bit) == 0;
        word |= bit;
        return fresh;
    }

    // Home: every tile of the group in its cell, the blank in the region of its own home.
    TPacked Home()
    {
        TPacked home = 0;
        std::uint32_t occupied = 0;
        for (int i = 0; i < k_; ++i) {
            cell_[i] = std::uint8_t(group_.tiles[size_t(i)] - 1);
            home = TPacked(home << 4 | cell_[i]);
            occupied |= 1u << cell_[i];
        }
        const int name = Name(bits_.all & ~occupied, n_ - 1);
        Visit(PlacementRank(cell_, k_, n_), name);
        return TPacked(home << 4 | TPacked(name));
    }

    // A state's tiles into their cells, the owner of each cell and the cells they hold.
    void Unpack(TPacked state)
    {
        std::fill(owner_, owner_ + kPatternCells, std::int8_t(-1));
        occupied_ = 0;
        TPacked rest = state >> 4;
        for (int i = k_ - 1; i >= 0; --i, rest >>= 4) {
            cell_[i] = std::uint8_t(rest & 15);
            owner_[cell_[i]] = std::int8_t(i);
            occupied_ |= 1u << cell_[i];
        }
    }

    // A placement's entry is written when it is first met, which breadth-first is at its
    // fewest moves.
    void Record(std::uint32_t rank, int depth)
    {
        if (placed_[rank / 64] >> (rank % 64) & 1) return;
        placed_[rank / 64] |= std::uint64_t(1) << (rank % 64);
        int manhattan = 0;
        for (int i = 0; i < k_; ++i) manhattan += grid_.Distance(cell_[i], group_.tiles[size_t(i)] - 1);
        const int excess = std::min(15, (depth - manhattan) / 2);
        group_.excess[rank / 2] |= std::uint8_t(excess << ((rank & 1) * 4));
    }

    // The new states one move away, written from `out`; how many.
    size_t Expand(TPacked state, std::uint32_t rank, TPacked* out)
    {
        size_t count = 0;
        const std::uint32_t free = bits_.all & ~occupied_;
        const std::uint32_t region = bits_.Flood(1u << (state & 15), free);
        for (int i = 0; i < k_; ++i) {
            const int from = cell_[i];
            // The tile slides into any cell of the blank's region beside it; the blank is left
            // where the tile was.
            for (std::uint32_t into = bits_.adjacent[from] & region; into; into &= into - 1) {
                const int to = __builtin_ctz(into);
                const std::uint32_t after = rank + RankShift(group_.weights.data(), i, from, to, occupied_,
                                                             [&](int c) { return int(owner_[c]); });
                const int name = Name((free | 1u << from) & ~(1u << to), from);
                const TPacked moved = TPacked((state >> 4) ^ (TPacked(from ^ to) << (4 * (k_ - 1 - i))));
                out[count] = TPacked(moved << 4 | TPacked(name));
                count += Visit(after, name);
            }
        }
        return count;
    }

    const TGrid& grid_;
    const TCellBits& bits_;
    TPatternGroup& group_;
    const int n_, k_;
    const std::uint32_t placements_;
    std::vector<std::uint64_t> seen_, placed_;
    std::uint8_t cell_[kPatternCells] = {};
    std::int8_t owner_[kPatternCells] = {};
    std::uint32_t occupied_ = 0;
};

// A breadth-first search of the group's own puzzle. A state is the tiles' cells and the blank,
// which roams the free cells at no cost, so only the region it can reach counts. Packed four
// bits a cell, the region's name lowest: a word for up to seven tiles.
template <class TPacked>
bool Breadth(const TGrid& grid, const TCellBits& bits, TPatternGroup& group, const std::atomic<bool>* cancel)
{
    return TBreadth<TPacked>(grid, bits, group).Run(cancel);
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

// A built group's entries at two bits each, a larger excess as 3.
void Quarter(int n, TPatternGroup& group)
{
    const std::size_t entries = std::size_t(Placements(n, int(group.tiles.size())));
    std::vector<std::uint8_t> quarter((entries * 2 + 7) / 8, 0);
    for (std::size_t i = 0; i < entries; ++i) {
        const int excess = std::min(3, group.excess[i >> 1] >> ((i & 1) * 4) & 15);
        quarter[i >> 2] |= std::uint8_t(excess << ((i & 3) * 2));
    }
    group.excess.swap(quarter);
}

bool GroupTable(const TGrid& grid, const TCellBits& bits, TPatternGroup& group, const std::atomic<bool>* cancel)
{
    const int k = int(group.tiles.size());
    const bool done =
        k <= 7 ? Breadth<std::uint32_t>(grid, bits, group, cancel) : Breadth<std::uint64_t>(grid, bits, group, cancel);
    if (!done) group.excess.clear();
    return done;
}

}  // namespace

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
    // Every group at two bits or none, so that a search reads them all alike.
    if (!tables->direct && tables->partitions == 1 &&
        std::any_of(tables->groups.begin(), tables->groups.end(),
                    [&](const TPatternGroup& g) { return Placements(n, int(g.tiles.size())) > kMaxNibbleEntries; }))
        for (TPatternGroup& group : tables->groups) group.bits = 2;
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
        if (group.bits == 2) Quarter(grid.cells, group);
        if (tables->direct) {
            MakeDirect(grid.cells, group);
            std::vector<std::uint8_t>().swap(group.excess);
        }
    }
    return tables;
}

}  // namespace solver::detail
