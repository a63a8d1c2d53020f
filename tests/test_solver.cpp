// The solver on its own: shortest ways against breadth-first distances and against the
// fifteen-puzzle positions of known length, the way back on large boards, budgets, refusals.
//   test_solver                       the quick checks
//   test_solver --fifteen FILE [N]    the positions in FILE, or the first N of them by length
//   test_solver --shipped DIR FILE    the same with the tables the build made in DIR
#include "board/board.h"
#include "board/solver.h"
#include "board/solver_cycles.h"
#include "main/hint.h"
#include "plain_check.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using plain::Check;

using solver::TMoves;
using solver::TPuzzle;
using solver::TRequest;
using solver::TSolution;

// Failure messages use this text, for example "2x2: 1 2 3 0". std::to_string takes each cell as an
// int, so cells print as numbers and not as characters.
std::string Name(const TPuzzle& p)
{
    std::string s = std::to_string(p.columns) + "x" + std::to_string(p.rows) + ":";
    for (const std::uint8_t c : p.cells) s += " " + std::to_string(c);
    return s;
}

// Whether the moves are legal from the board and end at home.
bool LeadsHome(TPuzzle p, const TMoves& moves)
{
    // The board arrives by value, so the caller's position stays as it was. A refused move fails
    // the whole way at once. An empty way passes only if the board is already at home.
    for (const std::uint8_t d : moves)
        if (!solver::ApplyMove(p, d)) return false;
    return solver::IsHome(p);
}

// A random walk from home, each move drawn among those the board allows; the way back is the
// walk's moves reversed, each turned round.
TMoves Walk(TPuzzle& p, int length, std::mt19937& random)
{
    TMoves walk;
    // Only accepted moves count towards `length`; a refused draw is simply drawn again. The board
    // therefore needs at least two cells, since without any legal move the loop would not end.
    while (int(walk.size()) < length) {
        // Both ends of the distribution are included, so all values from DirUp to DirLeft can come
        // up. It draws an int because the standard does not allow an 8-bit type here.
        const std::uint8_t d = std::uint8_t(std::uniform_int_distribution<int>(board::DirUp, board::DirLeft)(random));
        if (solver::ApplyMove(p, d)) walk.push_back(d);
    }
    return walk;
}

// The last move has to be undone first, hence the reverse iteration. A walk "LU" gives "DR": U
// turns into D, then L into R.
TMoves WayBack(const TMoves& walk)
{
    TMoves back;
    for (auto d = walk.rbegin(); d != walk.rend(); ++d) back.push_back(board::Opposite(*d));
    return back;
}

// Sets no deadline, node limit, cancel flag or way back, so those fields keep the defaults of
// TRequest. Callers rely on this to get an answer marked shortest.
TSolution SolveFully(const TPuzzle& p, bool useTables)
{
    TRequest request;
    request.puzzle = p;
    request.useTables = useTables;
    return solver::Solve(request);
}

// ---------------------------------------------------------------- small boards, every position

// Distances from home to every position a board can reach, by a breadth-first search of its own.
std::map<std::vector<std::uint8_t>, int> Distances(int columns, int rows)
{
    // Serves both as the result and as the set of positions already seen. The cells alone are the
    // key, as one call deals with one shape only.
    std::map<std::vector<std::uint8_t>, int> distance;
    std::vector<TPuzzle> level{solver::HomePuzzle(columns, rows)};
    distance[level[0].cells] = 0;
    // `level` holds all positions at distance d - 1 and `next` collects those at distance d. The
    // search ends when a whole level brings nothing new.
    for (int d = 1; !level.empty(); ++d) {
        std::vector<TPuzzle> next;
        for (const TPuzzle& p : level)
            for (std::uint8_t m = board::DirUp; m <= board::DirLeft; ++m) {
                // ApplyMove changes the board it is given, so each direction starts from a fresh
                // copy of p.
                TPuzzle q = p;
                // emplace refuses a key it already has. The first distance stored thus stays, and
                // it is the least one because the levels are worked through in rising order.
                if (solver::ApplyMove(q, m) && distance.emplace(q.cells, d).second) next.push_back(q);
            }
        level.swap(next);
    }
    return distance;
}

// `reachable` is half the factorial of the cell count: 4!/2 = 12 for 2x2, 6!/2 = 360 for 3x2, 8!/2
// = 20160 for 4x2 and 9!/2 = 181440 for 3x3.
struct ShapeCase {
    int columns, rows;
    size_t reachable;  // half of all arrangements: the other half has the wrong parity
    int every;         // positions checked: one in `every`, and all the farthest
};

