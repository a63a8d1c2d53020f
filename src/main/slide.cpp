// One move on screen: the tile glides into the blank one pixel at a time, then the two
// cells exchange pictures and the tile jumps back to its own cell.
#include "main/slide.h"

#include "main/tiles.h"
#include "toolkit/application.h"

namespace {

bool OnGrid(int row, int column) { return board::Within(row, column, kGridSide, kGridSide); }

// Callers have checked the direction.
void Step(TMyImg* tile, std::uint8_t direction, int pixels)
{
    const board::TStep step = board::kSteps[direction];
    if (step.column != 0) tile->SetLeft(tile->Left() + step.column * pixels);
    if (step.row != 0) tile->SetTop(tile->Top() + step.row * pixels);
}

}  // namespace

void SlideTile(std::uint8_t row, std::uint8_t column, std::uint8_t direction)
{
    int nrow, ncolumn;
    if (!Neighbour(row, column, direction, nrow, ncolumn)) return;
    if (!OnGrid(row, column) || !OnGrid(nrow, ncolumn)) return;
    const int s = TileSize;
    tk::TAnimationPacer pacer;
    for (int moved = 0; moved < s; ++moved) {
        // The tile moves relative to where it stands now, so a slide never loses its place.
        TMyImg* tile = TileGrid[row][column];
        if (tk::Application->Terminated()) {
            // The window is closing: the move completes at once instead of playing on.
            Step(tile, direction, s - moved);
            break;
        }
        Step(tile, direction, 1);
        pacer.Step();
    }
    TMyImg* tile = TileGrid[row][column];
    TMyImg* neighbour = TileGrid[nrow][ncolumn];
    SpareImage->Picture().Assign(tile->Picture());
    tile->SetPicture(neighbour->Picture());
    neighbour->SetPicture(SpareImage->Picture());
    Step(tile, direction, -s);
}
