#include "main/hint.h"

#include "board/board.h"
#include "board/solver.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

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
    // until a way is proven, each step bringing the proof within the budget's reach, and no
    // longer than what is left of the way before; larger boards follow the way known to its
    // end.
    bool shortest = false;
};
THintPlan plan;
long long nodeBudget = 0;

bool SamePuzzle(const solver::TPuzzle& a, const solver::TPuzzle& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.cells == b.cells;
}

// The pattern tables the build made, in the data folder beside the program: where the install
// put them, as seen from the programs' folder (share/jogak under the prefix unless the packager
// chose otherwise), or in the build tree, whose programs lie one or two folders below its top.
// True once the shape's tables are read and checked.
bool ReadShippedTables(int columns, int rows)
{
    const QString dir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString name = QString::fromStdString(solver::TablesFileName(columns, rows));
    QStringList folders{QString::fromUtf8(JOGAK_TABLES_FROM_BINDIR)};
    for (const char* up : {"../share/jogak", "../../share/jogak"})
        if (!folders.contains(QLatin1String(up))) folders << QLatin1String(up);
    for (const QString& folder : folders)
        if (solver::LoadTables(columns, rows, (dir + folder + QLatin1Char('/') + name).toStdString())) return true;
    return false;
}

// The pattern tables of a shape: read from the files the build made when they are there (a few
// milliseconds, at the first key on that shape), otherwise built on a thread of their own, about
// a second, while the search goes on with the tile distances alone. A file that is missing or
// fails its checks only means the build.
class TTableBuilder {
public:
    ~TTableBuilder() { Stop(); }

    void Want(int columns, int rows)
    {
        if (!solver::ShapeHasTables(columns, rows) || solver::TablesReady(columns, rows)) return;
        if (!done_ && columns == columns_ && rows == rows_) return;  // on their way
        // One shape's tables at a time: a new board shape stops the build of another's (it
        // looks at its flag often, so the wait is short) and lets the old tables go.
        Stop();
        solver::DropTables();
        if (ReadShippedTables(columns, rows)) return;
        stop_ = false;
        done_ = false;
        columns_ = columns;
        rows_ = rows;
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
    int columns_ = 0, rows_ = 0;  // the shape the worker builds, or built last
};
TTableBuilder tableBuilder;

}  // namespace

std::uint8_t HintDirection()
{
    // The budget counts from the key, the reading of the tables included.
    const solver::TClock::time_point deadline = solver::DeadlineIn(kHintBudgetMs);
    const solver::TPuzzle now = PuzzleFromTables(Board, ColCount, RowCount);
    if (solver::IsHome(now)) return board::DirNone;
    if (nodeBudget == 0) tableBuilder.Want(now.columns, now.rows);
    const bool planHolds = plan.next < plan.moves.size() && SamePuzzle(plan.from, now) &&
                           (plan.shortest || !solver::ShapeHasTables(now.columns, now.rows));
    if (!planHolds) {
        solver::TRequest request;
        request.puzzle = now;
        request.wayBack = WayBack();
        // What is left of a way not proven from this very board bounds the search too: the
        // answer is never longer, so that every key brings the board a move nearer home.
        // Without it two keys' searches could find ways that take turns, each undoing the
        // other's first move.
        if (plan.next < plan.moves.size() && SamePuzzle(plan.from, now))
            request.knownWay.assign(plan.moves.begin() + std::ptrdiff_t(plan.next), plan.moves.end());
        if (nodeBudget == 0) {
            request.deadline = deadline;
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
