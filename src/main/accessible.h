// What a screen reader hears of the game: every control named in the game's language, and
// the tiles as buttons named for the piece each one shows.
#pragma once

class TForm1;
class TMyImg;

// Names the main window's controls and makes the tiles pressable buttons.
void DescribeToAssistiveTechnology(TForm1& form);

// A tile's name follows what its cell shows: "조각 N" for the piece of tile N, "빈칸" for
// the blank. Given anew wherever a cell's piece changes: a move, a cut, the blank made or
// filled.
void NameTile(TMyImg* tile);
// The two tiles of a move, once it is recorded in the board.
void NameMovedTiles(int row, int column, int direction);
