#include "solver_beam.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "solver_manhattan.h"

namespace solver::detail {

namespace {

// The record of positions met: a table of fingerprints indexed by their high bits, small
// enough to clear at every run in a fraction of a millisecond.
constexpr int kMetBits = 16;
constexpr int kMoveBits = 2;
// A layer's positions are ranked by the Manhattan distance, the linear conflicts weighted
// more and the steps the blank needs to reach the nearest tile out of place. A conflict counted
// once looks as cheap as two steps of distance but costs a detour, and a knot the blank has
// left behind costs its way back; weighted more, both are put right while the blank is there.
// And by the blank's detour, at about half the weight of the rest: a tile left out of place
// off the blank's way home costs the blank's walk there and back, which the estimate does not
// see, so a beam without it finishes near home and leaves knots behind it that cost more than
// the moves it saved. The detour keeps the blank beside what is still to do.
struct TWeights {
    int conflicts, reach, detour, of;  // the detour's weight is detour / of, the rest's of / of
};
// The weights of each kind of run: the first is the best on its own; the others find other
// ways, now and then shorter ones. The second, without the detour, is the one for boards where
// the blank's ways are short: on 5 x 5 it finds ways a sixth shorter now and then.
constexpr TWeights kWeights[TBeam::kKinds] = {{2, 2, 1, 2}, {2, 2, 0, 1}, {2, 1, 1, 2}, {2, 2, 3, 4}};

}  // namespace

TBeam::TBeam(const TGrid& grid, const std::vector<std::uint8_t>& start)
    : grid_(grid),
      start_(start),
      cells_(grid.cells),
      lines_(grid.rows + grid.columns),
      diagonals_(grid.rows + grid.columns - 1),
      linesAt_(std::size_t(cells_)),
      countsAt_(linesAt_ + std::size_t(lines_)),
      stride_(countsAt_ + std::size_t(lines_ + diagonals_)),
      zobrist_(grid.cells)
{
}

bool TBeam::Met(std::uint64_t key) const { return met_[std::size_t(key >> (64 - kMetBits))] == (key | 1); }

void TBeam::Meet(std::uint64_t key) { met_[std::size_t(key >> (64 - kMetBits))] = key | 1; }

void TBeam::WayTo(int depth, std::uint32_t index, TMoves& moves) const
{
    moves.resize(std::size_t(depth));
    for (int d = depth; d > 0; --d) {
        const std::uint32_t step = trail_[layerAt_[std::size_t(d)] + index];
        moves[std::size_t(d) - 1] = std::uint8_t((step & ((1u << kMoveBits) - 1)) + board::DirUp);
        index = step >> kMoveBits;
    }
}

void TBeam::Nearest(TMoves& moves, std::vector<std::uint8_t>& cells, int& estimate) const
{
    if (nearestCells_.empty()) {
        moves.clear();
        cells = start_;
        estimate = -1;
        return;
    }
    WayTo(nearestDepth_, nearestIndex_, moves);
    cells = nearestCells_;
    estimate = nearestH_;
}

int TBeam::Reach(const std::uint8_t* cells, int blank) const
{
    const int row = grid_.Row(blank), column = grid_.Column(blank);
    for (int r = 1; r < grid_.rows + grid_.columns; ++r)
        for (int dr = -r; dr <= r; ++dr) {
            const int at = row + dr;
            if (at < 0 || at >= grid_.rows) continue;
            const int dc = r - std::abs(dr);
            for (const int c : {column - dc, column + dc}) {
                if (c < 0 || c >= grid_.columns) continue;
                const int cell = at * grid_.columns + c;
                if (cells[cell] != cell + 1) return r;
                if (dc == 0) break;
            }
        }
    return 1;
}

void TBeam::Count(std::uint8_t* counts, int cell, int by) const
{
    const int row = grid_.Row(cell), column = grid_.Column(cell);
    counts[row] = std::uint8_t(counts[row] + by);
    counts[grid_.rows + column] = std::uint8_t(counts[grid_.rows + column] + by);
    counts[lines_ + row + column] = std::uint8_t(counts[lines_ + row + column] + by);
}

TBeam::TLeast TBeam::CountAstray(const std::uint8_t* cells, int blank, std::uint8_t* counts) const
{
    std::memset(counts, 0, stride_ - countsAt_);
    TLeast least{kNone, kNone, kNone};
    for (int cell = 0; cell < cells_; ++cell) {
        if (cell == blank || cells[cell] == cell + 1) continue;
        Count(counts, cell, 1);
        const int row = grid_.Row(cell), column = grid_.Column(cell);
        least.row = std::min(least.row, std::uint8_t(row));
        least.column = std::min(least.column, std::uint8_t(column));
        least.diagonal = std::min(least.diagonal, std::uint8_t(row + column));
    }
    return least;
}

TBeam::TLeast TBeam::LeastAfter(const std::uint8_t* counts, TLeast least, int from, int to, bool leaves,
                                bool lands) const
{
    // One kind of line at a time: its counts, how many there are, the line of `from` and `to`.
    auto after = [&](std::uint8_t was, const std::uint8_t* count, int size, int lineFrom, int lineTo) {
        int at = was;
        if (lands && lineTo < at) return std::uint8_t(lineTo);
        if (!leaves || lineFrom != at) return was;
        // The least line lost the cell the tile left: the next line with a cell out of place.
        for (; at < size; ++at)
            if (int(count[at]) - (lineFrom == at) + (lands && lineTo == at) > 0) return std::uint8_t(at);
        return kNone;
    };
    const std::uint8_t* rows = counts;
    const std::uint8_t* columns = rows + grid_.rows;
    const std::uint8_t* diagonals = counts + lines_;
    return {after(least.row, rows, grid_.rows, grid_.Row(from), grid_.Row(to)),
            after(least.column, columns, grid_.columns, grid_.Column(from), grid_.Column(to)),
            after(least.diagonal, diagonals, diagonals_, grid_.Row(from) + grid_.Column(from),
                  grid_.Row(to) + grid_.Column(to))};
}

int TBeam::Detour(int blank, TLeast least) const
{
    if (least.row == kNone) return 0;
    // The blank's way by a cell and then home is the sum of two distances, each the largest of
    // its signed sums; home is the last cell, so over all cells out of place only the least
    // row, column and diagonal matter.
    const int row = grid_.Row(blank), column = grid_.Column(blank);
    const int last = grid_.rows + grid_.columns - 2;
    const int byFarthest = last + std::max(std::max(row + column - 2 * least.diagonal, row - column - 2 * least.row),
                                           std::max(column - row - 2 * least.column, -row - column));
    return byFarthest - (last - row - column);
}

bool TBeam::Children(int depth, int limit, TBudget& budget, std::uint32_t& home, std::uint8_t& homeMove)
{
    const TWeights& weights = kWeights[kind_];
    children_.clear();
    for (std::size_t s = 0; s < states_.size(); ++s) {
        const TState state = states_[s];
        std::uint8_t* cells = &layer_[s * stride_];
        const std::uint8_t* lines = cells + linesAt_;
        const std::uint8_t* counts = cells + countsAt_;
        const int blank = state.blank;
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            if (depth > 0 && d == board::Opposite(state.move)) continue;
            const int from = grid_.Mover(blank, d);
            if (from < 0) continue;
            if (budget.Spend()) return false;
            const int tile = cells[from];
            const std::uint64_t key = zobrist_.Moved(state.key, tile, from, blank);
            cells[blank] = std::uint8_t(tile);
            cells[from] = 0;
            const TManhattanConflicts::TSlide slide = TManhattanConflicts::Slid(grid_, cells, lines, tile, from, blank);
            const int manhattan = state.manhattan + slide.manhattan, conflicts = state.conflicts + slide.conflicts;
            const int h = manhattan + conflicts;
            const int reach = tile - 1 == blank && h > 0 ? Reach(cells, from) : 1;
            const TLeast least = LeastAfter(counts, state.least, from, blank, tile - 1 != from, tile - 1 != blank);
            cells[from] = std::uint8_t(tile);
            cells[blank] = 0;
            // The record is looked at last: its read, often from memory, overlaps the counting.
            if (depth + 1 + h >= limit || Met(key)) continue;  // never shorter than the best way known
            if (h == 0) {
                home = std::uint32_t(s);
                homeMove = d;
                return true;
            }
            const int score = weights.of * (manhattan + weights.conflicts * conflicts + weights.reach * (reach - 1)) +
                              weights.detour * Detour(from, least);
            children_.push_back({std::uint32_t(score), std::uint32_t(s), key, std::uint16_t(manhattan),
                                 std::uint16_t(conflicts), d, std::uint8_t(slide.lineA), std::uint8_t(slide.lineB),
                                 std::uint8_t(slide.valueA), std::uint8_t(slide.valueB), least});
        }
    }
    return false;
}

