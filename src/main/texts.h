// The texts the player sees or hears, each once, named for where it appears.
#pragma once

#include <QString>

namespace texts {

// ---------------------------------------------------------------- spoken
// What a screen reader is told as the game goes on: short, so that a held arrow key is
// heard move by move.

// A move: the piece that slid and the cell the blank is in now, rows and columns from 1.
QString MoveHeard(int piece, int blankRow, int blankColumn);
// The shuffle of a new game begins.
extern const char* const ShuffleBegun;
// The shuffle is over, and the game is the player's: where the blank stands.
QString ShuffleEnded(int blankRow, int blankColumn);
// The tile size panel closed on a new size: the size and the board it cut.
QString TileSizeTaken(int tileSize, int rows, int columns);

}  // namespace texts
