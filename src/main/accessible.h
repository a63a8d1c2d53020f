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
// The two tiles of a move, once it is recorded in the board. A move of the player's, however
// it was asked for, is also told to the screen reader: the piece and where the blank is now;
// the shuffle's moves are not.
void NameMovedTiles(int row, int column, int direction);

// The shuffle told to the screen reader as it begins, and as it ends with where the blank is.
void SayShuffleBegun();
void SayShuffleEnded(int blankRow, int blankColumn);
// The tile size panel as it reads now, told as it opens: its question, and the warning that
// shows on top, if one does.
void SayTileSizePanel();
// The panel closed on a new tile size: the size and the board it cut.
void SayTileSizeTaken();

// The board's cells changed: the screen reader reads the board's children anew.
void BoardCellsChanged();
