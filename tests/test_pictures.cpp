// The picture reader: every bitmap form decoded pixel for pixel against the pattern it
// was written from, every refusal with the words a player reads, and the probe tool.
// The files are made here, from small patterns, so each row says what it exercises.
#include "bmp_writer.h"
#include "pictures/picture_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using pictures::LoadedPicture;
using pictures::PictureError;
using pictures::PictureKind;

// Makes the enum storable in a QVariant, which the "kind" column of measuresIconsAndMetafiles and
// its QFETCH need. The macro specialises a template of Qt's, so it has to stand outside any
// namespace, and before the first use of the type in a column.
Q_DECLARE_METATYPE(pictures::PictureKind)

namespace {

using devsupport::Bmp;
using devsupport::Put16;
using devsupport::Put32;

// These texts are compared whole, so changing a word in the reader breaks many rows here. Two
// kinds of failure are kept apart: the "not valid" texts are for contents that contradict the
// format, kReadError is for a file that ends before something its headers announce.
const QString kInvalid = QStringLiteral("Bitmap image is not valid");
const QString kIconInvalid = QStringLiteral("Icon image is not valid");
const QString kMetaInvalid = QStringLiteral("Metafile is not valid");
const QString kReadError = QStringLiteral("Stream read error");

// ---- Little-endian building blocks -------------------------------------------------

QByteArray Set16(QByteArray b, int at, qint64 v)
{
    // `b` is the function's own copy, so the caller's array stays as it was and one good file can
    // be patched afresh for row after row. Both bytes at `at` must already exist.
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
    return b;
}

// Takes a 64-bit value so that negative numbers and 0xffffffff can both be passed without a cast.
// Only the low 32 bits are written, lowest byte first: -3 becomes fd ff ff ff.
QByteArray Set32(QByteArray b, int at, qint64 v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// Takes ints so that the stream rows can write bytes above 127, such as 0x9a, without casting each
// one to char.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// ---- Bitmaps -----------------------------------------------------------------------

// Values of a picture, indexed [y][x] with y = 0 the top row as it is shown.
using Grid = std::vector<std::vector<quint32>>;

// The pattern is called as value(x, y) but stored as [y][x], so a grid row is a picture row and
// can be packed without gathering pixels from several vectors.
Grid MakeGrid(int width, int height, const std::function<quint32(int, int)>& value)
{
    Grid g(static_cast<size_t>(height), std::vector<quint32>(static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) g[size_t(y)][size_t(x)] = value(x, y);
    return g;
}

// Rows in the order the file stores them, each padded to four bytes.
QByteArray PackRows(const Grid& g, int bitCount, bool topDown)
{
    // `i` counts rows as the file holds them. A bottom-up bitmap starts with the last row shown,
    // so with three rows the grid is read in the order 2, 1, 0; a top-down one reads it as it
    // stands.
    QByteArray out;
    const int height = int(g.size());
    for (int i = 0; i < height; ++i) {
        const auto& row = g[size_t(topDown ? i : height - 1 - i)];
        QByteArray packed;
        // Below 8 bits the leftmost pixel goes into the highest bits of the byte. At 4 bits the
        // pixels 1, 2, 3 give 0x12, then a lone 3 that is shifted up to 0x30, and padding makes
        // the row 12 30 00 00. A value must fit in bitCount bits, or it would spill into the pixel
        // before it.
        if (bitCount < 8) {
            int acc = 0, used = 0;
            for (quint32 v : row) {
                acc = (acc << bitCount) | int(v);
                used += bitCount;
                // Exactly 8 is reached because the depths used here below 8, which are 1 and 4,
                // divide it evenly.
                if (used == 8) {
                    packed.append(char(acc));
                    acc = used = 0;
                }
            }
            if (used) packed.append(char(acc << (8 - used)));
        } else {
            // The low byte goes first, so a value written as 0xRRGGBB lands in the file as blue,
            // green, red, the order a 24-bit bitmap has.
            for (quint32 v : row)
                for (int k = 0; k < bitCount / 8; ++k) packed.append(char((v >> (8 * k)) & 0xff));
        }
        while (packed.size() % 4) packed.append('\0');
        out += packed;
    }
    return out;
}

// No channel exceeds 239, so none wraps in a byte; entry 1 is (113, 181, 79). The red steps repeat
// only after 200 entries and the green ones only after 210, so two entries of a 256-colour palette
// are never equal, and a wrong index always shows as a wrong colour.
QRgb PaletteColour(int i)
{
    // Never black, so a pixel that shows black did not come from the palette.
    return qRgb(40 + (i * 73) % 200, 30 + (i * 151) % 210, 50 + (i * 29) % 190);
}

QVector<QRgb> MakePalette(int count)
{
    QVector<QRgb> colours;
    for (int i = 0; i < count; ++i) colours.append(PaletteColour(i));
    return colours;
}

// entrySize is 3 for the 12-byte core header and 4 for the 40-byte info header. The colours are
// stored blue first in both.
QByteArray PaletteBytes(const QVector<QRgb>& colours, int entrySize)
{
    QByteArray b;
    for (QRgb c : colours) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        if (entrySize == 4) b.append(char(0x5a));  // the reserved byte is ignored, whatever it holds
    }
    return b;
}

// Builds the wanted picture pixel by pixel from the grid and never looks at the packed bytes, so a
// mistake in packing cannot hide itself here. The grid needs at least one row, as the width is
// taken from the first.
QImage ExpectedImage(const Grid& g, const std::function<QRgb(quint32)>& colour)
{
    const int height = int(g.size());
    const int width = int(g[0].size());
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colour(g[size_t(y)][size_t(x)]));
    return image;
}

// Indices beyond the palette show black.
QImage ExpectedIndexed(const Grid& g, const QVector<QRgb>& palette)
{
    return ExpectedImage(g, [&](quint32 v) { return v < quint32(palette.size()) ? palette[int(v)] : qRgb(0, 0, 0); });
}

// A field of `mask` scaled to 0..255, rounded to nearest.
int ScaledField(quint32 pixel, quint32 mask)
{
    // Finds the lowest set bit of the mask. The mask must not be 0, or the loop would find no bit
    // to stop at.
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // The largest value the field can hold, which must come out as 255. For mask 0x07e0 the shift
    // is 5 and the top is 63, so a field of 32 gives 32 * 255 / 63 = 129.5 and rounds to 130.
    const double top = double(mask >> shift);
    return int(std::lround(double((pixel & mask) >> shift) * 255.0 / top));
}

QImage ExpectedFields(const Grid& g, quint32 r, quint32 gr, quint32 b)
{
    return ExpectedImage(g, [=](quint32 v) { return qRgb(ScaledField(v, r), ScaledField(v, gr), ScaledField(v, b)); });
}

// Twelve bytes, in the order red, green, blue. The "masks cut short" row keeps six of them, which
// ends in the middle of the green mask.
QByteArray Masks(quint32 r, quint32 g, quint32 b)
{
    QByteArray m;
    Put32(m, r);
    Put32(m, g);
    Put32(m, b);
    return m;
}

// Pictures drawn as text, top row first: a hex digit is a palette index, '.' a pixel
// the stream never sets.
Grid GridFromText(const QStringList& rows)
{
    // A dot becomes 0xffffffff, a value no hex digit can give, so ExpectedRle can tell a pixel
    // that was never set from one with index 0. One digit for each pixel limits these drawings to
    // indices 0 to 15.
    Grid g;
    for (const QString& row : rows) {
        std::vector<quint32> line;
        for (QChar c : row)
            line.push_back(c == QLatin1Char('.') ? 0xffffffffu : quint32(QString(c).toUInt(nullptr, 16)));
        g.push_back(line);
    }
    return g;
}

// The index is used without a range check, unlike in ExpectedIndexed, so the palette has to cover
// the digits drawn: 16 entries are enough for any of them.
QImage ExpectedRle(const Grid& g, const QVector<QRgb>& palette)
{
    return ExpectedImage(g, [&](quint32 v) { return v == 0xffffffffu ? qRgb(0, 0, 0) : palette[int(v)]; });
}

// A plain encoder: runs of two or more equal pixels, absolute runs for stretches of at
// least three that do not repeat, single-pixel runs for the rest.
QByteArray EncodeRle(const Grid& g, bool four, bool endOfBitmap)
{
    // Starts with the last grid row, as run-length bitmaps are stored bottom-up. Within a row the
    // loop below takes a run if one starts at `i`, and otherwise the whole stretch up to the next
    // run.
    QByteArray s;
    const int height = int(g.size());
    for (int r = height - 1; r >= 0; --r) {
        const auto& row = g[size_t(r)];
        const int width = int(row.size());
        int i = 0;
        // Counts equal pixels from `at`, never fewer than 1. It stops at 255 because the count has
        // to fit in one byte, so a longer run comes out as several codes.
        auto runAt = [&](int at) {
            int n = 1;
            while (at + n < width && n < 255 && row[size_t(at + n)] == row[size_t(at)]) ++n;
            return n;
        };
        while (i < width) {
            const int run = runAt(i);
            if (run >= 2) {
                // In a 4-bit run the value byte holds two indices that take turns, so a run of a
                // single colour needs the same index in both halves: colour 9 is written as 0x99.
                const int v = int(row[size_t(i)]);
                s += Bytes({run, four ? (v << 4 | v) : v});
                i += run;
                continue;
            }
            // `j` moves on until a run of two or more begins. For 1 2 3 3 it stops at the first 3,
            // leaving a stretch of two. The stretch is at least one long, since the run test above
            // failed at `i`, so the outer loop always advances.
            int j = i;
            while (j < width && j - i < 255 && runAt(j) < 2) ++j;
            const int n = j - i;
            // A zero byte followed by 0, 1 or 2 means end of line, end of bitmap or delta. An
            // absolute run can therefore not be shorter than three, and one or two odd pixels are
            // written as runs of length 1.
            if (n < 3) {
                for (int k = i; k < j; ++k) {
                    const int v = int(row[size_t(k)]);
                    s += Bytes({1, four ? (v << 4 | v) : v});
                }
            } else {
                // The count is in pixels, not bytes. At 4 bits two pixels share a byte, the first
                // in the high half: 7 8 9 becomes 00 03 78 90.
                s += Bytes({0, n});
                QByteArray data;
                for (int k = 0; k < n; ++k) {
                    const int v = int(row[size_t(i + k)]);
                    if (!four)
                        data.append(char(v));
                    else if (k % 2 == 0)
                        data.append(char(v << 4));
                    else
                        data.back() = char(data.back() | v);
                }
                // Absolute data takes an even number of bytes, so three 8-bit pixels are followed
                // by a zero. Without it the reader would take the first byte of the next code for
                // padding.
                if (data.size() % 2) data.append('\0');
                s += data;
            }
            i = j;
        }
        // The top row needs no end of line when the end of bitmap follows. Without that code each
        // row is closed with 0 0, the top one too, so the stream stops with all its rows finished.
        if (r > 0 || !endOfBitmap) s += Bytes({0, 0});
    }
    if (endOfBitmap) s += Bytes({0, 1});
    return s;
}

// Rows encoded as some writers do it: each one carried on over the pixels that pad it
// to four bytes, which hold `fill`, so runs and absolute runs cross the row's end.
QByteArray EncodeRlePastRows(const Grid& g, quint32 fill)
{
    Grid padded = g;
    // A row of 5 grows to 8 and the encoder treats the extra cells as ordinary pixels. With a
    // width that is already a multiple of four nothing is added and the stream is the plain one.
    for (auto& row : padded)
        while (row.size() % 4) row.push_back(fill);
    // Always 8-bit: at one byte a pixel, filling up to four pixels is the same as filling up to
    // four bytes.
    return EncodeRle(padded, false, true);
}

// A small, correct 24-bit file; the failure rows break one thing in it at a time.
QByteArray GoodBmp24(int width = 3, int height = 2)
{
    // Only the size and the pixels are set, so depth and header form come from the defaults of
    // Bmp. At the default 3 x 2 a row is 9 bytes of colour and 3 of padding, and the refusal rows
    // that cut the file rely on this.
    Bmp b;
    b.width = width;
    b.height = height;
    b.pixels = PackRows(MakeGrid(width, height, [](int x, int y) { return quint32(x * 40 + y); }), 24, false);
    return b.Bytes();
}

QByteArray BmpWithRle(int bitCount, int compression, int width, int height, const QByteArray& stream)
{
    // Nothing checks the stream against the picture, so broken streams can be passed too.
    // Compression 1 is RLE8 and 2 is RLE4. The palette is complete, 256 or 16 entries, and a
    // negative height goes through unchanged for the top-down refusal.
    Bmp b;
    b.width = width;
    b.height = height;
    b.bitCount = bitCount;
    b.compression = compression;
    b.palette = PaletteBytes(MakePalette(1 << bitCount), 4);
    b.pixels = stream;
    return b.Bytes();
}

// How refusesBadFiles lays its file down.
enum Setup : int { Write, Missing, Folder, Huge };

// Offsets of the info header's fields in a whole file.
enum : int {
    // Counted from the start of the file. kOffBits lies in the 14-byte file header; the info
    // header follows and begins with its own size, which puts the width at 14 + 4 = 18. From the
    // width on, the offsets do not fit a file with the 12-byte core header, whose fields are
    // narrower.
    kOffBits = 10,
    kHeaderSize = 14,
    kWidth = 18,
    kHeight = 22,
    kPlanes = 26,
    kBitCount = 28,
    kCompression = 30,
    kColorsUsed = 46
};

// ---- Icons and metafiles -----------------------------------------------------------

QByteArray MakeIcon(const QVector<QPair<int, int>>& sizes)
{
    // The directory and the image data are collected apart and joined at the end, because an entry
    // has to state where its image lies before the data is laid down.
    QByteArray dir;
    Put16(dir, 0);
    Put16(dir, 1);
    Put16(dir, sizes.size());
    // Six bytes of header and 16 for each entry come before the first image. With two icons the
    // images start at 38 and 78 and the file is 118 bytes long; the refusal rows count on these
    // numbers.
    const int dataStart = 6 + 16 * int(sizes.size());
    QByteArray data;
    for (const auto& s : sizes) {
        // Filler, not a real image. It will do because the tests only look at the directory and at
        // whether each image lies inside the file.
        const QByteArray image(40, '\x11');
        dir.append(char(s.first));
        dir.append(char(s.second));
        dir.append('\0');
        dir.append('\0');
        Put16(dir, 1);
        Put16(dir, 32);
        Put32(dir, image.size());
        // Offsets count from the start of the file. data.size() is read before this image is
        // appended, so it is the length of the images already placed.
        Put32(dir, dataStart + data.size());
        data += image;
    }
    return dir + data;
}

QByteArray MetaHeader(int type = 1, int headerWords = 9)
{
    QByteArray h;
    Put16(h, type);
    Put16(h, headerWords);
    Put16(h, 0x0300);
    // Sizes in a metafile count 16-bit words: 9 for the header and 3 for the end record make 12,
    // or 24 bytes. The later 3 is the size of the largest record, which here is the end record.
    Put32(h, 12);
    Put16(h, 0);
    Put32(h, 3);
    Put16(h, 0);
    Put32(h, 3);  // the end-of-file record
    Put16(h, 0);
    return h;
}

QByteArray PlaceableWmf(int left, int top, int right, int bottom, int unitsPerInch)
{
    // These 22 bytes stand in front of an ordinary metafile, so offset 14 is the units per inch
    // and offset 22 the first word of the inner header. The rows that patch a placeable file use
    // both.
    QByteArray p;
    Put32(p, 0x9AC6CDD7);
    Put16(p, 0);
    Put16(p, left);
    Put16(p, top);
    Put16(p, right);
    Put16(p, bottom);
    Put16(p, unitsPerInch);
    Put32(p, 0);
    // The checksum is the exclusive-or of the ten words before it. The casts to uchar matter: a
    // plain char above 0x7f may be negative and would set all the higher bits of the word.
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2) sum ^= quint16(uchar(p[i]) | uchar(p[i + 1]) << 8);
    Put16(p, sum);
    return p + MetaHeader();
}

