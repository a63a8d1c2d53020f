#include "sysutils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <thread>

namespace tk {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Exception::Message() const { return QString::fromUtf8(what()); }

namespace {
int HexDigit(ushort u)
{
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
}  // namespace

bool TryStrToInt(const QString& text, int& value)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' ')) ++i;
    if (i == n) return false;
    if (text.at(i) == QLatin1Char('$')) {
        ++i;
        const int first = i;
        quint32 bits = 0;
        for (; i < n; ++i) {
            const int digit = HexDigit(text.at(i).unicode());
            if (digit < 0 || i - first >= 8) return false;
            bits = bits * 16 + quint32(digit);
        }
        if (i == first) return false;
        value = static_cast<int>(bits);  // eight digits give the signed value of that bit pattern
        return true;
    }
    bool negative = false;
    if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const int first = i;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        if (u < '0' || u > '9') return false;
        magnitude = magnitude * 10 + (u - '0');
        if (magnitude > 2147483648LL) return false;
    }
    if (i == first) return false;
    const qint64 signedValue = negative ? -magnitude : magnitude;
    if (signedValue > 2147483647LL) return false;
    value = static_cast<int>(signedValue);
    return true;
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString ReportText(const std::exception& failure)
{
    QString text = QString::fromUtf8(failure.what());
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

QStringList HangulSansFamilies()
{
    return {QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Sans Serif")};
}

QFont ClassicFont(const QString& family, int pixelSize, bool bold)
{
    QFont font;
    QStringList families = HangulSansFamilies();
    if (!family.contains(QLatin1String("Sans Serif"))) families.prepend(family);
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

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
