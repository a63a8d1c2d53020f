// What every part of the solver shares: the board's geometry in cell numbers and the budget
// a search polls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/solver.h"

namespace solver::detail {

// Cells are numbered row by row from 0; tile t belongs in cell t - 1, the blank (0) in the last.
struct TGrid {
    int columns = 0, rows = 0, cells = 0;
    // next[cell][direction]: the cell one step that way, -1 off the board; DirNone stays put.
    std::vector<std::array<std::int16_t, 5>> next;

    TGrid() = default;
    TGrid(int columnCount, int rowCount);
    int Row(int cell) const { return cell / columns; }
    int Column(int cell) const { return cell % columns; }
    int Distance(int a, int b) const;
    // The cell of the tile that slides into the blank at `blank` when moving `direction`; -1 for none.
    int Mover(int blank, std::uint8_t direction) const { return next[blank][board::Opposite(direction)]; }
    // The direction in which the tile at `from` slides into the blank next to it at `to`.
    std::uint8_t DirectionOf(int from, int to) const;
};

// The deadline, the cancel flag and the node limit, polled every few thousand positions so
// that the clock costs nothing noticeable.
class TBudget {
public:
    explicit TBudget(const TRequest& request)
        : deadline_(request.deadline), cancel_(request.cancel), maxNodes_(request.maxNodes)
    {
    }
    // Counts one position; true when the search must stop.
    bool Spend()
    {
        ++nodes_;
        if ((nodes_ & 1023) != 0) return stopped_;
        return Expired();
    }
    bool Expired();
    bool Stopped() const { return stopped_; }
    long long Nodes() const { return nodes_; }

private:
    TClock::time_point deadline_;
    const std::atomic<bool>* cancel_;
    long long maxNodes_;
    long long nodes_ = 0;
    bool stopped_ = false;
};

}  // namespace solver::detail