void TBeam::Advance(int width, int depth)
{
    // The best `width` by the estimate; of those alike, the first made, so that a run is the
    // same on every machine.
    auto before = [](const TChild& a, const TChild& b) {
        return a.score != b.score ? a.score < b.score : a.parent != b.parent ? a.parent < b.parent : a.move < b.move;
    };
    if (children_.size() > std::size_t(width)) {
        std::nth_element(children_.begin(), children_.begin() + width, children_.end(), before);
        children_.resize(std::size_t(width));
    }
    next_.resize(children_.size() * stride_);
    nextStates_.resize(children_.size());
    layerAt_.push_back(trail_.size());
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const TChild& c = children_[i];
        const TState& parent = states_[c.parent];
        std::uint8_t* to = &next_[i * stride_];
        std::memcpy(to, &layer_[std::size_t(c.parent) * stride_], stride_);
        const int blank = parent.blank;
        const int from = grid_.Mover(blank, c.move);
        const int tile = to[from];
        to[blank] = std::uint8_t(tile);
        to[from] = 0;
        to[linesAt_ + c.lineA] = c.valueA;
        to[linesAt_ + c.lineB] = c.valueB;
        // The cell the tile left no longer counts (the blank is there), and the one it landed in
        // counts when it is out of place there.
        if (tile - 1 != from) Count(to + countsAt_, from, -1);
        if (tile - 1 != blank) Count(to + countsAt_, blank, 1);
        nextStates_[i] = {c.key, c.manhattan, c.conflicts, std::uint16_t(from), c.move, c.least};
        trail_.push_back(c.parent << kMoveBits | std::uint32_t(c.move - board::DirUp));
        Meet(c.key);
        if (c.manhattan + c.conflicts < nearestH_) {
            nearestH_ = c.manhattan + c.conflicts;
            nearestDepth_ = depth + 1;
            nearestIndex_ = std::uint32_t(i);
            nearestCells_.assign(to, to + cells_);
        }
    }
    layer_.swap(next_);
    states_.swap(nextStates_);
}

