// How fast LoadPictureFile reads a large 24-bit bitmap, against QImage loading the same file.
// Run from a release-ish build (RelWithDebInfo or Release, no sanitizers):
//   cmake --build build --target bench_reader && build/bench/bench_reader [ROUNDS]
// The two readers take turns, round after round, so drift in the machine's speed falls on
// both; the figure that matters is the ratio of the medians, ours / QImage, meant to stay
// at or below 1.2.
#include "bench_support.h"
#include "bmp_writer.h"
#include "pictures/picture_reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using bench::Median;

constexpr int kSide = 2000;

QByteArray MakeBitmap()
{
    const int stride = (kSide * 3 + 3) / 4 * 4;
    QByteArray pixels(qsizetype(stride) * kSide, '\0');
    quint32 seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        char* row = pixels.data() + qsizetype(stride) * y;
        for (int x = 0; x < kSide * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;  // varied pixels, nothing a reader could skip
            row[x] = char(seed >> 24);
        }
    }
    devsupport::Bmp file;
    file.width = kSide;
    file.height = kSide;
    file.pixels = pixels;
    return file.Bytes();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(7, std::atoi(argv[1])) : 11;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.bmp"));
    {
        QFile f(path);
        const QByteArray bytes = MakeBitmap();
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_reader: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    // Both must read the file the same way, or the timing compares different work.
    const QImage ours = pictures::LoadPictureFile(path).image;
    const QImage theirs(path);
    if (ours.isNull() || theirs.convertToFormat(QImage::Format_RGB32) != ours) {
        std::fprintf(stderr, "bench_reader: the two readers disagree on the picture\n");
        return 1;
    }

    std::vector<double> oursMs, theirsMs;
    qint64 checksum = 0;  // keeps each decoded picture alive until it is looked at
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const pictures::LoadedPicture p = pictures::LoadPictureFile(path);
        oursMs.push_back(double(t.nsecsElapsed()) / 1e6);
        checksum += p.image.constScanLine(i % kSide)[i % 16];

        t.start();
        const QImage q(path);
        theirsMs.push_back(double(t.nsecsElapsed()) / 1e6);
        checksum += q.constScanLine(i % kSide)[i % 16];
    }

    const double a = Median(oursMs);
    const double b = Median(theirsMs);
    std::printf("%d x %d 24-bit bitmap, %d rounds (checksum %lld)\n", kSide, kSide, rounds,
                static_cast<long long>(checksum));
    std::printf("LoadPictureFile median %.2f ms\n", a);
    std::printf("QImage load     median %.2f ms\n", b);
    std::printf("ratio ours/QImage %.3f (target <= 1.2)\n", a / b);
    return 0;
}
