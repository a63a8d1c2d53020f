// The solver's figures: the fifty fifteen-puzzle positions solved shortest on one thread with
// the time to build the tables counted in, the time a hint takes to decide its move, and the
// tables' sizes and build times.
//   bench_solver FILE [ROUNDS]
// FILE is the list of fifteen-puzzle positions with their shortest lengths (one a line: a
// number, the length, the 16 cells); ROUNDS (9 unless told) how many runs each latency's
// median is taken over. Run from a RelWithDebInfo or Release build.
#include "bench_support.h"
#include "board/solver.h"

#include <algorithm>
#include <chrono>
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

TPuzzle Home(int columns, int rows)
{
    TPuzzle p;
    p.columns = columns;
    p.rows = rows;
    for (int i = 1; i < columns * rows; ++i) p.cells.push_back(std::uint8_t(i));
    p.cells.push_back(0);
    return p;
}

struct TPosition {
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
        TPosition p{0, Home(4, 4)};
        int number = 0, cell = 0;
        words >> number >> p.length;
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

int FiftyShortest(const std::vector<TPosition>& positions)
{
    solver::DropTables();
    const Clock::time_point start = Clock::now();
    solver::BuildTables(4, 4);
    const double buildMs = MsSince(start);
    long long nodes = 0;
    int wrong = 0;
    double slowest = 0;
    for (const TPosition& p : positions) {
        TRequest request;
        request.puzzle = p.puzzle;
        const Clock::time_point one = Clock::now();
        const TSolution s = solver::Solve(request);
        slowest = std::max(slowest, MsSince(one));
        nodes += s.nodes;
        if (!s.shortest || int(s.moves.size()) != p.length) ++wrong;
    }
    const double totalMs = MsSince(start);
    std::printf(
        "fifty shortest: %zu positions in %.0f ms (tables %.0f ms, search %.0f ms), %lld nodes, "
        "slowest %.0f ms, %d wrong\n",
        positions.size(), totalMs, buildMs, totalMs - buildMs, nodes, slowest, wrong);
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
        request.deadline = start + std::chrono::milliseconds(solver::kHintBudgetMs);
        s = solver::Solve(request);
        ms.push_back(MsSince(start));
    }
    std::printf("hint %s: median %.1f ms, longest %.1f ms; %zu moves, %s%s\n", what, bench::Median(ms),
                *std::max_element(ms.begin(), ms.end()), s.moves.size(), s.shortest ? "shortest" : "unproven",
                base.wayBack.empty()
                    ? ""
                    : (", the way back " + std::to_string(solver::CancelPairs(base.wayBack).size())).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: bench_solver FILE [ROUNDS]\n", stderr);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const std::vector<TPosition> positions = ReadPositions(argv[1]);
    if (positions.empty()) {
        std::fprintf(stderr, "bench_solver: no positions in %s\n", argv[1]);
        return 1;
    }
    const int wrong = FiftyShortest(positions);

    std::mt19937 random(20261221);
    TRequest shuffled;
    shuffled.puzzle = Home(4, 4);
    shuffled.wayBack = Scramble(shuffled.puzzle, 50, random);
    const TPosition hardest = *std::max_element(
        positions.begin(), positions.end(), [](const TPosition& a, const TPosition& b) { return a.length < b.length; });
    TRequest hard;
    hard.puzzle = hardest.puzzle;
    TRequest large;
    large.puzzle = Home(12, 9);
    large.wayBack = Scramble(large.puzzle, 62, random);

    solver::DropTables();
    Latency("4x4 after a 50-move shuffle, no tables", shuffled, rounds);
    Latency(("4x4 hardest reference (" + std::to_string(hardest.length) + " moves), no tables").c_str(), hard, rounds);
    solver::BuildTables(4, 4);
    Latency("4x4 after a 50-move shuffle, tables", shuffled, rounds);
    Latency(("4x4 hardest reference (" + std::to_string(hardest.length) + " moves), tables").c_str(), hard, rounds);
    Latency("12x9 after a 62-move scramble", large, rounds);

    TableFigures();
    return wrong == 0 ? 0 : 1;
}
