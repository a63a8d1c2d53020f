// Windows and OS/2 1.x bitmaps, decoded by hand: Qt's own BMP reader accepts header forms
// the game refuses and reports success on truncated pixel data, so it never sees a file.
#include "byte_reader.h"
#include "pictures/picture_reader.h"

#include <QtCore/qalgorithms.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace pictures {
namespace {

using detail::Byte;
using detail::ByteSource;
using detail::Fail;
using detail::I32;
using detail::Span;
using detail::U16;
using detail::U32;

constexpr qint64 kFileHeaderSize = 14;
constexpr quint32 kCoreHeaderSize = 12;
constexpr quint32 kInfoHeaderSize = 40;

constexpr quint32 kRgb = 0;
constexpr quint32 kRle8 = 1;
constexpr quint32 kRle4 = 2;
constexpr quint32 kBitfields = 3;

constexpr QRgb kOpaque = 0xff000000u;
constexpr QRgb kBlack = kOpaque;

// The most the headers can take: file header, info header, masks and a full palette.
constexpr qint64 kHeadersMax = kFileHeaderSize + kInfoHeaderSize + 12 + 256 * 4;

// An RLE stream can describe any size in two bytes (end of bitmap), so its own length
// would not bound the picture: it needs at least one byte of stream per kRlePixelsPerByte
// pixels. The densest real stream, runs of 255 pixels at two bytes each and an end of
// line per row, stays under that.
constexpr qint64 kRlePixelsPerByte = 128;

// The longest code of an RLE stream: an absolute run of 255 bytes, padded, after its escape.
constexpr qint64 kRleLongestCode = 2 + 256;

struct Header {
    int width = 0;
    int height = 0;  // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = kRgb;
    quint32 masks[3] = {0, 0, 0};  // red, green, blue
    // As the file gives them.
    quint32 headerSize = 0;  // kCoreHeaderSize or kInfoHeaderSize
    quint32 colorsUsed = 0;  // 0: as many as the bit count can index
    quint32 offBits = 0;     // where the file header says the pixels start
};

// One colour field of a 16- or 32-bit pixel: (pixel & mask) >> shift is at most 8 bits
// wide (wider fields keep their top 8 bits) and indexes a table scaling it to 0..255.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    Byte scale[256] = {};
};

void SetUpChannel(Channel& channel, quint32 mask)
{
    const int low = int(qCountTrailingZeroBits(mask));
    const quint32 field = mask >> low;
    int bits = 32 - int(qCountLeadingZeroBits(field));
    const int dropped = bits > 8 ? bits - 8 : 0;
    bits -= dropped;
    channel.mask = mask;
    channel.shift = low + dropped;
    const quint32 top = (1u << bits) - 1;
    for (quint32 v = 0; v < 256; ++v) {
        const quint32 clamped = std::min(v, top);
        channel.scale[v] = Byte((clamped * 255 + top / 2) / top);
    }
}

bool OneRunOfBits(quint32 mask)
{
    if (mask == 0) return false;
    const quint32 field = mask >> qCountTrailingZeroBits(mask);
    return (field & (field + 1)) == 0;
}

inline QRgb* RowPointer(uchar* bits, qsizetype bytesPerLine, int row)
{
    return reinterpret_cast<QRgb*>(bits + bytesPerLine * row);
}

void DecodeRow1(const Byte* s, QRgb* d, int width, const QRgb* palette)
{
    int x = 0;
    for (; x + 8 <= width; x += 8, ++s) {
        const unsigned b = *s;
        d[x + 0] = palette[(b >> 7) & 1];
        d[x + 1] = palette[(b >> 6) & 1];
        d[x + 2] = palette[(b >> 5) & 1];
        d[x + 3] = palette[(b >> 4) & 1];
        d[x + 4] = palette[(b >> 3) & 1];
        d[x + 5] = palette[(b >> 2) & 1];
        d[x + 6] = palette[(b >> 1) & 1];
        d[x + 7] = palette[b & 1];
    }
    for (int k = 0; x < width; ++x, ++k) d[x] = palette[(*s >> (7 - k)) & 1];
}

void DecodeRow4(const Byte* s, QRgb* d, int width, const QRgb* palette)
{
    int x = 0;
    for (; x + 2 <= width; x += 2, ++s) {
        d[x] = palette[*s >> 4];
        d[x + 1] = palette[*s & 15];
    }
    if (x < width) d[x] = palette[*s >> 4];
}

