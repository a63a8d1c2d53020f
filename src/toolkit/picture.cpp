#include "toolkit/picture.h"

#include <cstring>

namespace tk {

namespace {

// Takes `from` into `into`. An image of the same size that nobody else shares is drawn
// into again rather than replaced, so a slide's exchange of pictures allocates nothing.
void AssignImage(QImage& into, const QImage& from)
{
    if (from.isNull()) {
        into = QImage();
        return;
    }
    if (!into.isNull() && into.isDetached() && into.size() == from.size() && into.format() == from.format()) {
        std::memcpy(into.bits(), from.constBits(), size_t(into.sizeInBytes()));
        return;
    }
    into = from;
}

// Copies rows of 32-bit pixels; both rectangles lie inside their images and are of one size.
void CopyPixels(QImage& into, const QRect& to, const QImage& from, const QRect& source)
{
    const size_t rowBytes = size_t(to.width()) * 4;
    for (int y = 0; y < to.height(); ++y) {
        const uchar* in = from.constScanLine(source.y() + y) + size_t(source.x()) * 4;
        uchar* out = into.scanLine(to.y() + y) + size_t(to.x()) * 4;
        std::memcpy(out, in, rowBytes);
    }
}

QRect Scaled(const QRect& r) { return QRect(r.topLeft() * kHighResolutionScale, r.size() * kHighResolutionScale); }

}  // namespace

void TPicture::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    bitmap_.setDevicePixelRatio(1);
    highResolution_ = QImage();
}

void TPicture::SetHighResolution(const QImage& companion)
{
    if (bitmap_.isNull() || companion.size() != bitmap_.size() * kHighResolutionScale) {
        highResolution_ = QImage();
        return;
    }
    highResolution_ = companion.convertToFormat(QImage::Format_RGB32);
    highResolution_.setDevicePixelRatio(kHighResolutionScale);
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this) return;
    AssignImage(bitmap_, other.bitmap_);
    AssignImage(highResolution_, other.highResolution_);
}

void TPicture::Clear()
{
    bitmap_ = QImage();
    highResolution_ = QImage();
}

void TPicture::PrepareBitmap(int w, int h)
{
    if (!bitmap_.isNull() && bitmap_.width() == w && bitmap_.height() == h) return;
    highResolution_ = QImage();
    if (w <= 0 || h <= 0) {
        bitmap_ = QImage();
        return;
    }
    bitmap_ = QImage(w, h, QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
}

void TPicture::CopyRect(const QRect& destination, const TPicture& source, const QRect& from)
{
    if (bitmap_.isNull() || source.Empty() || destination.size() != from.size()) return;
    // Clip the pair of rectangles to both bitmaps, keeping them aligned.
    QRect src = from.intersected(source.bitmap_.rect());
    QRect dst = src.translated(destination.topLeft() - from.topLeft()).intersected(bitmap_.rect());
    src = dst.translated(from.topLeft() - destination.topLeft());
    if (dst.isEmpty()) return;
    CopyPixels(bitmap_, dst, source.bitmap_, src);
    if (source.highResolution_.isNull()) {
        // Part of the picture finely drawn and part in blocks would look patched: without
        // the source's finer pixels, the picture shows its own everywhere.
        highResolution_ = QImage();
        return;
    }
    const QSize fine = bitmap_.size() * kHighResolutionScale;
    if (highResolution_.size() != fine) {
        // Outside the copied rectangle the picture keeps the pixels it has, each drawn as a
        // block of four.
        highResolution_ = dst == bitmap_.rect() ? QImage(fine, QImage::Format_RGB32)
                                                : bitmap_.scaled(fine, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        highResolution_.setDevicePixelRatio(kHighResolutionScale);
    }
    CopyPixels(highResolution_, Scaled(dst), source.highResolution_, Scaled(src));
}

}  // namespace tk
