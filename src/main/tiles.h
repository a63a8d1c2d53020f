// The tiles: one picture control for every cell of the largest board, their grid, and where
// each stands on the board panel.
#pragma once

#include "board/board.h"
#include "toolkit/controls.h"

#include <cstdint>
#include <memory>

// A tile: a picture control that knows its fixed place in the grid.
class TMyImg : public tk::TImage {
public:
    explicit TMyImg(QWidget* parent = nullptr) : tk::TImage(parent) {}
    std::uint8_t Col = 0;
    std::uint8_t Row = 0;
    // The player's move: slide into the blank when it is next to it, otherwise beep;
    // then the completion check. In play.cpp.
    void TileClick();
};

// The tile grid has a tile for every cell of the largest board the game can hold.
constexpr int kGridSide = board::kMaxSide;
extern TMyImg* TileGrid[kGridSide + 1][kGridSide + 1];
extern std::unique_ptr<TMyImg> SpareImage;

void CreateTiles();

// The tile of the bottom-right cell, or none on an empty board.
TMyImg* CornerTile();
// The rows and columns of the current board that have tiles: RowCount and ColCount, cut
// silently to the grid's kGridSide. Only a board the game cannot hold (BoardFits) is larger,
// and of it only these rows and columns are ever cut, shown or played.
int GridRows();
int GridColumns();
// The board panel's margin: the tiles stand this far inside its edges.
constexpr int kBoardBorder = 5;
// The left edge of a tile of column `index` on the board panel, or the top edge of one of row `index`.
int TilePlace(int index);
// The board panel's length that holds `count` tiles, its margin at both ends.
int PanelFit(int count);
// The board panel sized to the current board.
void FitBoardPanel();
// The source picture's control sized to the whole tiles of the current board.
void FitSourcePicture();
// Calls visit(tile, row, column) for each tile of the current board, row by row.
template <class Visit>
void ForEachTile(Visit visit)
{
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c) visit(TileGrid[r][c], r, c);
}
// Cuts the piece of cell (row, column) of the source picture into a tile.
void CutPiece(TMyImg* tile, int row, int column);
// Cell (row, column) in home order: its own tile cut from the source picture, sized and
// placed in the cell, and both tables reset for it.
void CutCell(int row, int column);
// Every tile of the current board cut again and the board in home order.
void RestoreHomeOrder();
// Keeps the corner piece of the cut just made, for the completion to bring back.
void KeepCornerPiece();
// Tiles outside the current board take no part in it and are hidden.
void HideTilesOutsideBoard();
