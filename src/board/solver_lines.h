// A way home for a large board by lines, as a player solves one: the tiles out of place lie in
// a box that reaches the bottom-right corner; its top row or left column (the longer) is put in
// place and left alone, then the next, until a few cells are left, which go home together.
// Each step is a best-first search that looks only at the tiles it puts in place and the
// blank: where the other tiles go does not matter to it, so it sees far fewer positions than a
// search of the whole board. It is what a large board far from home gets when the weighted
// search finds nothing in time: about three times the lower bound, where the line-by-line way
// of solver_construct takes five to ten, in some tens of milliseconds on the largest boards.
#pragma once

#include <vector>

#include "solver_grid.h"

namespace solver::detail {

// Appends to `moves` a way home from the cells. Where a search runs out of the budget or of
// positions, the line-by-line way of solver_construct finishes from where it got to, so that
// there is an answer whatever the budget; false only when that fails.
bool SolveByLines(const TGrid& grid, const std::vector<std::uint8_t>& cells, TBudget& budget, TMoves& moves);

}  // namespace solver::detail
