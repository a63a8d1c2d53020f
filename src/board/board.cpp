#include "board/board.h"

#include <algorithm>
#include <vector>

std::uint8_t TileSize = 0;
std::uint8_t ColCount = 0;
std::uint8_t RowCount = 0;
board::BoardTable Board = {};
board::BoardTable HomeBoard = {};

namespace {
bool InTable(int row, int column) { return board::Within(row, column, board::kTableSide, board::kTableSide); }

// Every move since the last reset to home order, a move and the one that undoes it cancelled
// as they come.
std::vector<std::uint8_t> movesSinceHome;

void RecordMove(std::uint8_t direction)
{
    if (!movesSinceHome.empty() && movesSinceHome.back() == board::Opposite(direction))
        movesSinceHome.pop_back();
    else
        movesSinceHome.push_back(direction);
}
}  // namespace

int BlankValue() { return int(RowCount) * int(ColCount); }

std::uint8_t HomeNumber(int row, int column) { return static_cast<std::uint8_t>((row - 1) * int(ColCount) + column); }

std::uint8_t BoardAt(int row, int column) { return InTable(row, column) ? Board[row][column] : 0; }

namespace {
std::uint8_t ProbeAnswer(int row, int column, std::uint8_t code)
{
    return BoardAt(row, column) == BlankValue() ? code : std::uint8_t(board::DirNone);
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
    if (!board::Within(row, column, RowCount, ColCount)) return board::DirNone;
    if (std::uint8_t d = BlankAbove(row, column)) return d;
    if (std::uint8_t d = BlankRight(row, column)) return d;
    if (std::uint8_t d = BlankBelow(row, column)) return d;
    return BlankLeft(row, column);
}

bool Neighbour(int row, int column, std::uint8_t direction, int& nrow, int& ncolumn)
{
    const board::TStep step = board::IsDirection(direction) ? board::kSteps[direction] : board::kSteps[board::DirNone];
    nrow = row + step.row;
    ncolumn = column + step.column;
    return board::IsDirection(direction);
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
    RecordMove(direction);
}

void ResetCell(int row, int column)
{
    if (!InTable(row, column)) return;
    Board[row][column] = HomeNumber(row, column);
    HomeBoard[row][column] = Board[row][column];
    movesSinceHome.clear();
}

void ResetBoard()
{
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) ResetCell(r, c);
}

bool BoardSolved()
{
    const int rows = std::min<int>(RowCount, board::kTableSide);
    const int columns = std::min<int>(ColCount, board::kTableSide);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            if (Board[r][c] != HomeBoard[r][c]) return false;
    return true;
}

bool BoardFits(long long columns, long long rows)
{
    return columns <= board::kMaxSide && rows <= board::kMaxSide && columns * rows <= board::kMaxTiles;
}

bool BoardPlayable() { return BlankValue() >= 2 && BoardFits(ColCount, RowCount); }

std::vector<std::uint8_t> WayBack()
{
    // The same tiles slide back the other way, the last move first.
    std::vector<std::uint8_t> way(movesSinceHome.rbegin(), movesSinceHome.rend());
    for (std::uint8_t& d : way) d = board::Opposite(d);
    return way;
}
