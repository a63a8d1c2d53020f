#include "board.h"

std::uint8_t TileSize = 0;
std::uint8_t ColCount = 0;
std::uint8_t RowCount = 0;
board::BoardTable Board = {};
board::BoardTable HomeBoard = {};

namespace {
bool InTable(int row, int column)
{
    return row >= 1 && row <= board::kTableSide && column >= 1 && column <= board::kTableSide;
}
}  // namespace

int BlankValue() { return int(RowCount) * int(ColCount); }

std::uint8_t HomeNumber(int row, int column)
{
    return static_cast<std::uint8_t>((row - 1) * int(ColCount) + column);
}

std::uint8_t BoardAt(int row, int column) { return InTable(row, column) ? Board[row][column] : 0; }

namespace {
std::uint8_t ProbeAnswer(int row, int column, std::uint8_t code)
{
    return BoardAt(row, column) == BlankValue() ? code : board::DirNone;
}
}  // namespace

std::uint8_t BlankAbove(std::uint8_t row, std::uint8_t column)
{
    if (row == 1) return board::DirNone;
    return ProbeAnswer(row - 1, column, board::DirUp);
}

std::uint8_t BlankRight(std::uint8_t row, std::uint8_t column)
{
    if (column == ColCount) return board::DirNone;
    return ProbeAnswer(row, column + 1, board::DirRight);
}

std::uint8_t BlankBelow(std::uint8_t row, std::uint8_t column)
{
    if (int(RowCount) < int(row) + 1) return board::DirNone;
    return ProbeAnswer(row + 1, column, board::DirDown);
}

std::uint8_t BlankLeft(std::uint8_t row, std::uint8_t column)
{
    if (column < 2) return board::DirNone;
    return ProbeAnswer(row, column - 1, board::DirLeft);
}

std::uint8_t MoveDirection(std::uint8_t row, std::uint8_t column)
{
    // The shuffle asks about cells one step outside the board: those must answer 0
    // without a single cell being read.
    if (column > ColCount || column < 1 || row > RowCount || row < 1) return board::DirNone;
    if (std::uint8_t d = BlankAbove(row, column)) return d;
    if (std::uint8_t d = BlankRight(row, column)) return d;
    if (std::uint8_t d = BlankBelow(row, column)) return d;
    return BlankLeft(row, column);
}

bool Neighbour(int row, int column, std::uint8_t direction, int& nrow, int& ncolumn)
{
    nrow = row;
    ncolumn = column;
    switch (direction) {
    case board::DirUp: nrow = row - 1; return true;
    case board::DirRight: ncolumn = column + 1; return true;
    case board::DirDown: nrow = row + 1; return true;
    case board::DirLeft: ncolumn = column - 1; return true;
    default: return false;
    }
}

void SwapBoardCells(std::uint8_t row, std::uint8_t column, std::uint8_t direction)
{
    int nrow, ncolumn;
    if (!Neighbour(row, column, direction, nrow, ncolumn)) return;
    // Callers pass what MoveDirection has just answered, so both cells are on the board;
    // the table check only keeps a stray call from writing outside the tables.
    if (!InTable(row, column) || !InTable(nrow, ncolumn)) return;
    std::uint8_t moved = Board[row][column];
    Board[row][column] = Board[nrow][ncolumn];
    Board[nrow][ncolumn] = moved;
}

void ResetCell(int row, int column)
{
    if (!InTable(row, column)) return;
    Board[row][column] = HomeNumber(row, column);
    HomeBoard[row][column] = Board[row][column];
}

void ResetBoard()
{
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) ResetCell(r, c);
}

bool BoardSolved()
{
    const int rows = RowCount < board::kTableSide ? RowCount : board::kTableSide;
    const int columns = ColCount < board::kTableSide ? ColCount : board::kTableSide;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            if (Board[r][c] != HomeBoard[r][c]) return false;
    return true;
}

bool BoardFits(long long columns, long long rows)
{
    return columns <= kMaxSide && rows <= kMaxSide && columns * rows <= kMaxTiles;
}
