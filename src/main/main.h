// The game's unit: the main window, the tiles and the routines over the board, each part
// in a header of its own. Code outside the unit includes this one.
#pragma once

#include "board.h"
#include "board_guard.h"
#include "form1.h"
#include "play.h"
#include "slide.h"
#include "tiles.h"