// One breadth-first search per shape supplies the expected lengths for both passes, the first
// without tables and the second after building them. Every answer must be proven, as long as the
// expected distance, and legal from start to home.
void ShortestOnSmallBoards()
{
    const ShapeCase cases[] = {
        {2, 2, 12, 1}, {3, 2, 360, 1}, {2, 3, 360, 1}, {4, 2, 20160, 40}, {2, 4, 20160, 40}, {3, 3, 181440, 400},
    };
    for (const ShapeCase& c : cases) {
        const auto distance = Distances(c.columns, c.rows);
        const std::string shape = std::to_string(c.columns) + "x" + std::to_string(c.rows);
        Check(distance.size() == c.reachable,
              shape + ": the breadth-first search reaches " + std::to_string(distance.size()) + " positions");
        int farthest = 0;
        for (const auto& entry : distance) farthest = std::max(farthest, entry.second);
        for (const bool tables : {false, true}) {
            if (tables) Check(solver::BuildTables(c.columns, c.rows), shape + ": tables built");
            int index = 0, checked = 0, wrong = 0;
            for (const auto& entry : distance) {
                // The index advances for skipped positions too. On 3x3 this takes entries 0, 400,
                // 800 and so on, 454 in all, plus the farthest ones. The map is ordered by cells,
                // so each run checks the same positions.
                if (index++ % c.every != 0 && entry.second != farthest) continue;
                TPuzzle p = solver::HomePuzzle(c.columns, c.rows);
                p.cells = entry.first;
                const TSolution s = SolveFully(p, tables);
                ++checked;
                // The home board has distance 0 and must report usedTables as false even in the
                // pass with tables.
                if (!s.shortest || int(s.moves.size()) != entry.second || !LeadsHome(p, s.moves) ||
                    s.usedTables != (tables && entry.second > 0)) {
                    // Every failure is counted, but only the first three of a pass are printed, so
                    // a broken solver does not flood the output.
                    if (++wrong <= 3)
                        std::printf("  %s: %zu moves, shortest %d, expected %d\n", Name(p).c_str(), s.moves.size(),
                                    int(s.shortest), entry.second);
                }
            }
            Check(wrong == 0, shape + (tables ? " with tables" : " without tables") + ": " + std::to_string(wrong) +
                                  " of " + std::to_string(checked) + " positions not solved shortest");
        }
    }
    // Tables outlive the call to Solve, so they are released here for the tests that follow.
    solver::DropTables();
}

// ---------------------------------------------------------------- ways the search leaves out

// The blank's moves on a board large enough that it never reaches an edge: what a way does to
// the tiles it passes, and the box of cells its blank stays in.
struct TWayEffect {
    std::vector<std::pair<int, int>> moved;  // (cell, tile) for each tile out of its cell
    int blank = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
};

// Every way of up to `longest` moves with no move undone at once, and its effect. The tiles
// are numbered by their first cell, so two ways with the same effect leave the same board.
std::map<std::string, TWayEffect> EveryShortWay(int longest)
{
    const int side = 2 * longest + 1, centre = longest * side + longest;
    std::vector<int> cells(size_t(side * side));
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = int(i);
    std::map<std::string, TWayEffect> ways;
    std::string way;
    std::vector<int> blankAt{centre};
    auto down = [&](auto& self) -> void {
        if (!way.empty()) {
            TWayEffect effect;
            effect.blank = blankAt.back();
            for (const int at : blankAt) {
                effect.top = std::min(effect.top, at / side - longest);
                effect.bottom = std::max(effect.bottom, at / side - longest);
                effect.left = std::min(effect.left, at % side - longest);
                effect.right = std::max(effect.right, at % side - longest);
            }
            for (const int at : blankAt)
                if (cells[size_t(at)] != at) effect.moved.emplace_back(at, cells[size_t(at)]);
            std::sort(effect.moved.begin(), effect.moved.end());
            effect.moved.erase(std::unique(effect.moved.begin(), effect.moved.end()), effect.moved.end());
            ways[way] = effect;
        }
        if (int(way.size()) == longest) return;
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            if (!way.empty() && way.back() - '0' == board::Opposite(d)) continue;
            // The tile slides d into the blank, so the blank goes the other way.
            const board::TStep step = board::kSteps[board::Opposite(d)];
            const int blank = blankAt.back(), next = blank + step.row * side + step.column;
            std::swap(cells[size_t(blank)], cells[size_t(next)]);
            way.push_back(char('0' + d));
            blankAt.push_back(next);
            self(self);
            blankAt.pop_back();
            way.pop_back();
            std::swap(cells[size_t(blank)], cells[size_t(next)]);
        }
    };
    down(down);
    return ways;
}

void RedundantWaysHaveTwins()
{
    constexpr int kLongest = 10;
    const std::map<std::string, TWayEffect> ways = EveryShortWay(kLongest);
    // The ways of each length with each effect; a way has a twin when one of them comes
    // earlier and its blank stays within the way's own box.
    std::map<std::pair<size_t, std::pair<std::vector<std::pair<int, int>>, int>>, std::vector<std::string>> alike;
    for (const auto& [way, effect] : ways) alike[{way.size(), {effect.moved, effect.blank}}].push_back(way);
    std::set<std::string> twinned;
    for (const auto& entry : alike)
        for (const std::string& way : entry.second)
            for (const std::string& other : entry.second) {
                const TWayEffect &a = ways.at(way), &b = ways.at(other);
                if (other < way && b.top >= a.top && b.bottom <= a.bottom && b.left >= a.left && b.right <= a.right)
                    twinned.insert(way);
            }
    // The filter lists exactly those that hold no shorter one.
    std::set<std::string> least;
    for (const std::string& way : twinned) {
        bool holdsOne = false;
        for (size_t from = 0; from < way.size() && !holdsOne; ++from)
            for (size_t length = 1; from + length <= way.size() && !holdsOne; ++length)
                holdsOne = length < way.size() && twinned.count(way.substr(from, length)) > 0;
        if (!holdsOne) least.insert(way);
    }
    const std::vector<std::string>& listed = solver::TCycleFilter::Redundant();
    const std::set<std::string> listedSet(listed.begin(), listed.end());
    Check(listedSet == least && listed.size() == least.size(),
          "the filter lists " + std::to_string(listed.size()) + " ways, of which " +
              std::to_string(std::count_if(listed.begin(), listed.end(),
                                           [&](const std::string& w) { return least.count(w) > 0; })) +
              " among the " + std::to_string(least.size()) + " with a twin and no shorter one");
    // The filter stops a walk exactly at the move that ends a listed way.
    const solver::TCycleFilter& filter = solver::TCycleFilter::Shared();
    std::mt19937 random(11);
    int wrong = 0, pruned = 0;
    for (int walk = 0; walk < 20000; ++walk) {
        std::string moves;
        unsigned state = solver::TCycleFilter::kStart;
        for (int step = 0; step < 40; ++step) {
            const std::uint8_t d =
                std::uint8_t(std::uniform_int_distribution<int>(board::DirUp, board::DirLeft)(random));
            if (!moves.empty() && moves.back() - '0' == board::Opposite(d)) continue;
            moves.push_back(char('0' + d));
            bool ends = false;
            for (const std::string& way : listed)
                ends = ends ||
                       (moves.size() >= way.size() && moves.compare(moves.size() - way.size(), way.size(), way) == 0);
            const std::uint16_t next = filter.Next(state, d);
            wrong += ends != (next == solver::TCycleFilter::kPruned);
            if (ends) {
                ++pruned;
                break;
            }
            state = next;
        }
    }
    Check(wrong == 0 && pruned > 0, "the filter stopped " + std::to_string(pruned) + " of 20000 walks, " +
                                        std::to_string(wrong) + " moves judged otherwise than by the list");
}

