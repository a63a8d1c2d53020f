// Reading the picture files a puzzle can be made from: Windows bitmaps, icons and
// metafiles. Nothing here needs a window or a QGuiApplication, so the tools, the tests and
// the fuzzer use it as it is.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <functional>

#include <stdexcept>

namespace pictures {

enum class PictureKind { Bitmap, Icon, Metafile };

// What a picture file holds, as read: its kind, its size and, for a bitmap, its pixels.
struct LoadedPicture {
    PictureKind kind = PictureKind::Bitmap;
    int width = 0, height = 0;  // the picture's own size in pixels
    QImage image;               // Bitmap only: QImage::Format_RGB32, width x height; null for Icon/Metafile
};

// The failure message is the text a player sees, without a trailing full stop, UTF-8 in what().
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Message() const;
};

// Largest picture, in pixels, that is ever allocated; compared in 64 bits before allocating.
constexpr qint64 kMaxPicturePixels = 16384LL * 16384LL;

// Files larger than this are refused unread as not valid of their kind: the largest
// bitmap allowed above, 32 bits a pixel, plus room for headers and a palette.
constexpr qint64 kMaxPictureFileBytes = kMaxPicturePixels * 4 + 16 * 1024 * 1024;

// The texts of the failures, as a player sees them.
inline constexpr char kBitmapNotValid[] = "Bitmap image is not valid";
inline constexpr char kIconNotValid[] = "Icon image is not valid";
inline constexpr char kMetafileNotValid[] = "Metafile is not valid";
inline constexpr char kStreamReadError[] = "Stream read error";
inline constexpr char kOutOfMemory[] = "Out of memory";
// With the full file name after it.
inline constexpr char kCannotOpenFile[] = "Cannot open file ";
// %1: the extension, in lower case and without its dot.
inline constexpr char kUnknownExtension[] = "Unknown picture file extension (.%1)";

// Called with a bitmap's size as soon as its header is read, before any pixel is
// allocated; a caller that cannot use a picture of that size throws from it.
using SizeCheck = std::function<void(int width, int height)>;

// Chooses the reader by the extension of the file name (bmp, ico, emf, wmf, in any case),
// then reads the file's headers, and after them only the bytes they call for: a file is
// never held whole, and one that its headers refuse is refused after a thousand bytes or
// so, however large it is. Throws PictureError.
LoadedPicture LoadPictureFile(const QString& fileName, const SizeCheck& checkSize = {});

// A whole .bmp file's bytes, decoded to an opaque QImage::Format_RGB32 image.
// Throws PictureError.
QImage DecodeBitmap(const QByteArray& bytes, const SizeCheck& checkSize = {});

// A bitmap the program carries among its resources, with the companion drawn at twice its
// resolution that may lie beside it: the same name with "@2x" before the extension. The
// bitmap is read at once, the companion only when `highResolution` is called: a screen of
// ordinary density never needs it. Both are decoded from the bytes where they lie in the
// program, uncopied. An image is null where its file is missing. Throws PictureError.
struct BuiltInBitmap {
    QImage image;
    std::function<QImage()> highResolution;
};
BuiltInBitmap ReadBuiltInBitmap(const QString& resource);

// Checks an .ico file's directory and takes the size of its first image. No pixels.
// Throws PictureError.
LoadedPicture ReadIcon(const QByteArray& bytes);

// Checks a metafile's header and takes its size (enhanced = .emf, otherwise .wmf).
// No pixels. Throws PictureError.
LoadedPicture ReadMetafile(const QByteArray& bytes, bool enhanced);

}  // namespace pictures
