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
    Measure(grid_, cells, manhattan_, conflicts_, lineValue_.data());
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

int TManhattanConflicts::Measure(const TGrid& grid, const std::uint8_t* cells, int& manhattan, int& conflicts,
                                 std::uint8_t* lines)
{
    int blank = 0;
    manhattan = 0;
    for (int cell = 0; cell < grid.cells; ++cell) {
        if (cells[cell] == 0)
            blank = cell;
        else
            manhattan += grid.Distance(cell, cells[cell] - 1);
    }
    conflicts = 0;
    for (int line = 0; line < grid.rows + grid.columns; ++line) {
        lines[line] = std::uint8_t(LineConflicts(grid, cells, line));
        conflicts += lines[line];
    }
    return blank;
}

int TManhattanConflicts::Move(int tile, int from, int to, int)
{
    const TSlide slide = Slid(grid_, cells_, lineValue_.data(), tile, from, to);
    std::uint8_t& valueA = lineValue_[size_t(slide.lineA)];
    std::uint8_t& valueB = lineValue_[size_t(slide.lineB)];
    saved_.push_back({manhattan_, conflicts_, std::int16_t(slide.lineA), std::int16_t(slide.lineB), valueA, valueB});
    manhattan_ += slide.manhattan;
    conflicts_ += slide.conflicts;
    valueA = std::uint8_t(slide.valueA);
    valueB = std::uint8_t(slide.valueB);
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
