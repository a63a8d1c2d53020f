// The hint key: one move along a way home, found by the board's solver.
#pragma once

#include <cstdint>

// The way the next hint slides a tile, from the board as it stands now; DirNone on a board
// in home order. Decided within the hint's time budget, whatever the board.
std::uint8_t HintDirection();

// Tests that replay a seed give the hint a budget in positions searched instead of time, and
// no pattern tables, whose build runs on a clock of its own; 0 brings back the game's own.
void SetHintNodeBudget(long long positions);

// Stops the hint's work off the user-interface thread and waits for it; the window that
// owns the board calls this as it goes.
void StopHintWork();
