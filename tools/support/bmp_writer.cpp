/*
 * Builds bitmap files in memory from the pixels outwards: the rows are packed first, then
 * Bmp::Bytes puts the headers in front, taking the sizes and the pixel offset from the lengths of
 * the parts. EncodeBmp24 joins the two steps, and WriteBmp24 saves the result. Field values are
 * not checked against each other.
 */
#include "bmp_writer.h"

#include <QFile>

namespace devsupport {

void Put16(QByteArray& out, qint64 value)
{
    // Higher bits are dropped, so 70000 is stored as 4464.
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void Put32(QByteArray& out, qint64 value)
{
    // A negative value comes out in two's complement: -2 gives FE FF FF FF, which is how a
    // top-down height is stored.
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xff));
}

QByteArray Bmp::Bytes() const
{
    QByteArray info;
    Put32(info, headerSize);  // biSize
    if (headerSize == 12) {
        Put16(info, width);
        Put16(info, height);
        Put16(info, planes);
        Put16(info, bitCount);
    } else {
        Put32(info, width);
        Put32(info, height);  // positive: rows stored bottom-up
        Put16(info, planes);
        Put16(info, bitCount);
        Put32(info, compression);
        Put32(info, pixels.size());  // biSizeImage
        Put32(info, 2835);           // biXPelsPerMeter (72 dpi)
        Put32(info, 2835);           // biYPelsPerMeter
        Put32(info, colorsUsed);
        // This field completes 40 bytes; a larger headerSize is filled up with zeros.
        Put32(info, 0);  // biClrImportant
        while (info.size() < headerSize) info.append('\0');
    }
    const QByteArray body = info + masks + palette + gap;
    QByteArray file("BM");
    // The file header takes 14 bytes: 2 for "BM" and three fields of 4. A 2 x 2 image at 24 bits
    // has 16 bytes of pixels, so the size is 14 + 40 + 16 = 70 and the offset 54.
    Put32(file, 14 + body.size() + pixels.size());  // bfSize
    Put32(file, 0);                                 // bfReserved1, bfReserved2
    Put32(file, offBits >= 0 ? offBits : 14 + body.size());
    return file + body + pixels;
}

QByteArray Bmp24Rows(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Rounds up to a multiple of four: a width of 2 needs 6 bytes, and (6 + 3) & ~3 gives 8.
    const int rowBytes = (image.width() * 3 + 3) & ~3;
    QByteArray out;
    out.reserve(qsizetype(rowBytes) * image.height());
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
        for (int pad = image.width() * 3; pad < rowBytes; ++pad) out.append('\0');
    }
    return out;
}

QByteArray EncodeBmp24(const QImage& image)
{
    Bmp b;
    b.width = image.width();
    b.height = image.height();
    b.pixels = Bmp24Rows(image);
    return b.Bytes();
}

bool WriteBmp24(const QString& path, const QImage& image)
{
    const QByteArray bytes = EncodeBmp24(image);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace devsupport
