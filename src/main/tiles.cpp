// The tiles: made once, cut from the source picture, and the board built or restored.
#include "main/tiles.h"

#include "main/accessible.h"
#include "main/board_guard.h"
#include "main/form1.h"
#include "main/hint.h"
#include "toolkit/accessibility.h"
#include "toolkit/application.h"
#include "window_fit.h"

#include <algorithm>

TTileGrid TileGrid;
std::int32_t ShuffleMoves = 0;
std::unique_ptr<TMyImg> SpareImage;

int GridRows() { return std::min<int>(RowCount, kGridSide); }
int GridColumns() { return std::min<int>(ColCount, kGridSide); }

TMyImg* CornerTile()
{
    if (!board::Within(RowCount, ColCount, kGridSide, kGridSide)) return nullptr;
    return TileGrid[RowCount][ColCount];
}

int TilePlace(int index) { return (index - 1) * TileSize + kBoardBorder; }

int PanelFit(int count) { return TileSize * count + 2 * kBoardBorder; }

void FitBoardPanel()
{
    Form1->Panel1->SetWidth(PanelFit(ColCount));
    Form1->Panel1->SetHeight(PanelFit(RowCount));
}

void FitSourcePicture()
{
    Form1->Image1->SetWidth(ColCount * TileSize);
    Form1->Image1->SetHeight(RowCount * TileSize);
}

void TMyImg::TileClick() { BoardGuard.TakeInput({TInputKind::Tile, this}); }

void TTileGrid::Make(int row, int column)
{
    // Made straight on the board panel: a control that is given its parent later costs a
    // second round of set-up.
    auto* tile = new TMyImg(Form1->Panel1);
    tiles_[row][column] = tile;
    tile->Row = std::uint8_t(row);
    tile->Col = std::uint8_t(column);
    tile->SetWidth(side_);
    tile->SetHeight(side_);
    tile->OnClick = [tile] { tile->TileClick(); };
    tile->SetVisible(false);
    // A tile made late may be made while the board panel is disabled, as it is while the
    // tile size panel is open.
    tk::DescribeAnewOnceMade(*tile);
    // Disabled on its own as well, a tile off the board keeps out of the board panel's
    // changes of state: enabling or disabling the panel would otherwise tell assistive
    // technology of every hidden tile, hundreds of changes that bury what the player hears.
    tile->SetEnabled(false);
}

void TTileGrid::MakeFirst(int rows, int columns, int side)
{
    side_ = side;
    pending_ = true;
    for (int r = 1; r <= std::min(rows, kGridSide); ++r)
        for (int c = 1; c <= std::min(columns, kGridSide); ++c) Make(r, c);
}

void TTileGrid::MakeRest()
{
    if (!pending_) return;
    pending_ = false;
    // Later tiles lie above earlier ones on the panel. Made in reading order after the first
    // board's, every tile still lies above its left and upper neighbours, as when all are made
    // in reading order: a sliding tile passes over or under its neighbour as it always did.
    for (int r = 1; r <= kGridSide; ++r)
        for (int c = 1; c <= kGridSide; ++c)
            if (!tiles_[r][c]) Make(r, c);
}

void TTileGrid::Forget()
{
    for (auto& row : tiles_)
        for (TMyImg*& tile : row) tile = nullptr;
    pending_ = false;
}

TMyImg* TTileGrid::Lookup(int row, int column)
{
    if (!tiles_[row][column] && pending_) MakeRest();
    return tiles_[row][column];
}

void CreateTiles()
{
    TileGrid.MakeFirst(Form1->Image1->Height() / TileSize, Form1->Image1->Width() / TileSize, TileSize);
}

void CreateRemainingTiles() { TileGrid.MakeRest(); }

void CutPiece(TMyImg* tile, int row, int column)
{
    const int s = TileSize;
    tile->Picture().PrepareBitmap(s, s);
    tile->Picture().CopyRect(QRect(0, 0, s, s), Form1->Image1->Picture(), QRect((column - 1) * s, (row - 1) * s, s, s));
    tile->update();
}

void CutCell(int row, int column)
{
    TMyImg* tile = TileGrid[row][column];
    tile->Row = std::uint8_t(row);
    tile->Col = std::uint8_t(column);
    CutPiece(tile, row, column);
    tile->SetBounds(TilePlace(column), TilePlace(row), TileSize, TileSize);
    ResetCell(row, column);
    NameTile(tile);
}

void KeepCornerPiece()
{
    if (TMyImg* corner = CornerTile())
        Form1->save_Img->SetPicture(corner->Picture());
    else
        Form1->save_Img->Picture().Clear();
    Form1->save_Img->update();
}

void HideTilesOutsideBoard()
{
    // A tile not made yet has never been shown.
    for (int r = 1; r <= kGridSide; ++r)
        for (int c = 1; c <= kGridSide; ++c)
            if (TMyImg* tile = TileGrid.Made(r, c); tile && !board::Within(r, c, RowCount, ColCount)) {
                tile->SetVisible(false);
                tile->SetEnabled(false);
            }
}

void TForm1::BuildBoard()
{
    TBoardGuard::Scope building(TActivity::Building);
    BoardGuard.BeginAnew();
    SpareImage = std::make_unique<TMyImg>();
    SpareImage->SetLeft(-100);
    SpareImage->SetTop(-100);
    TakeCounts(CountsFor(Image1->Width(), Image1->Height(), TileSize));
    FitBoardPanel();
    HideTilesOutsideBoard();
    tk::Application->ProcessMessages();
    ForEachTile([](TMyImg* tile, int r, int c) {
        CutCell(r, c);
        tile->SetVisible(true);
        tile->SetEnabled(false);
        tk::Application->ProcessMessages();
    });
    BoardCellsChanged();
    ShuffleMoves = 5;
    SetHeight(WindowHeight(PanelFit(RowCount), THeightFit::BoardBuilt));
    KeepCornerPiece();
    // What the hint was working out for the board before is of no use now.
    ThinkAhead();
}

void RestoreHomeOrder()
{
    BoardGuard.BeginAnew();
    if (RowCount == 0) return;
    ForEachTile([](TMyImg*, int r, int c) { CutCell(r, c); });
    KeepCornerPiece();
    ThinkAhead();
}

void TForm1::ReStartClick()
{
    if (BoardGuard.RefuseWhileBusy()) return;
    RestoreHomeOrder();
}
