// The solver's figures: the fifty fifteen-puzzle positions solved shortest on one thread with
// the time to build the tables counted in, the cost of a position against a plain Manhattan
// IDA*, the first key on each of the fifty with the build's tables, the time a hint takes to
// decide its move, the tables' sizes and build times, and the large boards.
//   bench_solver FILE [ROUNDS [SEEDS [REFERENCE_SECONDS]]]
//   bench_solver --large [SEEDS [REFERENCE_SECONDS]]     the large boards alone
//   bench_solver --fifty FILE [ROUNDS]                   the fifty and the cost of a position alone
// FILE is the list of fifteen-puzzle positions with their shortest lengths (one a line: a
// number, the length, the 16 cells); ROUNDS (9 unless told) how many runs each latency's
// median is taken over; SEEDS (5) the boards of each shape and round; REFERENCE_SECONDS (60)
// the run that 5 x 4 and 5 x 5 are measured against. BENCH_VERBOSE=1 prints every large board.
// Run from a RelWithDebInfo or Release build.
#include "bench_support.h"
#include "board/solver.h"
#include "main/hint.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using solver::TMoves;
using solver::TPuzzle;
using solver::TRequest;
using solver::TSolution;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct TPosition {
    int number;
    int length;
    TPuzzle puzzle;
};

std::vector<TPosition> ReadPositions(const char* path)
{
    std::ifstream in(path);
    std::vector<TPosition> positions;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        TPosition p{0, 0, solver::HomePuzzle(4, 4)};
        int cell = 0;
        words >> p.number >> p.length;
        p.puzzle.cells.clear();
        while (words >> cell) p.puzzle.cells.push_back(std::uint8_t(cell));
        positions.push_back(p);
    }
    return positions;
}

// A walk as the game's shuffle makes it: random directions, never straight back, from home.
TMoves Scramble(TPuzzle& p, int moves, std::mt19937& random)
{
    TMoves walk;
    std::uint8_t previous = board::DirNone;
    while (int(walk.size()) < moves) {
        const std::uint8_t d = std::uint8_t(std::uniform_int_distribution<int>(board::DirUp, board::DirLeft)(random));
        if (previous != board::DirNone && d == board::Opposite(previous)) continue;
        if (!solver::ApplyMove(p, d)) continue;
        walk.push_back(d);
        previous = d;
    }
    TMoves back;
    for (auto d = walk.rbegin(); d != walk.rend(); ++d) back.push_back(board::Opposite(*d));
    return back;
}

// The plainest IDA* on the fifteen-puzzle, the yardstick of a position's cost: the Manhattan
// distance changed by the moved tile alone, recursion, no table of positions met. It counts
// what the solver counts, every position generated, and stops after `limit` of them.
class TManhattanIda {
public:
    explicit TManhattanIda(const TPuzzle& p) : cells_(p.cells)
    {
        for (int cell = 0; cell < 16; ++cell)
            for (int tile = 1; tile < 16; ++tile)
                distance_[tile][cell] = std::abs(cell / 4 - (tile - 1) / 4) + std::abs(cell % 4 - (tile - 1) % 4);
    }
    // Positions generated until a way is found or `limit` is reached.
    long long Run(long long limit)
    {
        limit_ = limit;
        nodes_ = 0;
        int blank = 0, h = 0;
        for (int cell = 0; cell < 16; ++cell) {
            if (cells_[size_t(cell)] == 0)
                blank = cell;
            else
                h += distance_[cells_[size_t(cell)]][cell];
        }
        for (int bound = h; nodes_ < limit_;) {
            int next = 1 << 30;
            if (Down(blank, -1, 0, h, bound, next)) break;
            bound = next;
        }
        return nodes_;
    }

private:
    bool Down(int blank, int previous, int g, int h, int bound, int& next)
    {
        static const int kStep[4] = {-4, 1, 4, -1};
        for (int k = 0; k < 4; ++k) {
            const int from = blank + kStep[k];
            if (from < 0 || from >= 16 || from == previous || (k % 2 == 1 && from / 4 != blank / 4)) continue;
            const int tile = cells_[size_t(from)];
            const int nh = h - distance_[tile][from] + distance_[tile][blank];
            if (++nodes_ >= limit_) return true;
            const int f = g + 1 + nh;
            if (f > bound) {
                next = std::min(next, f);
                continue;
            }
            if (nh == 0) return true;
            cells_[size_t(blank)] = std::uint8_t(tile);
            cells_[size_t(from)] = 0;
            const bool found = Down(from, blank, g + 1, nh, bound, next);
            cells_[size_t(from)] = std::uint8_t(tile);
            cells_[size_t(blank)] = 0;
            if (found) return true;
        }
        return false;
    }

