// The Manhattan distance with linear conflicts, kept up to date move by move: the heuristic
// for every board, and the one a board of at most 16 cells falls back to without its tables.
#pragma once

#include <cstdint>
#include <vector>

#include "solver_grid.h"

namespace solver::detail {

class TManhattanConflicts {
public:
    explicit TManhattanConflicts(const TGrid& grid);

    // The estimate for the board the cells hold; the cells are read again on every move, so
    // they must stay the board the search is at.
    int Start(const std::uint8_t* cells);
    // The tile has just slid from one cell to the other (the cells already show it).
    int Move(int tile, int from, int to, int allowed);
    // Takes back the latest Move(tile, from, to), the cells already restored.
    void Unmove(int tile, int from, int to);

    int Manhattan() const { return manhattan_; }

    // The linear conflicts of one line of the cells: a row (0 to rows - 1) or a column (rows
    // onwards). Two tiles in their home line in the wrong order cannot pass each other without
    // one leaving it: two moves more for every tile beyond the longest run already in order.
    static int LineConflicts(const TGrid& grid, const std::uint8_t* cells, int line);

private:
    int LineConflicts(int line) const { return LineConflicts(grid_, cells_, line); }
    int Recount(int line);

    struct TSaved {
        int manhattan, conflicts;
        std::int16_t lineA, lineB;
        std::uint8_t valueA, valueB;
    };

    const TGrid& grid_;
    const std::uint8_t* cells_ = nullptr;
    std::vector<std::uint8_t> lineValue_;
    std::vector<TSaved> saved_;
    int manhattan_ = 0, conflicts_ = 0;
};

}  // namespace solver::detail
