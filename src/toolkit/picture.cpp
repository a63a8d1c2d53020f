#include "toolkit/picture.h"

#include <cstring>
#include <exception>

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

// The companion of a picture that pieces are cut from, read once by the first piece (or the
// picture itself) that needs it.
struct TPicture::TUnreadCompanion {
    TCompanionSource source;
    QSize bitmapSize;  // the size of the picture it belongs to
    bool read = false;
    QImage image;  // once read: null when there was none of the right size

    const QImage& Read()
    {
        if (read) return image;
        read = true;
        QImage companion;
        try {
            if (source) companion = source();
        } catch (const std::exception&) {
            // Read while painting, where nothing could report it: a companion that cannot
            // be read leaves the bitmap drawn in its own pixels.
        }
        source = nullptr;
        if (companion.size() == bitmapSize * kHighResolutionScale) {
            image = companion.convertToFormat(QImage::Format_RGB32);
            image.setDevicePixelRatio(kHighResolutionScale);
        }
        return image;
    }
};

bool TPicture::CompanionUnread() const { return unread_ && !unread_->read; }

void TPicture::ReadCompanion() const
{
    if (!unread_) return;
    const std::shared_ptr<TUnreadCompanion> unread = std::move(unread_);
    unread_.reset();
    const QImage& whole = unread->Read();
    const QRect mine(unreadAt_ * kHighResolutionScale, bitmap_.size() * kHighResolutionScale);
    if (whole.isNull() || !whole.rect().contains(mine)) {
        highResolution_ = QImage();
    } else if (mine == whole.rect()) {
        highResolution_ = whole;
    } else {
        // A piece drawn into again keeps its own pixel buffer.
        if (highResolution_.size() != mine.size() || !highResolution_.isDetached()) {
            highResolution_ = QImage(mine.size(), QImage::Format_RGB32);
            highResolution_.setDevicePixelRatio(kHighResolutionScale);
        }
        CopyPixels(highResolution_, QRect(QPoint(0, 0), mine.size()), whole, mine);
    }
}

const QImage& TPicture::HighResolution() const
{
    ReadCompanion();
    return highResolution_;
}

void TPicture::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    bitmap_.setDevicePixelRatio(1);
    highResolution_ = QImage();
    unread_.reset();
}

void TPicture::SetHighResolution(const QImage& companion)
{
    unread_.reset();
    if (bitmap_.isNull() || companion.size() != bitmap_.size() * kHighResolutionScale) {
        highResolution_ = QImage();
        return;
    }
    highResolution_ = companion.convertToFormat(QImage::Format_RGB32);
    highResolution_.setDevicePixelRatio(kHighResolutionScale);
}

void TPicture::SetHighResolutionSource(TCompanionSource source)
{
    highResolution_ = QImage();
    unread_.reset();
    if (bitmap_.isNull() || !source) return;
    unread_ = std::make_shared<TUnreadCompanion>();
    unread_->source = std::move(source);
    unread_->bitmapSize = bitmap_.size();
    unreadAt_ = QPoint(0, 0);
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this) return;
    AssignImage(bitmap_, other.bitmap_);
    // A companion not read yet goes along unread; this picture keeps its pixel buffer for it.
    unread_ = other.unread_;
    unreadAt_ = other.unreadAt_;
    if (!unread_) AssignImage(highResolution_, other.highResolution_);
}

void TPicture::Clear()
{
    bitmap_ = QImage();
    highResolution_ = QImage();
    unread_.reset();
}

void TPicture::PrepareBitmap(int w, int h)
{
    if (!bitmap_.isNull() && bitmap_.width() == w && bitmap_.height() == h) return;
    highResolution_ = QImage();
    unread_.reset();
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
    if (dst != bitmap_.rect()) {
        // What is not copied keeps the finer pixels it has.
        ReadCompanion();
    } else if (source.CompanionUnread()) {
        // The whole picture is a piece of the source: its finer pixels are that piece of the
        // source's, to be read if ever they are drawn.
        unread_ = source.unread_;
        unreadAt_ = source.unreadAt_ + src.topLeft();
        return;
    } else {
        unread_.reset();
    }
    const QImage& sourceFine = source.HighResolution();
    if (sourceFine.isNull()) {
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
    CopyPixels(highResolution_, Scaled(dst), sourceFine, Scaled(src));
}

}  // namespace tk
