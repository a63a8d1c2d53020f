/*
 * Turns text into a 32-bit integer in one pass from left to right. Bad text comes back as false or
 * as a thrown EConvertError, and both ways accept the same text because the throwing one only
 * wraps the other.
 */
#include "toolkit/conversion.h"

namespace tk {

namespace {
int HexDigit(ushort u)
{
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
}  // namespace

// value is written only on success, so the caller's number survives a failure.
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
            // A ninth digit is refused before it is shifted in, so bits cannot overflow. Leading
            // zeros count too: "$000000001" fails.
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
        // Tested at each digit, so magnitude never nears the qint64 limit. 2147483648 passes here
        // because it is valid after a minus sign; without one the test below refuses it.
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
    if (!TryStrToInt(text, value)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

}  // namespace tk