QByteArray Emf(const QRect& bounds, const QRect& frame)
{
    // Builds a 108-byte header record and a 20-byte end record, 128 bytes in all, which is also
    // the length the header states. The signature falls at offset 40, where one refusal row
    // overwrites it.
    QByteArray e;
    Put32(e, 1);
    Put32(e, 108);
    for (int v : {bounds.left(), bounds.top(), bounds.right(), bounds.bottom(), frame.left(), frame.top(),
                  frame.right(), frame.bottom()})
        Put32(e, v);
    e += " EMF";
    Put32(e, 0x10000);
    Put32(e, 108 + 20);
    Put32(e, 2);
    Put16(e, 1);
    Put16(e, 0);
    Put32(e, 0);
    Put32(e, 0);
    Put32(e, 0);
    // The reference device: 1920 pixels over 508 millimetres, which is 20 inches, so 96 pixels an
    // inch across.
    Put32(e, 1920);
    Put32(e, 1080);
    Put32(e, 508);
    Put32(e, 286);
    while (e.size() < 108) e.append('\0');
    Put32(e, 14);  // EMR_EOF
    Put32(e, 20);
    Put32(e, 0);
    Put32(e, 16);
    Put32(e, 20);
    return e;
}

// A QRect from edges, inclusive as the EMF header stores them.
QRect Edges(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    // True only if all the bytes were taken. An empty array counts as success and leaves an empty
    // file, which the "0 bytes" rows need. The file is closed on return, so it can be read by name
    // at once.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString MessageOf(const std::function<void()>& call)
{
    // Turns success and failure into one text that can be compared. "(no failure)" is the text of
    // no refusal, so a bad file that is accepted fails with a readable difference. Other exception
    // types are not caught here.
    try {
        call();
    } catch (const PictureError& e) {
        return e.Message();
    }
    return QStringLiteral("(no failure)");
}

#ifdef Q_OS_UNIX
// Runs `work` on a thread of its own, watching `progress`, which the work counts up as it
// goes. Whenever the count stands still for a few seconds the work is taken to be stuck
// opening the pipe at `pipe` (an open of a pipe for reading waits for a writer), and it is
// let go by opening the pipe's other end. The work is handed the count of those times, to
// stop at the first. Returns that count: a reader that waits on a pipe fails the test
// instead of hanging it.
int TimesStuckOnPipe(const QString& pipe, const std::atomic<int>& progress,
                     const std::function<void(const std::atomic<int>& stuck)>& work)
{
    // Standing still this long is not yet proof of being stuck. Slow work that is not waiting on
    // the pipe is told apart below, because there the open for writing fails and nothing is
    // counted.
    constexpr auto kStandStill = std::chrono::seconds(5);
    std::atomic<int> stuck{0};
    std::atomic<bool> done{false};
    // The worker uses the locals by reference, so the function must not return before the join.
    // `work` has to catch its own exceptions: one that left the thread would end the whole
    // program.
    std::thread worker([&] {
        work(stuck);
        done = true;
    });
    int seen = progress;
    auto since = std::chrono::steady_clock::now();
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        // Any change of the count restarts the clock, so only an unbroken standstill adds up to
        // the limit.
        if (progress != seen) {
            seen = progress;
            since = now;
        } else if (now - since >= kStandStill) {
            // Opening the write end without waiting succeeds only while a reader waits.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            // Opening the other end is what lets the blocked open return; closing it at once gives
            // the reader an end of file. The clock restarts after that, so the reader has a fresh
            // five seconds before another wait is counted. If the open failed, it is tried again
            // at the next 20 ms step.
            if (writer >= 0) {
                ::close(writer);
                ++stuck;
                since = now;
            }
        }
    }
    worker.join();
    return stuck;
}
#endif

