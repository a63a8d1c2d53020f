// The few system calls the game makes, with the seams through which tests hear and steer them.
#pragma once

constexpr int SM_CXSCREEN = 0;

// The system's default beep for sound type 0. Counted, so tests can hear it.
void MessageBeep(unsigned type);
void Sleep(unsigned milliseconds);
int GetSystemMetrics(int index);

namespace tk {
// Where the screen whose width SM_CXSCREEN gives begins, in the desktop's coordinates; it
// need not be the desktop's left edge.
int ScreenLeft();
int BeepCount();
// Tests can pretend the screen has another width; 0 returns to the real one.
void SetScreenWidthForTesting(int width);
}  // namespace tk
