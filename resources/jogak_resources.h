#pragma once

// Registers the resources compiled into the static jogak_resources library
// (":/pictures/board.bmp", ":/pictures/view.bmp", their companions at twice the
// resolution ":/pictures/board@2x.bmp" and ":/pictures/view@2x.bmp", and the icon in every
// size it is drawn at, ":/icons/<N>.png" for an N x N one).
// Call once at start-up, before anything reads them. Calling it again is harmless.
void JogakInitResources();
