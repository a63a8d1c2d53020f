// The way home from any board the game can hold: the shortest one when the search can prove
// it in time, else the shortest way known. Plain C++ with no threads of its own: a caller that
// wants to search off its own thread runs Solve or BuildTables there and stops it through the
// cancel flag or the deadline, which both are polled.
//
// A hint key, as the game uses it (main/hint.*):
//   - at once, on the thread that has the key: LoadTables for the shape from the files the
//     build made, then Solve with the way back and the hint's deadline, and play the first of
//     its moves;
//   - without the files, on a worker, with a cancel flag for when the window goes: BuildTables
//     for the shape (when ShapeHasTables), so that later keys search with them;
//   - an answer that says `shortest` serves the following keys too: whatever is left of a
//     shortest way after its first moves is a shortest way from where they lead;
//   - one that does not is the best way the search knew; passed as the next key's known way
//     (TRequest::knownWay), what is left of it keeps every key a move nearer home.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

namespace solver {

using TClock = std::chrono::steady_clock;

// Moves as the direction codes of the board model: the way the tile slides into the blank.
using TMoves = std::vector<std::uint8_t>;

// A board as the solver takes it: cells row by row from the top left, tiles 1 to N,
// 0 for the blank. Home has tile k in cell k - 1 and the blank in the last cell.
struct TPuzzle {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> cells;
};

struct TRequest {
    TPuzzle puzzle;
    // Moves that take this board home, such as the inverse of every move since it was last in
    // home order; moves that undo each other may be left in. A way that does not lead home is
    // ignored. The answer is never longer than this way (once its detours are cut).
    TMoves wayBack;
    // Another way home known, such as what is left of an earlier answer, taken as the way back
    // is: the answer is never longer than the shorter of the two, each once its detours are cut.
    TMoves knownWay;
    // When to stop searching and answer with the best way known; by default never.
    TClock::time_point deadline = TClock::time_point::max();
    // Polled with the deadline: true stops the search the same way.
    const std::atomic<bool>* cancel = nullptr;
    // Stops the search after this many positions (counted in steps of 256), 0 for no limit: a
    // stop that does not depend on the machine's speed.
    long long maxNodes = 0;
    // Look up the pattern tables of this shape when they have been built.
    bool useTables = true;
};

enum class TRefusal {
    None,
    Size,         // not 1 to 30 columns and rows, or more than 255 cells
    Cells,        // the cells are not 0 to N each once, or not columns x rows of them
    Unreachable,  // a position that no sequence of moves brings home
};

struct TSolution {
    TRefusal refusal = TRefusal::None;
    std::string error;      // why the board was refused, in words; empty otherwise
    TMoves moves;           // from the given board to home
    bool shortest = false;  // proven: no way home is shorter
    bool usedTables = false;
    long long nodes = 0;  // positions the search looked at
    bool Ok() const { return refusal == TRefusal::None; }
};

// A deadline this many milliseconds from now.
TClock::time_point DeadlineIn(int milliseconds);

TSolution Solve(const TRequest& request);

// The Manhattan distance with linear conflicts: a lower bound on the moves home of any board
// the game can hold; -1 for one that Solve refuses.
int LowerBound(const TPuzzle& puzzle);

// The moves without the pairs that undo each other (a move then its opposite), however nested.
TMoves CancelPairs(const TMoves& moves);

// The board of that shape in home order.
TPuzzle HomePuzzle(int columns, int rows);
// Makes one move; false, leaving the board as it was, when no tile can slide that way.
bool ApplyMove(TPuzzle& puzzle, std::uint8_t direction);
bool IsHome(const TPuzzle& puzzle);

// Letters for the moves, L R U D (the way the tile slides), and back; false on another letter.
std::string MovesToLetters(const TMoves& moves);
bool LettersToMoves(const std::string& letters, TMoves& moves);

// Pattern tables make the shortest search fast on boards of at most 16 cells. Building them
// takes a noticeable time (about two seconds for 4 x 4) and a few megabytes, so nothing builds
// them unasked. All of these may be called from any thread: BuildTables runs on its caller's,
// while every Solve goes on without the tables until they are ready. It returns true once
// they are ready, false when the shape has none or the build was cancelled.
bool ShapeHasTables(int columns, int rows);
bool BuildTables(int columns, int rows, const std::atomic<bool>* cancel = nullptr);
bool TablesReady(int columns, int rows);
// Bytes the built tables of a shape hold; 0 before they are built.
std::size_t TablesBytes(int columns, int rows);
// Frees every built table; a solve that is using them keeps its own until it ends.
void DropTables();

// The tables as files, so that the build can make them once and the game read them when a hint
// first needs them (a read of a few megabytes instead of a second's build). A shape's file is
// named TablesFileName, e.g. "patterns-4x4.bin". SaveTables writes the shape's built tables;
// LoadTables makes a file's tables the shape's built ones, and returns false, leaving none,
// when the file is missing, of another size or layout, or fails its checksum. 3 x 5 shares
// the tables of 5 x 3, the same board turned about its diagonal: its file, its build and its
// built tables are those of 5 x 3 in all of these.
std::string TablesFileName(int columns, int rows);
bool SaveTables(int columns, int rows, const std::string& path);
bool LoadTables(int columns, int rows, const std::string& path);

}  // namespace solver
