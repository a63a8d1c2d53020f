// The tile size panel: the player picks 10 to 50 pixels and the board is cut anew.
#include "main/accessible.h"
#include "main/board_guard.h"
#include "main/form1.h"
#include "main/hint.h"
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
    BoardCellsChanged();
    SayTileSizePanel();
}

namespace {

// The counts a typed tile size gives the whole picture, or false when the size is refused:
// its warning is then shown. Out of range, and not a multiple of 10, each hide the warnings
// they cover; too many pieces lies over the others.
bool AcceptTileSize(TForm1& form, int v, TBoardCounts& counts)
{
    if (v < 10 || v > 50) {
        form.war_Small_Large->SetVisible(true);
        form.Max_War->SetVisible(false);
        return false;
    }
    if (v % 10 != 0) {
        form.war10->SetVisible(true);
        form.war_Small_Large->SetVisible(false);
        form.Max_War->SetVisible(false);
        return false;
    }
    // The picture's own size, not the control's, which is trimmed to the former tile size.
    const tk::TPicture& picture = form.Image1->Picture();
    counts = CountsFor(picture.Width(), picture.Height(), v);
    if (!counts.Fit()) {
        form.Max_War->SetVisible(true);
        return false;
    }
    return true;
}

// The tile size and the counts become the board's, and the board panel, the window's height
// and the source picture's control follow them.
void TakeTileSize(TForm1& form, int v, const TBoardCounts& counts)
{
    TileSize = std::uint8_t(v);
    TakeCounts(counts);
    FitBoardPanel();
    form.SetHeight(WindowHeight(form.Panel1->Height(), THeightFit::NewTileSize));
    FitSourcePicture();
}

// Every tile of the new board shown, cut and enabled in home order. No message is processed
// on the way, so the board appears all at once when the handler returns.
void CutBoardAtNewSize()
{
    BoardGuard.BeginAnew();
    ForEachTile([](TMyImg* tile, int r, int c) {
        tile->SetVisible(true);
        CutCell(r, c);
        // The same handler the tile was made with: binding it again changes nothing, and a
        // tile's click is its own TileClick whatever happened to the board before.
        tile->OnClick = [tile] { tile->TileClick(); };
        tile->SetEnabled(true);
    });
    HideTilesOutsideBoard();
    KeepCornerPiece();
    BoardCellsChanged();
    ThinkAhead();
}

void CloseSizePanel(TForm1& form)
{
    form.Panel2->SetVisible(false);
    form.Panel1->SetEnabled(true);
    form.Image1->SetVisible(true);
}

}  // namespace

void TForm1::Button1Click()
{
    if (BoardGuard.RefuseWhileBusy()) return;
    const int v = tk::StrToInt(Edit1->Text());
    TBoardCounts counts;
    if (!AcceptTileSize(*this, v, counts)) {
        // The panel stays open for another try, its warning shown.
        CellClick();
        return;
    }
    TakeTileSize(*this, v, counts);
    CutBoardAtNewSize();
    CloseSizePanel(*this);
    SayTileSizeTaken();
}
