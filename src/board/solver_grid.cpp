/*
 * Precomputes each cell's neighbours so that a step is a look-up, and decides when a search's
 * budget has run out.
 */
#include "solver_grid.h"

#include <cstdlib>

namespace solver::detail {

TGrid::TGrid(int columnCount, int rowCount)
    : columns(columnCount), rows(rowCount), cells(columnCount * rowCount), next(size_t(cells))
{
    for (int cell = 0; cell < cells; ++cell)
        for (std::uint8_t d = board::DirNone; d <= board::DirLeft; ++d) {
            const int r = Row(cell) + board::kSteps[d].row, c = Column(cell) + board::kSteps[d].column;
            // Row and column are checked apart: on 4 columns, right of cell 3 would otherwise
            // become 4, the next row's first cell.
            next[size_t(cell)][d] = std::int16_t(r >= 0 && r < rows && c >= 0 && c < columns ? r * columns + c : -1);
        }
}

int TGrid::Distance(int a, int b) const { return std::abs(Row(a) - Row(b)) + std::abs(Column(a) - Column(b)); }

std::uint8_t TGrid::DirectionOf(int from, int to) const
{
    for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d)
        if (next[size_t(from)][d] == to) return d;
    return board::DirNone;
}

bool TBudget::Expired()
{
    if (stopped_) return true;
    // A node limit of 0 means none; polled through Spend alone, a limit of 1000 stops at 1024.
    stopped_ = (maxNodes_ > 0 && nodes_ >= maxNodes_) || (cancel_ && cancel_->load(std::memory_order_relaxed)) ||
               (deadline_ != TClock::time_point::max() && TClock::now() >= deadline_);
    return stopped_;
}

}  // namespace solver::detail