    std::vector<std::uint8_t> cells_;
    int distance_[16][16] = {};
    long long nodes_ = 0, limit_ = 0;
};

// The solver's time a position against the plain search's, on the same positions in one run.
// Each search is timed in blocks of its own, the solver's, the plain one's twice, the solver's
// again, so that a drift in the machine's speed falls on both alike; the plain search stops
// after as many positions as the solver met on each position, or a million. Printed too: the
// solver's cost position by position, each solve between two of the plain search's runs,
// which starts every solve with the processor's caches and predictors turned to the other.
void CostPerNode(const std::vector<TPosition>& positions)
{
    solver::BuildTables(4, 4);
    std::vector<long long> counted(positions.size(), 0);
    long long solverNodes = 0, plainNodes = 0;
    double solverMs = 0, plainMs = 0;
    auto solverBlock = [&]() {
        for (size_t i = 0; i < positions.size(); ++i) {
            TRequest request;
            request.puzzle = positions[i].puzzle;
            const Clock::time_point start = Clock::now();
            const TSolution s = solver::Solve(request);
            solverMs += MsSince(start);
            solverNodes += s.nodes;
            counted[i] = s.nodes;
        }
    };
    auto plainBlock = [&]() {
        for (size_t i = 0; i < positions.size(); ++i) {
            TManhattanIda plain(positions[i].puzzle);
            const Clock::time_point start = Clock::now();
            plainNodes += plain.Run(std::max(counted[i], 1000000LL));
            plainMs += MsSince(start);
        }
    };
    solverBlock();
    plainBlock();
    plainBlock();
    solverBlock();
    const double solverNs = 1e6 * solverMs / double(solverNodes), plainNs = 1e6 * plainMs / double(plainNodes);
    long long turnNodes = 0;
    double turnMs = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        TRequest request;
        request.puzzle = positions[i].puzzle;
        const Clock::time_point start = Clock::now();
        turnNodes += solver::Solve(request).nodes;
        turnMs += MsSince(start);
        TManhattanIda(positions[i].puzzle).Run(std::max(counted[i], 1000000LL));
    }
    const double turnNs = 1e6 * turnMs / double(turnNodes);
    std::printf(
        "cost of a position: solver %.1f ns (%.1f M/s), plain Manhattan IDA* %.1f ns (%.1f M/s): ratio %.2f; "
        "position by position between the plain runs, solver %.1f ns: ratio %.2f\n",
        solverNs, 1e-3 * double(solverNodes) / solverMs, plainNs, 1e-3 * double(plainNodes) / plainMs,
        solverNs / plainNs, turnNs, turnNs / plainNs);
    std::printf("  goal: at most 2.00: %s\n", solverNs <= 2 * plainNs ? "met" : "missed");
}

int FiftyShortest(const std::vector<TPosition>& positions)
{
    solver::DropTables();
    const Clock::time_point start = Clock::now();
    solver::BuildTables(4, 4);
    const double buildMs = MsSince(start);
    long long nodes = 0;
    int wrong = 0;
    double slowest = 0;
    int slowestNumber = 0, within = 0;
    for (const TPosition& p : positions) {
        TRequest request;
        request.puzzle = p.puzzle;
        const Clock::time_point one = Clock::now();
        const TSolution s = solver::Solve(request);
        const double ms = MsSince(one);
        if (ms > slowest) {
            slowest = ms;
            slowestNumber = p.number;
        }
        within += ms <= kHintBudgetMs && s.shortest;
        nodes += s.nodes;
        if (!s.shortest || int(s.moves.size()) != p.length) ++wrong;
    }
    const double totalMs = MsSince(start);
    std::printf(
        "fifty shortest: %zu positions in %.0f ms (tables %.0f ms, search %.0f ms), %lld nodes, "
        "slowest %.1f ms (number %d), %d proven within %d ms, %d wrong\n",
        positions.size(), totalMs, buildMs, totalMs - buildMs, nodes, slowest, slowestNumber, within, kHintBudgetMs,
        wrong);
    std::printf("  goal: all fifty in at most 5000 ms: %s\n", totalMs <= 5000 ? "met" : "missed");
    return wrong;
}

