#include "main/hint.h"

#include "board/board.h"
#include "board/solver.h"

#include <atomic>
#include <thread>

namespace {

// The way the hints follow, kept from one key to the next: a later part of a shortest way is
// itself shortest, so a held key plays it out without searching again.
struct THintPlan {
    solver::TPuzzle from;  // the board the next move of the plan starts from
    solver::TMoves moves;  // from there to home
    std::size_t next = 0;
    // Proven shortest, or only the shortest way known when the budget ran out: never longer
    // than the way back. On a board small enough for pattern tables every key searches again
    // until a way is proven, each step bringing the proof within the budget's reach; larger
    // boards follow the way known to its end.
    bool shortest = false;
};
THintPlan plan;
long long nodeBudget = 0;

bool SamePuzzle(const solver::TPuzzle& a, const solver::TPuzzle& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.cells == b.cells;
}

// The pattern tables cost about a second to build, so they are built on a thread of their
// own, and not before the key is first used; until they are ready the search goes on with
// the tile distances alone.
class TTableBuilder {
public:
    ~TTableBuilder() { Stop(); }

    void Want(int columns, int rows)
    {
        if (!solver::ShapeHasTables(columns, rows) || solver::TablesReady(columns, rows)) return;
        if (worker_.joinable()) {
            if (!done_) return;  // another shape's build is still running: this one waits its turn
            worker_.join();
        }
        // One shape's tables at a time: a new board shape lets the old tables go.
        solver::DropTables();
        stop_ = false;
        done_ = false;
        worker_ = std::thread([this, columns, rows] {
            solver::BuildTables(columns, rows, &stop_);
            done_ = true;
        });
    }

    void Stop()
    {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }

private:
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{true};
};
TTableBuilder tableBuilder;

}  // namespace

std::uint8_t HintDirection()
{
    const solver::TPuzzle now = solver::PuzzleFromTables(Board, ColCount, RowCount);
    if (solver::IsHome(now)) return board::DirNone;
    if (nodeBudget == 0) tableBuilder.Want(now.columns, now.rows);
    const bool planHolds = plan.next < plan.moves.size() && SamePuzzle(plan.from, now) &&
                           (plan.shortest || !solver::ShapeHasTables(now.columns, now.rows));
    if (!planHolds) {
        solver::TRequest request;
        request.puzzle = now;
        request.wayBack = WayBack();
        if (nodeBudget == 0) {
            request.deadline = solver::DeadlineIn(solver::kHintBudgetMs);
        } else {
            request.maxNodes = nodeBudget;
            request.useTables = false;
        }
        const solver::TSolution found = solver::Solve(request);
        if (!found.Ok() || found.moves.empty()) return board::DirNone;
        plan = {now, found.moves, 0, found.shortest};
    }
    const std::uint8_t d = plan.moves[plan.next++];
    solver::ApplyMove(plan.from, d);
    return d;
}

void SetHintNodeBudget(long long positions)
{
    nodeBudget = positions;
    plan = {};
}

void StopHintWork()
{
    tableBuilder.Stop();
    plan = {};
}