// ---------------------------------------------------------------- large boards

struct WalkCase {
    int columns, rows, length;
    int budgetMs;        // 0: no deadline
    long long maxNodes;  // 0: no limit
};

// Optimality is not demanded here, only a legal way home that is no longer than the known one,
// however tight the limit. Each case runs three rounds on walks drawn from one generator with a
// fixed seed.
void LargeBoardsNeverBeatTheWayBack()
{
    const WalkCase cases[] = {
        {12, 9, 62, 0, 200000}, {12, 9, 62, 2, 0},  {12, 9, 400, 5, 0},  {12, 9, 3000, 5, 0},
        {30, 8, 62, 0, 200000}, {30, 8, 500, 2, 0}, {30, 8, 4000, 5, 0}, {17, 15, 2000, 0, 1},
    };
    std::mt19937 random(20261221);
    for (const WalkCase& c : cases) {
        for (int round = 0; round < 3; ++round) {
            TPuzzle p = solver::HomePuzzle(c.columns, c.rows);
            const TMoves walk = Walk(p, c.length, random);
            TRequest request;
            request.puzzle = p;
            request.wayBack = WayBack(walk);
            // Zero means no deadline in the case table, whereas DeadlineIn(0) would be a deadline
            // that has already come. The field is therefore left alone.
            if (c.budgetMs) request.deadline = solver::DeadlineIn(c.budgetMs);
            request.maxNodes = c.maxNodes;
            const TSolution s = solver::Solve(request);
            // The bound is the way back with its undone pairs removed, which is stricter than the
            // walk's length: a random walk often steps back on itself.
            const size_t back = solver::CancelPairs(request.wayBack).size();
            const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " after " +
                                     std::to_string(c.length) + " random moves";
            Check(s.Ok() && LeadsHome(p, s.moves), what + ": the way leads home");
            Check(s.moves.size() <= back,
                  what + ": " + std::to_string(s.moves.size()) + " moves, the way back has " + std::to_string(back));
        }
    }
}

// Without a way back, as board-solve asks: on boards of every kind of shape, near home and far
// from it, the solver's own way leads home and is no longer than the walk that made the board,
// where the line-by-line way is many times longer. Far from home, where the weighted search
// stalls, it is the beams' way or the finish by lines from where they stalled. A budget in
// positions (a million is about a hint's time on the largest boards), so that the searches it
// reaches are the same on any machine.
void LargeBoardsWithoutAWayBack()
{
    const struct {
        int columns, rows, length;
        long long maxNodes;
    } cases[] = {
        {5, 4, 60, 300000},     {5, 5, 60, 300000},    {12, 9, 40, 300000},    {12, 12, 40, 300000},
        {30, 8, 40, 300000},    {17, 15, 40, 300000},  {2, 20, 200, 4000000},  {20, 2, 200, 4000000},
        {12, 9, 300, 4000000},  {30, 8, 300, 4000000}, {17, 15, 400, 4000000}, {12, 9, 150, 1000000},
        {12, 12, 150, 1000000}, {30, 8, 150, 1000000}, {17, 15, 150, 1000000},
    };
    std::mt19937 random(20270102);
    for (const auto& c : cases) {
        TPuzzle p = solver::HomePuzzle(c.columns, c.rows);
        Walk(p, c.length, random);
        TRequest request;
        request.puzzle = p;
        request.maxNodes = c.maxNodes;
        const TSolution s = solver::Solve(request);
        const std::string what =
            std::to_string(c.columns) + "x" + std::to_string(c.rows) + " after " + std::to_string(c.length) + " moves";
        Check(s.Ok() && LeadsHome(p, s.moves), what + ": the way leads home");
        Check(int(s.moves.size()) <= c.length && int(s.moves.size()) >= solver::LowerBound(p),
              what + ": " + std::to_string(s.moves.size()) + " moves, the bound " +
                  std::to_string(solver::LowerBound(p)) + ", at most the walk");
    }
}