TSearchEnd TBeam::Run(int width, int limit, TBudget& budget, TMoves& moves, int kind)
{
    kind_ = std::clamp(kind, 0, kKinds - 1);
    width = std::clamp(width, 1, kMostWidth);
    met_.assign(std::size_t(1) << kMetBits, 0);
    trail_.clear();
    layerAt_.assign(1, 0);
    layer_.assign(stride_, 0);
    std::memcpy(layer_.data(), start_.data(), std::size_t(cells_));
    int manhattan = 0, conflicts = 0;
    const int blank = TManhattanConflicts::Measure(grid_, start_.data(), manhattan, conflicts, &layer_[linesAt_]);
    const TState root{zobrist_.Key(start_),     std::uint16_t(manhattan),
                      std::uint16_t(conflicts), std::uint16_t(blank),
                      board::DirNone,           CountAstray(start_.data(), blank, &layer_[countsAt_])};
    states_.assign(1, root);
    Meet(root.key);
    nearestCells_ = start_;
    nearestH_ = root.manhattan + root.conflicts;
    nearestDepth_ = 0;
    nearestIndex_ = 0;
    if (nearestH_ == 0) {
        moves.clear();
        return TSearchEnd::Found;
    }
    for (int depth = 0; depth + 1 < limit && !states_.empty(); ++depth) {
        if (depth - nearestDepth_ > kStallLayers || trail_.size() + std::size_t(width) > kMostPositions) break;
        std::uint32_t home = 0;
        std::uint8_t homeMove = board::DirNone;
        if (Children(depth, limit, budget, home, homeMove)) {
            WayTo(depth, home, moves);
            moves.push_back(homeMove);
            return TSearchEnd::Found;
        }
        if (budget.Stopped()) break;
        Advance(width, depth);
    }
    return TSearchEnd::Stopped;
}

}  // namespace solver::detail
