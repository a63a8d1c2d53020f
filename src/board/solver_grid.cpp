/*
 * Works out each cell's row, column and neighbours once, so that a search looks its moves up in
 * tables, and decides when a search's budget is spent.
 */
#include "solver_grid.h"

namespace solver::detail {

TGrid::TGrid(int columnCount, int rowCount)
    : columns(columnCount),
      rows(rowCount),
      cells(columnCount * rowCount),
      next(size_t(cells)),
      rowOf(size_t(cells)),
      columnOf(size_t(cells))
{
    // This loop must come first: Row and Column in the next one read these tables.
    for (int cell = 0; cell < cells; ++cell) {
        rowOf[size_t(cell)] = std::uint8_t(cell / columns);
        columnOf[size_t(cell)] = std::uint8_t(cell % columns);
    }
    // The board model's move, in its rows and columns counted from 1.
    for (int cell = 0; cell < cells; ++cell) {
        next[size_t(cell)][board::DirNone] = std::int16_t(cell);
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            int r = 0, c = 0;
            Neighbour(Row(cell) + 1, Column(cell) + 1, d, r, c);
            // Back to a cell number from 0: with 4 columns, row 2 and column 3 give 1 * 4 + 2 = 6.
            next[size_t(cell)][d] = std::int16_t(board::Within(r, c, rows, columns) ? (r - 1) * columns + c - 1 : -1);
        }
    }
}

std::uint8_t TGrid::DirectionOf(int from, int to) const
{
    // DirNone is left out of the scan, so it comes back only when no single step leads from one
    // cell to the other.
    for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d)
        if (next[size_t(from)][d] == to) return d;
    return board::DirNone;
}

int TGrid::Mover(int columns, int rows, int blank, std::uint8_t direction)
{
    int r = 0, c = 0;
    // The test on columns comes first because the divisions after it would fail on zero.
    if (columns < 1 || !Neighbour(blank / columns + 1, blank % columns + 1, board::Opposite(direction), r, c) ||
        !board::Within(r, c, rows, columns))
        return -1;
    return (r - 1) * columns + c - 1;
}

bool TBudget::Expired()
{
    // Once stopped, a budget stays stopped, even if the cancel flag is cleared later.
    if (stopped_) return true;
    // A limit of 0, a null flag and the largest time each mean no such limit; the last also spares
    // reading the clock.
    stopped_ = (maxNodes_ > 0 && nodes_ >= maxNodes_) || (cancel_ && cancel_->load(std::memory_order_relaxed)) ||
               (deadline_ != TClock::time_point::max() && TClock::now() >= deadline_);
    return stopped_;
}

}  // namespace solver::detail
