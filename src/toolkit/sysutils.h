// Run-time services the game leans on: failures raised inside handlers, the string
// to integer conversion and a few system calls.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tk {

// A failure inside the toolkit or the run time. The layer catches it where it dispatches
// an event and shows it in the default error report; the handler stops where it failed.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString Message() const;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Leading spaces, then an optional sign and decimal digits, or '$' and one to eight
// hexadecimal digits; nothing may follow. Throws EConvertError with the run time's text.
int StrToInt(const QString& text);
// The same rules without the throw: false where StrToInt would fail.
bool TryStrToInt(const QString& text, int& value);

// The message of any failure, as the error report shows it (with its full stop).
QString ReportText(const std::exception& failure);

// A font of the classic desktop by its name and character height in pixels. The classic
// sans-serif faces are not on these systems: a sans-serif face with Hangul stands in, so
// that Korean text needs no fallback search.
QFont ClassicFont(const QString& family, int pixelSize, bool bold = false);
// The face that stands in for the classic sans-serif ones.
QStringList HangulSansFamilies();

}  // namespace tk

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
