// Another picture for the puzzle, and the whole picture shown beside the board.
#include "main/board_guard.h"
#include "main/form1.h"
#include "main/texts.h"
#include "main/tiles.h"
#include "pictures/picture_reader.h"
#include "toolkit/exceptions.h"
#include "window_fit.h"

#include <vector>

namespace {

// The new picture, read completely and checked before anything of the board changes.
QImage ReadNewPicture(const QString& fileName)
{
    // A picture with too many pieces is refused as soon as its size is known, before its
    // pixels take any memory.
    pictures::LoadedPicture picture = pictures::LoadPictureFile(fileName, [](int width, int height) {
        if (!CountsFor(width, height, TileSize).Fit()) throw tk::Exception(texts::Text(texts::TooManyPieces));
    });
    // Only a bitmap can be cut into tiles; an icon or a metafile is refused before it
    // replaces the picture.
    if (picture.kind != pictures::PictureKind::Bitmap) throw tk::Exception(texts::Text(texts::NotABitmap));
    return picture.image;
}

}  // namespace

void TForm1::Change_ImgClick()
{
    if (BoardGuard.RefuseWhileBusy()) return;
    if (!OpenDlg.Execute()) return;
    LoadPicture(OpenDlg.FileName);
}

void TForm1::OpenPicture(const QString& fileName)
{
    if (BoardGuard.RefuseWhileBusy()) return;
    // The dialog offers this name the next time, as it does the one chosen in it.
    OpenDlg.FileName = fileName;
    LoadPicture(fileName);
}

void TForm1::LoadPicture(const QString& fileName)
{
    std::vector<TMyImg*> hidden;
    ForEachTile([&hidden](TMyImg* tile, int, int) {
        if (tile->Visible()) hidden.push_back(tile);
        tile->SetVisible(false);
    });
    QImage picture;
    try {
        picture = ReadNewPicture(fileName);
    } catch (...) {
        // A file that cannot be used leaves the board as it was, a game in progress included.
        for (TMyImg* tile : hidden) tile->SetVisible(true);
        throw;
    }
    Image1->SetBitmap(picture);
    TakeCounts(CountsFor(Image1->Width(), Image1->Height(), TileSize));
    FitSourcePicture();
    FitBoardPanel();
    SetWidth(WindowWidth(Panel1->Width(), TWidthFit::NewPicture));
    CentreAcrossScreen();
    N2Click();
    BuildBoard();
}

void TForm1::N2Click()
{
    N2->SetChecked(!N2->Checked());
    if (N2->Checked()) {
        SetWidth(WindowWidthWithPicture(DesignWidth(), Image1->Width()));
        CentreAcrossScreen();
        Image1->SetLeft(PictureLeftBesideBoard(Panel1->Left(), Panel1->Width()));
    } else {
        SetWidth(WindowWidth(Panel1->Width(), TWidthFit::BoardAlone));
        CentreAcrossScreen();
        Image1->SetLeft(PictureLeftPutAway());
    }
}
