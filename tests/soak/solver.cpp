// A player who can solve: the first move of a shortest way home, for the soak to play towards.
#include "board/solver.h"
#include "main/hint.h"
#include "soak.h"

using namespace testing;

namespace soak {

bool FirstMoveHome(int& row, int& column)
{
    solver::TRequest request;
    request.puzzle = PuzzleFromTables(Board, ColCount, RowCount);
    if (solver::IsHome(request.puzzle)) return false;
    // Counted in positions, not time, so that a seed plays the same game on any machine;
    // and without the pattern tables, which the game builds on a clock of its own.
    request.maxNodes = kSolverNodes;
    request.useTables = false;
    const solver::TSolution found = solver::Solve(request);
    if (!found.Ok() || !found.shortest || found.moves.empty()) return false;
    // The tile that moves is the one beyond the blank, against the move's direction.
    const QPoint blank = BlankCell();
    if (blank.isNull()) return false;
    const board::TStep step = board::kSteps[found.moves.front()];
    row = blank.y() - step.row;
    column = blank.x() - step.column;
    return true;
}

}  // namespace soak
