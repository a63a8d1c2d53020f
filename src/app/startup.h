// The one start-up path of the game, shared by the program and its tests.
#pragma once

// Everything between the application object and the message loop: the program's identity
// and font, its resources, an idle board and the game's two windows, then the tiles the first
// board does not show, the hidden size panel's fonts and the window icon once the first frame
// is up. Needs a QApplication.
void StartUp();
