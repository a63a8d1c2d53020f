// Windows bitmap files written by hand, for the developer programs, the tests and the
// benchmarks: every byte is the caller's to pin down, broken files included.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace devsupport {

// Little-endian numbers, as every field of the file is stored.
void Put16(QByteArray& out, qint64 value);
void Put32(QByteArray& out, qint64 value);

// The parts of a bitmap file, each written as given. The defaults are those of the classic
// form: BITMAPFILEHEADER + the 40-byte BITMAPINFOHEADER, 24 bits a pixel, BI_RGB.
struct Bmp {
    int headerSize = 40;  // 12: the old core header, whose sizes are 16 bits
    qint64 width = 0;
    qint64 height = 0;  // as stored: negative for top-down rows
    int planes = 1;
    int bitCount = 24;
    qint64 compression = 0;
    qint64 colorsUsed = 0;
    QByteArray masks;
    QByteArray palette;
    QByteArray gap;  // between the palette and the pixels
    QByteArray pixels;
    qint64 offBits = -1;  // -1: where the pixels really start

    QByteArray Bytes() const;
};

// The image's rows as a 24-bit file holds them: bottom-up, blue, green, red, each row
// padded to four bytes.
QByteArray Bmp24Rows(const QImage& image);

// The image as a classic 24-bit uncompressed bitmap file.
QByteArray EncodeBmp24(const QImage& image);

// Writes that file; false when it cannot be written whole.
bool WriteBmp24(const QString& path, const QImage& image);

}  // namespace devsupport
