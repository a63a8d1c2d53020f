// One move on screen: a tile glides into the blank beside it.
#pragma once

#include <cstdint>

// The tile of (row, column) glides one cell in `direction`, a pixel a step at the pace of the
// toolkit's animation steps, and the two cells exchange pictures; the board's tables are the
// caller's to update. A direction outside 1 to 4, or a cell off the grid, moves nothing.
void SlideTile(std::uint8_t row, std::uint8_t column, std::uint8_t direction);