// How many bytes this process has had from read calls so far; -1 where the system does
// not say.
qint64 BytesReadSoFar()
{
    // The "rchar" line counts the bytes handed to the whole process by read calls, whether or not
    // they came from the disk. Reading this file adds a little to the count as well, which is far
    // below the limit the test sets.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A file of `size` bytes that starts with `head`; the rest is a hole that takes no disk.
bool WriteSparseFile(const QString& path, const QByteArray& head, qint64 size)
{
    // The size is set after the head is written, so everything behind the head reads as zeros.
    // `size` must not be smaller than the head, or the head itself would be cut.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

// Returns an empty string if the pictures agree, otherwise a description of the first difference.
// The format is checked first because rows are read as QRgb below, and the size next so that no
// row or column outside `got` is touched.
QString ComparePixels(const QImage& got, const QImage& want, int tolerance)
{
    if (got.format() != QImage::Format_RGB32) return QStringLiteral("format %1").arg(int(got.format()));
    if (got.size() != want.size())
        return QStringLiteral("size %1x%2, want %3x%4")
            .arg(got.width())
            .arg(got.height())
            .arg(want.width())
            .arg(want.height());
    for (int y = 0; y < want.height(); ++y) {
        const QRgb* g = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        for (int x = 0; x < want.width(); ++x) {
            const QRgb w = want.pixel(x, y);
            // The tolerance is for the colours only; alpha has to be exactly 255. A reader that
            // copied the spare byte of a 32-bit file into the picture would fail here even with
            // all the colours right.
            if (qAlpha(g[x]) != 255 || std::abs(qRed(g[x]) - qRed(w)) > tolerance ||
                std::abs(qGreen(g[x]) - qGreen(w)) > tolerance || std::abs(qBlue(g[x]) - qBlue(w)) > tolerance)
                return QStringLiteral("pixel (%1,%2) is %3, want %4")
                    .arg(x)
                    .arg(y)
                    .arg(g[x], 8, 16, QLatin1Char('0'))
                    .arg(w, 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

}  // namespace

// Qt Test finds the private slots by name and runs a test once for each row that the slot with the
// same name and "_data" adds. A new test needs its declaration here; a misspelt "_data" partner
// would be run as a test of its own.
class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void decodesBitmaps_data();
    void decodesBitmaps();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void refusesAPipeWithoutWaiting_data();
    void refusesAPipeWithoutWaiting();
    void aNameThatBecomesAPipeNeverHangs();
    void readsRowsThatRunOverAsQtDoes_data();
    void readsRowsThatRunOverAsQtDoes();
    void readsOnlyWhatTheHeadersCallFor_data();
    void readsOnlyWhatTheHeadersCallFor();
    void measuresIconsAndMetafiles_data();
    void measuresIconsAndMetafiles();
    void probeReports_data();
    void probeReports();
    void probeWritesPng();

private:
    // Shared by decodesBitmaps and measuresIconsAndMetafiles, whose rows write over each other's
    // files of the same name. Tests that need missing files, folders or pipes make a folder of
    // their own.
    QTemporaryDir m_dir;
};

void TestPictures::decodesBitmaps_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");

    // The file and the expected picture come from the same grid by separate ways, PackRows for one
    // and ExpectedIndexed for the other. The remainder by `colours` keeps the indices inside the
    // palette, so these rows never show the black of a missing entry.
    const auto indexed = [](int bitCount, int width, int height, int colours, bool topDown, int headerSize) {
        const Grid g =
            MakeGrid(width, height, [=](int x, int y) { return quint32((x * 3 + y * 5 + x * y) % colours); });
        const QVector<QRgb> palette = MakePalette(colours);
        Bmp b;
        b.headerSize = headerSize;
        b.width = width;
        b.height = topDown ? -height : height;
        b.bitCount = bitCount;
        // Zero means the full palette for the depth, so the count is written only when it differs:
        // 6 for the 6-colour row, 0 for 256 colours at 8 bits. The core header has no such field.
        b.colorsUsed = headerSize == 40 && colours != (1 << bitCount) ? colours : 0;
        b.palette = PaletteBytes(palette, headerSize == 12 ? 3 : 4);
        b.pixels = PackRows(g, bitCount, topDown);
        return std::make_pair(b, ExpectedIndexed(g, palette));
    };
    const auto add = [](const char* name, const std::pair<Bmp, QImage>& row, int tolerance = 0) {
        QTest::newRow(name) << row.first.Bytes() << row.second << tolerance;
    };

    // Widths that leave part of a byte and row padding at each depth.
    add("1 bit", indexed(1, 13, 3, 2, false, 40));
    add("4 bits", indexed(4, 5, 3, 16, false, 40));
    add("8 bits", indexed(8, 7, 4, 256, false, 40));
    add("8 bits top-down", indexed(8, 7, 4, 256, true, 40));
    add("8 bits, 12-byte core header", indexed(8, 6, 3, 256, false, 12));
    add("1 bit, core header", indexed(1, 9, 2, 2, false, 12));
    add("4 bits, 6-colour palette", indexed(4, 6, 3, 6, false, 40));

    {  // Indices past a short palette show black.
        // The indices run from 0 to 11 but the palette has five entries, so 5 to 11 have to come
        // out black: the top row 0 2 4 6 8 10 shows three colours and then three black pixels.
        const Grid g = MakeGrid(6, 2, [](int x, int y) { return quint32(x * 2 + y); });
        const QVector<QRgb> palette = MakePalette(5);
        Bmp b;
        b.width = 6;
        b.height = 2;
        b.bitCount = 8;
        b.colorsUsed = 5;
        b.palette = PaletteBytes(palette, 4);
        b.pixels = PackRows(g, 8, false);
        add("8 bits, indices beyond the palette", {b, ExpectedIndexed(g, palette)});
    }

    // Returns the Bmp and the grid rather than finished bytes, so a row can still change the
    // header, add masks or trim the pixels, and then choose how the values are meant to look.
    const auto direct = [](int bitCount, int width, int height, bool topDown,
                           const std::function<quint32(int, int)>& value) {
        Bmp b;
        b.width = width;
        b.height = topDown ? -height : height;
        b.bitCount = bitCount;
        const Grid g = MakeGrid(width, height, value);
        b.pixels = PackRows(g, bitCount, topDown);
        return std::make_pair(b, g);
    };
    // The channels follow different formulas, so swapped channels or rows in the wrong order
    // change the picture. Pixel (0, 0) is 0x0700c8: red 7, green 0, blue 200.
    const auto rgb = [](int x, int y) {
        return quint32((x * 41 + 7) % 256) << 16 | quint32((y * 67 + x * 3) % 256) << 8 |
               quint32((x * y * 13 + 200) % 256);
    };
    const auto opaque = [](quint32 v) { return QRgb(0xff000000u | v); };

    {
        auto [b, g] = direct(24, 5, 3, false, rgb);
        add("24 bits", {b, ExpectedImage(g, opaque)});
    }
    {
        auto [b, g] = direct(24, 3, 4, true, rgb);
        add("24 bits top-down", {b, ExpectedImage(g, opaque)});
    }
    {
        auto [b, g] = direct(24, 3, 2, false, rgb);
        b.headerSize = 12;
        add("24 bits, core header", {b, ExpectedImage(g, opaque)});
    }
    {  // The top byte is not alpha: it is ignored, whatever it holds.
        auto [b, g] = direct(32, 4, 3, false, [&](int x, int y) { return rgb(x, y) | quint32(x * 60) << 24; });
        add("32 bits", {b, ExpectedImage(g, [](quint32 v) { return QRgb(0xff000000u | (v & 0xffffff)); })});
    }
    {
        auto [b, g] = direct(16, 5, 3, false, [](int x, int y) {
            return quint32((x * 7 + y) % 32) << 10 | quint32((x + y * 9) % 32) << 5 | quint32((x * y + 31) % 32) |
                   quint32(x % 2) << 15;  // the unused top bit
        });
        add("16 bits 5-5-5", {b, ExpectedFields(g, 0x7c00, 0x03e0, 0x001f)});
    }
    {
        auto [b, g] = direct(16, 5, 4, false, [](int x, int y) {
            return quint32((x * 7 + y) % 32) << 11 | quint32((x * 13 + y * 9) % 64) << 5 | quint32((x * y + 30) % 32);
        });
        // Compression 3 says that the three masks come with the header and decide which bits are
        // red, green and blue, in place of the fixed 5-5-5 layout of plain 16-bit files.
        b.compression = 3;
        b.masks = Masks(0xf800, 0x07e0, 0x001f);
        add("16 bits bitfields 5-6-5", {b, ExpectedFields(g, 0xf800, 0x07e0, 0x001f)});
    }
    {
        // The values stay within 4 bits, 11 being the largest red. A full field of 15 must become
        // 255, so each step is worth 17 and the red of 11 shows as 187.
        auto [b, g] = direct(16, 3, 2, true, [](int x, int y) {
            return quint32(x * 5 + y) << 8 | quint32(x * 3 + 1) << 4 | quint32(y * 7 + 2);
        });
        b.compression = 3;
        b.masks = Masks(0x0f00, 0x00f0, 0x000f);
        add("16 bits bitfields 4-4-4 top-down", {b, ExpectedFields(g, 0x0f00, 0x00f0, 0x000f)});
    }
    {  // Red and blue the other way round, and a byte the masks do not cover.
        // The shift moves the red of the pattern into the top byte, where the blue mask reads it.
        // Pixel (0, 0) is 0x0700c85a and has to show red 200, green 0, blue 7.
        auto [b, g] = direct(32, 4, 3, false, [&](int x, int y) { return rgb(x, y) << 8 | 0x5a; });
        b.compression = 3;
        b.masks = Masks(0x0000ff00, 0x00ff0000, 0xff000000);
        add("32 bits bitfields", {b, ExpectedFields(g, 0x0000ff00, 0x00ff0000, 0xff000000)});
    }
    {  // Fields wider than 8 bits keep their top bits: within 1 of exact scaling.
        // The tolerance of 1 is needed here: a red of 303 out of 1023 cut to its top 8 bits is 75,
        // while exact scaling gives 75.5, which ExpectedFields rounds to 76.
        auto [b, g] = direct(32, 4, 3, false, [](int x, int y) {
            return quint32(x * 300 + 3) << 20 | quint32(y * 400 + 1) << 10 | quint32(x * y * 70 + 2);
        });
        b.compression = 3;
        b.masks = Masks(0x3ff00000, 0x000ffc00, 0x000003ff);
        add("32 bits bitfields 10-10-10", {b, ExpectedFields(g, 0x3ff00000, 0x000ffc00, 0x000003ff)}, 1);
    }

    // Where the pixels start.
    {
        auto row = indexed(8, 5, 2, 256, false, 40);
        row.first.gap = QByteArray(10, '\x77');
        add("pixels after a gap, at bfOffBits", row);
    }
    {
        auto row = indexed(4, 5, 2, 16, false, 40);
        row.first.offBits = 0;
        add("bfOffBits 0: pixels right after the palette", row);
    }
    {  // bfOffBits says the palette is shorter than the header implies.
        // With no colour count an 8-bit header implies 256 entries, 1024 bytes, but only 24 bytes
        // lie before the pixels. A reader that trusted the header would take pixels for colours.
        // The indices 6 to 9 have no entry and show black.
        const Grid g = MakeGrid(5, 2, [](int x, int y) { return quint32(x + y * 5); });
        const QVector<QRgb> palette = MakePalette(6);
        Bmp b;
        b.width = 5;
        b.height = 2;
        b.bitCount = 8;
        b.palette = PaletteBytes(palette, 4);
        b.pixels = PackRows(g, 8, false);
        add("short palette ended by bfOffBits", {b, ExpectedIndexed(g, palette)});
    }
    {  // A colour table for a 24-bit picture is skipped.
        auto [b, g] = direct(24, 3, 2, false, rgb);
        b.colorsUsed = 3;
        b.palette = PaletteBytes(MakePalette(3), 4);
        // With no offset given, the reader has to work out the start of the pixels itself and step
        // over the 12 bytes of the three entries.
        b.offBits = 0;
        add("24 bits with a palette to skip", {b, ExpectedImage(g, opaque)});
    }
    {  // Some writers drop the last row's padding.
        auto [b, g] = direct(24, 3, 2, false, rgb);
        // Three pixels fill 9 of the 12 bytes in a row, so this takes the padding and no colour.
        // The refusal row "pixel data cut short" takes one byte more and has to fail.
        b.pixels.chop(3);
        add("last row without padding", {b, ExpectedImage(g, opaque)});
    }

    // Run-length streams.
    const QVector<QRgb> p16 = MakePalette(16);
    const QVector<QRgb> p256 = MakePalette(256);
    // Bottom row: a run of three 1s, then 2 3 2 as absolute data with a padding byte. Middle row:
    // two 0s, a delta of 2 to the right, two 3s. Top row: 3 2 1 0, then the end of bitmap, which
    // leaves the last two pixels unset.
    QTest::newRow("RLE8 runs, absolute, delta, early end")
        << BmpWithRle(8, 1, 6, 3,
                      Bytes({3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 2, 0, 0, 2, 2, 0, 2, 3, 0, 0, 0, 4, 3, 2, 1, 0, 0, 1}))
        << ExpectedRle(GridFromText({"3210..", "00..33", "111232"}), p256) << 0;
    // After the bottom row the position is the start of the second one. The delta 1, 2 moves one
    // right and two up, into the top row, where the two 1s land in the middle.
    QTest::newRow("RLE8 delta across rows") << BmpWithRle(8, 1, 4, 4, Bytes({4, 2, 0, 0, 0, 2, 1, 2, 2, 1, 0, 1}))
                                            << ExpectedRle(GridFromText({".11.", "....", "....", "2222"}), p256) << 0;
    QTest::newRow("RLE8 end of bitmap at once")
        << BmpWithRle(8, 1, 3, 2, Bytes({0, 1})) << ExpectedRle(GridFromText({"...", "..."}), p256) << 0;
    {  // A stream may describe up to 128 pixels a byte.
        QImage black(16, 16, QImage::Format_RGB32);
        black.fill(qRgb(0, 0, 0));
        // 16 x 16 is 256 pixels, exactly 128 for each of the two bytes, so this is the largest
        // picture such a stream may claim. "257 pixels of RLE8 in two bytes" in
        // refusesBadFiles_data is the other side of the limit.
        QTest::newRow("RLE8 256 pixels of two bytes") << BmpWithRle(8, 1, 16, 16, Bytes({0, 1})) << black << 0;
    }
    // A run past the end of its row is cut there, and decoding goes on.
    QTest::newRow("RLE8 run past the row")
        << BmpWithRle(8, 1, 4, 2, Bytes({5, 1, 0, 1})) << ExpectedRle(GridFromText({"....", "1111"}), p256) << 0;
    // One pixel is already placed, so three of the four absolute ones fit and the last is dropped.
    // Its byte still has to be consumed, or the 4 would be taken for the start of the next code.
    QTest::newRow("RLE8 absolute past the row") << BmpWithRle(8, 1, 4, 2, Bytes({1, 1, 0, 4, 1, 2, 3, 4, 0, 1}))
                                                << ExpectedRle(GridFromText({"....", "1123"}), p256) << 0;
    // The run of six fills the row, and the run of 3s after it falls wholly outside and leaves no
    // trace. Running over does not start a new row; only the 0 0 does. The stream then ends
    // without an end of bitmap, which is accepted as both rows are closed.
    QTest::newRow("RLE8 runs on after the row's end, then the next row")
        << BmpWithRle(8, 1, 4, 2, Bytes({6, 1, 2, 3, 0, 0, 0, 5, 4, 5, 6, 7, 8, 0, 0, 0}))
        << ExpectedRle(GridFromText({"4567", "1111"}), p256) << 0;
    QTest::newRow("RLE4 run past the row")
        << BmpWithRle(4, 2, 3, 1, Bytes({4, 0x11, 0, 1})) << ExpectedRle(GridFromText({"111"}), p16) << 0;
    // Five pixels in three bytes, 12 34 50, and a padding byte: 1 2 3 are shown, 4 and 5 are cut.
    // In the second row 0x67 for five pixels means 6 7 6 7 6, of which 6 7 6 fit.
    QTest::newRow("RLE4 absolute past the row, then a run past it")
        << BmpWithRle(4, 2, 3, 2, Bytes({0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 5, 0x67, 0, 1}))
        << ExpectedRle(GridFromText({"676", "123"}), p16) << 0;
    {
        // Rows of 5 are encoded as 8. Even rows end in zeros like the fill, so a single run of
        // five zeros starts inside the picture and ends outside it. Odd rows end in 7s, and the
        // zeros after them lie entirely past the edge.
        const Grid g = MakeGrid(5, 4, [](int x, int y) { return quint32(x < 3 ? (x + y) % 3 + 1 : 7 * (y % 2)); });
        QTest::newRow("RLE8 rows run on over their padding")
            << BmpWithRle(8, 1, 5, 4, EncodeRlePastRows(g, 0)) << ExpectedIndexed(g, p256) << 0;
    }
    // The run 5, 0x12 gives 1 2 1 2 1. The absolute run of three takes two bytes, an even number,
    // and has no padding; the one of six takes three bytes and is followed by a zero.
    QTest::newRow("RLE4 runs alternate nibbles, absolute runs padded")
        << BmpWithRle(4, 2, 9, 2, Bytes({5, 0x12, 4, 0x33, 0, 0, 0, 3, 0x45, 0x60, 0, 6, 0x78, 0x9a, 0xbc, 0, 0, 1}))
        << ExpectedRle(GridFromText({"456789abc", "121213333"}), p16) << 0;
    {
        // Columns 0 to 11 and 20 to 29 are flat and become runs, the others change at each pixel
        // and become absolute data. No value exceeds 15, so the same grid serves both depths.
        const Grid g = MakeGrid(37, 5, [](int x, int y) {
            return quint32(x < 12 ? (y % 3) : x < 20 ? (x * 7 + y) % 16 : x < 30 ? 9 : (x + y) % 4);
        });
        QTest::newRow("RLE8 encoded pattern")
            << BmpWithRle(8, 1, 37, 5, EncodeRle(g, false, true)) << ExpectedIndexed(g, p256) << 0;
        QTest::newRow("RLE4 encoded pattern")
            << BmpWithRle(4, 2, 37, 5, EncodeRle(g, true, true)) << ExpectedIndexed(g, p16) << 0;
        QTest::newRow("RLE8 without final end of bitmap")
            << BmpWithRle(8, 1, 37, 5, EncodeRle(g, false, false)) << ExpectedIndexed(g, p256) << 0;
    }

    // Larger than the reader takes from a file at once: rows and codes cross its reads.
    {
        // A row is 701 * 3 = 2103 bytes, padded to 2104, so 613 rows come to 1,289,752 bytes. The
        // odd row length keeps the row ends from falling on round offsets.
        auto [b, g] = direct(24, 701, 613, false, rgb);
        add("24 bits, over a megabyte", {b, ExpectedImage(g, opaque)});
    }
    {
        const Grid g = MakeGrid(1600, 1000, [](int x, int y) {
            return quint32(x % 97 < 80 ? (x * 7 + y * 3 + x * y) % 256 : (y / 5) % 256);
        });
        QTest::newRow("RLE8 stream over a megabyte")
            << BmpWithRle(8, 1, 1600, 1000, EncodeRle(g, false, true)) << ExpectedIndexed(g, p256) << 0;
    }
}

void TestPictures::decodesBitmaps()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);

    QImage image;
    try {
        // The bytes are decoded in memory first, so a failure in decoding is reported apart from
        // one in opening or reading a file.
        image = pictures::DecodeBitmap(file);
    } catch (const PictureError& e) {
        QFAIL(qPrintable(e.Message()));
    }
    const QString mismatch = ComparePixels(image, expected, tolerance);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // The same file through its name, with the extension in any case.
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("picture.BMP"));
    QVERIFY(WriteFile(path, file));
    const LoadedPicture picture = pictures::LoadPictureFile(path);
    QCOMPARE(picture.kind, PictureKind::Bitmap);
    QCOMPARE(picture.width, expected.width());
    QCOMPARE(picture.height, expected.height());
    // Compared exactly, even for the row with a tolerance: both ways of reading must give the same
    // picture, however it was rounded.
    QCOMPARE(picture.image, image);
}