void TableFigures()
{
    const std::pair<int, int> shapes[] = {{4, 4}, {8, 2}, {5, 3}, {3, 5}, {4, 3}, {3, 3}, {2, 2}};
    for (const auto& [columns, rows] : shapes) {
        solver::DropTables();
        const Clock::time_point start = Clock::now();
        solver::BuildTables(columns, rows);
        const double ms = MsSince(start);
        std::printf("tables %d x %d: %zu bytes, built in %.0f ms\n", columns, rows, solver::TablesBytes(columns, rows),
                    ms);
    }
}

// The decision a hint key takes: a solve with the game's budget, its wall time over rounds.
void Latency(const char* what, const TRequest& base, int rounds)
{
    std::vector<double> ms;
    TSolution s;
    for (int i = 0; i < rounds; ++i) {
        TRequest request = base;
        const Clock::time_point start = Clock::now();
        request.deadline = start + std::chrono::milliseconds(kHintBudgetMs);
        s = solver::Solve(request);
        ms.push_back(MsSince(start));
    }
    std::printf("hint %s: median %.1f ms, longest %.1f ms; %zu moves, %s%s\n", what, bench::Median(ms),
                *std::max_element(ms.begin(), ms.end()), s.moves.size(), s.shortest ? "shortest" : "unproven",
                base.wayBack.empty()
                    ? ""
                    : (", the way back " + std::to_string(solver::CancelPairs(base.wayBack).size())).c_str());
}

// Where the build put the shipped tables, beside this program.
std::string TablesDir()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = length > 0 ? std::string(self, std::size_t(length)) : std::string();
    return dir.substr(0, dir.find_last_of('/')) + "/../share/jogak/";
}

// The first key on each of the fifty, as the game has it: no tables in memory, the build's
// files read at the key and the read counted in the budget. Proven count and the lengths
// against the shortest.
void FirstPress(const std::vector<TPosition>& positions)
{
    const std::string dir = TablesDir();
    int proven = 0;
    std::vector<double> ratios, ms;
    for (const TPosition& p : positions) {
        solver::DropTables();
        const Clock::time_point start = Clock::now();
        TRequest request;
        request.puzzle = p.puzzle;
        request.deadline = start + std::chrono::milliseconds(kHintBudgetMs);
        if (!solver::LoadTables(4, 4, dir + solver::TablesFileName(4, 4))) {
            std::printf("first press: no tables in %s\n", dir.c_str());
            return;
        }
        const double loadMs = MsSince(start);
        const TSolution s = solver::Solve(request);
        ms.push_back(loadMs);
        proven += s.shortest;
        ratios.push_back(double(s.moves.size()) / p.length);
    }
    std::printf(
        "first press on the fifty (tables read at the key, %.1f ms median): %d proven within %d ms, lengths "
        "median %.2f, longest %.2f x the shortest\n",
        bench::Median(ms), proven, kHintBudgetMs, bench::Median(ratios),
        *std::max_element(ratios.begin(), ratios.end()));
}