// A shuffle as the game's: random moves, never the reverse of the draw before (a draw off the
// board still counting as drawn; none before the first rules out Right, as the game's does).
void Shuffle(TPuzzle& p, int moves, std::mt19937& random)
{
    std::uint8_t previous = board::DirNone;
    for (int made = 0; made < moves;) {
        std::uint8_t d;
        do {
            d = std::uint8_t(std::uniform_int_distribution<int>(board::DirUp, board::DirLeft)(random));
        } while (std::abs(int(previous) - int(d)) == 2);
        previous = d;
        made += solver::ApplyMove(p, d);
    }
}

// A board as the game deals it in a round (its shuffle of 5 moves in the first round and 3 more
// each round) after 100 random moves of a player.
TPuzzle GameBoard(int columns, int rows, int round, std::mt19937& random)
{
    TPuzzle p = solver::HomePuzzle(columns, rows);
    Shuffle(p, 5 + 3 * (round - 1), random);
    Walk(p, 100, random);
    return p;
}

// The solver's own way on boards as the game deals them, without a way back: near the bound
// on the whole. Ranked by the estimate alone, the beams leave knots behind the blank that only
// the finish by lines puts right, at two to five times the bound on some of these boards and
// twice the bounds' sum over all of them; ranked by the blank's detour as well, they keep to
// what is left to do. A budget in positions, as above.
void GameBoardsNearTheBound()
{
    const struct {
        int columns, rows, round;
    } cases[] = {{12, 9, 10}, {12, 9, 30}, {12, 12, 30}, {30, 8, 30}, {17, 15, 10}, {17, 15, 30}};
    constexpr double kMostTimesTheBounds = 1.4;
    std::mt19937 random(20270102);
    int moves = 0, bounds = 0;
    for (const auto& c : cases)
        for (int seed = 0; seed < 2; ++seed) {
            const TPuzzle p = GameBoard(c.columns, c.rows, c.round, random);
            TRequest request;
            request.puzzle = p;
            request.maxNodes = 1000000;
            const TSolution s = solver::Solve(request);
            Check(s.Ok() && LeadsHome(p, s.moves), std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                                                       " of round " + std::to_string(c.round) + ": the way leads home");
            moves += int(s.moves.size());
            bounds += solver::LowerBound(p);
        }
    Check(moves <= kMostTimesTheBounds * bounds,
          "the game's boards: " + std::to_string(moves) + " moves in all, the bounds' sum " + std::to_string(bounds));
}

void EveryShapeWithoutAWayBack()
{
    // A shuffled board of every shape the game can hold, solved at once with no way back to
    // fall back on: the line-by-line way must always be found.
    std::mt19937 random(7);
    int wrong = 0, count = 0;
    for (int rows = 1; rows <= board::kMaxSide; ++rows)
        for (int columns = 1; columns <= board::kMaxSide; ++columns) {
            // Leaves out shapes with too many cells for the game, and the single cell, which has
            // nothing to shuffle.
            if (columns * rows > board::kMaxTiles || columns * rows < 2) continue;
            TPuzzle p = solver::HomePuzzle(columns, rows);
            TRequest request;
            // This deadline has passed by the time Solve looks at it, so no shape gets time for a
            // long search.
            request.deadline = solver::DeadlineIn(0);
            // Boards of one line need their own treatment: the blank slides along the line but
            // never changes the order of the tiles, so a free shuffle would nearly always be
            // unreachable.
            if (columns > 1 && rows > 1) {
                std::shuffle(p.cells.begin(), p.cells.end(), random);
                // Half the arrangements cannot reach home; exchanging two tiles mends that.
                const size_t a = p.cells[0] ? 0 : 2, b = p.cells[1] ? 1 : 2;
                request.puzzle = p;
                // This first call only asks whether the arrangement is reachable, and its moves
                // are ignored. The exchange alters p and not the copy in the request, which is why
                // the puzzle is assigned again below.
                if (solver::Solve(request).refusal == solver::TRefusal::Unreachable) std::swap(p.cells[a], p.cells[b]);
            } else {
                // Takes the blank from the end and puts it at a random index, shifting the tiles
                // behind it by one. With five cells and index 2, 1 2 3 4 0 becomes 1 2 0 3 4. The
                // tiles keep their order, so home stays reachable.
                std::rotate(p.cells.begin() + std::ptrdiff_t(random() % p.cells.size()), p.cells.end() - 1,
                            p.cells.end());
            }
            request.puzzle = p;
            const TSolution s = solver::Solve(request);
            ++count;
            if (!s.Ok() || !LeadsHome(p, s.moves)) {
                if (++wrong <= 3) std::printf("  %s: %s\n", Name(p).c_str(), s.error.c_str());
            }
        }
    Check(wrong == 0, std::to_string(wrong) + " of " + std::to_string(count) + " shuffled boards not brought home");
}

// ---------------------------------------------------------------- budgets and tables

void BudgetsAnswerWithTheBestKnown()
{
    // Home reflected in its diagonal: 40 moves by the Manhattan distance alone, far more than
    // a few hundred positions to prove without tables, so a search stopped at its first poll
    // can only answer with the line-by-line way, unproven.
    TPuzzle p = solver::HomePuzzle(4, 4);
    // Cell (r, c) gets the tile whose home is (c, r): index 1 holds 5 and index 4 holds 2. That
    // makes six exchanges with the blank left in its corner, an even number, so the board can be
    // solved.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (r * 4 + c != 15) p.cells[size_t(r * 4 + c)] = std::uint8_t(c * 4 + r + 1);
    // Each round has a single cause for stopping. The first has the node limit of 1 and a flag
    // that is not set; the second has no node limit and a flag set before the search begins.
    for (const bool cancelled : {false, true}) {
        std::atomic<bool> cancel{cancelled};
        TRequest request;
        request.puzzle = p;
        request.useTables = false;
        request.cancel = &cancel;
        request.maxNodes = cancelled ? 0 : 1;
        const TSolution s = solver::Solve(request);
        const std::string what = cancelled ? "cancelled" : "stopped by the node limit";
        Check(s.Ok() && LeadsHome(p, s.moves) && !s.shortest, what + ": a way home, not called shortest");
        // Limits are noticed at a poll and not at each node, so the count may exceed the limit of
        // 1 but must not pass 256.
        Check(s.nodes <= 256, what + ": stopped at the first poll, after " + std::to_string(s.nodes));
    }
}

