/*
 * Maps a few system-style calls onto Qt and the standard library. Beeps are counted as well as
 * sounded, and a pretended screen width can take the place of the real one; both values last for
 * the whole process.
 */
#include "toolkit/sysutils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <thread>

namespace tk {

namespace {
int beeps = 0;
int screenWidthForTesting = 0;
}  // namespace

int BeepCount() { return beeps; }

int ScreenLeft()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().x() : 0;
}

void SetScreenWidthForTesting(int width) { screenWidthForTesting = width; }

}  // namespace tk

void MessageBeep(unsigned)
{
    ++tk::beeps;
    // Without a QApplication the cast gives null, and the beep is counted but not sounded.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void Sleep(unsigned milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int GetSystemMetrics(int index)
{
    if (index != SM_CXSCREEN) return 0;
    if (tk::screenWidthForTesting > 0) return tk::screenWidthForTesting;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}
