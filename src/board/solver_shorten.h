// Shortening a way home piece by piece: every stretch of a few moves is replaced by the
// shortest way between the two positions at its ends, when that is shorter. A way made line
// by line wanders where a tile could have gone straight; this takes out the detours that are
// short, wherever they are, and never makes a way longer.
#pragma once

#include <vector>

#include "solver_grid.h"

namespace solver::detail {

// Shortens the way from the cells, which must lead home, while the budget lasts.
void ShortenWay(const TGrid& grid, const std::vector<std::uint8_t>& cells, TMoves& way, TBudget& budget);

}  // namespace solver::detail
