#pragma once

// Registers the resources compiled into the static jogak_resources library
// (":/pictures/board.bmp", ":/pictures/view.bmp", ":/icons/jogak.png").
// Call once at start-up, before anything reads them. Calling it again is harmless.
void JogakInitResources();