void DecodeRow8(const Byte* s, QRgb* d, int width, const QRgb* palette)
{
    for (int x = 0; x < width; ++x) d[x] = palette[s[x]];
}

void DecodeRow24(const Byte* s, QRgb* d, int width)
{
    for (int x = 0; x < width; ++x, s += 3) d[x] = kOpaque | (QRgb(s[2]) << 16) | (QRgb(s[1]) << 8) | QRgb(s[0]);
}

// The common 32-bit layout, blue green red and an unused byte, needs no field tables.
void DecodeRow32Plain(const Byte* s, QRgb* d, int width)
{
    for (int x = 0; x < width; ++x, s += 4) d[x] = kOpaque | (QRgb(s[2]) << 16) | (QRgb(s[1]) << 8) | QRgb(s[0]);
}

template <int Bytes>
void DecodeRowFields(const Byte* s, QRgb* d, int width, const Channel* c)
{
    for (int x = 0; x < width; ++x, s += Bytes) {
        const quint32 p = Bytes == 2 ? quint32(U16(s)) : U32(s);
        d[x] = kOpaque | (QRgb(c[0].scale[(p & c[0].mask) >> c[0].shift]) << 16) |
               (QRgb(c[1].scale[(p & c[1].mask) >> c[1].shift]) << 8) | QRgb(c[2].scale[(p & c[2].mask) >> c[2].shift]);
    }
}

// Rows are stored bottom-up unless the height was negative; they are read in the order
// they are stored, the last one without its padding, which some writers leave out.
void DecodeUncompressed(const Header& h, ByteSource& source, qint64 dataStart, qint64 stride, qint64 rowBytes,
                        const QRgb* palette, QImage& image)
{
    uchar* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();

    Channel channels[3];
    const bool fields =
        h.bitCount == 16 ||
        (h.bitCount == 32 && !(h.masks[0] == 0xff0000u && h.masks[1] == 0xff00u && h.masks[2] == 0xffu));
    if (fields) {
        for (int i = 0; i < 3; ++i) SetUpChannel(channels[i], h.masks[i]);
    }

    const qint64 dataEnd = stride * (h.height - 1) + rowBytes;
    for (int stored = 0; stored < h.height; ++stored) {
        const qint64 at = stride * stored;
        const qint64 want = stored == h.height - 1 ? rowBytes : stride;
        const Span span = source.Bytes(dataStart + at, want, dataEnd - at - want);
        if (span.size < want) Fail(kStreamReadError);
        const Byte* s = span.data;
        QRgb* d = RowPointer(bits, bytesPerLine, h.topDown ? stored : h.height - 1 - stored);
        switch (h.bitCount) {
        case 1:
            DecodeRow1(s, d, h.width, palette);
            break;
        case 4:
            DecodeRow4(s, d, h.width, palette);
            break;
        case 8:
            DecodeRow8(s, d, h.width, palette);
            break;
        case 16:
            DecodeRowFields<2>(s, d, h.width, channels);
            break;
        case 24:
            DecodeRow24(s, d, h.width);
            break;
        default:
            if (fields)
                DecodeRowFields<4>(s, d, h.width, channels);
            else
                DecodeRow32Plain(s, d, h.width);
            break;
        }
    }
}

// The run-length stream, read through a window over the source that moves on as codes are
// used, so that the stream is never held whole.
class TRleStream {
public:
    TRleStream(ByteSource& source, qint64 start) : source_(source), windowStart_(start) { Load(); }
    // Moves the window on, so that the longest code is at hand unless the stream ends first.
    void Refill()
    {
        if (end_ - s_ >= kRleLongestCode || window_.toEnd) return;
        windowStart_ += s_ - window_.data;
        Load();
    }
    qint64 Left() const { return end_ - s_; }
    const Byte* At() const { return s_; }
    int Take() { return *s_++; }
    void Skip(qint64 bytes) { s_ += std::min(bytes, Left()); }

private:
    void Load()
    {
        window_ = source_.Bytes(windowStart_, kRleLongestCode, source_.Size());
        s_ = window_.data;
        end_ = s_ + window_.size;
    }

