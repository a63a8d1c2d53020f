// Choosing a reader, and reading a file as far as the reader asks.
#include "pictures/picture_reader.h"
#include "byte_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <algorithm>

namespace pictures {

QString PictureError::Message() const { return QString::fromUtf8(what()); }

namespace {

using detail::Fail;

// The text after the last dot of the file's own name, in lower case; empty when the name
// has no dot. A dot in a folder name does not count.
QString ExtensionOf(const QString& fileName)
{
    qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    nameStart = std::max(nameStart, fileName.lastIndexOf(QLatin1Char('\\')) + 1);
#endif
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart) return QString();
    return fileName.mid(dot + 1).toLower();
}

// Only plain files are opened: a pipe or a device would block or never end.
void OpenPlainFile(QFile& file, const char* tooLargeMessage)
{
    const QString cannotOpen = QStringLiteral("Cannot open file ") + file.fileName();
    if (!QFileInfo(file.fileName()).isFile()) Fail(cannotOpen);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.isSequential()) Fail(cannotOpen);
    if (file.size() > kMaxPictureFileBytes) Fail(QString::fromLatin1(tooLargeMessage));
}

}  // namespace

LoadedPicture LoadPictureFile(const QString& fileName, const SizeCheck& checkSize)
{
    const QString extension = ExtensionOf(fileName);
    enum class Reader { Bitmap, Icon, Wmf, Emf } reader;
    const char* tooLarge = nullptr;
    if (extension == QLatin1String("bmp")) {
        reader = Reader::Bitmap;
        tooLarge = kBitmapNotValid;
    } else if (extension == QLatin1String("ico")) {
        reader = Reader::Icon;
        tooLarge = kIconNotValid;
    } else if (extension == QLatin1String("wmf")) {
        reader = Reader::Wmf;
        tooLarge = kMetafileNotValid;
    } else if (extension == QLatin1String("emf")) {
        reader = Reader::Emf;
        tooLarge = kMetafileNotValid;
    } else {
        Fail(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    }

    QFile file(fileName);
    OpenPlainFile(file, tooLarge);
    detail::DeviceSource source(file);
    switch (reader) {
    case Reader::Bitmap: {
        LoadedPicture picture;
        picture.kind = PictureKind::Bitmap;
        picture.image = detail::DecodeBitmap(source, checkSize);
        picture.width = picture.image.width();
        picture.height = picture.image.height();
        return picture;
    }
    case Reader::Icon:
        return detail::ReadIcon(source);
    case Reader::Wmf:
        return detail::ReadMetafile(source, false);
    case Reader::Emf:
        break;
    }
    return detail::ReadMetafile(source, true);
}

namespace {

QImage ReadResourceBitmap(const QString& name)
{
    const QResource resource(name);
    if (!resource.isValid() || !resource.data()) return QImage();
    if (resource.compressionAlgorithm() != QResource::NoCompression) return DecodeBitmap(resource.uncompressedData());
    return DecodeBitmap(QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()));
}

}  // namespace

BuiltInBitmap ReadBuiltInBitmap(const QString& resource)
{
    const int dot = resource.lastIndexOf(QLatin1Char('.'));
    const QString companion =
        dot < 0 ? resource + QLatin1String("@2x") : resource.left(dot) + QLatin1String("@2x") + resource.mid(dot);
    return {ReadResourceBitmap(resource), [companion] { return ReadResourceBitmap(companion); }};
}

}  // namespace pictures
