#include "solver_beam.h"

#include <algorithm>
#include <cstring>

#include "solver_manhattan.h"
#include "solver_weighted.h"

namespace solver::detail {

namespace {

// One layer of the beam: the positions after the same number of moves, each with its blank,
// its distances and its lines' conflicts, and how it was reached from the layer before.
struct TLayer {
    int count = 0;
    std::vector<std::uint8_t> cells, lines;
    std::vector<int> blank, manhattan, conflicts, parent;
    std::vector<std::uint8_t> move;
    std::vector<std::uint64_t> key;
    void Reserve(int width, int cellCount, int lineCount)
    {
        cells.resize(size_t(width) * size_t(cellCount));
        lines.resize(size_t(width) * size_t(lineCount));
        blank.resize(size_t(width));
        manhattan.resize(size_t(width));
        conflicts.resize(size_t(width));
        parent.resize(size_t(width));
        move.resize(size_t(width));
        key.resize(size_t(width));
    }
};

// A position the next layer may take: from which one, by which move, and what it is worth.
struct TCandidate {
    int h, parent, manhattan, conflicts;
    std::uint8_t move, valueA, valueB;
    std::uint64_t key;
};

// The positions met, by fingerprint: an open table of twice as many slots as it may take.
class TMet {
public:
    explicit TMet(size_t most)
    {
        size_t size = 16;
        while (size < 2 * most) size *= 2;
        slots_.assign(size, 0);
    }
    // Whether the key was there; adds it if not (a full table adds nothing more).
    bool Add(std::uint64_t key)
    {
        key |= 1;  // 0 marks a free slot
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(key * 0x9E3779B97F4A7C15ull >> 20) & mask, probes = 0; probes < slots_.size();
             i = (i + 1) & mask, ++probes) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) {
                if (used_ * 2 >= slots_.size()) return false;
                slots_[i] = key;
                ++used_;
                return false;
            }
        }
        return false;
    }

private:
    std::vector<std::uint64_t> slots_;
    size_t used_ = 0;
};

}  // namespace

