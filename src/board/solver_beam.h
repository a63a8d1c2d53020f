// The search for the largest boards within a hint's time: a beam, the `width` positions
// nearest to home (by the Manhattan distance with linear conflicts) kept at each number of
// moves, every position met once. Not a proof, and no bound on how far from the shortest, but
// on a board made by a walk from home a way near the lower bound, found in a time that grows
// with the width and the way's length alone. Run with a growing width while time is left,
// each run bounded by the way the one before found, it keeps improving.
#pragma once

#include <vector>

#include "solver_grid.h"

namespace solver::detail {

// A way home shorter than `limit` moves into `moves`; false when the beam finds none or the
// budget runs out first.
bool BeamSearch(const TGrid& grid, const std::vector<std::uint8_t>& start, int width, int limit, TBudget& budget,
                TMoves& moves);

}  // namespace solver::detail
