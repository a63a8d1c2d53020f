#include "solver_manhattan.h"

#include <algorithm>

namespace solver::detail {

TManhattanConflicts::TManhattanConflicts(const TGrid& grid) : grid_(grid), lineValue_(size_t(grid.rows + grid.columns))
{
}

int TManhattanConflicts::Start(const std::uint8_t* cells)
{
    cells_ = cells;
    saved_.clear();
    manhattan_ = 0;
    for (int cell = 0; cell < grid_.cells; ++cell)
        if (cells[cell]) manhattan_ += grid_.Distance(cell, cells[cell] - 1);
    conflicts_ = 0;
    for (int line = 0; line < grid_.rows + grid_.columns; ++line) {
        lineValue_[size_t(line)] = std::uint8_t(LineConflicts(line));
        conflicts_ += lineValue_[size_t(line)];
    }
    return manhattan_ + conflicts_;
}

int TManhattanConflicts::LineConflicts(const TGrid& grid, const std::uint8_t* cells, int line)
{
    const bool row = line < grid.rows;
    const int index = row ? line : line - grid.rows;
    const int length = row ? grid.columns : grid.rows;
    // The home places along the line of the tiles that belong in it, in the order they stand;
    // the longest increasing run of them may stay, every other one has to step aside.
    int run[board::kMaxSide];
    int runLength = 0, members = 0;
    for (int i = 0; i < length; ++i) {
        const int cell = row ? index * grid.columns + i : i * grid.columns + index;
        const int tile = cells[cell];
        if (tile == 0) continue;
        const int home = tile - 1;
        if ((row ? grid.Row(home) : grid.Column(home)) != index) continue;
        const int place = row ? grid.Column(home) : grid.Row(home);
        ++members;
        int* slot = std::lower_bound(run, run + runLength, place);
        *slot = place;
        if (slot == run + runLength) ++runLength;
    }
    return 2 * (members - runLength);
}

int TManhattanConflicts::Recount(int line)
{
    const int value = LineConflicts(line);
    conflicts_ += value - lineValue_[size_t(line)];
    lineValue_[size_t(line)] = std::uint8_t(value);
    return value;
}

int TManhattanConflicts::Move(int tile, int from, int to, int)
{
    const int home = tile - 1;
    // A slide along a row keeps the order in that row and changes only two columns' contents;
    // a slide along a column the other way round.
    const bool vertical = grid_.Row(from) != grid_.Row(to);
    const int lineA = vertical ? grid_.Row(from) : grid_.rows + grid_.Column(from);
    const int lineB = vertical ? grid_.Row(to) : grid_.rows + grid_.Column(to);
    saved_.push_back({manhattan_, conflicts_, std::int16_t(lineA), std::int16_t(lineB), lineValue_[size_t(lineA)],
                      lineValue_[size_t(lineB)]});
    manhattan_ += grid_.Distance(to, home) - grid_.Distance(from, home);
    // Only the tile changes either line, and only the line it belongs in counts it.
    const int homeLine = vertical ? grid_.Row(home) : grid_.rows + grid_.Column(home);
    if (homeLine == lineA) Recount(lineA);
    if (homeLine == lineB) Recount(lineB);
    return manhattan_ + conflicts_;
}

void TManhattanConflicts::Unmove(int, int, int)
{
    const TSaved& s = saved_.back();
    manhattan_ = s.manhattan;
    conflicts_ = s.conflicts;
    lineValue_[size_t(s.lineA)] = s.valueA;
    lineValue_[size_t(s.lineB)] = s.valueB;
    saved_.pop_back();
}

}  // namespace solver::detail
