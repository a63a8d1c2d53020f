// The board model on its own: move rules, the record of a move and the solved test.
#include "board/board.h"
#include "plain_check.h"

#include <cstring>
#include <string>

namespace {

using plain::Check;

// The counts are set before the reset, which numbers the cells by them. They narrow to 8 bits, so
// 255 is the largest count that can be passed.
void NewBoard(int rows, int columns)
{
    RowCount = std::uint8_t(rows);
    ColCount = std::uint8_t(columns);
    ResetBoard();
}

struct MoveCase {
    int rows, columns, row, column, expected;
};

// On a fresh board the blank is in the bottom-right corner, so only the tile to its left can move
// right and only the one above it can move down. The 15 x 17 board has 255 tiles, the most whose
// blank still fits an 8-bit cell.
void MoveDirectionOnAFreshBoard()
{
    const MoveCase cases[] = {
        {4, 4, 4, 3, board::DirRight},
        {4, 4, 3, 4, board::DirDown},
        {4, 4, 3, 3, 0},
        {4, 4, 4, 4, 0},
        {4, 4, 1, 1, 0},
        {1, 1, 1, 1, 0},
        // One step outside the board answers 0 without reading a cell.
        {4, 4, 0, 4, 0},
        {4, 4, 4, 0, 0},
        {4, 4, 5, 4, 0},
        {4, 4, 4, 5, 0},
        {1, 2, 1, 1, board::DirRight},
        {2, 1, 1, 1, board::DirDown},
        {15, 17, 15, 16, board::DirRight},
        {15, 17, 14, 17, board::DirDown},
        // 256 tiles: no 8-bit cell can hold the blank's number, so nothing moves.
        {16, 16, 16, 15, 0},
        {16, 16, 15, 16, 0},
    };
    for (const MoveCase& c : cases) {
        NewBoard(c.rows, c.columns);
        const int got = MoveDirection(std::uint8_t(c.row), std::uint8_t(c.column));
        Check(got == c.expected, "MoveDirection(" + std::to_string(c.row) + ", " + std::to_string(c.column) + ") on " +
                                     std::to_string(c.rows) + "x" + std::to_string(c.columns) + " = " +
                                     std::to_string(got) + ", expected " + std::to_string(c.expected));
    }
}

// Sliding 15 right moves the blank to (4, 3), so the tiles around that cell become the movable
// ones. The reverse slide starts from the tile's new cell, (4, 4), not from its old one.
void AMoveAndItsUndo()
{
    NewBoard(4, 4);
    SwapBoardCells(4, 3, board::DirRight);
    Check(Board[4][3] == 16 && Board[4][4] == 15, "swap records the move");
    Check(MoveDirection(4, 4) == board::DirLeft, "moved tile can go back");
    Check(MoveDirection(3, 3) == board::DirDown, "tile above the blank moves down");
    Check(MoveDirection(4, 2) == board::DirRight, "tile left of the blank moves right");
    Check(!BoardSolved(), "a moved board is not solved");
    SwapBoardCells(4, 4, board::DirLeft);
    Check(BoardSolved(), "the undo restores the home order");
}

// Each code gets a fresh board, so a change made by one cannot hide in the next.
void CodesOutsideOneToFourChangeNothing()
{
    for (int code : {0, 5, 200, 255}) {
        NewBoard(4, 4);
        SwapBoardCells(4, 3, std::uint8_t(code));
        Check(Board[4][3] == 15 && Board[4][4] == 16 && BoardSolved(), "code " + std::to_string(code) + " ignored");
    }
}

void SolvedLooksOnlyAtTheCurrentBoard()
{
    NewBoard(6, 6);
    SwapBoardCells(6, 5, board::DirRight);  // leaves a difference outside a 3 x 3 board
    NewBoard(3, 3);
    // Planted by hand, so there is surely a wrong number outside the 3 x 3 area when the board is
    // tested.
    Board[6][6] = 99;
    Check(BoardSolved(), "numbers beyond the counts do not matter");
    Board[2][2] = 1;
    Check(!BoardSolved(), "a difference inside the board does");
}

void TablesAreNeverLeftWhateverTheCounts()
{
    // Counts beyond the tables' 200 x 200: every operation stays inside them.
    RowCount = 255;
    ColCount = 255;
    Check(MoveDirection(255, 255) == 0, "cell beyond the tables answers 0");
    Check(MoveDirection(200, 200) == 0, "edge cell of the tables answers 0");
    // These swaps would reach row 201, column 201 and row 0, all outside the tables.
    SwapBoardCells(200, 200, board::DirDown);
    SwapBoardCells(200, 200, board::DirRight);
    SwapBoardCells(1, 1, board::DirUp);
    ResetBoard();
    // The cell's number is 199 * 255 + 200 = 50945, which wraps to 1 in 8 bits; the cast makes the
    // same wrap in the expected value.
    Check(Board[200][200] == std::uint8_t(199 * 255 + 200), "reset stops at the tables' edge");
    Check(BoardSolved(), "solved test stops at the tables' edge");
    Check(BoardAt(0, 1) == 0 && BoardAt(201, 1) == 0, "reads outside the tables give 0");
}

void TheLimits()
{
    // Both the sides and the tile count are bounded: 17 x 15 is 255 tiles and fits, 16 x 16 is 256
    // and does not, while 31 x 1 fails by its side alone.
    Check(BoardFits(17, 15) && BoardFits(30, 8) && BoardFits(0, 4) && BoardFits(1, 1), "boards within the limits");
    Check(!BoardFits(16, 16) && !BoardFits(31, 1) && !BoardFits(1, 31) && !BoardFits(20, 20),
          "boards beyond the limits");
}

}  // namespace

int main()
{
    MoveDirectionOnAFreshBoard();
    AMoveAndItsUndo();
    CodesOutsideOneToFourChangeNothing();
    SolvedLooksOnlyAtTheCurrentBoard();
    TablesAreNeverLeftWhateverTheCounts();
    TheLimits();
    // The exit status is 0 only when no check has failed; a failed check does not stop the ones
    // after it.
    return plain::Summary();
}