void TestPictures::refusesBadFiles_data()
{
    QTest::addColumn<QString>("name");  // file name in the test folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("setup");        // how the file is laid down
    QTest::addColumn<QString>("message");  // %1 stands for the path

    const QByteArray good = GoodBmp24();
    const QByteArray g = good;
    const auto bmp = [](const char* row, const QByteArray& bytes, const QString& message) {
        QTest::newRow(row) << QStringLiteral("bad.bmp") << bytes << int(Write) << message;
    };

    bmp("0 bytes", QByteArray(), kInvalid);
    // The length is given because the text holds zero bytes, at the first of which the constructor
    // would otherwise stop.
    bmp("5 bytes", QByteArray("BM\0\0\0", 5), kReadError);
    bmp("13 bytes", good.left(13), kReadError);
    bmp("16 bytes", good.left(16), kReadError);
    bmp("no BM", QByteArray("XM") + good.mid(2), kInvalid);
    // The extra 68 bytes make room for a header of 108, as 84 do for the 124 below. The file is
    // long enough for the size it claims, so the refusal is about the size itself and not about
    // missing bytes.
    bmp("header size 108", Set32(good + QByteArray(68, '\0'), kHeaderSize, 108), kInvalid);
    bmp("header size 124", Set32(good + QByteArray(84, '\0'), kHeaderSize, 124), kInvalid);
    bmp("header size 0", Set32(good, kHeaderSize, 0), kInvalid);
    bmp("header cut short", good.left(30), kReadError);
    bmp("core header cut short", Set32(good, kHeaderSize, 12).left(22), kReadError);
    bmp("width 0", Set32(g, kWidth, 0), kInvalid);
    bmp("width negative", Set32(g, kWidth, -3), kInvalid);
    bmp("height 0", Set32(g, kHeight, 0), kInvalid);
    // The most negative height has no positive counterpart in 32 bits, so it cannot simply be
    // negated to get the number of rows.
    bmp("height most negative", Set32(g, kHeight, qint64(INT_MIN)), kInvalid);
    bmp("planes 2", Set16(g, kPlanes, 2), kInvalid);
    bmp("planes 0", Set16(g, kPlanes, 0), kInvalid);
    bmp("bit count 7", Set16(g, kBitCount, 7), kInvalid);
    bmp("bit count 0", Set16(g, kBitCount, 0), kInvalid);
    bmp("RLE8 with 24 bits", Set32(g, kCompression, 1), kInvalid);
    bmp("RLE4 with 8 bits", Set32(BmpWithRle(8, 1, 2, 2, Bytes({0, 1})), kCompression, 2), kInvalid);
    bmp("RLE8 top-down", BmpWithRle(8, 1, 2, -2, Bytes({0, 1})), kInvalid);
    bmp("bitfields with 24 bits", Set32(g + QByteArray(12, '\xff'), kCompression, 3), kInvalid);
    bmp("JPEG compression", Set32(g, kCompression, 4), kInvalid);
    bmp("unknown compression", Set32(g, kCompression, 99), kInvalid);
    {
        Bmp b;
        b.headerSize = 12;
        b.width = 2;
        b.height = 2;
        b.bitCount = 16;
        b.pixels = QByteArray(8, '\0');
        bmp("core header with 16 bits", b.Bytes(), kInvalid);
    }
    {
        Bmp b;
        b.width = 2;
        b.height = 2;
        b.bitCount = 8;
        b.colorsUsed = 300;
        b.palette = PaletteBytes(MakePalette(300), 4);
        b.pixels = QByteArray(8, '\0');
        bmp("palette of 300 entries", b.Bytes(), kInvalid);
        // 200 entries need 800 bytes and only 80 are there. The expected answer is "not valid" and
        // not a read error, unlike for pixels that are missing.
        b.colorsUsed = 200;
        b.palette = PaletteBytes(MakePalette(20), 4);
        b.offBits = 0;
        b.pixels.clear();
        bmp("palette longer than the file", b.Bytes(), kInvalid);
    }
    // One byte past the end is an impossible offset. An offset exactly at the end, in the next
    // row, is possible but leaves nothing to read, hence the other message.
    bmp("bfOffBits past the end", Set32(g, kOffBits, good.size() + 1), kInvalid);
    bmp("bfOffBits at the end", Set32(g, kOffBits, good.size()), kReadError);
    // Four bytes are the 3 of padding and one of colour, so the last row has 8 of the 9 bytes it
    // needs.
    bmp("pixel data cut short", good.left(good.size() - 4), kReadError);
    bmp("no pixel data", good.left(54), kReadError);
    {
        Bmp b;
        b.width = 2;
        b.height = 2;
        b.bitCount = 16;
        b.compression = 3;
        b.masks = Masks(0xf800, 0, 0x1f);
        b.pixels = QByteArray(8, '\0');
        bmp("a mask of 0", b.Bytes(), kInvalid);
        b.masks = Masks(0xf800, 0x7e0, 0x1f0000);
        bmp("a mask outside 16 bits", b.Bytes(), kInvalid);
        b.masks = Masks(0xffff, 0xffff, 0xffff);
        bmp("16-bit masks all the same", b.Bytes(), kInvalid);
        // These three masks share no bit, so only the holes inside them can be the reason for the
        // refusal.
        b.masks = Masks(0x5555, 0x2222, 0x8888);
        bmp("masks with gaps", b.Bytes(), kInvalid);
        // The masks 0x7e0 and 0x3f have just the bit 0x20 in common.
        b.masks = Masks(0xf800, 0x7e0, 0x3f);
        bmp("masks that overlap by a bit", b.Bytes(), kInvalid);
        // Bit 11 goes to blue and no bit is used twice, so the row isolates the red mask, whose
        // bits lie at both ends of the word.
        b.masks = Masks(0xf01f, 0x7e0, 0x800);
        bmp("one mask in two pieces", b.Bytes(), kInvalid);
        b.masks = Masks(0xf800, 0x7e0, 0x1f).left(6);
        b.pixels.clear();
        bmp("masks cut short", b.Bytes(), kReadError);
        b.bitCount = 32;
        b.masks = Masks(0xff0000, 0xff00, 0xffff);
        b.pixels = QByteArray(16, '\0');
        bmp("32-bit masks that overlap", b.Bytes(), kInvalid);
        b.masks = Masks(0xff000000, 0xff00ff, 0xff00);
        bmp("32-bit mask in two pieces", b.Bytes(), kInvalid);
    }
    // Pixels past the right edge are cut, as decodesBitmaps shows, but pixels above the top row
    // are refused. Here the only row is closed by 0 0 and a further run follows.
    bmp("RLE8 run after the last row", BmpWithRle(8, 1, 2, 1, Bytes({2, 1, 0, 0, 1, 1, 0, 1})), kInvalid);
    bmp("RLE8 absolute run after the last row", BmpWithRle(8, 1, 2, 1, Bytes({3, 1, 0, 0, 0, 3, 1, 2, 3, 0})),
        kInvalid);
    // Two pixels and a delta of 3 put the position at 5 in a row of 4. Only runs may go over the
    // edge, moves may not.
    bmp("RLE8 delta past the right edge", BmpWithRle(8, 1, 4, 2, Bytes({2, 1, 0, 2, 3, 0, 0, 1})), kInvalid);
    bmp("RLE8 delta past the top", BmpWithRle(8, 1, 4, 2, Bytes({0, 2, 0, 2, 0, 1})), kInvalid);
    // The first end of line closes the only row, which a stream may do at its end. The second one
    // would move on from a row that does not exist.
    bmp("RLE8 end of line past the top", BmpWithRle(8, 1, 4, 1, Bytes({0, 0, 0, 0, 0, 1})), kInvalid);
    bmp("RLE4 run after the last row", BmpWithRle(4, 2, 3, 1, Bytes({4, 0x11, 0, 0, 1, 0x11, 0, 1})), kInvalid);
    // The stream ends after one of two rows. The same ending after the top row is accepted in
    // "RLE8 without final end of bitmap".
    bmp("RLE8 stream stops early", BmpWithRle(8, 1, 4, 2, Bytes({4, 1, 0, 0})), kReadError);
    bmp("RLE8 absolute data cut short", BmpWithRle(8, 1, 4, 2, Bytes({0, 4, 1, 2})), kReadError);
    bmp("RLE8 delta cut short", BmpWithRle(8, 1, 4, 2, Bytes({0, 2, 1})), kReadError);
    bmp("RLE8 empty stream", BmpWithRle(8, 1, 4, 2, QByteArray()), kReadError);
    bmp("20000 x 20000 in a small file", Set32(Set32(g, kWidth, 20000), kHeight, 20000), kInvalid);
    bmp("16384 x 16384 RLE8 in a small file", BmpWithRle(8, 1, 16384, 16384, Bytes({0, 1})), kInvalid);
    bmp("2000 x 2000 RLE4 of two bytes", BmpWithRle(4, 2, 2000, 2000, Bytes({0, 1})), kInvalid);
    bmp("1024 x 1024 RLE8 of two bytes", BmpWithRle(8, 1, 1024, 1024, Bytes({0, 1})), kInvalid);
    bmp("257 pixels of RLE8 in two bytes", BmpWithRle(8, 1, 257, 1, Bytes({0, 1})), kInvalid);
    // 8192 bytes at 128 pixels each allow 1,048,576 pixels, and the header claims 132,250,000.
    bmp("11500 x 11500 RLE8 in 8 KB", BmpWithRle(8, 1, 11500, 11500, Bytes({0, 1}) + QByteArray(8190, '\0')), kInvalid);
    // 16385 * 16384 is one column more than 2 to the power of 28. The negative height checks that
    // the limit is applied to the number of rows and not to the signed field.
    bmp("just too many pixels", Set32(Set32(g, kWidth, 16385), kHeight, -16384), kInvalid);

    const auto icon = [](const char* row, const QByteArray& bytes, const QString& message) {
        QTest::newRow(row) << QStringLiteral("bad.ico") << bytes << int(Write) << message;
    };
    const QByteArray ico = MakeIcon({{16, 16}, {32, 32}});
    icon("icon 0 bytes", QByteArray(), kIconInvalid);
    icon("icon 3 bytes", ico.left(3), kReadError);
    icon("icon reserved 1", Set16(ico, 0, 1), kIconInvalid);
    icon("icon type 2 (cursor)", Set16(ico, 2, 2), kIconInvalid);
    icon("icon with no images", Set16(ico, 4, 0), kIconInvalid);
    icon("icon directory cut short", ico.left(6 + 16 + 5), kReadError);
    // The first image starts at 38 in a file of 118 bytes, so 80 is the largest size that fits and
    // this is 81.
    icon("first image past the end", Set32(ico, 6 + 8, ico.size() - 38 + 1), kIconInvalid);
    // Moves the second image from 78 to 79. With its 40 bytes it then ends at 119, one past the
    // end.
    icon("second image past the end", Set32(ico, 6 + 16 + 12, ico.size() - 39), kIconInvalid);
    icon("icon image of 0 bytes", Set32(ico, 6 + 8, 0), kIconInvalid);
    icon("icon image inside the directory", Set32(ico, 6 + 12, 6), kIconInvalid);
    // Offset and size added make 8 GiB less two bytes, a sum that does not fit in 32 bits.
    icon("icon offset beyond 4 GiB", Set32(Set32(ico, 6 + 12, 0xffffffff), 6 + 8, 0xffffffff), kIconInvalid);

    const auto meta = [](const char* row, const char* name, const QByteArray& bytes, const QString& message) {
        QTest::newRow(row) << QString::fromLatin1(name) << bytes << int(Write) << message;
    };
    const QByteArray wmf = PlaceableWmf(0, 0, 1440, 720, 1440);
    const QByteArray emf = Emf(Edges(0, 0, 99, 49), Edges(0, 0, 2540, 1270));
    meta("wmf 0 bytes", "bad.wmf", QByteArray(), kMetaInvalid);
    meta("wmf 2 bytes", "bad.wmf", MetaHeader().left(2), kReadError);
    meta("plain wmf cut short", "bad.wmf", MetaHeader().left(10), kReadError);
    meta("wmf type 3", "bad.wmf", MetaHeader(3), kMetaInvalid);
    meta("wmf header of 8 words", "bad.wmf", MetaHeader(1, 8), kMetaInvalid);
    // The 22 bytes in front are complete; the cut comes 8 bytes into the 18 of the inner header.
    meta("placeable wmf cut short", "bad.wmf", wmf.left(30), kReadError);
    meta("placeable wmf, 0 units per inch", "bad.wmf", Set16(wmf, 14, 0), kMetaInvalid);
    meta("placeable wmf, bad header after", "bad.wmf", Set16(wmf, 22, 7), kMetaInvalid);
    meta("emf 0 bytes", "bad.emf", QByteArray(), kMetaInvalid);
    meta("emf cut short", "bad.emf", emf.left(60), kReadError);
    meta("emf record type 2", "bad.emf", Set32(emf, 0, 2), kMetaInvalid);
    meta("emf without signature", "bad.emf", Set32(emf, 40, 0x20202020), kMetaInvalid);
    meta("emf header larger than the file", "bad.emf", Set32(emf, 4, emf.size() + 4), kMetaInvalid);
    meta("emf header too small", "bad.emf", Set32(emf, 4, 40), kMetaInvalid);
    // A frame of two thousand million hundredths of a millimetre would be about 75.6 million
    // pixels each way at 96 to the inch.
    meta("emf too large to draw", "bad.emf", Emf(Edges(0, 0, -1, -1), Edges(0, 0, 2000000000, 2000000000)),
         kMetaInvalid);
    meta("wmf read as emf", "bad.emf", wmf + QByteArray(60, '\0'), kMetaInvalid);

    // Names, and files that cannot be opened.
    QTest::newRow("extension .png") << QStringLiteral("picture.png") << good << int(Write)
                                    << QStringLiteral("Unknown picture file extension (.png)");
    // The message shows the extension in lower case, however the name was written.
    QTest::newRow("extension .PNG") << QStringLiteral("picture.PNG") << good << int(Write)
                                    << QStringLiteral("Unknown picture file extension (.png)");
    QTest::newRow("no extension") << QStringLiteral("picture") << good << int(Write)
                                  << QStringLiteral("Unknown picture file extension (.)");
    QTest::newRow("name ends in a dot") << QStringLiteral("picture.") << good << int(Write)
                                        << QStringLiteral("Unknown picture file extension (.)");
    QTest::newRow("dot only in the folder") << QStringLiteral("folder.bmp/picture") << good << int(Write)
                                            << QStringLiteral("Unknown picture file extension (.)");
    // The extension is judged before the file is opened, so a missing file with an unknown
    // extension is reported for its extension.
    QTest::newRow("unknown extension, missing file") << QStringLiteral("nothing.gif") << QByteArray() << int(Missing)
                                                     << QStringLiteral("Unknown picture file extension (.gif)");
    QTest::newRow("missing file") << QStringLiteral("nothing.bmp") << QByteArray() << int(Missing)
                                  << QStringLiteral("Cannot open file %1");
    QTest::newRow("missing file, non-ASCII name") << QStringLiteral("b\u00e4ume \u5716.ICO") << QByteArray()
                                                  << int(Missing) << QStringLiteral("Cannot open file %1");
    QTest::newRow("a folder") << QStringLiteral("folder.emf") << QByteArray() << int(Folder)
                              << QStringLiteral("Cannot open file %1");
    QTest::newRow("larger than any picture") << QStringLiteral("huge.bmp") << QByteArray() << int(Huge) << kInvalid;
}

