// picture-probe FILE [--png OUT] [--tile-size N]
// Reads FILE as the game would and prints what it found: "ok bitmap W H" (or icon,
// metafile), or the failure as the game's error box words it. --png OUT also writes the
// decoded bitmap's pixels, to look at or compare with another decoder. --tile-size N also
// refuses, as a picture change does, a bitmap whose board of N-pixel tiles would not fit,
// as soon as its header is read.
// Exit status: 0 read, 1 not read (or the PNG not written), 2 bad usage.
#include "board/board.h"
#include "pictures/picture_reader.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QStringList>

#include <cstdio>

namespace {

int Usage()
{
    std::fputs("usage: picture-probe FILE [--png OUT] [--tile-size N]\n", stderr);
    return 2;
}

void PrintLine(FILE* stream, const QString& line)
{
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
}

const char* KindName(pictures::PictureKind kind)
{
    switch (kind) {
    case pictures::PictureKind::Bitmap:
        return "bitmap";
    case pictures::PictureKind::Icon:
        return "icon";
    case pictures::PictureKind::Metafile:
        return "metafile";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    QString file;
    QString png;
    bool wantPng = false;
    int tileSize = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--png")) {
            if (wantPng || i + 1 >= args.size()) return Usage();
            wantPng = true;
            png = args[++i];
        } else if (args[i] == QLatin1String("--tile-size")) {
            bool ok = false;
            if (tileSize != 0 || i + 1 >= args.size()) return Usage();
            tileSize = args[++i].toInt(&ok);
            if (!ok || tileSize <= 0) return Usage();
        } else if (file.isEmpty() && !args[i].isEmpty() && !args[i].startsWith(QLatin1Char('-'))) {
            file = args[i];
        } else {
            return Usage();
        }
    }
    if (file.isEmpty() || (wantPng && png.isEmpty())) return Usage();

    pictures::SizeCheck fits;
    if (tileSize != 0) {
        fits = [tileSize](int width, int height) {
            if (!BoardFits(width / tileSize, height / tileSize))
                throw pictures::PictureError("조각의 수가 너무 많습니다.");
        };
    }
    pictures::LoadedPicture picture;
    try {
        picture = pictures::LoadPictureFile(file, fits);
    } catch (const pictures::PictureError& error) {
        QString text = error.Message();
        if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
        PrintLine(stdout, text);
        return 1;
    }

    if (wantPng) {
        if (picture.image.isNull()) {
            PrintLine(stderr, QStringLiteral("picture-probe: a %1 has no pixels to write")
                                  .arg(QLatin1String(KindName(picture.kind))));
            return 1;
        }
        QImageWriter writer(png, "png");
        if (!writer.write(picture.image)) {
            PrintLine(stderr, QStringLiteral("picture-probe: cannot write %1: %2").arg(png, writer.errorString()));
            return 1;
        }
    }

    PrintLine(stdout, QStringLiteral("ok %1 %2 %3")
                          .arg(QLatin1String(KindName(picture.kind)))
                          .arg(picture.width)
                          .arg(picture.height));
    return 0;
}
