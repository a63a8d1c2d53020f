// The solver's tables between threads, for tests/tsan_check.sh to run under ThreadSanitizer:
// first one shape's tables built on a worker while this thread solves that shape, up to a
// solve with them; then the hint's work ahead, a search on a worker stopped by a flag while
// this thread solves the same board; then one thread builds the tables of shape after shape,
// as the hint's worker does, while this one solves with whatever tables are ready, drops them,
// asks for another shape, and saves and reads them as files. Every answer is checked; the
// sanitizer reports any race.
//   tsan_driver DIR        DIR: a folder for the table files
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/solver.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what)
{
    if (!ok) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

bool LeadsHome(solver::TPuzzle p, const solver::TMoves& moves)
{
    for (const std::uint8_t d : moves)
        if (!solver::ApplyMove(p, d)) return false;
    return solver::IsHome(p);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: tsan_driver DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::mt19937 random(21);
    auto scrambled = [&](int columns, int rows) {
        solver::TPuzzle p = solver::HomePuzzle(columns, rows);
        for (int step = 0; step < 60; ++step)
            solver::ApplyMove(p, std::uint8_t(std::uniform_int_distribution<int>(1, 4)(random)));
        return p;
    };

    // The hand-off: 3 x 3's tables built on a worker while this thread solves 3 x 3 boards
    // without them, up to the first solve that starts once the build has ended, which must
    // search with them (the search of a square board and its reflection).
    {
        std::atomic<bool> handed{false};
        std::thread builder([&] {
            Check(solver::BuildTables(3, 3), "3 x 3's tables built on a worker");
            handed = true;
        });
        long long beside = 0;
        for (;;) {
            const bool after = handed;
            const solver::TPuzzle p = scrambled(3, 3);
            solver::TRequest request;
            request.puzzle = p;
            const solver::TSolution s = solver::Solve(request);
            Check(s.Ok() && s.shortest && LeadsHome(p, s.moves), "a proven way home on 3x3 beside its build");
            if (after) {
                Check(s.usedTables, "the solve after the worker's build searched with its tables");
                break;
            }
            ++beside;
        }
        builder.join();
        std::printf("the hand-off: %lld solves beside the build, then one with its tables\n", beside);
        solver::DropTables();
    }

    // The hint's work ahead: a worker solves the board the player looks at, with a flag that
    // stops it, while this thread's key solves the same board with the same tables; then the
    // next board stops the work, as a move does. Half way, this thread lets the tables go and
    // builds them again while a worker still searches with them.
    {
        Check(solver::BuildTables(4, 3), "4 x 3's tables built");
        int stopped = 0;
        for (int board = 0; board < 60; ++board) {
            const solver::TPuzzle p = scrambled(4, 3);
            std::atomic<bool> stop{false};
            solver::TSolution ahead;
            std::thread work([&] {
                solver::TRequest request;
                request.puzzle = p;
                request.cancel = &stop;
                ahead = solver::Solve(request);
            });
            solver::TRequest key;
            key.puzzle = p;
            key.deadline = solver::DeadlineIn(40);
            const solver::TSolution own = solver::Solve(key);
            Check(own.Ok() && LeadsHome(p, own.moves), "the key's way home beside the work ahead");
            if (board == 30) {
                solver::DropTables();
                Check(solver::BuildTables(4, 3), "4 x 3's tables built again beside the work ahead");
            }
            stop = true;
            work.join();
            stopped += !ahead.shortest;
            Check(ahead.Ok() && LeadsHome(p, ahead.moves), "the work ahead's way home, stopped or not");
            Check(!ahead.shortest || !own.shortest || ahead.moves.size() == own.moves.size(),
                  "two proofs of one board agree on its length");
        }
        std::printf("the work ahead: 60 boards, %d stopped before their proof\n", stopped);
        solver::DropTables();
    }

    const std::vector<std::pair<int, int>> shapes = {{3, 3}, {2, 4}, {3, 2}, {4, 2}, {2, 3}};
    constexpr int kRounds = 3;
    std::atomic<bool> cancel{false}, done{false};
    std::atomic<int> built{0};
    // The worker: every shape in turn, each round, as a new board shape asks for them.
    std::thread worker([&] {
        for (int round = 0; round < kRounds; ++round)
            for (const auto& [columns, rows] : shapes)
                if (solver::BuildTables(columns, rows, &cancel)) ++built;
        done = true;
    });

    long long solves = 0, withTables = 0;
    // This thread: until the worker is through, and a few rounds at least.
    for (int i = 0; !done || i < 40; ++i) {
        const auto [columns, rows] = shapes[size_t(i) % shapes.size()];
        const solver::TPuzzle p = scrambled(columns, rows);
        solver::TRequest request;
        request.puzzle = p;
        const solver::TSolution s = solver::Solve(request);
        Check(s.Ok() && s.shortest && LeadsHome(p, s.moves),
              "a proven way home on " + std::to_string(columns) + "x" + std::to_string(rows));
        ++solves;
        withTables += s.usedTables;
        solver::TablesBytes(columns, rows);
        // Now and then: let every table go, save the shape's and read them back, or build one
        // here too, each beside the worker's build.
        if (i % 7 == 3) solver::DropTables();
        if (i % 11 == 5) {
            const std::string path = dir + "/" + solver::TablesFileName(columns, rows);
            if (solver::SaveTables(columns, rows, path)) {
                solver::DropTables();
                Check(solver::LoadTables(columns, rows, path), "tables saved while the worker builds read back");
            }
        }
        if (i % 13 == 8 && solver::BuildTables(columns, rows)) {
            // The tables this thread has just built stay until it drops them, whatever the
            // worker does: a solve of the shape now searches with them, beside its build.
            const solver::TPuzzle q = scrambled(columns, rows);
            solver::TRequest again;
            again.puzzle = q;
            const solver::TSolution t = solver::Solve(again);
            Check(t.Ok() && t.shortest && LeadsHome(q, t.moves) && (t.usedTables || solver::IsHome(q)),
                  "a solve with the tables this thread built, on " + std::to_string(columns) + "x" +
                      std::to_string(rows));
            ++solves;
            withTables += t.usedTables;
        }
    }
    worker.join();
    // A build cancelled from here: it ends without tables.
    solver::DropTables();
    cancel = true;
    std::thread stopped([&] { Check(!solver::BuildTables(4, 3, &cancel), "a cancelled build leaves no tables"); });
    stopped.join();
    Check(!solver::TablesReady(4, 3), "nothing kept from a cancelled build");
    Check(built == kRounds * int(shapes.size()), "the worker built every shape each round");
    Check(withTables > 0, "some solves searched with tables");
    std::printf("%s: %lld solves beside the worker, %lld with tables, %d builds\n", failures ? "FAIL" : "PASS", solves,
                withTables, built.load());
    return failures ? 1 : 0;
}