    ByteSource& source_;
    qint64 windowStart_;
    Span window_;
    const Byte* s_ = nullptr;
    const Byte* end_ = nullptr;
};

// Where the stream's pixels land: a place in the picture, its rows counted from the bottom as
// the stream goes. Every run is cut at the end of its row.
class TRlePainter {
public:
    TRlePainter(const Header& h, const QRgb* palette, QImage& image)
        : bits_(image.bits()),
          bytesPerLine_(image.bytesPerLine()),
          width_(h.width),
          height_(h.height),
          four_(h.compression == kRle4),
          palette_(palette)
    {
    }
    // Whether every row is done.
    bool Done() const { return y_ >= height_ || (y_ == height_ - 1 && x_ == width_); }
    // A run or an end of line after the last row makes the picture not valid.
    void CheckRowLeft() const
    {
        if (y_ >= height_) Fail(kBitmapNotValid);
    }
    // `count` pixels of one palette entry, or in 4 bits of two that alternate.
    void EncodedRun(int count, int value)
    {
        CheckRowLeft();
        const int n = std::min(count, width_ - x_);
        QRgb* d = Here();
        if (four_) {
            const QRgb colours[2] = {palette_[value >> 4], palette_[value & 15]};
            for (int i = 0; i < n; ++i) d[i] = colours[i & 1];
        } else {
            std::fill(d, d + n, palette_[value]);
        }
        x_ += n;
    }
    // `count` pixels, each its own palette entry as `stored` holds them; the caller has
    // checked that the row is not past the picture.
    void AbsoluteRun(int count, const Byte* stored)
    {
        const int n = std::min(count, width_ - x_);
        QRgb* d = Here();
        if (four_) {
            for (int i = 0; i < n; ++i) d[i] = palette_[(i & 1) ? (stored[i >> 1] & 15) : (stored[i >> 1] >> 4)];
        } else {
            for (int i = 0; i < n; ++i) d[i] = palette_[stored[i]];
        }
        x_ += n;
    }
    // The bytes an absolute run of `count` pixels takes in the stream, before its padding
    // to a 16-bit boundary.
    qint64 AbsoluteBytes(int count) const { return four_ ? (count + 1) / 2 : count; }
    void EndOfLine()
    {
        CheckRowLeft();
        x_ = 0;
        ++y_;
    }
    // Moves right and up without setting pixels, never past the picture.
    void Delta(int dx, int dy)
    {
        if (dx > width_ - x_ || dy >= height_ - y_) Fail(kBitmapNotValid);
        x_ += dx;
        y_ += dy;
    }

private:
    QRgb* Here() const { return RowPointer(bits_, bytesPerLine_, height_ - 1 - y_) + x_; }

    uchar* bits_;
    qsizetype bytesPerLine_;
    int width_, height_;
    bool four_;
    const QRgb* palette_;
    int x_ = 0;
    int y_ = 0;
};

// Run-length streams, 8 or 4 bits a pixel, always bottom-up. Pixels the stream never sets
// (skipped by a delta, or left when the bitmap ends early) stay black, whatever palette
// entry 0 is: a picture shows the same whichever palette order the writer chose.
// A run that goes past the end of its row is cut there: some writers run on over the
// pixels that pad a row to four bytes. A run after the last row, or a delta that would go
// past the picture, makes it not valid; a stream that stops before all rows are done,
// without an end of bitmap, was cut short.
void DecodeRle(const Header& h, ByteSource& source, qint64 dataStart, const QRgb* palette, QImage& image)
{
    image.fill(kBlack);
    TRleStream stream(source, dataStart);
    TRlePainter picture(h, palette, image);
    for (;;) {
        stream.Refill();
        if (stream.Left() < 2) {
            // A few writers leave out the final end of bitmap; that is harmless once every
            // row is done.
            if (picture.Done()) return;
            Fail(kStreamReadError);
        }
        const int count = stream.Take();
        const int value = stream.Take();
        if (count != 0) {
            picture.EncodedRun(count, value);
            continue;
        }
        switch (value) {
        case 0:
            picture.EndOfLine();
            break;
        case 1:  // end of bitmap
            return;
        case 2: {
            if (stream.Left() < 2) Fail(kStreamReadError);
            const int dx = stream.Take();
            const int dy = stream.Take();
            picture.Delta(dx, dy);
            break;
        }
        default: {  // an absolute run of `value` pixels, padded to a 16-bit boundary
            picture.CheckRowLeft();
            const qint64 used = picture.AbsoluteBytes(value);
            if (stream.Left() < used) Fail(kStreamReadError);
            picture.AbsoluteRun(value, stream.At());
            stream.Skip((used + 1) & ~qint64(1));
            break;
        }
        }
    }
}