bool BeamSearch(const TGrid& grid, const std::vector<std::uint8_t>& start, int width, int limit, TBudget& budget,
                TMoves& moves)
{
    const int n = grid.cells, lineCount = grid.rows + grid.columns;
    const TZobrist zobrist(n);
    TMet met(size_t(width) * size_t(std::min(limit, 4096)) + 1);
    std::vector<TLayer> layers(1);
    TLayer& first = layers[0];
    first.Reserve(1, n, lineCount);
    first.count = 1;
    std::copy(start.begin(), start.end(), first.cells.begin());
    first.blank[0] = int(std::find(start.begin(), start.end(), 0) - start.begin());
    first.manhattan[0] = first.conflicts[0] = 0;
    for (int cell = 0; cell < n; ++cell)
        if (start[size_t(cell)]) first.manhattan[0] += grid.Distance(cell, start[size_t(cell)] - 1);
    for (int line = 0; line < lineCount; ++line) {
        first.lines[size_t(line)] = std::uint8_t(TManhattanConflicts::LineConflicts(grid, start.data(), line));
        first.conflicts[0] += first.lines[size_t(line)];
    }
    first.key[0] = zobrist.Key(start);
    first.parent[0] = -1;
    met.Add(first.key[0]);
    if (first.manhattan[0] + first.conflicts[0] == 0) {
        moves.clear();
        return true;
    }
    std::vector<TCandidate> candidates;
    std::vector<std::uint8_t> scratch(static_cast<size_t>(n));
    for (int depth = 0; depth + 1 < limit; ++depth) {
        const TLayer& from = layers[size_t(depth)];
        candidates.clear();
        int found = -1;
        for (int i = 0; i < from.count && found < 0; ++i) {
            const std::uint8_t* cells = &from.cells[size_t(i) * size_t(n)];
            const std::uint8_t* lines = &from.lines[size_t(i) * size_t(lineCount)];
            const int blank = from.blank[size_t(i)];
            std::memcpy(scratch.data(), cells, size_t(n));
            for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
                if (depth > 0 && d == board::Opposite(from.move[size_t(i)])) continue;
                const int cell = grid.Mover(blank, d);
                if (cell < 0) continue;
                if (budget.Spend()) return false;
                const int tile = cells[cell];
                TCandidate c{};
                c.key = zobrist.Moved(from.key[size_t(i)], tile, cell, blank);
                c.parent = i;
                c.move = d;
                c.manhattan =
                    from.manhattan[size_t(i)] + grid.Distance(blank, tile - 1) - grid.Distance(cell, tile - 1);
                // The two lines across the slide change their contents.
                const bool vertical = grid.Row(cell) != grid.Row(blank);
                const int lineA = vertical ? grid.Row(cell) : grid.rows + grid.Column(cell);
                const int lineB = vertical ? grid.Row(blank) : grid.rows + grid.Column(blank);
                scratch[size_t(blank)] = std::uint8_t(tile);
                scratch[size_t(cell)] = 0;
                c.valueA = std::uint8_t(TManhattanConflicts::LineConflicts(grid, scratch.data(), lineA));
                c.valueB = std::uint8_t(TManhattanConflicts::LineConflicts(grid, scratch.data(), lineB));
                scratch[size_t(cell)] = std::uint8_t(tile);
                scratch[size_t(blank)] = 0;
                c.conflicts = from.conflicts[size_t(i)] - lines[lineA] - lines[lineB] + c.valueA + c.valueB;
                c.h = c.manhattan + c.conflicts;
                if (depth + 1 + c.h >= limit) continue;  // never shorter than the best way known
                if (c.h == 0) {
                    found = int(candidates.size());
                    candidates.push_back(c);
                    break;
                }
                candidates.push_back(c);
            }
        }
        if (found >= 0) {
            // The way: the last move, then each layer's move back to the start.
            moves.assign(size_t(depth) + 1, board::DirNone);
            moves[size_t(depth)] = candidates[size_t(found)].move;
            for (int layer = depth, at = candidates[size_t(found)].parent; layer > 0; --layer) {
                moves[size_t(layer) - 1] = layers[size_t(layer)].move[size_t(at)];
                at = layers[size_t(layer)].parent[size_t(at)];
            }
            return true;
        }
        // The nearest `width` of the new positions; ties in the order they came.
        if (int(candidates.size()) > 2 * width) {
            std::nth_element(candidates.begin(), candidates.begin() + 2 * width, candidates.end(),
                             [](const TCandidate& a, const TCandidate& b) { return a.h < b.h; });
            candidates.resize(size_t(2 * width));
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const TCandidate& a, const TCandidate& b) { return a.h < b.h; });
        layers.emplace_back();
        const TLayer& parents = layers[size_t(depth)];
        TLayer& next = layers.back();
        next.Reserve(width, n, lineCount);
        for (const TCandidate& c : candidates) {
            if (next.count == width) break;
            if (met.Add(c.key)) continue;
            const int k = next.count++;
            std::uint8_t* cells = &next.cells[size_t(k) * size_t(n)];
            std::uint8_t* lines = &next.lines[size_t(k) * size_t(lineCount)];
            std::memcpy(cells, &parents.cells[size_t(c.parent) * size_t(n)], size_t(n));
            std::memcpy(lines, &parents.lines[size_t(c.parent) * size_t(lineCount)], size_t(lineCount));
            const int blank = parents.blank[size_t(c.parent)];
            const int cell = grid.Mover(blank, c.move);
            const int tile = cells[cell];
            cells[blank] = std::uint8_t(tile);
            cells[cell] = 0;
            const bool vertical = grid.Row(cell) != grid.Row(blank);
            lines[vertical ? grid.Row(cell) : grid.rows + grid.Column(cell)] = c.valueA;
            lines[vertical ? grid.Row(blank) : grid.rows + grid.Column(blank)] = c.valueB;
            next.blank[size_t(k)] = cell;
            next.manhattan[size_t(k)] = c.manhattan;
            next.conflicts[size_t(k)] = c.conflicts;
            next.parent[size_t(k)] = c.parent;
            next.move[size_t(k)] = c.move;
            next.key[size_t(k)] = c.key;
        }
        if (next.count == 0) return false;
        // Only the parents and moves of a layer are needed once the next is made.
        TLayer& done = layers[size_t(depth)];
        std::vector<std::uint8_t>().swap(done.cells);
        std::vector<std::uint8_t>().swap(done.lines);
    }
    return false;
}

}  // namespace solver::detail
