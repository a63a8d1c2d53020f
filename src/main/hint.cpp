#include "main/hint.h"

#include "board/board.h"
#include "board/solver.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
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
int timeBudgetMs = kHintBudgetMs;

// The longest the work ahead on one board may take: the hardest 4 x 4 boards known take a
// few seconds to prove, and a board left alone longer than this is not worth a core.
constexpr int kThinkAheadMs = 20000;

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

    // `build`: when there is no file to read, build them; otherwise leave them be.
    void Want(int columns, int rows, bool build = true)
    {
        if (!solver::ShapeHasTables(columns, rows) || solver::TablesReady(columns, rows)) return;
        if (!done_ && columns == columns_ && rows == rows_) return;  // on their way
        // A file looked for in vain is not looked for again until a key asks for the tables.
        if (!build && columns == missingColumns_ && rows == missingRows_) return;
        // One shape's tables at a time: a new board shape stops the build of another's (it
        // looks at its flag often, so the wait is short) and lets the old tables go.
        Stop();
        solver::DropTables();
        if (ReadShippedTables(columns, rows)) return;
        missingColumns_ = columns;
        missingRows_ = rows;
        if (!build) return;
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
    int columns_ = 0, rows_ = 0;                // the shape the worker builds, or built last
    int missingColumns_ = 0, missingRows_ = 0;  // the shape whose file was last missing
};
TTableBuilder tableBuilder;

// The work ahead: a search without the key's time limit, on a thread of its own, from one
// board. Its way counts only when proven, and only from that very board.
class TThinker {
public:
    ~TThinker() { Stop(); }

    // Starts on the request's board, stopping the work on any other.
    void Start(solver::TRequest request)
    {
        Stop();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            from_ = request.puzzle;
            moves_.clear();
            done_ = false;
        }
        stop_ = false;
        request.cancel = &stop_;
        worker_ = std::thread([this, request] {
            const solver::TSolution found = solver::Solve(request);
            std::lock_guard<std::mutex> lock(mutex_);
            if (found.Ok() && found.shortest) moves_ = found.moves;
            done_ = true;
        });
    }

    void Stop()
    {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        from_ = {};
        moves_.clear();
        done_ = true;
    }

    // Whether the work is on this board, done or not.
    bool On(const solver::TPuzzle& board)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return SamePuzzle(from_, board);
    }

    bool Done()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }

    // The proven way from this board, once the work on it has found one.
    bool Proven(const solver::TPuzzle& board, solver::TMoves& moves)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!done_ || moves_.empty() || !SamePuzzle(from_, board)) return false;
        moves = moves_;
        return true;
    }

private:
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    solver::TPuzzle from_;  // the board the work is on; no cells when there is none
    solver::TMoves moves_;  // its proven way home, once found
    bool done_ = true;
};
TThinker thinker;

// Whether the plan has a move left from this board, and whether it is a proven way from there.
bool PlanFrom(const solver::TPuzzle& board) { return plan.next < plan.moves.size() && SamePuzzle(plan.from, board); }
bool PlanProvenFrom(const solver::TPuzzle& board) { return plan.shortest && PlanFrom(board); }

// What the key and the work ahead search from this board: the game's way back and, bounding
// the search too, what is left of a way not proven from this very board. The answer is never
// longer, so that every key brings the board a move nearer home; without it two keys' searches
// could find ways that take turns, each undoing the other's first move.
solver::TRequest RequestFrom(const solver::TPuzzle& board)
{
    solver::TRequest request;
    request.puzzle = board;
    request.wayBack = WayBack();
    if (PlanFrom(board)) request.knownWay.assign(plan.moves.begin() + std::ptrdiff_t(plan.next), plan.moves.end());
    return request;
}

}  // namespace

std::uint8_t HintDirection()
{
    // The budget counts from the key, the reading of the tables included.
    const solver::TClock::time_point deadline = solver::DeadlineIn(timeBudgetMs);
    const solver::TPuzzle now = PuzzleFromTables(Board, ColCount, RowCount);
    if (solver::IsHome(now)) return board::DirNone;
    if (nodeBudget == 0) tableBuilder.Want(now.columns, now.rows);
    const bool planHolds = PlanProvenFrom(now) || (PlanFrom(now) && !solver::ShapeHasTables(now.columns, now.rows));
    solver::TMoves thought;
    if (!planHolds && nodeBudget == 0 && thinker.Proven(now, thought)) {
        plan = {now, thought, 0, true};
    } else if (!planHolds) {
        solver::TRequest request = RequestFrom(now);
        if (nodeBudget == 0) {
            request.deadline = deadline;
        } else {
            request.maxNodes = nodeBudget;
            request.useTables = false;
        }
        const solver::TSolution found = solver::Solve(request);
        if (!found.Ok() || found.moves.empty()) return board::DirNone;
        plan = {now, found.moves, 0, found.shortest};
        // The work ahead on this board may have ended while the key searched.
        if (!plan.shortest && nodeBudget == 0 && thinker.Proven(now, thought)) plan = {now, thought, 0, true};
    }
    const std::uint8_t d = plan.moves[plan.next++];
    solver::ApplyMove(plan.from, d);
    return d;
}

void ThinkAhead()
{
    if (nodeBudget != 0) return;
    const solver::TPuzzle now = PuzzleFromTables(Board, ColCount, RowCount);
    // Nothing to do on a board at home, one without tables (no proof fits a player's pause
    // there), or one whose proven way the plan already holds.
    if (now.cells.empty() || solver::IsHome(now) || !solver::ShapeHasTables(now.columns, now.rows) ||
        PlanProvenFrom(now)) {
        thinker.Stop();
        return;
    }
    if (thinker.On(now)) return;
    tableBuilder.Want(now.columns, now.rows, false);
    if (!solver::TablesReady(now.columns, now.rows)) {
        thinker.Stop();
        return;
    }
    solver::TRequest request = RequestFrom(now);
    request.deadline = solver::DeadlineIn(kThinkAheadMs);
    thinker.Start(std::move(request));
}

bool HintThoughtDone() { return thinker.Done(); }

void SetHintNodeBudget(long long positions)
{
    nodeBudget = positions;
    plan = {};
    if (positions != 0) thinker.Stop();
}

void SetHintTimeBudget(int milliseconds) { timeBudgetMs = milliseconds < 0 ? kHintBudgetMs : milliseconds; }

void StopHintWork()
{
    thinker.Stop();
    tableBuilder.Stop();
    plan = {};
}
