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
    const int first = row ? index * grid.columns : index;
    const int step = row ? 1 : grid.columns;
    // Local copies: the cells are bytes, which may alias anything, so the tables would
    // otherwise be read again through the grid on every cell.
    const std::uint8_t* lineOf = row ? grid.rowOf.data() : grid.columnOf.data();
    const std::uint8_t* placeOf = row ? grid.columnOf.data() : grid.rowOf.data();
    // The home places along the line of the tiles that belong in it, in the order they stand;
    // the longest increasing run of them may stay, every other one has to step aside. Near
    // home nearly every one extends the run, which needs no search.
    int run[board::kMaxSide];
    int runLength = 0, members = 0;
    for (int i = 0, cell = first; i < length; ++i, cell += step) {
        const int tile = cells[cell];
        if (tile == 0 || lineOf[tile - 1] != index) continue;
        const int place = placeOf[tile - 1];
        ++members;
        if (runLength == 0 || place > run[runLength - 1])
            run[runLength++] = place;
        else
            *std::lower_bound(run, run + runLength, place) = place;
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