void TestPictures::refusesBadFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, setup);
    QFETCH(QString, message);

    // A fresh folder for each row, so that the files of one row cannot turn up as the "missing"
    // file of another.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    switch (setup) {
    case Write:
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(WriteFile(path, bytes));
        break;
    case Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Huge: {
        // Sparse where the file system allows: nothing of it is ever read.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("BM", 2) == 2);
        QVERIFY(f.resize(pictures::kMaxPictureFileBytes + 1));
        break;
    }
    default:
        break;
    }

    // The path is known only now, since the folder is new each time. arg() is called only if there
    // is a %1, as Qt prints a warning when it finds no place marker.
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(path) : message;
    QCOMPARE(MessageOf([&] { pictures::LoadPictureFile(path); }), expected);

    // The readers give the same answer to the bytes themselves.
    if (setup == Write && !expected.startsWith(QLatin1String("Unknown"))) {
        // Rows refused for their name are left out because the readers never see a name. What
        // remains is bmp, ico, wmf and emf, so the last branch needs only to tell emf from wmf.
        const QString ext = QFileInfo(name).suffix().toLower();
        const auto read = [&] {
            if (ext == QLatin1String("bmp"))
                pictures::DecodeBitmap(bytes);
            else if (ext == QLatin1String("ico"))
                pictures::ReadIcon(bytes);
            else
                pictures::ReadMetafile(bytes, ext == QLatin1String("emf"));
        };
        QCOMPARE(MessageOf(read), expected);
    }
}

