#include "board/solver.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "solver_beam.h"
#include "solver_best_first.h"
#include "solver_construct.h"
#include "solver_grid.h"
#include "solver_lines.h"
#include "solver_manhattan.h"
#include "solver_partition_search.h"
#include "solver_pattern_heuristic.h"
#include "solver_pattern_search.h"
#include "solver_patterns.h"
#include "solver_search.h"
#include "solver_shorten.h"

namespace solver {

using namespace detail;

namespace {

// With a way back the search takes three quarters of the time; the line-by-line way, which on
// a board far from home may be the shorter, the rest.
constexpr int kShareOf = 4;
constexpr int kSearchShare = 3;
// On a large board without a way back the weighted searches take half the time (they seldom
// need it: they stall first). The beams take three quarters of what is left, the rest going
// to the finish and to shortening the way.
constexpr int kWeightedShare = 2;
constexpr int kBeamsShare = 3;
// The first beam's width: quick, and near home enough. A wider one keeps more ways through a
// knot open; each is at most kWidthGrowth times the last, and kWidthMargin of what the time
// left would allow at the last one's cost, since a wider beam also goes a little deeper.
constexpr int kFirstWidth = 64;
constexpr int kWidthGrowth = 4;
constexpr double kWidthMargin = 0.8;
// The most moves above the lower bound at which the beams leave the rest of the time to the
// proof: five of its rounds, about 25 ms on 12 x 9 near home.
constexpr int kProofGap = 10;
// On a board of more than this many cells, the beams after the widening start from points
// along the best way (half way, three quarters, a quarter), each bounded by what is left of it:
// a fresh beam from nearer home finds a shorter rest more often than beams of other weights
// from the start find a shorter whole (over 480 large boards, 2 % fewer moves and 6 % fewer
// ways longer than their walk). On 5 x 4 and 5 x 5 it is the other way round.
constexpr int kAlongTheWayCells = 25;
constexpr int kAlongTheWayQuarters[] = {2, 3, 1};
// The weighted runs before a proof on 16 cells or fewer: the most positions each may look at,
// about 2 ms with tables (on nine random positions in ten they need fewer than 30,000), and
// their weights in quarters, the heaviest first. Over the tile distances alone the estimate is
// weaker, and a weight of 1.5 may need millions: 2 first, then 1.5.
constexpr long long kWeightedNodes = 200000;
constexpr int kTablesWeights[] = {TPartitionSearch::kHeavier, TPartitionSearch::kLighter};
constexpr int kDistanceWeights[] = {8, 6};

// The first cell that holds 0, or -1 when none does; once Check has passed there is exactly one.
int BlankCell(const TPuzzle& puzzle)
{
    for (size_t i = 0; i < puzzle.cells.size(); ++i)
        if (puzzle.cells[i] == 0) return int(i);
    return -1;
}

bool Refuse(TSolution& solution, TRefusal why, const std::string& text)
{
    solution.refusal = why;
    solution.error = text;
    return false;
}

std::string Shape(const TPuzzle& p) { return std::to_string(p.columns) + " x " + std::to_string(p.rows); }

bool Check(const TPuzzle& p, TSolution& solution)
{
    if (p.columns < 1 || p.rows < 1 || p.columns > board::kMaxSide || p.rows > board::kMaxSide)
        return Refuse(solution, TRefusal::Size,
                      "a board has 1 to " + std::to_string(board::kMaxSide) + " columns and rows, not " + Shape(p));
    const int n = p.columns * p.rows;
    if (n > board::kMaxTiles)
        return Refuse(solution, TRefusal::Size,
                      Shape(p) + " makes " + std::to_string(n) + " cells, more than the " +
                          std::to_string(board::kMaxTiles) + " a board can have");
    if (int(p.cells.size()) != n)
        return Refuse(solution, TRefusal::Cells,
                      Shape(p) + " takes " + std::to_string(n) + " cells, not " + std::to_string(p.cells.size()));
    // With n cells, values below n and no repeats, each of 0 to n - 1 is there once. The range
    // test must come first, as seen is indexed by the value.
    std::vector<bool> seen(size_t(n), false);
    for (const std::uint8_t value : p.cells) {
        if (value >= n)
            return Refuse(solution, TRefusal::Cells,
                          "a cell holds " + std::to_string(value) + "; the tiles are 1 to " + std::to_string(n - 1) +
                              " and 0 the blank");
        if (seen[value])
            return Refuse(solution, TRefusal::Cells,
                          (value ? "tile " + std::to_string(value) : std::string("the blank")) + " is there twice");
        seen[value] = true;
    }
    if (p.columns == 1 || p.rows == 1) {
        // Tiles on one line can never pass each other.
        int last = 0;
        // The blank is skipped: 1 0 2 passes, while 2 1 0 is refused when 1 comes after last = 2.
        for (const std::uint8_t value : p.cells)
            if (value) {
                if (value < last)
                    return Refuse(
                        solution, TRefusal::Unreachable,
                        "on a board of one line the tiles cannot pass each other: this order cannot reach home");
                last = value;
            }
        return true;
    }
    // Every move is one exchange with the blank and moves the blank one step: the parity of
    // the arrangement (the blank counted as tile n) and of the blank's distance from its home
    // cell change together, and on a board of two lines or more that is all that is fixed.
    std::vector<bool> visited(size_t(n), false);
    // A cycle of k cells takes k - 1 exchanges. On 2 x 2, cells 2 1 3 0 give one exchange and
    // blank distance 0, an odd sum, so they are refused; 1 2 0 3 give 1 + 1 and pass.
    int exchanges = 0;
    for (int i = 0; i < n; ++i) {
        if (visited[size_t(i)]) continue;
        int length = 0;
        for (int j = i; !visited[size_t(j)]; ++length) {
            visited[size_t(j)] = true;
            const int value = p.cells[size_t(j)] ? p.cells[size_t(j)] : n;
            j = value - 1;
        }
        exchanges += length - 1;
    }
    const TGrid grid(p.columns, p.rows);
    if ((exchanges + grid.Distance(BlankCell(p), n - 1)) % 2 != 0)
        return Refuse(solution, TRefusal::Unreachable,
                      "this position cannot reach home: two of its tiles would have to change places (wrong parity)");
    return true;
}

// The way back with its detours cut: wherever it passes a position twice, the part between is
// dropped. Empty and false when the way does not lead home.
bool CutDetours(const TPuzzle& puzzle, const TGrid& grid, const TMoves& way, TMoves& cut)
{
    std::vector<std::uint8_t> cells = puzzle.cells;
    int blank = BlankCell(puzzle);
    const TZobrist zobrist(grid.cells);
    std::uint64_t key = zobrist.Key(cells);
    std::unordered_map<std::uint64_t, size_t> stepOf{{key, 0}};
    std::vector<std::uint64_t> keys{key};
    cut.clear();
    for (const std::uint8_t d : way) {
        const int from = board::IsDirection(d) ? grid.Mover(blank, d) : -1;
        if (from < 0) {
            cut.clear();
            return false;
        }
        const int tile = cells[size_t(from)];
        key = zobrist.Moved(key, tile, from, blank);
        cells[size_t(blank)] = std::uint8_t(tile);
        cells[size_t(from)] = 0;
        blank = from;
        const auto earlier = stepOf.find(key);
        if (earlier != stepOf.end()) {
            for (size_t i = earlier->second + 1; i < keys.size(); ++i) stepOf.erase(keys[i]);
            keys.resize(earlier->second + 1);
            cut.resize(earlier->second);
            continue;
        }
        stepOf[key] = keys.size();
        keys.push_back(key);
        cut.push_back(d);
    }
    // A fingerprint shared by two positions would cut the way wrongly: check where it leads.
    TPuzzle end = puzzle;
    for (const std::uint8_t d : cut) ApplyMove(end, d);
    if (!IsHome(end)) cut.clear();
    return IsHome(end);
}

// Before the proof on a board of 16 cells or fewer, the same search with its estimate weighted,
// the heaviest weight first, each run bounded by the way known and by kWeightedNodes positions:
// where the proof does not fit in a hint's time, its answer is then near the shortest instead
// of the line-by-line way, up to twice it.
//   - With the tables of 4 x 4, 5 x 3 and 3 x 5, by 1.5 and 1.25: on the hardest positions
//     known, whose proofs take seconds, at most 1.13 times the shortest within 240,000
//     positions; on the fifty reference positions at most 1.18 times within 68,000. A way as
//     short as the shortest spares the proof its last round, which on random positions saves
//     about what the two cost.
//   - With the tables of another shape, the same weights: on forty random positions of 8 x 2
//     the ways of 40 ms total 3,576 moves where they were 4,426, with as many proven.
//   - Without tables, by 2 and 1.5: on the fifty's longest (66 moves) 88 moves where the
//     line-by-line way has 136, and on twenty random 4 x 4 positions 1,134 moves where they
//     were 1,692, with as many proven.
template <class TRun, std::size_t kWeights>
void NearShortest(TRun&& run, const int (&weights)[kWeights], TBudget& budget, TMoves& best)
{
    for (const int quarters : weights) {
        TRequest part = budget.Left();
        part.maxNodes = part.maxNodes > 0 ? std::min(part.maxNodes, kWeightedNodes) : kWeightedNodes;
        TBudget weighted(part);
        TSearchResult found = run(quarters, best.empty() ? INT_MAX : int(best.size()), weighted);
        budget.Add(weighted.Nodes());
        if (found.end == TSearchEnd::Found && (best.empty() || found.moves.size() < best.size()))
            best = std::move(found.moves);
        if (budget.Expired()) return;
    }
}

// The board turned about its diagonal: the cell at row r and column c goes to row c and column
// r, and each tile is named after the cell its home goes to, so that home stays home and every
// way home turns into one as long.
TPuzzle Turned(const TPuzzle& puzzle)
{
    TPuzzle turned;
    turned.columns = puzzle.rows;
    turned.rows = puzzle.columns;
    turned.cells.assign(puzzle.cells.size(), 0);
    auto cell = [&](int index) { return index % puzzle.columns * turned.columns + index / puzzle.columns; };
    for (int index = 0; index < int(puzzle.cells.size()); ++index) {
        const int tile = puzzle.cells[size_t(index)];
        turned.cells[size_t(cell(index))] = std::uint8_t(tile == 0 ? 0 : cell(tile - 1) + 1);
    }
    return turned;
}

// A move on the board turned about its diagonal: a slide along a row goes along a column, up
// turns into left and right into down, and back (the codes 1 to 4 turn into 5 less them).
std::uint8_t TurnedMove(std::uint8_t d)
{
    static_assert(board::DirUp + board::DirLeft == 5 && board::DirRight + board::DirDown == 5, "");
    return board::IsDirection(d) ? std::uint8_t(5 - d) : d;
}

// Runs the weighted searches from the heaviest weight down to one, each bounded by the best way
// known; true in `proven` when the run at one found none shorter.
void RunWeights(TBestFirst& search, TBudget& budget, TMoves& best, bool& improved, bool& proven)
{
    for (const int weight : TBestFirst::kWeights) {
        TSearchEnd end = TSearchEnd::Found;
        // At a weight of more than one a way found gives the next weight its bound; at one,
        // a shorter way may still exist until a run finds none.
        while (end == TSearchEnd::Found && !budget.Stopped()) {
            TMoves found;
            end = search.Run(weight, best.empty() ? INT_MAX : int(best.size()), budget, found);
            if (end == TSearchEnd::Found) {
                best = std::move(found);
                improved = true;
            }
            if (weight != TBestFirst::kWeightUnit) break;
        }
        if (end == TSearchEnd::Stopped || budget.Stopped()) return;
        if (weight == TBestFirst::kWeightUnit && end == TSearchEnd::Exhausted) proven = true;
    }
}

// `share` of `of` of an amount of time or positions, divided first: the product of the largest
// ones would overflow.
template <class TAmount>
TAmount PartOf(TAmount whole, int share, int of)
{
    return whole / of * share + whole % of * share / of;
}

// Limits for a part of the time and of the positions left: `share` of `of`.
TRequest Share(const TRequest& limits, int share, int of = kShareOf)
{
    TRequest part = limits;
    const TClock::time_point now = TClock::now();
    if (part.deadline != TClock::time_point::max() && part.deadline > now)
        part.deadline = now + PartOf(part.deadline - now, share, of);
    if (limits.maxNodes > 0) part.maxNodes = std::max(1LL, PartOf(limits.maxNodes, share, of));
    return part;
}

// A board of more than the tables' cells. First the weighted searches, each bounded by the
// best way known, which on a board near home find a way near the shortest within a few
// milliseconds. From a board farther away they drive the estimate down to a few knots of tiles
// that the estimate takes for nearly done and that need long detours, and stall there; beams
// from the start then take over, since a beam always moves on: one narrow, then wider ones
// and ones that rank by other weights, each bounded by the best way known. On a board where
// no beam gets home, the way finishes from the position nearest home a beam met: the knots
// away from the blank are put right and the way by lines finishes (the line-by-line way from
// where it got to when time runs out). What time is left shortens the best way, which is the
// answer unless the way back is shorter. `budget` goes on to the proof.
void SearchLarge(const TGrid& grid, const TPuzzle& puzzle, const TRequest& limits, TBudget& budget, TMoves& best,
                 bool& improved, bool& proven)
{
    TBudget weighted(Share(limits, kWeightedShare));
    // The weighted searches' nearest position is all the rest needs of them: their memory, up
    // to TBestFirst::kMemoryBytes, goes before the beams take theirs.
    TMoves way;
    std::vector<std::uint8_t> nearest;
    {
        TBestFirst search(grid, puzzle.cells);
        RunWeights(search, weighted, best, improved, proven);
        if (!improved && !proven) search.Nearest(way, nearest);
    }
    budget.Add(weighted.Nodes());
    if (improved || proven) return;
    TBeam beam(grid, puzzle.cells);
    TMoves beamWay;
    std::vector<std::uint8_t> beamCells;
    int beamH = INT_MAX;
    // The finish by lines from the nearest position met, a beam's or the weighted search's;
    // the estimate there, so that a later finish runs only from nearer home.
    int finishedAt = INT_MAX;
    auto finish = [&]() {
        finishedAt = beamH;
        TManhattanConflicts estimate(grid);
        const bool beamNearer = beamH <= estimate.Start(nearest.data());
        TMoves finished = beamNearer ? beamWay : way;
        if (!SolveByLines(grid, beamNearer ? beamCells : nearest, budget, finished)) {
            finished.clear();
            Construct(grid, puzzle.cells, nullptr, finished);
        }
        if (best.empty() || (!finished.empty() && finished.size() < best.size())) {
            best.swap(finished);
            improved = true;
        }
    };
    // The first beam, in at most three quarters of the time. The beams after it grow in width,
    // each as wide as the time left allows by what the last one cost, in three quarters of
    // what is left; the rest shortens the way or finishes it. Wider than the time allows, a
    // beam ends unfinished.
    int width = 0;
    long long cost = 0;
    TClock::duration took{};
    // One beam's run, bounded by the best way known, and what it cost; the nearest position of
    // one that does not get home is kept when it is the nearest yet.
    auto runBeam = [&](int w, int kind, TBudget& part) {
        const long long before = part.Nodes();
        const TClock::time_point start = TClock::now();
        TMoves found;
        const TSearchEnd end = beam.Run(w, best.empty() ? INT_MAX : int(best.size()), part, found, kind);
        cost = part.Nodes() - before;
        took = TClock::now() - start;
        width = w;
        if (end == TSearchEnd::Found) {
            best = std::move(found);
            improved = true;
            return;
        }
        TMoves to;
        std::vector<std::uint8_t> cells;
        int h = 0;
        beam.Nearest(to, cells, h);
        if (h >= 0 && h < beamH) {
            beamH = h;
            beamWay.swap(to);
            beamCells.swap(cells);
        }
    };
    TBudget first(Share(budget.Left(), kBeamsShare));
    runBeam(kFirstWidth, 0, first);
    budget.Add(first.Nodes());
    const int bound = TManhattanConflicts(grid).Start(puzzle.cells.data());
    // A way within a few moves of the bound is left to the proof that follows, which finds a
    // shorter one if there is one: on a board near home it ends within the time, where more
    // beams would only use it up.
    auto nearBound = [&]() { return !best.empty() && int(best.size()) - bound <= kProofGap; };
    // A first beam that stalls before it has come half way home is on a dense board, where
    // wider beams stall too and the finish by lines needs the time: it comes first, and the
    // beams after it look for a shorter way.
    if (!improved && beamH > bound / 2) finish();
    TBudget beams(Share(budget.Left(), kBeamsShare));
    // How many times the last beam's width the time or the positions left allow.
    auto room = [&]() {
        const TRequest left = beams.Left();
        double times = double(kWidthGrowth);
        if (left.maxNodes > 0) times = std::min(times, double(left.maxNodes) / double(std::max(1LL, cost)));
        if (left.deadline != TClock::time_point::max())
            times = std::min(times, std::chrono::duration<double>(left.deadline - TClock::now()).count() /
                                        std::max(1e-6, std::chrono::duration<double>(took).count()));
        return times * kWidthMargin;
    };
    while (!beams.Stopped() && width < TBeam::kMostWidth && !nearBound()) {
        // Without a deadline or a limit of positions, the widest beam ends the widening.
        const int next = int(std::min(width * room(), double(TBeam::kMostWidth)));
        if (next < width + width / 2) break;
        runBeam(next, 0, beams);
    }
    // A wider beam seldom finds a much shorter way; one that ranks by other weights now and
    // then does, and on a larger board one from a point along the way more often. Each is as
    // wide as the last one, or as the time left allows.
    if (grid.cells > kAlongTheWayCells) {
        for (const int quarters : kAlongTheWayQuarters) {
            const int next = int(std::min(double(width), width * room()));
            if (beams.Stopped() || best.empty() || nearBound() || next < kFirstWidth) break;
            const std::size_t at = best.size() * std::size_t(quarters) / 4;
            TPuzzle there = puzzle;
            for (std::size_t i = 0; i < at; ++i) ApplyMove(there, best[i]);
            TBeam rest(grid, there.cells);
            TMoves found;
            const long long before = beams.Nodes();
            const TClock::time_point start = TClock::now();
            if (rest.Run(next, int(best.size() - at), beams, found) == TSearchEnd::Found) {
                best.resize(at);
                best.insert(best.end(), found.begin(), found.end());
                improved = true;
            }
            cost = beams.Nodes() - before;
            took = TClock::now() - start;
            width = next;
        }
    } else {
        for (int kind = 1; kind < TBeam::kKinds && !beams.Stopped() && !nearBound(); ++kind) {
            const int next = int(std::min(double(width), width * room()));
            if (next < kFirstWidth) break;
            runBeam(next, kind, beams);
        }
    }
    budget.Add(beams.Nodes());
    if (!improved && beamH < finishedAt) finish();
    ShortenWay(grid, puzzle.cells, best, budget);
}

}  // namespace

TClock::time_point DeadlineIn(int milliseconds) { return TClock::now() + std::chrono::milliseconds(milliseconds); }

TSolution Solve(const TRequest& request)
{
    TSolution solution;
    const TPuzzle& puzzle = request.puzzle;
    if (!Check(puzzle, solution)) return solution;
    if (IsHome(puzzle)) {
        solution.shortest = true;
        return solution;
    }
    // A shape that uses the tables of the same board turned about its diagonal is searched so.
    int tableColumns = puzzle.columns, tableRows = puzzle.rows;
    TablesShape(tableColumns, tableRows);
    if (request.useTables && (tableColumns != puzzle.columns || tableRows != puzzle.rows)) {
        TRequest turned = request;
        turned.puzzle = Turned(puzzle);
        for (std::uint8_t& d : turned.wayBack) d = TurnedMove(d);
        for (std::uint8_t& d : turned.knownWay) d = TurnedMove(d);
        solution = Solve(turned);
        for (std::uint8_t& d : solution.moves) d = TurnedMove(d);
        return solution;
    }
    const TGrid grid(puzzle.columns, puzzle.rows);

    // The best way known so far bounds the search: only a shorter one is worth finding, and
    // a search that rules out every shorter one proves it shortest. On a board the pattern
    // searches take, the line-by-line way comes first, whatever the budget: it takes well under
    // a millisecond there, it is an answer when there is no way back, and with one the shorter
    // of the two bounds the search, which then has the whole budget, after a few weighted runs
    // of the same search that find a way near the shortest. A larger board's first way comes
    // from its own searches.
    TMoves best;
    bool wayBack = !request.wayBack.empty() && CutDetours(puzzle, grid, request.wayBack, best);
    TMoves known;
    if (!request.knownWay.empty() && CutDetours(puzzle, grid, request.knownWay, known) &&
        (!wayBack || known.size() < best.size())) {
        best.swap(known);
        wayBack = true;
    }
    const bool small = grid.cells <= kPatternCells;
    if (small) {
        TMoves built;
        if (Construct(grid, puzzle.cells, nullptr, built) && (best.empty() || built.size() < best.size()))
            best.swap(built);
    }

    // With a way back on a larger board the search comes first, and the last quarter of a
    // deadline is kept for the line-by-line way, which on a board far from home may be the
    // shorter of the two.
    TRequest searchLimits = request;
    const bool deadline = request.deadline != TClock::time_point::max();
    const TClock::time_point now = TClock::now();
    if (wayBack && !small && deadline && request.deadline > now)
        searchLimits.deadline = now + PartOf(request.deadline - now, kSearchShare, kShareOf);
    TBudget budget(searchLimits);
    TSearchResult search;
    bool improved = false;    // a way found by the searches for large boards: no line-by-line way after it
    bool provenBest = false;  // no way shorter than the best known: a weighted search at one found none
    const std::shared_ptr<const TPatternTables> tables =
        request.useTables ? ReadyPatternTables(puzzle.columns, puzzle.rows) : nullptr;
    if (tables && TPatternSearch::Suits(*tables)) {
        TPatternSearch pattern(grid, *tables);
        search = pattern.Run(puzzle.cells, int(best.size()), budget);
        solution.usedTables = true;
    } else if (tables && TPartitionSearch::Suits(*tables)) {
        TPartitionSearch partition(grid, *tables);
        auto weighted = [&](int quarters, int limit, TBudget& part) {
            return partition.RunWeighted(puzzle.cells, limit, part, quarters);
        };
        NearShortest(weighted, kTablesWeights, budget, best);
        search = partition.Run(puzzle.cells, int(best.size()), budget);
        solution.usedTables = true;
    } else if (tables) {
        TPatternHeuristic heuristic(grid, *tables);
        auto weighted = [&](int quarters, int limit, TBudget& part) {
            return IdaStarWeighted(grid, puzzle.cells, heuristic, limit, part, quarters);
        };
        NearShortest(weighted, kTablesWeights, budget, best);
        search = IdaStar(grid, puzzle.cells, heuristic, int(best.size()), budget);
        solution.usedTables = true;
    } else {
        // Beyond the pattern tables' boards a proof seldom fits a hint's time: first the
        // weighted searches, then the proof by IDA* with what time is left.
        if (grid.cells > kPatternCells) SearchLarge(grid, puzzle, searchLimits, budget, best, improved, provenBest);
        TManhattanConflicts heuristic(grid);
        auto weighted = [&](int quarters, int limit, TBudget& part) {
            return IdaStarWeighted(grid, puzzle.cells, heuristic, limit, part, quarters);
        };
        if (small) NearShortest(weighted, kDistanceWeights, budget, best);
        if (!budget.Stopped() && !provenBest && !best.empty())
            search = IdaStar(grid, puzzle.cells, heuristic, int(best.size()), budget);
    }
    solution.nodes = budget.Nodes();
    if (search.end == TSearchEnd::Found) {
        solution.moves = std::move(search.moves);
        solution.shortest = true;
        return solution;
    }
    // The board is not home, so no empty way can be a shortest one.
    solution.shortest = (search.end == TSearchEnd::Exhausted || provenBest) && !best.empty();
    if (wayBack && !small && !solution.shortest && !improved) {
        TBudget rest(request);
        TMoves built;
        if (Construct(grid, puzzle.cells, &rest, built) && built.size() < best.size()) best.swap(built);
    }
    solution.moves = std::move(best);
    return solution;
}

int LowerBound(const TPuzzle& puzzle)
{
    TSolution refused;
    if (!Check(puzzle, refused)) return -1;
    const TGrid grid(puzzle.columns, puzzle.rows);
    TManhattanConflicts heuristic(grid);
    return heuristic.Start(puzzle.cells.data());
}

TMoves CancelPairs(const TMoves& moves)
{
    TMoves kept;
    // kept works as a stack, so nested pairs go too: in U R L D, L removes R and then D removes U.
    for (const std::uint8_t d : moves) {
        // Opposite(0) is 2, so without the IsDirection test a stray 0 would cancel a move to the
        // right.
        if (!kept.empty() && board::IsDirection(d) && kept.back() == board::Opposite(d))
            kept.pop_back();
        else
            kept.push_back(d);
    }
    return kept;
}

TPuzzle HomePuzzle(int columns, int rows)
{
    TPuzzle puzzle;
    puzzle.columns = columns;
    puzzle.rows = rows;
    for (int i = 1; i < columns * rows; ++i) puzzle.cells.push_back(std::uint8_t(i));
    puzzle.cells.push_back(0);
    return puzzle;
}

bool ApplyMove(TPuzzle& puzzle, std::uint8_t direction)
{
    const int blank = BlankCell(puzzle);
    if (blank < 0 || !board::IsDirection(direction)) return false;
    const int from = TGrid::Mover(puzzle.columns, puzzle.rows, blank, direction);
    if (from < 0 || size_t(from) >= puzzle.cells.size()) return false;
    puzzle.cells[size_t(blank)] = puzzle.cells[size_t(from)];
    puzzle.cells[size_t(from)] = 0;
    return true;
}

bool IsHome(const TPuzzle& puzzle)
{
    const size_t n = puzzle.cells.size();
    // Written as i + 1 < n because n - 1 would wrap round for an empty list, which counts as not
    // home.
    for (size_t i = 0; i + 1 < n; ++i)
        if (puzzle.cells[i] != i + 1) return false;
    return n > 0 && puzzle.cells[n - 1] == 0;
}

namespace {
constexpr char kLetters[] = "?URDL";
}

std::string MovesToLetters(const TMoves& moves)
{
    std::string letters;
    for (const std::uint8_t d : moves) letters += board::IsDirection(d) ? kLetters[d] : '?';
    return letters;
}

bool LettersToMoves(const std::string& letters, TMoves& moves)
{
    moves.clear();
    for (const char letter : letters) {
        // Starting at DirUp leaves out the '?' at index 0, so the mark MovesToLetters writes for a
        // bad code is refused here. After a refusal, moves holds what was read before the bad
        // letter.
        std::uint8_t d = board::DirUp;
        while (d <= board::DirLeft && kLetters[d] != letter) ++d;
        if (d > board::DirLeft) return false;
        moves.push_back(d);
    }
    return true;
}

}  // namespace solver
