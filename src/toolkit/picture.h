// The picture a picture control shows, and the pixel copies that cut it into tiles.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>
#include <memory>

namespace tk {

// The companion of a bitmap is drawn at this many times its resolution.
constexpr int kHighResolutionScale = 2;

// An empty picture or one bitmap. Copies are independent: drawing into one never shows
// in another.
//
// A bitmap may carry a companion drawn at twice its resolution, for screens of high pixel
// density. Sizes, positions and rectangles are always those of the bitmap itself; the
// companion only ever shows the bitmap's own picture, more finely drawn.
class TPicture {
public:
    // Reads a companion; called at most once, when the companion is first needed.
    using TCompanionSource = std::function<QImage()>;

    bool Empty() const { return bitmap_.isNull(); }
    int Width() const { return bitmap_.width(); }
    int Height() const { return bitmap_.height(); }
    const QImage& Bitmap() const { return bitmap_; }
    // The companion, with a device pixel ratio of 2; null when there is none. A companion
    // given by its source is read now, if nothing has read it yet.
    const QImage& HighResolution() const;
    // The bitmap alone: whatever companion there was is gone.
    void SetBitmap(const QImage& bitmap);
    // A companion for the bitmap, taken only when it is exactly twice the bitmap's size.
    void SetHighResolution(const QImage& companion);
    // A companion read only when something first draws it, or asks for it: on screens of
    // ordinary density nothing does. The same rule of size applies then.
    void SetHighResolutionSource(TCompanionSource source);
    void Assign(const TPicture& other);
    void Clear();
    // Gives the picture a w x h bitmap to draw into: a fresh white one when it is empty
    // or of another size, otherwise the one it has.
    void PrepareBitmap(int w, int h);
    // Pixel-for-pixel copy of a rectangle of another picture into a rectangle of this one,
    // clipped to both bitmaps; nothing is scaled. The companions follow: a source with one
    // gives its finer pixels, a source without one leaves this picture without one too.
    void CopyRect(const QRect& destination, const TPicture& source, const QRect& from);

private:
    struct TUnreadCompanion;
    // Takes the finer pixels from a companion not read until now.
    void ReadCompanion() const;
    // Whether the finer pixels are still to be read from their source.
    bool CompanionUnread() const;

    QImage bitmap_;
    mutable QImage highResolution_;
    // Until it is read, the companion of the picture that this one's bitmap was cut from
    // (shared by all the pieces cut from it), and where in that picture this bitmap lies.
    mutable std::shared_ptr<TUnreadCompanion> unread_;
    QPoint unreadAt_;
};

}  // namespace tk
