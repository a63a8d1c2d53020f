// A way home for a large board by lines, as a player solves one: the tiles out of place lie in
// a box that reaches the bottom-right corner; its top row or left column (the longer) is put in
// place and left alone, then the next, until a few cells are left, which go home together.
// Each step is a best-first search that looks only at the tiles it puts in place and the
// blank: where the other tiles go does not matter to it, so it sees far fewer positions than a
// search of the whole board, and it finds the shortest way to finish its line (or one near
// it, when a line takes too many positions). Not the shortest way home, but never far from
// it on a board made by a walk from home, and found within milliseconds on every board.
#pragma once

#include <vector>

#include "solver_grid.h"

namespace solver::detail {

// Appends to `moves` a way home from the cells; false when the budget ran out first.
bool SolveByLines(const TGrid& grid, const std::vector<std::uint8_t>& cells, TBudget& budget, TMoves& moves);

}  // namespace solver::detail
