// Shortening a way home piece by piece: every stretch of a few moves is replaced by the
// shortest way between the two positions at its ends, when that is shorter. A way made line
// by line wanders where a tile could have gone straight; this takes out the detours that are
// short, wherever they are, and never makes a way longer.
#pragma once

#include <vector>

#include "solver_grid.h"
#include "solver_manhattan.h"

namespace solver::detail {

// IDA* from one position to another, the estimate each tile's distance from its cell in the
// other with the linear conflicts.
class TWayBetween {
public:
    TWayBetween(const TGrid& grid, TBudget& budget);
    // The shortest way between the two when it is shorter than `limit` moves and found among
    // `mostNodes` positions; false otherwise, or when the budget runs out.
    bool Find(const std::uint8_t* from, const std::uint8_t* to, int limit, long long mostNodes, TMoves& moves);

private:
    const TGrid& grid_;
    TBudget& budget_;
    TManhattanConflicts estimate_;
};

// Shortens the way from the cells, which must lead home, while the budget lasts.
void ShortenWay(const TGrid& grid, const std::vector<std::uint8_t>& cells, TMoves& way, TBudget& budget);

}  // namespace solver::detail