// The first key on random positions of each shape with shipped tables, as the game has it:
// the file read at the key, and a way back (here the line-by-line way, as after a shuffle the
// game's own way back is long too). How many are proven within the hint's budget, how long the
// slowest took, and how near the shortest the ways are that are not proven. And how long the
// work ahead, which the game starts whenever the board comes to rest, takes to prove each: the
// pause after which the first key plays a proven way on every one of them.
void FirstPressRandom()
{
    const std::string dir = TablesDir();
    const struct {
        int columns, rows, count;
    } shapes[] = {{4, 4, 60}, {5, 3, 50}, {3, 5, 50}};
    std::mt19937 random(20270102);
    std::string figures;
    double longest = 0;  // of the ways not proven, the longest against the shortest
    std::string ahead;   // the work ahead's longest proof of each shape
    for (const auto& shape : shapes) {
        int proven = 0;
        std::vector<double> ms, aheadMs;
        for (int i = 0; i < shape.count; ++i) {
            TPuzzle p = solver::HomePuzzle(shape.columns, shape.rows);
            std::shuffle(p.cells.begin(), p.cells.end(), random);
            TRequest line;
            line.puzzle = p;
            line.useTables = false;
            line.deadline = solver::DeadlineIn(0);
            TSolution back = solver::Solve(line);
            if (back.refusal == solver::TRefusal::Unreachable) {
                // Half the arrangements cannot reach home; exchanging two tiles mends that.
                const std::size_t a = p.cells[0] ? 0 : 2, b = p.cells[1] ? 1 : 2;
                std::swap(p.cells[a], p.cells[b]);
                line.puzzle = p;
                back = solver::Solve(line);
            }
            solver::DropTables();
            const Clock::time_point start = Clock::now();
            TRequest request;
            request.puzzle = p;
            request.wayBack = back.moves;
            request.deadline = start + std::chrono::milliseconds(kHintBudgetMs);
            if (!solver::LoadTables(shape.columns, shape.rows,
                                    dir + solver::TablesFileName(shape.columns, shape.rows))) {
                std::printf("first press: no tables in %s\n", dir.c_str());
                return;
            }
            const TSolution answer = solver::Solve(request);
            ms.push_back(MsSince(start));
            proven += answer.shortest;
            TRequest full = request;
            full.deadline = solver::TClock::time_point::max();
            const Clock::time_point fullStart = Clock::now();
            const TSolution shortest = solver::Solve(full);
            aheadMs.push_back(MsSince(fullStart));
            if (!answer.shortest && shortest.shortest && !shortest.moves.empty())
                longest = std::max(longest, double(answer.moves.size()) / double(shortest.moves.size()));
        }
        char aheadFigure[96];
        std::snprintf(aheadFigure, sizeof aheadFigure, "%s%d x %d %.1f ms", ahead.empty() ? "" : ", ", shape.columns,
                      shape.rows, *std::max_element(aheadMs.begin(), aheadMs.end()));
        ahead += aheadFigure;
        figures += (figures.empty() ? "" : ", ") + std::to_string(shape.columns) + " x " + std::to_string(shape.rows) +
                   " " + std::to_string(proven) + " of " + std::to_string(shape.count);
        char slowest[64];
        std::snprintf(slowest, sizeof slowest, " (slowest %.1f ms)", *std::max_element(ms.begin(), ms.end()));
        figures += slowest;
    }
    std::printf("first press on random positions (tables read at the key, a way back): %s proven within %d ms",
                figures.c_str(), kHintBudgetMs);
    if (longest > 0) std::printf("; the ways not proven at most %.3f x the shortest", longest);
    std::printf("\n  the work ahead proves every one, the longest taking %s\n", ahead.c_str());
}

// A board as the game makes it for a round: its shuffle (random directions, never the reverse
// of the previous draw, a draw off the board still counting as the previous one) of 5 moves in
// the first round and 3 more each round, then a player's random moves. The walk is every move
// made; the way back its reverse.
TMoves GameBoard(TPuzzle& p, int round, int playerMoves, std::mt19937& random, int& walk)
{
    TMoves moves;
    std::uint8_t previous = 0;
    for (int made = 0; made < 5 + 3 * (round - 1);) {
        std::uint8_t d;
        do {
            d = std::uint8_t(std::uniform_int_distribution<int>(board::DirUp, board::DirLeft)(random));
        } while (std::abs(int(previous) - int(d)) == 2);
        previous = d;
        if (!solver::ApplyMove(p, d)) continue;
        moves.push_back(d);
        ++made;
    }
    for (int made = 0; made < playerMoves;) {
        const std::uint8_t d = std::uint8_t(std::uniform_int_distribution<int>(board::DirUp, board::DirLeft)(random));
        if (!solver::ApplyMove(p, d)) continue;
        moves.push_back(d);
        ++made;
    }
    walk = int(moves.size());
    TMoves back;
    for (auto d = moves.rbegin(); d != moves.rend(); ++d) back.push_back(board::Opposite(*d));
    return back;
}