// The file header and the info header that follows it, both checked: the signature, one of
// the two header forms, and a combination of bit count, compression and row order that the
// form allows. `p` holds the first kHeadersMax bytes of a file of `size` bytes, or all of it.
Header ReadHeader(const Byte* p, qint64 size)
{
    if (p[0] != 'B' || p[1] != 'M') Fail(kBitmapNotValid);
    Header h;
    h.offBits = U32(p + 10);
    if (size < kFileHeaderSize + 4) Fail(kStreamReadError);
    h.headerSize = U32(p + 14);
    if (h.headerSize != kCoreHeaderSize && h.headerSize != kInfoHeaderSize) Fail(kBitmapNotValid);
    if (size < kFileHeaderSize + h.headerSize) Fail(kStreamReadError);

    const Byte* info = p + kFileHeaderSize;
    qint64 rawHeight = 0;
    int planes = 0;
    if (h.headerSize == kCoreHeaderSize) {
        h.width = U16(info + 4);
        rawHeight = U16(info + 6);
        planes = U16(info + 8);
        h.bitCount = U16(info + 10);
    } else {
        h.width = I32(info + 4);
        rawHeight = I32(info + 8);
        planes = U16(info + 12);
        h.bitCount = U16(info + 14);
        h.compression = U32(info + 16);
        h.colorsUsed = U32(info + 32);
    }

    // Every combination of bit count, compression and row order the two headers allow.
    bool fits = false;
    switch (h.compression) {
    case kRgb:
        fits = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24 ||
               (h.headerSize == kInfoHeaderSize && (h.bitCount == 16 || h.bitCount == 32));
        break;
    case kRle8:
        fits = h.bitCount == 8 && rawHeight > 0;
        break;
    case kRle4:
        fits = h.bitCount == 4 && rawHeight > 0;
        break;
    case kBitfields:
        fits = h.bitCount == 16 || h.bitCount == 32;
        break;
    default:
        break;
    }
    if (!fits || h.width <= 0 || rawHeight == 0 || planes != 1) Fail(kBitmapNotValid);
    h.topDown = rawHeight < 0;
    const qint64 rows = rawHeight < 0 ? -rawHeight : rawHeight;
    if (qint64(h.width) * rows > kMaxPicturePixels) Fail(kBitmapNotValid);
    h.height = int(rows);
    return h;
}

// The colour masks of a 16- or 32-bit pixel: the file's own after a bitfields header, the
// fixed ones of the bit count otherwise. Returns where the headers and the masks end.
qint64 ReadMasks(Header& h, const Byte* p, qint64 size)
{
    qint64 headersEnd = kFileHeaderSize + h.headerSize;
    if (h.compression == kBitfields) {
        headersEnd += 12;
        if (size < headersEnd) Fail(kStreamReadError);
        // Bits beyond the pixel's own are dropped; what is left of each mask must be one
        // run of bits, and no bit may belong to two colours.
        const quint32 usable = h.bitCount == 16 ? 0xffffu : 0xffffffffu;
        quint32 taken = 0;
        for (int i = 0; i < 3; ++i) {
            const quint32 mask = U32(p + kFileHeaderSize + h.headerSize + 4 * i) & usable;
            if (!OneRunOfBits(mask) || (mask & taken) != 0) Fail(kBitmapNotValid);
            taken |= mask;
            h.masks[i] = mask;
        }
    } else if (h.bitCount == 16) {
        h.masks[0] = 0x7c00u;
        h.masks[1] = 0x03e0u;
        h.masks[2] = 0x001fu;
    } else if (h.bitCount == 32) {
        h.masks[0] = 0xff0000u;
        h.masks[1] = 0x00ff00u;
        h.masks[2] = 0x0000ffu;
    }
    return headersEnd;
}

// The colour table: 3-byte entries after a core header, 4-byte ones otherwise.
qint64 PaletteEntrySize(const Header& h) { return h.headerSize == kCoreHeaderSize ? 3 : 4; }

