// libFuzzer harness: every reader gets every input, once from memory and once read from a
// device in small pieces. A PictureError is the expected way to refuse one; anything else
// (a crash, a sanitizer report, a decoded picture that breaks the promises below, or the
// two ways of reading disagreeing) is a bug.
#include "byte_reader.h"
#include "pictures/picture_reader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

void Check(bool promise)
{
    if (!promise) std::abort();
}

bool operator==(const pictures::LoadedPicture& a, const pictures::LoadedPicture& b)
{
    return a.kind == b.kind && a.width == b.width && a.height == b.height && a.image == b.image;
}

// What a read gave: the failure's text, or nothing and the picture.
template <typename Result>
std::string Outcome(const std::function<Result()>& read, Result& result)
{
    try {
        result = read();
    } catch (const pictures::PictureError& e) {
        return e.what();
    }
    return std::string();
}

// The same reader on the same bytes through a device, with a read-ahead small enough that
// headers, rows and codes are split across reads.
template <typename Result>
void Compare(const QByteArray& bytes, const std::string& failure, const Result& result,
             const std::function<Result(pictures::detail::ByteSource&)>& read)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    Check(buffer.open(QIODevice::ReadOnly));
    pictures::detail::DeviceSource source(buffer, 1 + bytes.size() % 23);
    Result again{};
    Check(Outcome<Result>([&] { return read(source); }, again) == failure);
    if (failure.empty()) Check(again == result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // No copy: the sanitizers then see a read one byte past the input.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage image;
    const std::string bitmapFailure = Outcome<QImage>([&] { return pictures::DecodeBitmap(bytes); }, image);
    if (bitmapFailure.empty()) {
        Check(image.format() == QImage::Format_RGB32);
        Check(qint64(image.width()) * image.height() <= pictures::kMaxPicturePixels);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) Check(qAlpha(row[x]) == 255);
        }
    }
    Compare<QImage>(bytes, bitmapFailure, image,
                    [](pictures::detail::ByteSource& s) { return pictures::detail::DecodeBitmap(s, {}); });

    pictures::LoadedPicture icon;
    const std::string iconFailure = Outcome<pictures::LoadedPicture>([&] { return pictures::ReadIcon(bytes); }, icon);
    if (iconFailure.empty()) Check(icon.width >= 1 && icon.width <= 256 && icon.height >= 1 && icon.height <= 256);
    Compare<pictures::LoadedPicture>(bytes, iconFailure, icon,
                                     [](pictures::detail::ByteSource& s) { return pictures::detail::ReadIcon(s); });

    for (bool enhanced : {false, true}) {
        pictures::LoadedPicture meta;
        const std::string failure =
            Outcome<pictures::LoadedPicture>([&] { return pictures::ReadMetafile(bytes, enhanced); }, meta);
        if (failure.empty()) Check(meta.width >= 0 && meta.height >= 0 && meta.image.isNull());
        Compare<pictures::LoadedPicture>(bytes, failure, meta, [enhanced](pictures::detail::ByteSource& s) {
            return pictures::detail::ReadMetafile(s, enhanced);
        });
    }
    return 0;
}
