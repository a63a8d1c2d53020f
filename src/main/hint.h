// The hint key: one move along a way home, found by the board's solver.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/solver.h"

// The time the game gives a hint to decide its move, so that the move starts within 50 ms
// of the key on every board.
constexpr int kHintBudgetMs = 40;

// The current board of the game (Board, ColCount, RowCount) as the solver takes it:
// PuzzleFromTables(Board, ColCount, RowCount). The cell that holds BlankValue() is the blank.
// Inline, so that the solver's own tests check it without the game.
inline solver::TPuzzle PuzzleFromTables(const board::BoardTable& table, int columns, int rows)
{
    solver::TPuzzle puzzle;
    puzzle.columns = columns;
    puzzle.rows = rows;
    // A shape the game cannot hold is left without cells, for the solver to refuse by its size.
    if (columns < 1 || rows < 1 || columns > board::kMaxSide || rows > board::kMaxSide) return puzzle;
    const int blankValue = columns * rows;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            puzzle.cells.push_back(table[r][c] == blankValue ? std::uint8_t(0) : table[r][c]);
    return puzzle;
}

// The way the next hint slides a tile, from the board as it stands now; DirNone on a board
// in home order. Decided within the hint's time budget, whatever the board.
std::uint8_t HintDirection();

// Starts working out the way home from the board as it stands, off the user-interface thread,
// so that a key pressed later finds it ready and proven however hard the board: the game calls
// this whenever the board comes to rest for the player, and whenever it puts a board back home
// or builds a new one. Only on a shape whose pattern tables are ready or shipped (it never
// builds them), and never while a test replays a seed. Any other board, home included, stops
// the work on the last one.
void ThinkAhead();

// Whether the work ThinkAhead started on the board as it stands has ended (or none was
// needed): for tests, which wait for it.
bool HintThoughtDone();

// Tests that replay a seed give the hint a budget in positions searched instead of time, and
// no pattern tables, whose build runs on a clock of its own; 0 brings back the game's own.
void SetHintNodeBudget(long long positions);

// Tests that need a key's own search to stop at once give it this many milliseconds instead
// of kHintBudgetMs; a negative value brings back the game's own.
void SetHintTimeBudget(int milliseconds);

// Stops the hint's work off the user-interface thread (the tables' build, the work ahead) and
// waits for it; the window that owns the board calls this as it goes.
void StopHintWork();
