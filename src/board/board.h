// The logical state of the puzzle and its move rules. Plain C++: nothing here may
// depend on the windowing layer, and the build keeps it that way (this target links nothing).
#pragma once

#include <cstdint>
#include <vector>

// The board's own types and figures live in namespace board; the program-wide variables and
// the routines over them keep the plain names the rest of the game knows them by.
namespace board {

// The tables have room for 200 x 200 cells, indexed [row][column] from 1.
constexpr int kTableSide = 200;

// The largest board the game can hold: 1 to 30 columns and rows (the tile controls) and at
// most 255 tiles (8-bit tile numbers).
constexpr int kMaxSide = 30;
constexpr int kMaxTiles = 255;

// Direction codes: the way a tile moves into the blank. Opposite codes differ by 2.
enum : std::uint8_t { DirNone = 0, DirUp = 1, DirRight = 2, DirDown = 3, DirLeft = 4 };

// One move's step in rows and columns, for each direction code; DirNone stays put.
struct TStep {
    int row, column;
};
constexpr TStep kSteps[] = {{0, 0}, {-1, 0}, {0, 1}, {1, 0}, {0, -1}};

constexpr bool IsDirection(int code) { return code >= DirUp && code <= DirLeft; }
constexpr std::uint8_t Opposite(std::uint8_t direction)
{
    return std::uint8_t(direction > DirRight ? direction - 2 : direction + 2);
}

// Whether (row, column) lies in the block of rows x columns cells that begins at (1, 1):
// every bounds question of the game, the tables', the board's and the tile grid's.
constexpr bool Within(int row, int column, int rows, int columns)
{
    return row >= 1 && row <= rows && column >= 1 && column <= columns;
}

using BoardTable = std::uint8_t[kTableSide + 1][kTableSide + 1];

}  // namespace board

// Program-wide board state, zero until the main window is created.
extern std::uint8_t TileSize;
extern std::uint8_t ColCount;
extern std::uint8_t RowCount;
extern board::BoardTable Board;
extern board::BoardTable HomeBoard;

// The number of the bottom-right tile, computed at full width: on a board of 256 tiles or
// more no 8-bit cell can ever hold it, so no tile moves there.
int BlankValue();

// Tile number of cell (row, column), reduced to 8 bits as it is stored.
std::uint8_t HomeNumber(int row, int column);

// Reads a cell; a cell outside the tables reads as 0, which is never the blank.
std::uint8_t BoardAt(int row, int column);

std::uint8_t BlankAbove(std::uint8_t row, std::uint8_t column);
std::uint8_t BlankRight(std::uint8_t row, std::uint8_t column);
std::uint8_t BlankBelow(std::uint8_t row, std::uint8_t column);
std::uint8_t BlankLeft(std::uint8_t row, std::uint8_t column);
std::uint8_t MoveDirection(std::uint8_t row, std::uint8_t column);
void SwapBoardCells(std::uint8_t row, std::uint8_t column, std::uint8_t direction);

// The moves that undo every move since the board was last reset to home order, in the order
// to make them, with moves that undo each other left out.
std::vector<std::uint8_t> WayBack();

// Both tables get the home order of the current board for one cell.
void ResetCell(int row, int column);
// The whole current board back in home order (the cells that fit the tables).
void ResetBoard();
bool BoardSolved();

// The neighbour of (row, column) in a direction, at full width; false for a code outside 1 to 4.
bool Neighbour(int row, int column, std::uint8_t direction, int& nrow, int& ncolumn);

// Whether the counts describe a board the game can hold (kMaxSide, kMaxTiles).
bool BoardFits(long long columns, long long rows);
// Whether the current board has a move to make: more than one cell, and one the game can hold.
bool BoardPlayable();
