// The picture a picture control shows, and the pixel copies that cut it into tiles.
#pragma once

#include <QImage>
#include <QRect>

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
    bool Empty() const { return bitmap_.isNull(); }
    int Width() const { return bitmap_.width(); }
    int Height() const { return bitmap_.height(); }
    const QImage& Bitmap() const { return bitmap_; }
    // The companion, with a device pixel ratio of 2; null when there is none.
    const QImage& HighResolution() const { return highResolution_; }
    // The bitmap alone: whatever companion there was is gone.
    void SetBitmap(const QImage& bitmap);
    // A companion for the bitmap, taken only when it is exactly twice the bitmap's size.
    void SetHighResolution(const QImage& companion);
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
    QImage bitmap_;
    QImage highResolution_;
};

}  // namespace tk