// The large boards: the solver's own way within the hint's budget, without the way back (as
// board-solve), against the walk that made the board and the lower bound; on 5 x 4 and 5 x 5
// against the best way a run of `referenceSeconds` finds. Prints the medians by shape.
void LargeBoards(int seeds, int referenceSeconds)
{
    struct TShape {
        int columns, rows;
        bool reference;
    };
    const TShape shapes[] = {{5, 4, true},    {5, 5, true},   {12, 9, false},
                             {12, 12, false}, {30, 8, false}, {17, 15, false}};
    std::mt19937 random(20270102);
    std::vector<double> largeRatios;
    int overWalk = 0, overBack = 0, boards = 0;
    for (const TShape& shape : shapes) {
        std::vector<double> ratios;
        for (const int round : {10, 30, 100})
            for (int seed = 0; seed < seeds; ++seed) {
                TPuzzle p = solver::HomePuzzle(shape.columns, shape.rows);
                int walk = 0;
                const TMoves back = GameBoard(p, round, 100, random, walk);
                TRequest request;
                request.puzzle = p;
                request.deadline = solver::DeadlineIn(kHintBudgetMs);
                const TSolution own = solver::Solve(request);
                request.wayBack = back;
                request.deadline = solver::DeadlineIn(kHintBudgetMs);
                const TSolution withBack = solver::Solve(request);
                ++boards;
                overWalk += int(own.moves.size()) > walk;
                overBack += withBack.moves.size() > solver::CancelPairs(back).size();
                double against = solver::LowerBound(p);
                if (shape.reference) {
                    TRequest longer;
                    longer.puzzle = p;
                    longer.wayBack = back;
                    longer.deadline = solver::DeadlineIn(1000 * referenceSeconds);
                    against = double(solver::Solve(longer).moves.size());
                }
                ratios.push_back(against > 0 ? double(own.moves.size()) / against : 1.0);
                if (std::getenv("BENCH_VERBOSE"))
                    std::printf(
                        "  %dx%d round %d: walk %d, back %zu, bound %d, own %zu (%s, %lld nodes), with the way back "
                        "%zu\n",
                        shape.columns, shape.rows, round, walk, solver::CancelPairs(back).size(), solver::LowerBound(p),
                        own.moves.size(), own.shortest ? "shortest" : "unproven", own.nodes, withBack.moves.size());
                if (!shape.reference) largeRatios.push_back(ratios.back());
            }
        std::printf(
            "large boards %d x %d: median %.3f, longest %.3f x %s (rounds 10, 30, 100 and 100 player moves, %d "
            "each)\n",
            shape.columns, shape.rows, bench::Median(ratios), *std::max_element(ratios.begin(), ratios.end()),
            shape.reference ? ("the best of " + std::to_string(referenceSeconds) + " s").c_str() : "the lower bound",
            seeds);
    }
    std::printf(
        "large boards: %d boards, %d ways longer than their walk, %d longer than the way back; the four large "
        "shapes' median %.3f x the lower bound\n",
        boards, overWalk, overBack, bench::Median(largeRatios));
    std::printf("  goal: none longer than the walk, median at most 1.25: %s\n",
                overWalk == 0 && overBack == 0 && bench::Median(largeRatios) <= 1.25 ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(
            "usage: bench_solver FILE [ROUNDS [SEEDS [REFERENCE_SECONDS]]]\n"
            "       bench_solver --large [SEEDS [REFERENCE_SECONDS]]\n"
            "       bench_solver --fifty FILE [ROUNDS]\n",
            stderr);
        return 2;
    }
    if (std::string(argv[1]) == "--large") {
        LargeBoards(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5, argc > 3 ? std::max(1, std::atoi(argv[3])) : 60);
        return 0;
    }
    if (std::string(argv[1]) == "--fifty" && argc > 2) {
        const std::vector<TPosition> positions = ReadPositions(argv[2]);
        if (positions.empty()) return 1;
        int wrong = 0;
        for (int round = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1; round > 0; --round) {
            wrong += FiftyShortest(positions);
            CostPerNode(positions);
        }
        return wrong == 0 ? 0 : 1;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const int seeds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const int referenceSeconds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 60;
    const std::vector<TPosition> positions = ReadPositions(argv[1]);
    if (positions.empty()) {
        std::fprintf(stderr, "bench_solver: no positions in %s\n", argv[1]);
        return 1;
    }
    const int wrong = FiftyShortest(positions);
    CostPerNode(positions);
    FirstPress(positions);
    FirstPressRandom();

    std::mt19937 random(20261221);
    TRequest shuffled;
    shuffled.puzzle = solver::HomePuzzle(4, 4);
    shuffled.wayBack = Scramble(shuffled.puzzle, 50, random);
    const TPosition hardest = *std::max_element(
        positions.begin(), positions.end(), [](const TPosition& a, const TPosition& b) { return a.length < b.length; });
    TRequest hard;
    hard.puzzle = hardest.puzzle;
    TRequest large;
    large.puzzle = solver::HomePuzzle(12, 9);
    large.wayBack = Scramble(large.puzzle, 62, random);

    solver::DropTables();
    Latency("4x4 after a 50-move shuffle, no tables", shuffled, rounds);
    Latency(("4x4 hardest reference (" + std::to_string(hardest.length) + " moves), no tables").c_str(), hard, rounds);
    solver::BuildTables(4, 4);
    Latency("4x4 after a 50-move shuffle, tables", shuffled, rounds);
    Latency(("4x4 hardest reference (" + std::to_string(hardest.length) + " moves), tables").c_str(), hard, rounds);
    Latency("12x9 after a 62-move scramble", large, rounds);

    TableFigures();
    LargeBoards(seeds, referenceSeconds);
    return wrong == 0 ? 0 : 1;
}
