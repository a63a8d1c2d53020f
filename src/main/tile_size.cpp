// The tile size panel: the player picks 10 to 50 pixels and the board is cut anew.
#include "main/board_guard.h"
#include "main/form1.h"
#include "main/tiles.h"
#include "toolkit/conversion.h"
#include "window_fit.h"

void TForm1::CellClick()
{
    if (BoardGuard.RefuseWhileBusy()) return;
    Image1->SetVisible(false);
    Panel2->SetVisible(true);
    Panel1->SetEnabled(false);
    ForEachTile([this](TMyImg* tile, int, int) {
        tile->SetVisible(false);
        tile->SetPicture(Blank_Image->Picture());
    });
}

void TForm1::Button1Click()
{
    if (BoardGuard.RefuseWhileBusy()) return;
    const int v = tk::StrToInt(Edit1->Text());
    if (v < 10 || v > 50) {
        war_Small_Large->SetVisible(true);
        Max_War->SetVisible(false);
        CellClick();
        return;
    }
    if (v % 10 != 0) {
        war10->SetVisible(true);
        war_Small_Large->SetVisible(false);
        Max_War->SetVisible(false);
        CellClick();
        return;
    }
    const tk::TImage* source = Image1;
    const TBoardCounts counts = CountsFor(source->Picture().Width(), source->Picture().Height(), v);
    if (!counts.Fit()) {
        // Too many pieces for the board: the warning lies over the others and nothing changes.
        Max_War->SetVisible(true);
        CellClick();
        return;
    }
    TileSize = std::uint8_t(v);
    TakeCounts(counts);
    FitBoardPanel();
    SetHeight(WindowHeight(Panel1->Height(), THeightFit::NewTileSize));
    FitSourcePicture();
    BoardGuard.DropQueuedClicks();
    ForEachTile([](TMyImg* tile, int r, int c) {
        tile->SetVisible(true);
        CutCell(r, c);
        tile->OnClick = [tile] { tile->TileClick(); };
        tile->SetEnabled(true);
    });
    HideTilesOutsideBoard();
    KeepCornerPiece();
    Panel2->SetVisible(false);
    Panel1->SetEnabled(true);
    Image1->SetVisible(true);
}