// A pipe named as a picture is refused as any other thing that is no plain file is, at
// once: opening it for reading would wait for a writer that never comes.
void TestPictures::refusesAPipeWithoutWaiting_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a pipe") << false;
    QTest::newRow("a link to a pipe") << true;
}

void TestPictures::refusesAPipeWithoutWaiting()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.bmp"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString path = pipe;
    if (throughLink) {
        path = dir.filePath(QStringLiteral("link.bmp"));
        QVERIFY(QFile::link(pipe, path));
    }
    // Never raised, as the work is a single call. The watcher therefore begins to try the pipe
    // after five seconds, which does no harm to a reader that is slow but not waiting.
    std::atomic<int> progress{0};
    QString message;
    const int stuck = TimesStuckOnPipe(
        pipe, progress, [&](const auto&) { message = MessageOf([&] { pictures::LoadPictureFile(path); }); });
    QVERIFY2(stuck == 0, "the reader waited on the pipe until it was given a writer");
    // The message names the path that was asked for, so with the link it shows the link and not
    // the pipe behind it.
    QCOMPARE(message, QStringLiteral("Cannot open file %1").arg(path));
#else
    QSKIP("pipes are made the POSIX way");
#endif
}

// A name that was a plain file when it was looked at can be a pipe by the time it is
// opened. Here a link is turned from a bitmap to a pipe and back as fast as it goes while
// the reader reads it: every read gives the bitmap or the refusal of a pipe, none waits.
void TestPictures::aNameThatBecomesAPipeNeverHangs()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("plain.bmp"));
    const QString pipe = dir.filePath(QStringLiteral("pipe.bmp"));
    const QString name = dir.filePath(QStringLiteral("picture.bmp"));
    const QString next = dir.filePath(QStringLiteral("next.bmp"));
    QVERIFY(WriteFile(plain, GoodBmp24()));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The name must exist before either thread starts, or the first read could meet no file and be
    // refused for the wrong reason.
    QVERIFY(QFile::link(plain, name));

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        const QByteArray nextName = QFile::encodeName(next), finalName = QFile::encodeName(name);
        const QByteArray targets[] = {QFile::encodeName(pipe), QFile::encodeName(plain)};
        // symlink() does not replace an existing name, so the new link is made under a second name
        // and renamed over the first. Even turns point to the pipe, odd ones to the bitmap, and a
        // turn is counted only if both steps worked.
        for (int i = 0; !stop; ++i) {
            ::unlink(nextName.constData());
            // The link is replaced in one step: the name always stands for one or the other.
            if (::symlink(targets[i % 2].constData(), nextName.constData()) == 0 &&
                ::rename(nextName.constData(), finalName.constData()) == 0)
                ++swaps;
        }
    });
    // Enough reads to meet the name as each, however the two threads are scheduled.
    constexpr int kReads = 4000, kMostReads = 400000;
    const QString refusal = QStringLiteral("Cannot open file %1").arg(name);
    std::atomic<int> reads{0};
    // Plain variables are enough: only the worker writes them, and they are read here after
    // TimesStuckOnPipe has joined it.
    int pictures = 0, refusals = 0;
    QString unexpected;
    const int stuck = TimesStuckOnPipe(pipe, reads, [&](const std::atomic<int>& stuckSoFar) {
        // Goes on for at least 4000 reads and until both outcomes and two swaps have been seen,
        // but never past 400000. It also stops at the first wait or the first unexpected answer,
        // so the message below is about that one. `reads` doubles as the progress the watcher
        // looks at.
        while (stuckSoFar == 0 && unexpected.isEmpty() && reads < kMostReads &&
               (reads < kReads || pictures == 0 || refusals == 0 || swaps < 2)) {
            try {
                const LoadedPicture picture = pictures::LoadPictureFile(name);
                if (picture.width == 3 && picture.height == 2)
                    ++pictures;
                else
                    unexpected = QStringLiteral("a picture of %1 x %2").arg(picture.width).arg(picture.height);
            } catch (const PictureError& e) {
                if (e.Message() == refusal)
                    ++refusals;
                else
                    unexpected = e.Message();
            }
            ++reads;
        }
    });
    // The swapper is stopped before any check, because a failing QVERIFY returns at once and
    // destroying a thread that was not joined would end the program.
    stop = true;
    swapper.join();
    QVERIFY2(stuck == 0, "the reader waited on the pipe until it was given a writer");
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    // Without at least one of each the name was never met in both forms, and the test would have
    // shown nothing.
    QVERIFY2(pictures > 0 && refusals > 0, qPrintable(QStringLiteral("%1 reads, %2 pictures, %3 refusals, %4 swaps")
                                                          .arg(reads.load())
                                                          .arg(pictures)
                                                          .arg(refusals)
                                                          .arg(swaps.load())));
