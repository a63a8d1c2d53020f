// Metafiles are only checked and measured here; drawing them is the view's business.
// Sizes are pixels at 96 dots per inch, the resolution the game lays its boards out in.
#include "byte_reader.h"
#include "pictures/picture_reader.h"

#include <algorithm>
#include <climits>

namespace pictures {

using detail::Byte;
using detail::ByteSource;
using detail::Fail;
using detail::I16;
using detail::I32;
using detail::Span;
using detail::U16;
using detail::U32;

namespace {

constexpr qint64 kScreenDpi = 96;

constexpr quint32 kPlaceableKey = 0x9AC6CDD7u;
constexpr qint64 kPlaceableSize = 22;
constexpr qint64 kMetaHeaderSize = 18;

constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmfSignature = 0x464D4520u;  // " EMF" as stored
constexpr qint64 kEnhHeaderSize = 88;           // up to and including szlMillimeters
constexpr qint64 kHundredthsMmPerInch = 2540;

LoadedPicture Measured(qint64 width, qint64 height)
{
    if (width > INT_MAX || height > INT_MAX || width * height > kMaxPicturePixels) Fail(kMetafileNotValid);
    LoadedPicture picture;
    picture.kind = PictureKind::Metafile;
    picture.width = int(width);
    picture.height = int(height);
    return picture;
}

// METAHEADER: mtType 1 (in memory) or 2 (on disk), and a header of 9 16-bit words.
void CheckMetaHeader(const Byte* p)
{
    const int type = U16(p);
    if ((type != 1 && type != 2) || U16(p + 2) != 9) Fail(kMetafileNotValid);
}

LoadedPicture ReadWindowsMetafile(const Byte* p, qint64 size)
{
    if (size < 4) Fail(kStreamReadError);
    if (U32(p) != kPlaceableKey) {
        // A plain metafile records no size of its own: 0 x 0 tells the caller to draw it
        // at whatever size it has room for.
        if (size < kMetaHeaderSize) Fail(kStreamReadError);
        CheckMetaHeader(p);
        return Measured(0, 0);
    }

    // Aldus placeable header: a bounding box in metafile units and the units per inch,
    // followed by the ordinary header. Its checksum is not checked; writers often get it
    // wrong and it guards nothing the other checks do not.
    if (size < kPlaceableSize + kMetaHeaderSize) Fail(kStreamReadError);
    const qint64 left = I16(p + 6);
    const qint64 top = I16(p + 8);
    const qint64 right = I16(p + 10);
    const qint64 bottom = I16(p + 12);
    const qint64 unitsPerInch = U16(p + 14);
    if (unitsPerInch == 0) Fail(kMetafileNotValid);
    CheckMetaHeader(p + kPlaceableSize);
    // Some writers flip the box; its extent is what matters.
    const qint64 w = right >= left ? right - left : left - right;
    const qint64 h = bottom >= top ? bottom - top : top - bottom;
    return Measured((w * kScreenDpi + unitsPerInch / 2) / unitsPerInch,
                    (h * kScreenDpi + unitsPerInch / 2) / unitsPerInch);
}

LoadedPicture ReadEnhancedMetafile(const Byte* p, qint64 size)
{
    if (size < kEnhHeaderSize) Fail(kStreamReadError);
    const qint64 headerSize = U32(p + 4);
    if (U32(p) != kEmrHeader || U32(p + 40) != kEmfSignature || headerSize < kEnhHeaderSize || headerSize > size)
        Fail(kMetafileNotValid);

    // rclFrame is the picture's intended size in 0.01 mm; when a writer left it empty,
    // rclBounds (device pixels, both edges inclusive) is the best left. With neither, the
    // picture has no size of its own, as a plain .wmf.
    const qint64 frameW = qint64(I32(p + 32)) - I32(p + 24);
    const qint64 frameH = qint64(I32(p + 36)) - I32(p + 28);
    if (frameW > 0 && frameH > 0) {
        return Measured((frameW * kScreenDpi + kHundredthsMmPerInch / 2) / kHundredthsMmPerInch,
                        (frameH * kScreenDpi + kHundredthsMmPerInch / 2) / kHundredthsMmPerInch);
    }
    const qint64 boundsW = qint64(I32(p + 16)) - I32(p + 8) + 1;
    const qint64 boundsH = qint64(I32(p + 20)) - I32(p + 12) + 1;
    if (boundsW > 0 && boundsH > 0) return Measured(boundsW, boundsH);
    return Measured(0, 0);
}

}  // namespace

LoadedPicture ReadMetafile(const QByteArray& bytes, bool enhanced)
{
    detail::MemorySource source(bytes);
    return detail::ReadMetafile(source, enhanced);
}

// Only the headers are read, never the records.
LoadedPicture detail::ReadMetafile(ByteSource& source, bool enhanced)
{
    const qint64 size = source.Size();
    if (size == 0) Fail(kMetafileNotValid);
    const qint64 headers = enhanced ? kEnhHeaderSize : kPlaceableSize + kMetaHeaderSize;
    const Span span = source.Bytes(0, headers);
    if (span.size < std::min(size, headers)) Fail(kStreamReadError);
    return enhanced ? ReadEnhancedMetafile(span.data, size) : ReadWindowsMetafile(span.data, size);
}

}  // namespace pictures
