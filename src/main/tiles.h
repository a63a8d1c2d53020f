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
    // The player's click, one of the player's inputs: the board guard decides what it does.
    void TileClick();
};

// The tile grid has a tile for every cell of the largest board the game can hold.
constexpr int kGridSide = board::kMaxSide;

// The tiles by cell, TileGrid[row][column] from 1. Making 900 controls would be most of what
// the window costs before its first frame, while the first board shows 16 of them: the tiles
// of the first board are made with the window, and the others all at once, after the first
// frame or when anything looks one of them up, whichever comes first. A look-up always finds
// the tile.
class TTileGrid {
public:
    class TRow {
    public:
        TMyImg* operator[](int column) const { return grid_.Lookup(row_, column); }

    private:
        friend class TTileGrid;
        TRow(TTileGrid& grid, int row) : grid_(grid), row_(row) {}
        TTileGrid& grid_;
        int row_;
    };
    TRow operator[](int row) { return TRow(*this, row); }

    // The tile of a cell if it is made already; asking makes none.
    TMyImg* Made(int row, int column) const { return tiles_[row][column]; }
    // Whether some tiles are still to be made.
    bool Pending() const { return pending_; }
    // The tiles of the cells up to (rows, columns), `side` pixels square; the others wait.
    void MakeFirst(int rows, int columns, int side);
    // The tiles that wait, in reading order.
    void MakeRest();
    // The window that carried the tiles is gone: no tile, and none to make.
    void Forget();

private:
    TMyImg* Lookup(int row, int column);
    void Make(int row, int column);
    TMyImg* tiles_[kGridSide + 1][kGridSide + 1] = {};
    bool pending_ = false;
    int side_ = 0;
};

extern TTileGrid TileGrid;

// The number of moves the next shuffle makes: a build of the board sets it to its first,
// and every completed game adds to it.
extern std::int32_t ShuffleMoves;
extern std::unique_ptr<TMyImg> SpareImage;

// The tiles of the first board's cells, the board that the source picture gives at the
// tile size; the rest are left to CreateRemainingTiles.
void CreateTiles();
// Every tile not made yet, each as CreateTiles would have made it; nothing when all are made.
void CreateRemainingTiles();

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