#else
    QSKIP("pipes are made the POSIX way");
#endif
}

void TestPictures::readsRowsThatRunOverAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("file");

    // Widths one, two and three pixels short of four, and the picture writers' typical one.
    for (int width : {5, 6, 7, 250}) {
        // The first six columns of each eleven change from pixel to pixel and the other five are
        // flat, so both absolute runs and plain runs reach the row's end. The remainder keeps the
        // indices inside the 200 colours.
        const Grid g = MakeGrid(
            width, 9, [](int x, int y) { return quint32(x % 11 < 6 ? (x * 5 + y * 7) % 200 : (y * 3) % 200); });
        Bmp b;
        b.width = width;
        b.height = 9;
        b.bitCount = 8;
        b.compression = 1;
        b.colorsUsed = 200;
        b.palette = PaletteBytes(MakePalette(200), 4);
        // The fill is 5, 6, 7 or 50, all valid palette indices, so padding that leaked into the
        // picture would appear as a real colour.
        b.pixels = EncodeRlePastRows(g, quint32(width % 200));
        QTest::newRow(qPrintable(QStringLiteral("%1 wide").arg(width))) << b.Bytes();
    }
}

void TestPictures::readsRowsThatRunOverAsQtDoes()
{
    QFETCH(QByteArray, file);
    // Qt's own bitmap reader is the reference here, in place of a picture drawn by the test.
    const QImage theirs = QImage::fromData(file, "BMP");
    QVERIFY(!theirs.isNull());
    QImage ours;
    try {
        ours = pictures::DecodeBitmap(file);
    } catch (const PictureError& e) {
        QFAIL(qPrintable(e.Message()));
    }
    const QString mismatch = ComparePixels(ours, theirs.convertToFormat(QImage::Format_RGB32), 0);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPictures::readsOnlyWhatTheHeadersCallFor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");  // the file's first bytes
    QTest::addColumn<qint64>("size");      // the whole file's, the rest never written
    QTest::addColumn<bool>("checkSize");   // whether more than a megapixel is too many
    QTest::addColumn<QString>("message");  // the failure, or "ok W H"

    constexpr qint64 kGiB = 1LL << 30;
    const auto header24 = [](int width, int height) {
        Bmp b;
        b.width = width;
        b.height = height;
        // One byte of pixels gives the writer something to place; the cut at 54 then leaves just
        // the file header and the info header.
        b.pixels = QByteArray(1, '\0');
        return b.Bytes().left(54);
    };
    // A row of 16000 pixels is 48000 bytes and needs no padding, which makes 768,000,000 bytes of
    // pixels.
    const qint64 pixels16000 = qint64((16000 * 3 + 3) / 4 * 4) * 16000;

    QTest::newRow("1 GiB of zeros") << "zeros.bmp" << QByteArray() << kGiB << true << kInvalid;
    QTest::newRow("16000 x 16000, too many pieces")
        << "big.bmp" << header24(16000, 16000) << 54 + pixels16000 << true << "too many pieces";
    // Half of the pixels are missing. The size check is off so that the read error is what comes
    // out, and the byte limit requires it to be found without reading the 384 MB that are there.
    QTest::newRow("16000 x 16000 cut short")
        << "short.bmp" << header24(16000, 16000) << 54 + pixels16000 / 2 << false << kReadError;
    QTest::newRow("small bitmap before 1 GiB") << "tail.bmp" << GoodBmp24() << kGiB << true << "ok 3 2";
    QTest::newRow("RLE8 that ends before 1 GiB")
        << "tail.bmp"
        << BmpWithRle(8, 1, 37, 5, EncodeRle(MakeGrid(37, 5, [](int x, int) { return quint32(x % 3); }), false, true))
        << kGiB << true << "ok 37 5";
    // The directory with one entry takes 22 bytes, so an image of 1 GiB less 22 ends exactly at
    // the end of the file and is valid. Only the directory is needed to measure it.
    QTest::newRow("icon of 1 GiB") << "big.ico" << Set32(MakeIcon({{16, 16}}), 6 + 8, kGiB - 22) << kGiB << true
                                   << "ok 16 16";
    QTest::newRow("emf of 1 GiB") << "big.emf" << Emf(Edges(0, 0, 9, 9), Edges(0, 0, 2540, 1270)) << kGiB << true
                                  << "ok 96 48";
}

