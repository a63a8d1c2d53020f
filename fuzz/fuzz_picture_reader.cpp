// libFuzzer harness: every reader gets every input. A PictureError is the expected way to
// refuse one; anything else (a crash, a sanitizer report, a decoded picture that breaks
// the promises below) is a bug.
#include "picture_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool promise)
{
    if (!promise)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // No copy: the sanitizers then see a read one byte past the input.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
    try {
        const QImage image = pictures::DecodeBitmap(bytes);
        Check(image.format() == QImage::Format_RGB32);
        Check(qint64(image.width()) * image.height() <= pictures::kMaxPicturePixels);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                Check(qAlpha(row[x]) == 255);
        }
    } catch (const pictures::PictureError&) {
    }
    try {
        const pictures::Picture icon = pictures::ReadIcon(bytes);
        Check(icon.width >= 1 && icon.width <= 256 && icon.height >= 1 && icon.height <= 256);
    } catch (const pictures::PictureError&) {
    }
    for (bool enhanced : {false, true}) {
        try {
            const pictures::Picture meta = pictures::ReadMetafile(bytes, enhanced);
            Check(meta.width >= 0 && meta.height >= 0 && meta.image.isNull());
        } catch (const pictures::PictureError&) {
        }
    }
    return 0;
}