// Two ways home known, the way back and another: the answer is never longer than the shorter
// of the two once their detours are cut, whichever of the two that is. The shorter is a walk's
// way back after three rounds of a 2 x 2 block, which bring the board back where it was: cut,
// it is the walk's way back alone, where taking out the moves that undo each other leaves
// the rounds in. The other is the way of a search stopped at once, longer than that. On
// 12 x 9, where a search stopped at its first poll finds no way of its own.
void TheShorterOfTwoKnownWaysBounds()
{
    std::mt19937 random(27);
    TPuzzle p = solver::HomePuzzle(12, 9);
    const TMoves back = solver::CancelPairs(WayBack(Walk(p, 200, random)));
    TMoves rounds;
    for (const std::uint8_t down : {board::DirUp, board::DirDown})
        for (const std::uint8_t across : {board::DirLeft, board::DirRight}) {
            TMoves round;
            for (int i = 0; i < 3; ++i)
                for (const std::uint8_t d : {down, across, board::Opposite(down), board::Opposite(across)})
                    round.push_back(d);
            TPuzzle q = p;
            const bool legal =
                std::all_of(round.begin(), round.end(), [&](std::uint8_t d) { return solver::ApplyMove(q, d); });
            if (rounds.empty() && legal && q.cells == p.cells) rounds = round;
        }
    TMoves looped = rounds;
    looped.insert(looped.end(), back.begin(), back.end());
    TRequest line;
    line.puzzle = p;
    line.useTables = false;
    line.deadline = solver::DeadlineIn(0);
    const TMoves lineWay = solver::Solve(line).moves;
    Check(rounds.size() == 12 && solver::CancelPairs(looped).size() >= back.size() + 10 && lineWay.size() > back.size(),
          "the two ways as meant: " + std::to_string(looped.size()) + " moves round and back, the other " +
              std::to_string(lineWay.size()) + ", the walk's way back " + std::to_string(back.size()));
    for (const bool loopedBack : {true, false}) {
        TRequest request;
        request.puzzle = p;
        request.useTables = false;
        request.maxNodes = 1;
        request.wayBack = loopedBack ? looped : lineWay;
        request.knownWay = loopedBack ? lineWay : looped;
        const TSolution s = solver::Solve(request);
        Check(s.Ok() && LeadsHome(p, s.moves) && s.moves.size() <= back.size(),
              std::string(loopedBack ? "the way back" : "the other way") + " the shorter once cut: " +
                  std::to_string(s.moves.size()) + " moves, the walk's way back " + std::to_string(back.size()));
    }
}

// A search stopped long before its proof still answers near the shortest, by weighted runs
// of the same search, where the line-by-line way is twice the shortest: without tables here,
// over the tile distances alone. (With tables, the shipped tables' check.)
void StoppedSearchesAnswerNearTheShortest()
{
    const struct {
        int columns, rows, shortest;
        std::vector<std::uint8_t> cells;
    } cases[] = {
        {4, 4, 66, {4, 6, 14, 13, 7, 8, 11, 9, 3, 10, 15, 5, 12, 0, 2, 1}},  // the fifty's longest
        {5, 3, 66, {3, 7, 13, 10, 11, 4, 9, 1, 8, 6, 14, 5, 12, 2, 0}},
    };
    for (const auto& c : cases) {
        TRequest request;
        request.puzzle = {c.columns, c.rows, c.cells};
        request.useTables = false;
        request.maxNodes = 1000000;
        const TSolution s = solver::Solve(request);
        Check(s.Ok() && !s.shortest && LeadsHome(request.puzzle, s.moves) &&
                  s.moves.size() * 100 <= size_t(c.shortest) * 140,
              Name(request.puzzle) + ": stopped at a million positions without tables, " +
                  std::to_string(s.moves.size()) + " moves where the shortest has " + std::to_string(c.shortest));
    }
}

// Limits far beyond what a search reaches change nothing: the largest count of positions and
// a deadline centuries away give the same way, proven the same, after the same positions as a
// limit the search stays well within. On large boards near home, which the weighted searches
// and the proof finish long before it.
void LimitsNeverReachedChangeNothing()
{
    std::mt19937 random(20270102);
    for (const int length : {40, 60, 80, 100}) {
        TPuzzle p = solver::HomePuzzle(12, 9);
        Walk(p, length, random);
        TRequest within;
        within.puzzle = p;
        within.maxNodes = 1000000000;
        TRequest most = within, far = within;
        most.maxNodes = std::numeric_limits<long long>::max();
        far.deadline = solver::TClock::time_point::max() - std::chrono::hours(1);
        const TSolution s = solver::Solve(within);
        Check(s.Ok() && LeadsHome(p, s.moves) && s.nodes < within.maxNodes,
              "12x9 after " + std::to_string(length) + " moves: solved within the limit");
        for (const TRequest* request : {&most, &far}) {
            const TSolution t = solver::Solve(*request);
            Check(t.moves == s.moves && t.shortest == s.shortest && t.nodes == s.nodes,
                  "12x9 after " + std::to_string(length) + " moves, " +
                      (request == &most ? "the most positions" : "a deadline centuries away") + ": " +
                      std::to_string(t.moves.size()) + " moves after " + std::to_string(t.nodes) +
                      " positions, within the limit " + std::to_string(s.moves.size()) + " after " +
                      std::to_string(s.nodes));
        }
    }
}

