// make-builtin-pictures: draws the pictures Jogak ships with and writes them
// into a resources folder:
//
//   pictures/board.bmp                    200 x 200, 4 x 4 numbered gold tiles
//   pictures/view.bmp                     150 x 150, 3 x 3 numbered gold tiles
//   pictures/board@2x.bmp, view@2x.bmp    the same drawn at twice the resolution,
//                                         for screens of high pixel density
//
// The results are checked in, so the game's pixels never depend on the fonts
// of the machine it runs on. Run this again only when the artwork changes:
//
//   QT_QPA_PLATFORM=offscreen make-builtin-pictures /path/to/jogak/resources
//
// The BMPs are written by hand in the classic form (BITMAPFILEHEADER +
// BITMAPINFOHEADER, 24 bits per pixel, BI_RGB, bottom-up rows padded to four
// bytes) by bmp_writer rather than through QImage::save, so their bytes are
// fully pinned down by our own code.

#include "bmp_writer.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Tile palette: a warm gold face with a lighter top-left bevel and a darker
// bottom-right one; the numbers are a dark brown.
const QColor kFace(222, 172, 44);
const QColor kHighlightOuter(255, 236, 160);
const QColor kHighlight(246, 210, 104);
const QColor kShadow(168, 118, 22);
const QColor kShadowOuter(112, 74, 8);
const QColor kInk(58, 30, 4);
const QColor kInkGlow(246, 206, 96);  // one-pixel lift under the digits

constexpr int kTileSize = 50;
constexpr int kBevel = 4;

const char* const kFontFamily = "DejaVu Sans";

QFont numberFont(qreal pixelSize)
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(qRound(pixelSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The outline of `text` in `font`, moved so that its ink is centred on `centre`.
QPainterPath centredText(const QString& text, const QFont& font, QPointF centre)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    path.translate(centre - ink.center());
    return path;
}

// Colour of one pixel of a square tile of `size` pixels with a bevel `bevel`
// pixels wide. The bevel is split along the diagonals, so the light top and
// left edges meet the dark bottom and right edges in clean mitres.
QColor bevelColour(int x, int y, int size, int bevel)
{
    const int top = y;
    const int left = x;
    const int bottom = size - 1 - y;
    const int right = size - 1 - x;
    const int nearest = std::min(std::min(top, left), std::min(bottom, right));
    if (nearest >= bevel) return kFace;
    // Which edge the pixel belongs to: the light ones win along the top-left
    // diagonal, the mitres at the other two corners follow the anti-diagonal.
    const bool light = (top == nearest && top < right) || (left == nearest && left < bottom);
    if (light) return nearest == 0 ? kHighlightOuter : kHighlight;
    return nearest == 0 ? kShadowOuter : kShadow;
}

// A square grid of bevelled, numbered tiles, numbered in reading order, drawn with
// `scale` pixels for each pixel of the game's tiles: every edge and every letter is
// drawn afresh at that resolution, not enlarged.
QImage tileGrid(int columns, int scale = 1)
{
    const int tile = kTileSize * scale;
    const int side = columns * tile;
    QImage image(side, side, QImage::Format_RGB32);

    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) line[x] = bevelColour(x % tile, y % tile, tile, kBevel * scale).rgb();
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const QFont font = numberFont(27 * scale);
    for (int row = 0; row < columns; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int number = row * columns + column + 1;
            const QPointF centre(column * tile + tile / 2.0, row * tile + tile / 2.0);
            const QPainterPath digits = centredText(QString::number(number), font, centre);
            painter.setBrush(kInkGlow);
            painter.drawPath(digits.translated(scale, scale));
            painter.setBrush(kInk);
            painter.drawPath(digits);
        }
    }
    painter.end();
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "make-builtin-pictures: cannot create the folder for %s\n", qPrintable(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make-builtin-pictures: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    file.close();
    std::printf("wrote %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Only an offscreen surface is needed, but QPainter text wants a
    // QGuiApplication for its font database.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make-builtin-pictures RESOURCES-FOLDER\n");
        return 2;
    }
    const QDir out(args.at(1));

    const QFontInfo resolved(numberFont(27));
    if (resolved.family() != QLatin1String(kFontFamily)) {
        std::fprintf(stderr,
                     "make-builtin-pictures: warning: font \"%s\" not found, using \"%s\"; "
                     "the pictures will differ from the checked-in ones\n",
                     kFontFamily, qPrintable(resolved.family()));
    }

    bool ok = true;
    ok = writeFile(out.filePath(QStringLiteral("pictures/board.bmp")), devsupport::EncodeBmp24(tileGrid(4))) && ok;
    ok = writeFile(out.filePath(QStringLiteral("pictures/view.bmp")), devsupport::EncodeBmp24(tileGrid(3))) && ok;
    ok =
        writeFile(out.filePath(QStringLiteral("pictures/board@2x.bmp")), devsupport::EncodeBmp24(tileGrid(4, 2))) && ok;
    ok = writeFile(out.filePath(QStringLiteral("pictures/view@2x.bmp")), devsupport::EncodeBmp24(tileGrid(3, 2))) && ok;
    return ok ? 0 : 1;
}
