// What the main window's size follows from: how many tiles a picture gives at a tile size,
// and how large the window is around the board panel, with or without the whole picture
// beside the board.
#pragma once

// The whole tiles that a picture holds across and down. Counted at full width, so that a
// picture with too many pieces is seen to be one before the counts are stored in 8 bits.
struct TBoardCounts {
    long long columns = 0;
    long long rows = 0;
    // Whether the game can hold a board of these counts.
    bool Fit() const;
};

// The counts of a picture of width x height cut into tiles of `tileSize` pixels; a part
// tile at the right or the bottom is left out.
TBoardCounts CountsFor(int width, int height, int tileSize);
// The counts become the current board's, ColCount and RowCount.
void TakeCounts(const TBoardCounts& counts);

// How far the window reaches past its board panel depends on the command that sizes it:
// these are the figures the window was designed with, and each command keeps its own.
enum class TWidthFit {
    BoardAlone,  // start-up, and the whole picture put away
    NewPicture,  // another picture
};
enum class THeightFit {
    BoardBuilt,   // start-up and every build of the board
    NewTileSize,  // another tile size
};
// The window's width around a board panel `panelWidth` wide, the whole picture not beside it.
int WindowWidth(int panelWidth, TWidthFit fit);
// The window's height around a board panel `panelHeight` high, the menu bar included.
int WindowHeight(int panelHeight, THeightFit fit);
// The window's width with the whole picture, `pictureWidth` wide, shown beside the board:
// the room for it is added to the width the window has now.
int WindowWidthWithPicture(int windowWidth, int pictureWidth);

// Where the source picture stands: at the left, behind the board panel, while it is put
// away, and to the right of the board panel while it is shown beside it.
int PictureLeftPutAway();
int PictureLeftBesideBoard(int panelLeft, int panelWidth);