void AProvenWayStaysShortestMoveByMove()
{
    // The game plays a proven way one key at a time: every rest of it must be shortest too.
    std::mt19937 random(5);
    TPuzzle p = solver::HomePuzzle(3, 3);
    // Walk moves p itself; the moves it returns are not needed here.
    Walk(p, 100, random);
    TSolution s = SolveFully(p, false);
    Check(s.shortest, "3x3: the first answer is proven");
    for (size_t i = 0; i < s.moves.size(); ++i) {
        // The result needs no check of its own: a refused move would leave the distance to home
        // unreduced, and the comparison below would fail.
        solver::ApplyMove(p, s.moves[i]);
        const TSolution next = SolveFully(p, false);
        // After move i the rest has size - i - 1 moves. For a way of 20, the solve after the first
        // move must give 19, and the one after the last must give 0. The test stops at the first
        // mismatch, since later ones would only repeat it.
        if (next.moves.size() != s.moves.size() - i - 1) {
            Check(false, "3x3: after " + std::to_string(i + 1) + " moves of the way the rest is not shortest");
            return;
        }
    }
    Check(solver::IsHome(p), "3x3: the way ends at home");
}

// Follows the life of one set of tables: absent, cancelled build, full build, use, drop. It needs
// to start with no 4x3 tables in the process, and no test that main runs before it builds any.
void TablesAreBuiltOnlyWhenAsked()
{
    Check(!solver::TablesReady(4, 3), "no tables before a build");
    // The shapes lie at the limits: 5x4 has 20 cells, 16x1 has 16 cells but one line, and 8x2 has
    // 16 cells in two lines.
    Check(!solver::ShapeHasTables(5, 4) && !solver::ShapeHasTables(16, 1) && solver::ShapeHasTables(8, 2),
          "tables for boards of at most 16 cells and two lines or more");
    const std::atomic<bool> cancel{true};
    // The flag is already set when the build starts. && runs left to right, so TablesReady is
    // asked after the attempt.
    Check(!solver::BuildTables(4, 3, &cancel) && !solver::TablesReady(4, 3), "a cancelled build leaves none");
    Check(solver::BuildTables(4, 3) && solver::TablesReady(4, 3) && solver::TablesBytes(4, 3) > 0, "a build");
    std::mt19937 random(3);
    TPuzzle p = solver::HomePuzzle(4, 3);
    Walk(p, 200, random);
    const TSolution with = SolveFully(p, true), without = SolveFully(p, false);
    Check(with.usedTables && !without.usedTables && with.shortest && without.shortest &&
              with.moves.size() == without.moves.size(),
          "4x3: the same length with and without tables, " + std::to_string(with.moves.size()) + " and " +
              std::to_string(without.moves.size()));
    // Equal lengths alone would not show that the tables help, so the search must also visit
    // strictly fewer nodes with them.
    Check(with.nodes < without.nodes, "4x3: the tables save search");
    solver::DropTables();
    Check(!solver::TablesReady(4, 3) && !SolveFully(p, true).usedTables, "dropped tables are not used");
}

// A table file is used only when it is whole and the shape's own: anything else leaves the shape
// without tables, and the solver goes on as without them.
void TableFilesAreChecked()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/jogak-tables-XXXXXX";
    const int fd = mkstemp(path.data());
    Check(fd >= 0, "a temporary file");
    if (fd < 0) return;
    close(fd);
    Check(!solver::SaveTables(4, 3, path), "nothing to save before a build");
    Check(solver::BuildTables(4, 3) && solver::SaveTables(4, 3, path), "4x3: tables saved");
    const std::size_t bytes = solver::TablesBytes(4, 3);
    std::mt19937 random(5);
    TPuzzle p = solver::HomePuzzle(4, 3);
    Walk(p, 200, random);
    const TSolution built = SolveFully(p, true);
    solver::DropTables();
    Check(solver::LoadTables(4, 3, path) && solver::TablesReady(4, 3) && solver::TablesBytes(4, 3) == bytes,
          "4x3: the saved tables load whole");
    const TSolution loaded = SolveFully(p, true);
    Check(loaded.usedTables && loaded.shortest && loaded.moves == built.moves && loaded.nodes == built.nodes,
          "4x3: the loaded tables search as the built ones");
    solver::DropTables();

    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto write = [&](const std::string& contents) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), std::streamsize(contents.size()));
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 4);
    std::string header = good;
    header[12] = char(header[12] ^ 1);  // the columns
    const struct {
        const char* what;
        std::string bytes;
        int columns, rows;
    } bad[] = {
        {"an entry changed", flipped, 4, 3},
        {"the header changed", header, 4, 3},
        {"cut short", good.substr(0, good.size() - 1), 4, 3},
        {"a byte more", good + "x", 4, 3},
        {"empty", "", 4, 3},
        {"another shape's", good, 3, 4},
    };
    for (const auto& c : bad) {
        write(c.bytes);
        Check(!solver::LoadTables(c.columns, c.rows, path) && !solver::TablesReady(c.columns, c.rows),
              std::string("a file ") + c.what + " is refused");
        const TSolution without = SolveFully(p, true);
        Check(!without.usedTables && without.shortest && without.moves.size() == built.moves.size(),
              std::string("after a file ") + c.what + ": the search goes on without tables");
    }
    std::remove(path.c_str());
    Check(!solver::LoadTables(4, 3, path) && !solver::TablesReady(4, 3), "a missing file is refused");
}

