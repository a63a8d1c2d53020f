// A way home built line by line, as a person solves the puzzle: never the shortest, but found
// on any board in a time that grows gently with its size. It is what a solve answers with
// when it has nothing better.
#pragma once

#include <vector>

#include "solver_grid.h"

namespace solver::detail {

// Appends the moves to `moves`; false, with nothing appended, when `budget` (if given) runs out
// first. The position must be one that can reach home.
bool Construct(const TGrid& grid, const std::vector<std::uint8_t>& cells, TBudget* budget, TMoves& moves);

}  // namespace solver::detail
