// The game's unit: the main window, the tiles and the routines over the board, each part
// in a header of its own. Code outside the unit includes this one.
#pragma once

#include "board/board.h"
#include "main/accessible.h"
#include "main/board_guard.h"
#include "main/desktop.h"
#include "main/form1.h"
#include "main/hint.h"
#include "main/play.h"
#include "main/slide.h"
#include "main/texts.h"
#include "main/tiles.h"