// ---------------------------------------------------------------- refusals and helpers

struct RefusalCase {
    int columns, rows;
    std::vector<std::uint8_t> cells;  // empty: the home board of that shape
    solver::TRefusal expected;
};

void InvalidBoardsAreRefused()
{
    using R = solver::TRefusal;
    // Each board starts at home and is then spoilt in one way: two tiles exchanged, tile 2 twice
    // with 1 missing, a 9 where 8 is the highest tile, and eight cells instead of nine.
    std::vector<std::uint8_t> swapped = solver::HomePuzzle(4, 4).cells, twice = solver::HomePuzzle(3, 3).cells,
                              big = solver::HomePuzzle(3, 3).cells, short3 = solver::HomePuzzle(3, 3).cells;
    std::swap(swapped[0], swapped[1]);
    twice[0] = 2;
    big[0] = 9;
    short3.pop_back();
    std::vector<std::uint8_t> blankMoved = solver::HomePuzzle(3, 3).cells;
    // Gives 2 1 3 4 5 6 7 0 8. Two exchanges make an even permutation, yet the board is
    // unreachable because the blank stands one step from its corner. A parity check that ignored
    // the blank's place would let it through.
    std::swap(blankMoved[7], blankMoved[8]);
    std::swap(blankMoved[0], blankMoved[1]);  // a move and an exchange: odd, unreachable
    // In one line only the order of the tiles counts: 2 1 3 0 4 can never be put right, while 1 2
    // 0 3 4 needs two moves. The size cases include 16x16, which is 256 cells; 17x15, with 255, is
    // solved in the large-board test.
    const RefusalCase cases[] = {
        {4, 4, swapped, R::Unreachable},
        {3, 3, blankMoved, R::Unreachable},
        {5, 1, {2, 1, 3, 0, 4}, R::Unreachable},
        {1, 4, {1, 3, 2, 0}, R::Unreachable},
        {3, 3, twice, R::Cells},
        {3, 3, big, R::Cells},
        {3, 3, short3, R::Cells},
        {0, 4, {}, R::Size},
        {4, 0, {}, R::Size},
        {31, 1, {}, R::Size},
        {1, 31, {}, R::Size},
        {16, 16, {}, R::Size},
        {5, 1, {1, 2, 0, 3, 4}, R::None},
        {1, 1, {0}, R::None},
    };
    for (const RefusalCase& c : cases) {
        TPuzzle p = c.cells.empty() && c.columns * c.rows <= 1000 ? solver::HomePuzzle(c.columns, c.rows) : TPuzzle{};
        // The shape is written after the board is chosen, so the one under test stands even when p
        // began as an empty puzzle.
        p.columns = c.columns;
        p.rows = c.rows;
        if (!c.cells.empty()) p.cells = c.cells;
        const TSolution s = SolveFully(p, false);
        // An error text must be present exactly when there is a refusal.
        Check(s.refusal == c.expected && s.error.empty() == (c.expected == R::None),
              Name(p) + ": refused as " + std::to_string(int(s.refusal)) + " (" + s.error + "), expected " +
                  std::to_string(int(c.expected)));
        if (c.expected == R::None) Check(LeadsHome(p, s.moves) && s.shortest, Name(p) + ": solved");
    }
}

// Cancelling one pair can bring another together: in "LUDR" the U and D go first, then L meets R
// and nothing is left. "LUR" stays whole because its L and R are never neighbours.
void PairsCancel()
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},       {"LR", ""},   {"LUDR", ""},     {"LUR", "LUR"},
        {"ULLRRD", ""}, {"UUD", "U"}, {"LLUU", "LLUU"}, {"RLRL", ""},
    };
    for (const auto& c : cases) {
        TMoves moves;
        Check(solver::LettersToMoves(c.first, moves), std::string("letters ") + c.first);
        Check(solver::MovesToLetters(solver::CancelPairs(moves)) == c.second,
              std::string(c.first) + " cancels to " + solver::MovesToLetters(solver::CancelPairs(moves)));
    }
    TMoves moves;
    Check(!solver::LettersToMoves("LX", moves), "an unknown letter is refused");
}

void TheGameTablesConvert()
{
    RowCount = 3;
    ColCount = 4;
    ResetBoard();
    SwapBoardCells(3, 3, board::DirRight);  // the tile left of the blank slides right
    SwapBoardCells(2, 3, board::DirDown);
    const TPuzzle p = PuzzleFromTables(Board, ColCount, RowCount);
    Check(p.columns == 4 && p.rows == 3 && p.cells.size() == 12, "the shape is the game's");
    Check(p.cells[6] == 0 && p.cells[10] == 7 && p.cells[11] == 11, "the blank is 0, the tiles their numbers");
    const TSolution s = SolveFully(p, false);
    Check(s.moves.size() == 2 && s.moves[0] == board::DirUp && s.moves[1] == board::DirLeft,
          "the way home undoes the two moves: " + solver::MovesToLetters(s.moves));
}

// ---------------------------------------------------------------- the fifteen puzzle

