// The tiles: made once, cut from the source picture, and the board built or restored.
#include "application.h"
#include "main.h"
#include "sysutils.h"

TMyImg* TileGrid[kGridSide + 1][kGridSide + 1] = {};
std::unique_ptr<TMyImg> SpareImage;
std::int32_t ShuffleMoves = 0;

int GridRows() { return RowCount < kGridSide ? RowCount : kGridSide; }
int GridColumns() { return ColCount < kGridSide ? ColCount : kGridSide; }

TMyImg* CornerTile()
{
    if (RowCount < 1 || ColCount < 1 || RowCount > kGridSide || ColCount > kGridSide) return nullptr;
    return TileGrid[RowCount][ColCount];
}

void CreateTiles()
{
    for (int r = 1; r <= kGridSide; ++r) {
        for (int c = 1; c <= kGridSide; ++c) {
            // Made straight on the board panel: a control that is given its parent later
            // costs a second round of set-up, 900 times over.
            auto* tile = new TMyImg(Form1->Panel1);
            TileGrid[r][c] = tile;
            tile->Row = std::uint8_t(r);
            tile->Col = std::uint8_t(c);
            tile->SetWidth(TileSize);
            tile->SetHeight(TileSize);
            tile->OnClick = [tile] { tile->TileClick(); };
            tile->SetVisible(false);
        }
    }
}

void CutPiece(TMyImg* tile, int row, int column)
{
    const int s = TileSize;
    tile->Picture().PrepareBitmap(s, s);
    tile->Picture().CopyRect(QRect(0, 0, s, s), Form1->Image1->Picture(), QRect((column - 1) * s, (row - 1) * s, s, s));
    tile->update();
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
    for (int r = 1; r <= kGridSide; ++r)
        for (int c = 1; c <= kGridSide; ++c)
            if (r > RowCount || c > ColCount) TileGrid[r][c]->SetVisible(false);
}

void TForm1::BuildBoard()
{
    TBoardGuard::Scope building(TActivity::Building);
    BoardGuard.DropQueuedClicks();
    const int s = TileSize;
    SpareImage = std::make_unique<TMyImg>();
    SpareImage->SetLeft(-100);
    SpareImage->SetTop(-100);
    RowCount = std::uint8_t(Image1->Height() / s);
    ColCount = std::uint8_t(Image1->Width() / s);
    Panel1->SetWidth(s * ColCount + 10);
    Panel1->SetHeight(s * RowCount + 10);
    HideTilesOutsideBoard();
    tk::Application->ProcessMessages();
    for (int r = 1; r <= GridRows(); ++r) {
        for (int c = 1; c <= GridColumns(); ++c) {
            TMyImg* tile = TileGrid[r][c];
            CutPiece(tile, r, c);
            tile->SetBounds((c - 1) * s + 5, (r - 1) * s + 5, s, s);
            ResetCell(r, c);
            tile->SetVisible(true);
            tile->SetEnabled(false);
            tk::Application->ProcessMessages();
        }
    }
    ShuffleMoves = 5;
    SetHeight(RowCount * s + 40);
    KeepCornerPiece();
}

void RestoreHomeOrder()
{
    BoardGuard.DropQueuedClicks();
    if (RowCount == 0) return;
    const int s = TileSize;
    for (int r = 1; r <= GridRows(); ++r) {
        for (int c = 1; c <= GridColumns(); ++c) {
            TMyImg* tile = TileGrid[r][c];
            tile->Col = std::uint8_t(c);
            tile->Row = std::uint8_t(r);
            tile->SetWidth(s);
            tile->SetHeight(s);
            CutPiece(tile, r, c);
            tile->SetLeft((c - 1) * s + 5);
            tile->SetTop((r - 1) * s + 5);
            ResetCell(r, c);
        }
    }
    KeepCornerPiece();
}

void TForm1::ReStartClick()
{
    if (BoardGuard.RefuseWhileBusy()) return;
    RestoreHomeOrder();
}