// The number of entries the header declares for the colour table. Above 8 bits a pixel the
// table only helps displays with few colours, and is skipped.
qint64 DeclaredColors(const Header& h)
{
    if (h.bitCount > 8) return h.colorsUsed;
    if (h.colorsUsed > 256) Fail(kBitmapNotValid);
    return h.colorsUsed != 0 ? h.colorsUsed : (1 << h.bitCount);
}

// Where the pixels start: at bfOffBits whenever it points at or after the headers and
// masks, so writers that align the pixels or write a shorter palette than the header
// declares (leaving bfOffBits right after it) read as they meant; the palette then
// ends where the pixels begin. A zero or impossibly small bfOffBits is a writer that
// did not fill it in: the pixels follow the declared palette.
qint64 PixelStart(const Header& h, qint64 headersEnd, qint64 paletteEnd, qint64 size)
{
    if (h.offBits > size) Fail(kBitmapNotValid);
    if (h.offBits >= headersEnd) return h.offBits;
    if (paletteEnd > size) Fail(kBitmapNotValid);
    return paletteEnd;
}

// The palette of a bitmap of up to 8 bits a pixel, from the entries that lie before the
// pixels. Indices beyond them show black: the table is always full size.
void ReadPalette(const Header& h, const Byte* p, qint64 headersEnd, qint64 colors, qint64 dataStart, QRgb* palette)
{
    std::fill(palette, palette + 256, kBlack);
    if (h.bitCount > 8) return;
    const qint64 entrySize = PaletteEntrySize(h);
    const qint64 present = std::min(colors, (dataStart - headersEnd) / entrySize);
    const Byte* entry = p + headersEnd;
    for (qint64 i = 0; i < present; ++i, entry += entrySize)
        palette[i] = kOpaque | (QRgb(entry[2]) << 16) | (QRgb(entry[1]) << 8) | QRgb(entry[0]);
}

}  // namespace

QImage DecodeBitmap(const QByteArray& bytes, const SizeCheck& checkSize)
{
    detail::MemorySource source(bytes);
    return detail::DecodeBitmap(source, checkSize);
}

namespace detail {

QImage DecodeBitmap(ByteSource& source, const SizeCheck& checkSize)
{
    const qint64 size = source.Size();
    if (size == 0) Fail(kBitmapNotValid);
    if (size < kFileHeaderSize) Fail(kStreamReadError);
    // Every field up to the last palette entry lies in the first kHeadersMax bytes: the
    // checks below compare offsets with the file's size, and every read stays in here.
    const Span headers = source.Bytes(0, kHeadersMax);
    if (headers.size < std::min(size, kHeadersMax)) Fail(kStreamReadError);
    const Byte* p = headers.data;

    Header h = ReadHeader(p, size);
    if (checkSize) checkSize(h.width, h.height);
    const qint64 headersEnd = ReadMasks(h, p, size);
    const qint64 colors = DeclaredColors(h);
    const qint64 dataStart = PixelStart(h, headersEnd, headersEnd + colors * PaletteEntrySize(h), size);
    QRgb palette[256];
    ReadPalette(h, p, headersEnd, colors, dataStart, palette);

    const qint64 available = size - dataStart;
    const qint64 rowBits = qint64(h.width) * h.bitCount;
    const qint64 stride = (rowBits + 31) / 32 * 4;
    const qint64 rowBytes = (rowBits + 7) / 8;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    if (rle) {
        // Less than one code is a file cut short, whatever size it claims.
        if (available < 2) Fail(kStreamReadError);
        if (qint64(h.width) * h.height > available * kRlePixelsPerByte) Fail(kBitmapNotValid);
    } else {
        // The last row's padding may be missing; its pixels may not.
        if (available < stride * (h.height - 1) + rowBytes) Fail(kStreamReadError);
    }

    QImage image;
    try {
        image = QImage(h.width, h.height, QImage::Format_RGB32);
    } catch (const std::bad_alloc&) {
        Fail(kOutOfMemory);
    }
    if (image.isNull()) Fail(kOutOfMemory);

    if (rle)
        DecodeRle(h, source, dataStart, palette, image);
    else
        DecodeUncompressed(h, source, dataStart, stride, rowBytes, palette, image);
    return image;
}

}  // namespace detail
}  // namespace pictures