// Each line of the file: a number, the shortest length, then the 16 cells.
int FifteenPositions(const char* path, size_t count, const std::string& shipped)
{
    std::ifstream in(path);
    std::vector<std::pair<int, TPuzzle>> positions;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int number = 0, length = 0, cell = 0;
        TPuzzle p = solver::HomePuzzle(4, 4);
        p.cells.clear();
        words >> number >> length;
        while (words >> cell) p.cells.push_back(std::uint8_t(cell));
        positions.emplace_back(length, p);
    }
    Check(positions.size() >= 50, std::string("positions read from ") + path);
    if (count < positions.size()) {
        // The shortest of them: enough to exercise the tables and the search where the
        // sanitizers make every step slow.
        std::stable_sort(positions.begin(), positions.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        positions.resize(count);
    }
    if (shipped.empty()) {
        Check(solver::BuildTables(4, 4), "fifteen-puzzle tables built");
    } else {
        for (const auto& [columns, rows] : {std::pair<int, int>{5, 3}, {3, 5}, {4, 4}}) {
            solver::DropTables();
            const std::string shape = std::to_string(columns) + "x" + std::to_string(rows);
            const std::string file = shipped + "/" + solver::TablesFileName(columns, rows);
            // The file with one entry of its two-bit layout changed, in a copy: refused whole.
            {
                std::ifstream original(file, std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
                const char* tmp = std::getenv("TMPDIR");
                const std::string copy = std::string(tmp && *tmp ? tmp : "/tmp") + "/jogak-shipped-" + shape + ".bin";
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
                std::ofstream(copy, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
                Check(bytes.size() > 1000 && !solver::LoadTables(columns, rows, copy) &&
                          !solver::TablesReady(columns, rows),
                      shape + ": a copy with one entry changed is refused");
                std::remove(copy.c_str());
            }
            Check(solver::LoadTables(columns, rows, file), shape + ": the tables the build made load");
            // The hardest positions known of each shape need millions of positions to prove,
            // and the 4 x 4 ones hundreds of millions. Stopped before, the answer is still
            // near the shortest (the line-by-line way is up to 1.8 times it): at most 15 %
            // longer.
            const struct {
                int columns, rows, shortest;
                std::vector<std::uint8_t> cells;
            } hard[] = {
                {4, 4, 80, {0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1}},
                {4, 4, 80, {0, 12, 10, 13, 15, 11, 14, 9, 7, 8, 6, 2, 4, 3, 5, 1}},
                {5, 3, 66, {10, 13, 6, 7, 11, 5, 2, 14, 8, 3, 4, 9, 0, 1, 12}},
                {3, 5, 69, {5, 14, 13, 10, 11, 12, 6, 8, 9, 2, 4, 0, 7, 1, 3}},
            };
            for (const auto& c : hard) {
                if (c.columns != columns || c.rows != rows) continue;
                TRequest request;
                request.puzzle = {c.columns, c.rows, c.cells};
                request.maxNodes = 1000000;
                const TSolution s = solver::Solve(request);
                Check(s.Ok() && !s.shortest && s.usedTables && LeadsHome(request.puzzle, s.moves) &&
                          s.moves.size() * 100 <= size_t(c.shortest) * 115,
                      Name(request.puzzle) + ": stopped at a million positions, " + std::to_string(s.moves.size()) +
                          " moves where the shortest has " + std::to_string(c.shortest));
            }
            if (columns == rows) continue;
            // Positions of known length have only the fifteen-puzzle: on the other shapes the
            // search over the tables must agree with the one over the tile distances alone,
            // on walks short enough for that one.
            std::mt19937 random(std::uint32_t(10 * columns + rows));
            for (int i = 0; i < 4; ++i) {
                TPuzzle p = solver::HomePuzzle(columns, rows);
                Walk(p, 60, random);
                const TSolution with = SolveFully(p, true), without = SolveFully(p, false);
                Check(with.shortest && with.usedTables && without.shortest && LeadsHome(p, with.moves) &&
                          with.moves.size() == without.moves.size(),
                      Name(p) + ": " + std::to_string(with.moves.size()) + " moves with the tables, " +
                          std::to_string(without.moves.size()) + " without");
            }
        }
    }
    for (const auto& [length, p] : positions) {
        const TSolution s = SolveFully(p, true);
        Check(s.Ok() && s.shortest && s.usedTables && int(s.moves.size()) == length && LeadsHome(p, s.moves),
              Name(p) + ": " + std::to_string(s.moves.size()) + " moves, the shortest has " + std::to_string(length));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--fifteen") == 0) {
        FifteenPositions(argv[2], argc >= 4 ? size_t(std::atoi(argv[3])) : size_t(-1), "");
    } else if (argc >= 4 && std::strcmp(argv[1], "--shipped") == 0) {
        FifteenPositions(argv[3], size_t(-1), argv[2]);
    } else {
        InvalidBoardsAreRefused();
        PairsCancel();
        RedundantWaysHaveTwins();
        TheGameTablesConvert();
        TablesAreBuiltOnlyWhenAsked();
        TableFilesAreChecked();
        BudgetsAnswerWithTheBestKnown();
        StoppedSearchesAnswerNearTheShortest();
        TheShorterOfTwoKnownWaysBounds();
        LimitsNeverReachedChangeNothing();
        AProvenWayStaysShortestMoveByMove();
        ShortestOnSmallBoards();
        LargeBoardsNeverBeatTheWayBack();
        LargeBoardsWithoutAWayBack();
        GameBoardsNearTheBound();
        EveryShapeWithoutAWayBack();
    }
    return plain::Summary();
}
