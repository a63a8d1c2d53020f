// Choosing a reader and getting a file's bytes into memory.
#include "picture_reader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

namespace pictures {

QString PictureError::message() const
{
    return QString::fromUtf8(what());
}

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw PictureError(message.toUtf8().toStdString());
}

// The text after the last dot of the file's own name, in lower case; empty when the name
// has no dot. A dot in a folder name does not count.
QString ExtensionOf(const QString& fileName)
{
    qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    nameStart = std::max(nameStart, fileName.lastIndexOf(QLatin1Char('\\')) + 1);
#endif
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return QString();
    return fileName.mid(dot + 1).toLower();
}

// The whole file, never more bytes than it has. Only plain files are opened: a pipe or a
// device would block or never end.
QByteArray ReadWholeFile(const QString& fileName, const char* tooLargeMessage)
{
    const QString cannotOpen = QStringLiteral("Cannot open file ") + fileName;
    if (!QFileInfo(fileName).isFile())
        Fail(cannotOpen);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.isSequential())
        Fail(cannotOpen);

    const qint64 size = file.size();
    if (size > kMaxPictureFileBytes)
        Fail(QString::fromLatin1(tooLargeMessage));

    QByteArray bytes;
    try {
        bytes.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        Fail(QString::fromLatin1(kOutOfMemory));
    }
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(bytes.data() + got, size - got);
        if (n < 0)
            Fail(QString::fromLatin1(kStreamReadError));
        if (n == 0)
            break;  // the file shrank while it was read: what is left is what it has
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

}  // namespace

Picture LoadPictureFile(const QString& fileName, const SizeCheck& checkSize)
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

    const QByteArray bytes = ReadWholeFile(fileName, tooLarge);
    switch (reader) {
    case Reader::Bitmap: {
        Picture picture;
        picture.kind = PictureKind::Bitmap;
        picture.image = DecodeBitmap(bytes, checkSize);
        picture.width = picture.image.width();
        picture.height = picture.image.height();
        return picture;
    }
    case Reader::Icon:
        return ReadIcon(bytes);
    case Reader::Wmf:
        return ReadMetafile(bytes, false);
    case Reader::Emf:
        break;
    }
    return ReadMetafile(bytes, true);
}

BuiltInBitmap ReadBuiltInBitmap(const QString& resource)
{
    const auto read = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? DecodeBitmap(file.readAll()) : QImage();
    };
    const int dot = resource.lastIndexOf(QLatin1Char('.'));
    const QString companion = dot < 0 ? resource + QLatin1String("@2x")
                                      : resource.left(dot) + QLatin1String("@2x") + resource.mid(dot);
    return {read(resource), read(companion)};
}

}  // namespace pictures
