// The main window's design figures around its board, in one place.
#include "window_fit.h"

#include "board/board.h"

namespace {

constexpr int kWidthOverPanel = 10;
constexpr int kWidthOverPanelAfterChange = 18;
constexpr int kWidthOverPicture = 10;
constexpr int kHeightOverPanel = 30;
constexpr int kHeightOverPanelAfterResize = 28;
constexpr int kPictureLeftPutAway = 10;
constexpr int kPictureGapBesideBoard = 5;

}  // namespace

bool TBoardCounts::Fit() const { return BoardFits(columns, rows); }

// Integer division drops the part tile: 650 x 480 at 100 gives 6 columns and 4 rows. `tileSize`
// must not be zero.
TBoardCounts CountsFor(int width, int height, int tileSize) { return {width / tileSize, height / tileSize}; }

void TakeCounts(const TBoardCounts& counts)
{
    // The cast keeps only the low 8 bits, so 260 columns would be stored as 4; Fit() has to be
    // asked before this, while the counts are still whole.
    ColCount = std::uint8_t(counts.columns);
    RowCount = std::uint8_t(counts.rows);
}

int WindowWidth(int panelWidth, TWidthFit fit)
{
    return panelWidth + (fit == TWidthFit::NewPicture ? kWidthOverPanelAfterChange : kWidthOverPanel);
}

int WindowHeight(int panelHeight, THeightFit fit)
{
    return panelHeight + (fit == THeightFit::NewTileSize ? kHeightOverPanelAfterResize : kHeightOverPanel);
}

// Not repeatable: passing in a width that already includes the picture adds its room a second
// time.
int WindowWidthWithPicture(int windowWidth, int pictureWidth) { return windowWidth + pictureWidth + kWidthOverPicture; }

int PictureLeftPutAway() { return kPictureLeftPutAway; }

int PictureLeftBesideBoard(int panelLeft, int panelWidth) { return panelLeft + panelWidth + kPictureGapBesideBoard; }