void TestPictures::readsOnlyWhatTheHeadersCallFor()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(qint64, size);
    QFETCH(bool, checkSize);
    QFETCH(QString, message);

    // Without the system's count the test could not tell how much was read, so it is skipped
    // rather than passed.
    if (BytesReadSoFar() < 0) QSKIP("the system does not count the bytes a process reads");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QVERIFY(WriteSparseFile(path, head, size));

    // Stays empty when checkSize is false, and the reader then gets no check from the caller.
    pictures::SizeCheck fits;
    if (checkSize) {
        fits = [](int width, int height) {
            // The product is made in 64 bits so that large sizes cannot overflow. Throwing from
            // here has to stop the load before the pixels are read, or the byte limit at the end
            // would be passed.
            if (qint64(width) * height > 1024 * 1024) throw PictureError("too many pieces");
        };
    }
    const qint64 before = BytesReadSoFar();
    const QString got = MessageOf([&] {
        const LoadedPicture picture = pictures::LoadPictureFile(path, fits);
        // Success is thrown too, so that "ok 3 2" and a refusal come back through MessageOf as the
        // same kind of text and fit in one column.
        throw PictureError(qPrintable(QStringLiteral("ok %1 %2").arg(picture.width).arg(picture.height)));
    });
    const qint64 read = BytesReadSoFar() - before;
    QCOMPARE(got, message);
    // The headers, the pixels and at most one read ahead: a small part of the file.
    QVERIFY2(read < 4 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
}

void TestPictures::measuresIconsAndMetafiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureKind>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // The first entry of the directory gives the size, even if a later one is larger.
    QTest::newRow("icon 16x16 and 32x32") << "a.ico" << MakeIcon({{16, 16}, {32, 32}}) << PictureKind::Icon << 16 << 16;
    QTest::newRow("icon 48x24") << "a.ICO" << MakeIcon({{48, 24}}) << PictureKind::Icon << 48 << 24;
    // The directory has one byte for each side, which cannot hold 256, so 0 stands for it.
    QTest::newRow("icon 0 means 256") << "a.ico" << MakeIcon({{0, 0}, {16, 16}}) << PictureKind::Icon << 256 << 256;

    // Placeable: 1440 units an inch, so 1440 units are 96 pixels.
    QTest::newRow("placeable wmf") << "a.wmf" << PlaceableWmf(0, 0, 2880, 1440, 1440) << PictureKind::Metafile << 192
                                   << 96;
    // The box runs from 1000 up to 40, so its height is negative as stored. Both sides are 960
    // units at 960 to the inch, one inch, which is 96 pixels.
    QTest::newRow("placeable wmf, offset and flipped box")
        << "a.WMF" << PlaceableWmf(100, 1000, 1060, 40, 960) << PictureKind::Metafile << 96 << 96;
    // 9.6 and 4.8 pixels, so cutting off the fraction instead of rounding would give 9 and 4 in
    // place of 10 and 5.
    QTest::newRow("placeable wmf rounds") << "a.wmf" << PlaceableWmf(-10, -10, 90, 40, 1000) << PictureKind::Metafile
                                          << qRound(100 * 96 / 1000.0) << qRound(50 * 96 / 1000.0);
    QTest::newRow("plain wmf has no size") << "a.wmf" << MetaHeader(2) << PictureKind::Metafile << 0 << 0;
    // 2540 hundredths of a millimetre are an inch.
    QTest::newRow("emf frame") << "a.emf" << Emf(Edges(0, 0, 9, 9), Edges(0, 0, 5080, 2540)) << PictureKind::Metafile
                               << 192 << 96;
    QTest::newRow("emf frame rounds") << "a.Emf" << Emf(Edges(0, 0, 9, 9), Edges(-100, 200, 900, 700))
                                      << PictureKind::Metafile << qRound(1000 * 96 / 2540.0)
                                      << qRound(500 * 96 / 2540.0);
    // The bounds include both edges, so 10 to 109 is 100 pixels and 20 to 69 is 50.
    QTest::newRow("emf without frame uses bounds")
        << "a.emf" << Emf(Edges(10, 20, 109, 69), Edges(0, 0, 0, 0)) << PictureKind::Metafile << 100 << 50;
    QTest::newRow("empty emf") << "a.emf" << Emf(Edges(0, 0, -1, -1), Edges(0, 0, -1, -1)) << PictureKind::Metafile << 0
                               << 0;
}

void TestPictures::measuresIconsAndMetafiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(PictureKind, kind);
    QFETCH(int, width);
    QFETCH(int, height);

    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(name);
    QVERIFY(WriteFile(path, bytes));
    LoadedPicture picture;
    try {
        picture = pictures::LoadPictureFile(path);
    } catch (const PictureError& e) {
        QFAIL(qPrintable(e.Message()));
    }
    QCOMPARE(picture.kind, kind);
    QCOMPARE(picture.width, width);
    QCOMPARE(picture.height, height);
    // Icons and metafiles are measured but not drawn, so the picture carries a size and no image.
    QVERIFY(picture.image.isNull());
}

void TestPictures::probeReports_data()
{
    QTest::addColumn<QStringList>("args");  // %good, %bad, %icon, %missing stand for files
    QTest::addColumn<QString>("output");    // what it prints on stdout
    QTest::addColumn<int>("exitCode");

    // Exit code 0 is success, 1 a picture that was refused or could not be written, 2 a wrong
    // command line. For code 2 nothing is expected on stdout.
    QTest::newRow("bitmap") << QStringList{"%good"} << "ok bitmap 3 2\n" << 0;
    QTest::newRow("icon") << QStringList{"%icon"} << "ok icon 32 16\n" << 0;
    QTest::newRow("metafile") << QStringList{"%emf"} << "ok metafile 96 48\n" << 0;
    QTest::newRow("bad bitmap") << QStringList{"%bad"} << "Bitmap image is not valid.\n" << 1;
    QTest::newRow("missing file") << QStringList{"%missing"} << "Cannot open file %missing.\n" << 1;
    QTest::newRow("unknown extension") << QStringList{"x.gif"} << "Unknown picture file extension (.gif).\n" << 1;
    QTest::newRow("png of an icon") << QStringList{"%icon", "--png", "%out"} << "" << 1;
    QTest::newRow("no arguments") << QStringList{} << "" << 2;
    QTest::newRow("--png without a file name") << QStringList{"%good", "--png"} << "" << 2;
    QTest::newRow("two files") << QStringList{"%good", "%bad"} << "" << 2;
    QTest::newRow("unknown option") << QStringList{"%good", "--jpeg", "x"} << "" << 2;
    // This row and the next use the same 31 x 2 file, so the tile size alone decides whether there
    // are too many pieces.
    QTest::newRow("tiles that fit") << QStringList{"%wide", "--tile-size", "2"} << "ok bitmap 31 2\n" << 0;
    QTest::newRow("too many pieces") << QStringList{"%wide", "--tile-size", "1"} << "조각의 수가 너무 많습니다.\n" << 1;
    QTest::newRow("tile size 0") << QStringList{"%good", "--tile-size", "0"} << "" << 2;
    QTest::newRow("tile size not a number") << QStringList{"%good", "--tile-size", "ten"} << "" << 2;
}

void TestPictures::probeReports()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QMap<QString, QString> files = {{"%good", dir.filePath("good.bmp")},       {"%bad", dir.filePath("bad.bmp")},
                                          {"%icon", dir.filePath("i.ico")},          {"%emf", dir.filePath("e.emf")},
                                          {"%missing", dir.filePath("missing.bmp")}, {"%out", dir.filePath("out.png")},
                                          {"%wide", dir.filePath("wide.bmp")}};
    QVERIFY(WriteFile(files["%good"], GoodBmp24()));
    QVERIFY(WriteFile(files["%wide"], GoodBmp24(31, 2)));
    QVERIFY(WriteFile(files["%bad"], Set16(GoodBmp24(), kPlanes, 3)));
    QVERIFY(WriteFile(files["%icon"], MakeIcon({{32, 16}})));
    QVERIFY(WriteFile(files["%emf"], Emf(Edges(0, 0, 9, 9), Edges(0, 0, 2540, 1270))));
    // Arguments that are no place marker, such as "--png" or "x.gif", are passed on as they are.
    for (QString& a : args) a = files.value(a, a);
    // The expected output goes through the same table, because the message for a missing file
    // contains its path.
    for (auto it = files.begin(); it != files.end(); ++it) output.replace(it.key(), it.value());

    QProcess probe;
    probe.start(QStringLiteral(PICTURE_PROBE_PATH), args);
    QVERIFY2(probe.waitForFinished(60000), "the probe did not finish");
    // Checked before the exit code, which means nothing if the probe crashed.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), output);
    QCOMPARE(probe.exitCode(), exitCode);
    if (exitCode == 2) QVERIFY(probe.readAllStandardError().startsWith("usage: picture-probe"));
}

void TestPictures::probeWritesPng()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Grid g = MakeGrid(7, 5, [](int x, int y) { return quint32((x * 2 + y * 3) % 16); });
    const QVector<QRgb> palette = MakePalette(16);
    Bmp b;
    b.width = 7;
    b.height = 5;
    b.bitCount = 4;
    b.palette = PaletteBytes(palette, 4);
    b.pixels = PackRows(g, 4, false);
    const QString in = dir.filePath("in.bmp");
    const QString out = dir.filePath("out.png");
    QVERIFY(WriteFile(in, b.Bytes()));

    QProcess probe;
    probe.start(QStringLiteral(PICTURE_PROBE_PATH), {in, "--png", out});
    QVERIFY2(probe.waitForFinished(60000), "the probe did not finish");
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QStringLiteral("ok bitmap 7 5\n"));

    QImage written(out, "png");
    QVERIFY(!written.isNull());
    // The PNG may come back in another pixel format, and ComparePixels accepts only RGB32. PNG
    // loses nothing, so the tolerance is 0.
    const QString mismatch =
        ComparePixels(written.convertToFormat(QImage::Format_RGB32), ExpectedIndexed(g, palette), 0);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Provides a main() without a GUI application, so the tests run on a machine with no display. The
// moc output has to be included in this source file because the Q_OBJECT class is declared in it
// and not in a header.
QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
