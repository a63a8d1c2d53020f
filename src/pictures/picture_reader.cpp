// Choosing a reader, and reading a file as far as the reader asks.
#include "pictures/picture_reader.h"
#include "byte_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Only plain files are read: a pipe or a device would block or never end. What is checked
// is what was opened, not the name, which may stand for a pipe by the time it is opened;
// and the open itself neither waits, as opening a pipe would for a writer, nor makes a
// terminal the program's own.
void OpenPlainFile(QFile& file, const char* tooLargeMessage)
{
    const QString cannotOpen = QString::fromLatin1(kCannotOpenFile) + file.fileName();
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Fail(cannotOpen);
    struct stat opened {};
    const int flags = ::fcntl(fd, F_GETFL);
    // A plain file's reads never wait, so the descriptor may block from here on, as QFile expects.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Fail(cannotOpen);
    }
#else
    if (!QFileInfo(file.fileName()).isFile()) Fail(cannotOpen);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.isSequential()) Fail(cannotOpen);
#endif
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
        Fail(QString::fromLatin1(kUnknownExtension).arg(extension));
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
