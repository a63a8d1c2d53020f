// The game looks the same on every desktop: its own surface keeps the classic light colours
// under any colour scheme or style, while the menu bar, the scroll bars and the dialogs
// follow the desktop; and on screens of high pixel density the built-in pictures are drawn
// with their finer pixels while a player's bitmap keeps its own. The same tests run at the
// device pixel ratio that QT_SCALE_FACTOR asks for.
#include "game_fixture.h"
#include "main/form1_layout.h"
#include "pictures/picture_reader.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"
#include "view_unit/view_unit.h"

#include <QApplication>
#include <QBackingStore>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <set>
#include <stdexcept>
#include <variant>

using namespace testing;

namespace {

// A dark colour scheme such as desktops offer: light text on dark faces and edit boxes.
QPalette DarkPalette()
{
    QPalette p;
    const QColor face(49, 54, 59), base(35, 38, 41), text(239, 240, 241);
    for (int role = 0; role < QPalette::NColorRoles; ++role) p.setColor(QPalette::ColorRole(role), face);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
                                     QPalette::ToolTipText, QPalette::HighlightedText})
        p.setColor(role, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, base);
    p.setColor(QPalette::Light, QColor(70, 76, 82));
    p.setColor(QPalette::Midlight, QColor(60, 65, 70));
    p.setColor(QPalette::Dark, QColor(25, 27, 29));
    p.setColor(QPalette::Mid, QColor(40, 43, 46));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    return p;
}

// The whole surface with the tile size panel open and the focus in its edit box.
QImage SurfaceWithSizePanel()
{
    Form1->CellClick();
    Form1->Edit1->setFocus();
    QCoreApplication::processEvents();
    return Form1->Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

qreal Ratio() { return Form1->devicePixelRatioF(); }

// What a control shows, in device pixels.
QImage Shown(QWidget* control)
{
    QCoreApplication::processEvents();
    QImage shown = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    return shown;
}

QImage Decoded(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    return pictures::DecodeBitmap(file.readAll());
}

// The built-in picture's piece of tile `number` at the current tile size, from its pixels
// at twice the resolution.
QImage FinePiece(int number)
{
    static const QImage fine = Decoded(QStringLiteral(":/pictures/board@2x.bmp"));
    const int s = TileSize * 2;
    const int r = (number - 1) / ColCount, c = (number - 1) % ColCount;
    return fine.copy(c * s, r * s, s, s);
}

QImage Doubled(const QImage& image)
{
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The mean difference of the colour channels of two images of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 255;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

std::set<QRgb> Colours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours;
}

// Whether the control shows the built-in picture's piece as it should at this ratio: at
// 1 the bitmap's own pixels, at 2 the finer pixels exactly, between them the finer pixels
// brought to the ratio, much nearer to those than to the bitmap's pixels enlarged.
bool ShowsBuiltInPiece(const QImage& shown, const QImage& piece, const QImage& finePiece, QString* why)
{
    const qreal ratio = Ratio();
    if (ratio == 1 || ratio == 2) {
        const QImage expected = ratio == 1 ? piece : finePiece;
        if (shown == expected) return true;
        *why = QStringLiteral("differs from the piece at ratio %1 by %2 on average")
                   .arg(ratio)
                   .arg(MeanDifference(shown, expected));
        return false;
    }
    const QSize size = shown.size();
    const double toFine =
        MeanDifference(shown, finePiece.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const double toBlocks = MeanDifference(shown, piece.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    if (toFine * 2 < toBlocks) return true;
    *why = QStringLiteral("at ratio %1: %2 from the finer pixels, %3 from the enlarged ones")
               .arg(ratio)
               .arg(toFine)
               .arg(toBlocks);
    return false;
}

bool ShowsBuiltInPiece(QWidget* control, const QImage& piece, const QImage& finePiece, QString* why)
{
    return ShowsBuiltInPiece(Shown(control), piece, finePiece, why);
}

// Everything that start-up leaves for after the first frame, or for when it is first needed,
// done at once: every tile, the hidden controls' fonts, the hidden window's picture and the
// finer pixels of the pictures.
void MakeEverythingNow()
{
    CreateRemainingTiles();
    tk::SettleHiddenControls(Form1);
    (void)ViewIng->Target_Img->Picture();
    (void)Form1->Image1->Picture().HighResolution();
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) (void)TileGrid[r][c]->Picture().HighResolution();
}

// What the main window last sent to the screen of its surface, the part the scroll area
// shows: from its backing store, in device pixels. (The offscreen screen grabs no more than a
// window's size in device pixels, and the menu bar leaves a corner of the store unpainted.)
QImage LastFrame()
{
    QPaintDevice* store = Form1->backingStore() ? Form1->backingStore()->paintDevice() : nullptr;
    if (!store || store->devType() != QInternal::Image) return QImage();
    const QWidget* seen = Form1->ScrollArea()->viewport();
    const QRect area(seen->mapTo(Form1, QPoint(0, 0)) * Ratio(), seen->size() * Ratio());
    return static_cast<QImage*>(store)->copy(area).convertToFormat(QImage::Format_RGB32);
}

// The main window's first frame, once its first paint has been flushed and before what waits
// for that frame runs.
class FirstFrame : public QObject {
public:
    FirstFrame() { Form1->installEventFilter(this); }
    QImage image;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] { image = LastFrame(); });
        }
        return false;
    }

private:
    bool seen_ = false;
};

QImage FirstFrameOfTheGame(bool everythingFirst)
{
    OpenGameWindows(0, false);
    if (everythingFirst) MakeEverythingNow();
    FirstFrame frame;
    Form1->Show();
    Form1->activateWindow();
    (void)QTest::qWaitFor([&] { return !frame.image.isNull(); });
    return frame.image;
}

// How the size panel looks and measures: the whole surface drawn as it stands now, and the
// places and fonts of the panel's controls.
struct SizePanelLook {
    QImage surface;
    QList<QRect> places;
    QList<QFont> fonts;
};

SizePanelLook SizePanelNow()
{
    SizePanelLook look;
    look.surface = Form1->Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget* control : Form1->Panel2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        look.places.append(control->geometry());
        look.fonts.append(control->font());
    }
    return look;
}

// The size panel's controls given the fonts and texts of their design again.
void DressSizePanelAgain()
{
    for (const layout::TControlDesign& design : layout::kForm1Controls) {
        if (design.parent != &TForm1::Panel2) continue;
        std::visit(
            [&](auto member) {
                auto* control = Form1->*member;
                using Control = std::remove_pointer_t<decltype(control)>;
                if constexpr (std::is_same_v<Control, tk::TLabel>) {
                    control->SetFont(layout::DesignFont(design.font));
                    control->SetCaption(QString::fromUtf8(design.text));
                } else if constexpr (std::is_same_v<Control, tk::TEdit>) {
                    control->SetFont(layout::DesignFont(design.font));
                }
            },
            design.member);
    }
}

}  // namespace

class LooksTest : public QObject {
    Q_OBJECT

private:
    QPalette desktopPalette_;
    QString desktopStyle_;

private slots:
    void initTestCase()
    {
        // A blinking text cursor would make two pictures of one edit box differ.
        QApplication::setCursorFlashTime(0);
        desktopPalette_ = QApplication::palette();
        desktopStyle_ = QApplication::style()->name();
    }
    void cleanup()
    {
        CloseGameWindows();
        QApplication::setStyle(desktopStyle_);
        QApplication::setPalette(desktopPalette_);
    }

    // ------------------------------------------------------------ colours and style

    void theSurfaceKeepsTheClassicLook_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("dark scheme at start") << true << QString() << false;
        QTest::newRow("dark scheme while running") << true << QString() << true;
        QTest::newRow("other style at start") << false << QStringLiteral("Windows") << false;
        QTest::newRow("dark scheme and other style while running") << true << QStringLiteral("Windows") << true;
    }
    void theSurfaceKeepsTheClassicLook()
    {
        QFETCH(bool, dark);
        QFETCH(QString, style);
        QFETCH(bool, whileRunning);
        QVERIFY(style.isEmpty() || QStyleFactory::keys().contains(style, Qt::CaseInsensitive));
        OpenGameWindows();
        const QImage designed = SurfaceWithSizePanel();
        // The classic colours the design assumes, where the size panel shows them.
        const QPoint edit = Form1->Edit1->mapTo(Form1->Surface(), QPoint(Form1->Edit1->width() - 6, 6));
        QCOMPARE(QColor(designed.pixel(edit * Ratio())), QColor(Qt::white));
        const QPoint panel = Form1->Panel2->mapTo(Form1->Surface(), QPoint(3, 3));
        QCOMPARE(QColor(designed.pixel(panel * Ratio())), QColor(240, 240, 240));
        CloseGameWindows();

        const auto changeDesktop = [&] {
            if (!style.isEmpty()) QApplication::setStyle(style);
            if (dark) QApplication::setPalette(DarkPalette());
        };
        if (!whileRunning) changeDesktop();
        OpenGameWindows();
        if (whileRunning) {
            (void)SurfaceWithSizePanel();
            changeDesktop();
        }
        const QImage seen = SurfaceWithSizePanel();
        QCOMPARE(seen.size(), designed.size());
        QVERIFY2(seen == designed,
                 qPrintable(QStringLiteral("%1 on average from the design").arg(MeanDifference(seen, designed))));

        // Around the surface, the desktop's own look.
        QWidget* bar = Form1->MainMenu()->Bar();
        QScrollBar* scrollBar = Form1->ScrollArea()->horizontalScrollBar();
        QVERIFY(scrollBar->isVisible());
        const QPalette desktop = dark ? DarkPalette() : desktopPalette_;
        QCOMPARE(bar->palette().color(QPalette::Window), desktop.color(QPalette::Window));
        QCOMPARE(scrollBar->palette().color(QPalette::Button), desktop.color(QPalette::Button));
        if (!style.isEmpty()) {
            QCOMPARE(bar->style()->name(), style.toLower());
            QCOMPARE(scrollBar->style()->name(), style.toLower());
        }
        QColor reportFace;
        ModalAnswer ok([&reportFace](QWidget* modal) {
            if (!qobject_cast<QMessageBox*>(modal)) return false;
            reportFace = modal->palette().color(QPalette::Window);
            return PressOk()(modal);
        });
        Form1->Edit1->SetText(QStringLiteral("abc"));
        Form1->Button1->click();
        QVERIFY(ok.Ran());
        QCOMPARE(reportFace, desktop.color(QPalette::Window));
    }

    // The size panel's controls take their fonts, and its labels measure their texts, when it
    // is first shown or once the first frame is up: it then shows what it shows once every
    // font and text of its design is given again while it shows.
    void theSizePanelIsAsDesignedWhenFirstShown_data()
    {
        QTest::addColumn<bool>("withTheWindow");
        QTest::newRow("shown with the window") << true;
        QTest::newRow("shown after the first frame") << false;
    }
    void theSizePanelIsAsDesignedWhenFirstShown()
    {
        QFETCH(bool, withTheWindow);
        OpenGameWindows(0, false);
        if (withTheWindow) {
            Form1->CellClick();
            // Looked at before the window's first frame is painted.
            Form1->Show();
        } else {
            Form1->Show();
            // What waits for the first frame is done all together.
            QTRY_VERIFY(!TileGrid.Pending());
            Form1->CellClick();
        }
        QVERIFY(Form1->Panel2->isVisible());
        const SizePanelLook first = SizePanelNow();
        DressSizePanelAgain();
        const SizePanelLook again = SizePanelNow();
        QCOMPARE(first.places, again.places);
        QCOMPARE(first.fonts, again.fonts);
        QCOMPARE(first.surface.size(), again.surface.size());
        QVERIFY2(
            first.surface == again.surface,
            qPrintable(
                QStringLiteral("%1 on average from the design").arg(MeanDifference(first.surface, again.surface))));
    }

    // The first frame is the one the window drew when start-up made everything before it, and
    // it shows the built-in picture's pieces, finely drawn on a screen of high density.
    void theFirstFrameIsTheOneDrawnWithEverythingMade()
    {
        const QImage everythingFirst = FirstFrameOfTheGame(true);
        CloseGameWindows();
        const QImage frame = FirstFrameOfTheGame(false);
        QVERIFY(!frame.isNull() && !everythingFirst.isNull());

        QCOMPARE(frame.size(), everythingFirst.size());
        QVERIFY2(frame == everythingFirst,
                 qPrintable(QStringLiteral("%1 on average from the frame drawn with everything made")
                                .arg(MeanDifference(frame, everythingFirst))));
        // Between these ratios a tile's edges fall inside device pixels.
        if (Ratio() != 1 && Ratio() != 2) return;
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) {
                TMyImg* tile = TileGrid[r][c];
                const QPoint at = tile->mapTo(Form1->ScrollArea()->viewport(), QPoint(0, 0));
                QImage shown = frame.copy(QRect(at * Ratio(), tile->size() * Ratio()));
                shown.setDevicePixelRatio(1);
                const int number = Board[r][c];
                QString why;
                QVERIFY2(ShowsBuiltInPiece(shown, PieceOfTile(number), FinePiece(number), &why),
                         qPrintable(QStringLiteral("cell (%1, %2): %3").arg(r).arg(c).arg(why)));
            }
    }

    // ------------------------------------------------------------ pixel density

    void theRatioIsTheOneAsked()
    {
        OpenGameWindows();
        const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
        QCOMPARE(Ratio(), asked.isEmpty() ? 1.0 : asked.toDouble());
    }

    void theFiguresStayInLogicalPixels()
    {
        OpenGameWindows();
        QCOMPARE(Form1->size(), QSize(220, 240));
        QCOMPARE(Form1->Image1->size(), QSize(200, 200));
        QCOMPARE(Form1->Image1->Picture().Width(), 200);
        QCOMPARE(Form1->Image1->Picture().Bitmap().size(), QSize(200, 200));
        QCOMPARE(TileGrid[2][3]->geometry(), QRect(105, 55, 50, 50));
        QCOMPARE(TilePicture(2, 3).size(), QSize(50, 50));
        QCOMPARE(Shown(TileGrid[2][3]).size(), QSize(50, 50) * Ratio());
    }

    void builtInTilesShowTheirFinerPixels_data()
    {
        QTest::addColumn<QString>("board");
        QTest::newRow("home order") << QStringLiteral("home");
        QTest::newRow("after a slide") << QStringLiteral("slide");
        QTest::newRow("tiles of 20") << QStringLiteral("20");
        QTest::newRow("after a restart") << QStringLiteral("restart");
    }
    void builtInTilesShowTheirFinerPixels()
    {
        QFETCH(QString, board);
        OpenGameWindows();
        if (board == QLatin1String("slide")) {
            EnableTiles();
            TileGrid[4][4]->SetPicture(Form1->Blank_Image->Picture());
            ClickTile(4, 3);
            QCOMPARE(int(Board[4][4]), 15);
        } else if (board == QLatin1String("20")) {
            Form1->CellClick();
            Form1->Edit1->SetText(QStringLiteral("20"));
            Form1->Button1->click();
            QCOMPARE(int(TileSize), 20);
        } else if (board == QLatin1String("restart")) {
            Form1->StartClick();
            Form1->ReStartClick();
        }
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) {
                const int number = Board[r][c];
                if (TilePicture(r, c).isNull()) continue;
                QString why;
                QVERIFY2(ShowsBuiltInPiece(TileGrid[r][c], PieceOfTile(number), FinePiece(number), &why),
                         qPrintable(QStringLiteral("cell (%1, %2): %3").arg(r).arg(c).arg(why)));
            }
        // The finer pixels are a picture of their own, not the bitmap's enlarged.
        QVERIFY(MeanDifference(FinePiece(1), Doubled(PieceOfTile(1))) > 1);
    }

    void theWholePictureIsFineToo()
    {
        OpenGameWindows();
        Form1->N2Click();
        QString why;
        const QImage fine = Decoded(QStringLiteral(":/pictures/board@2x.bmp"));
        QVERIFY2(ShowsBuiltInPiece(Form1->Image1, Form1->Image1->Picture().Bitmap(), fine, &why), qPrintable(why));
    }

    void aPlayersBitmapKeepsItsOwnPixels()
    {
        QTemporaryDir dir;
        const QString file = WriteBitmap(dir.filePath(QStringLiteral("mine.bmp")), 150, 100);
        OpenGameWindows();
        ModalAnswer choose(ChooseFile(file));
        Form1->Change_Image->Click();
        QVERIFY(choose.Ran());
        QCOMPARE(int(ColCount), 3);
        QVERIFY(Form1->Image1->Picture().HighResolution().isNull());
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) {
                const QImage piece = PieceOfTile(Board[r][c]);
                const QImage shown = Shown(TileGrid[r][c]);
                QCOMPARE(shown.size(), piece.size() * Ratio());
                // No colour the bitmap does not have: each pixel is drawn as a block.
                const std::set<QRgb> own = Colours(piece);
                for (QRgb colour : Colours(shown)) QVERIFY(own.count(colour));
                if (Ratio() == 1 || Ratio() == 2) QVERIFY(shown == (Ratio() == 1 ? piece : Doubled(piece)));
            }
    }

    // ------------------------------------------------------------ the pictures' companions

    void aCompanionIsExactlyTwiceTheSize_data()
    {
        QTest::addColumn<QSize>("companion");
        QTest::addColumn<bool>("taken");
        QTest::newRow("twice") << QSize(8, 6) << true;
        QTest::newRow("the same") << QSize(4, 3) << false;
        QTest::newRow("three times") << QSize(12, 9) << false;
        QTest::newRow("twice as wide only") << QSize(8, 3) << false;
        QTest::newRow("none") << QSize() << false;
    }
    void aCompanionIsExactlyTwiceTheSize()
    {
        QFETCH(QSize, companion);
        QFETCH(bool, taken);
        tk::TPicture picture;
        QImage bitmap(4, 3, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        picture.SetBitmap(bitmap);
        QImage fine;
        if (companion.isValid()) {
            fine = QImage(companion, QImage::Format_ARGB32);
            fine.fill(Qt::blue);
        }
        picture.SetHighResolution(fine);
        QCOMPARE(!picture.HighResolution().isNull(), taken);
        QCOMPARE(picture.Width(), 4);
        QCOMPARE(picture.Height(), 3);
        if (taken) {
            QCOMPARE(picture.HighResolution().devicePixelRatio(), 2.0);
            QCOMPARE(picture.HighResolution().format(), QImage::Format_RGB32);
        }
        // A new bitmap comes without the old one's companion.
        picture.SetBitmap(bitmap);
        QVERIFY(picture.HighResolution().isNull());
    }

    void aCopyCarriesTheFinerPixels()
    {
        QImage bitmap(6, 4, QImage::Format_RGB32), fine(12, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                fine.setPixel(x, y, qRgb(x * 20, y * 30, 7));
                if (x % 2 == 0 && y % 2 == 0) bitmap.setPixel(x / 2, y / 2, qRgb(x * 20, y * 30, 200));
            }
        tk::TPicture source;
        source.SetBitmap(bitmap);
        source.SetHighResolution(fine);

        // A whole tile cut from it.
        tk::TPicture tile;
        tile.PrepareBitmap(2, 2);
        tile.CopyRect(QRect(0, 0, 2, 2), source, QRect(4, 2, 2, 2));
        QCOMPARE(tile.Bitmap(), bitmap.copy(4, 2, 2, 2));
        QImage expected = fine.copy(8, 4, 4, 4);
        QCOMPARE(tile.HighResolution().size(), QSize(4, 4));
        QCOMPARE(tile.HighResolution().devicePixelRatio(), 2.0);
        expected.setDevicePixelRatio(2);
        QCOMPARE(tile.HighResolution(), expected);

        // Part of a picture: the rest keeps its own pixels, as blocks.
        tk::TPicture part;
        part.PrepareBitmap(3, 2);
        part.CopyRect(QRect(1, 0, 2, 2), source, QRect(0, 0, 2, 2));
        QCOMPARE(QColor(part.HighResolution().pixel(0, 3)), QColor(Qt::white));
        QCOMPARE(part.HighResolution().pixel(5, 3), fine.pixel(3, 3));
        QCOMPARE(part.HighResolution().pixel(2, 0), fine.pixel(0, 0));

        // A copy from a bitmap without finer pixels leaves none behind.
        tk::TPicture plain;
        plain.SetBitmap(bitmap);
        tile.CopyRect(QRect(0, 0, 2, 2), plain, QRect(0, 0, 2, 2));
        QVERIFY(tile.HighResolution().isNull());
        QCOMPARE(tile.Bitmap(), bitmap.copy(0, 0, 2, 2));
    }

    // A companion given by its source is read once, when something first asks for finer
    // pixels, and the pieces cut from the picture before that get the same finer pixels as
    // pieces cut from one whose companion was there from the start.
    void aCompanionIsReadWhenFirstWanted_data()
    {
        QTest::addColumn<QSize>("companion");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("taken");
        QTest::newRow("twice the size") << QSize(12, 8) << false << true;
        QTest::newRow("the same size") << QSize(6, 4) << false << false;
        QTest::newRow("a read that fails") << QSize(12, 8) << true << false;
    }
    void aCompanionIsReadWhenFirstWanted()
    {
        QFETCH(QSize, companion);
        QFETCH(bool, fails);
        QFETCH(bool, taken);
        QImage bitmap(6, 4, QImage::Format_RGB32), fine(companion, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) bitmap.setPixel(x, y, qRgb(x * 40, y * 60, 9));
        for (int y = 0; y < fine.height(); ++y)
            for (int x = 0; x < fine.width(); ++x) fine.setPixel(x, y, qRgb(x * 20, y * 30, 200));
        int reads = 0;
        tk::TPicture later, atOnce;
        later.SetBitmap(bitmap);
        later.SetHighResolutionSource([&] {
            ++reads;
            if (fails) throw std::runtime_error("no such resource");
            return fine;
        });
        atOnce.SetBitmap(bitmap);
        atOnce.SetHighResolution(fails ? QImage() : fine);
        // Two pieces of each, and a slide's exchange of them through a third picture.
        const QRect pieces[2] = {QRect(0, 0, 2, 2), QRect(4, 2, 2, 2)};
        tk::TPicture cut[2], cutAtOnce[2], spare;
        for (int i = 0; i < 2; ++i) {
            cut[i].PrepareBitmap(2, 2);
            cut[i].CopyRect(QRect(0, 0, 2, 2), later, pieces[i]);
            cutAtOnce[i].PrepareBitmap(2, 2);
            cutAtOnce[i].CopyRect(QRect(0, 0, 2, 2), atOnce, pieces[i]);
        }
        spare.Assign(cut[0]);
        cut[0].Assign(cut[1]);
        cut[1].Assign(spare);
        std::swap(cutAtOnce[0], cutAtOnce[1]);
        QCOMPARE(reads, 0);
        QCOMPARE(cut[0].Bitmap(), bitmap.copy(pieces[1]));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(cut[i].HighResolution().isNull(), !taken);
            QCOMPARE(cut[i].HighResolution(), cutAtOnce[i].HighResolution());
            QCOMPARE(reads, 1);
        }
        QCOMPARE(later.HighResolution(), atOnce.HighResolution());
        QCOMPARE(spare.HighResolution(), cut[1].HighResolution());
        QCOMPARE(reads, 1);
        if (taken) QCOMPARE(cut[0].HighResolution().devicePixelRatio(), 2.0);
    }

    void anExchangeOfPicturesAllocatesNothing()
    {
        // The slide's exchange: three pictures of one size, each with its own pixels.
        tk::TPicture pictures[3];
        for (int i = 0; i < 3; ++i) {
            QImage bitmap(5, 5, QImage::Format_RGB32), fine(10, 10, QImage::Format_RGB32);
            bitmap.fill(QColor(10 * i, 0, 0));
            fine.fill(QColor(0, 10 * i, 0));
            pictures[i].PrepareBitmap(5, 5);
            tk::TPicture source;
            source.SetBitmap(bitmap);
            source.SetHighResolution(fine);
            pictures[i].CopyRect(QRect(0, 0, 5, 5), source, QRect(0, 0, 5, 5));
        }
        tk::TPicture &spare = pictures[0], &tile = pictures[1], &neighbour = pictures[2];
        const QImage tileBitmap = tile.Bitmap().copy(), tileFine = tile.HighResolution().copy();
        const QImage neighbourBitmap = neighbour.Bitmap().copy(), neighbourFine = neighbour.HighResolution().copy();
        const uchar* buffers[] = {spare.Bitmap().constBits(),     spare.HighResolution().constBits(),
                                  tile.Bitmap().constBits(),      tile.HighResolution().constBits(),
                                  neighbour.Bitmap().constBits(), neighbour.HighResolution().constBits()};
        spare.Assign(tile);
        tile.Assign(neighbour);
        neighbour.Assign(spare);
        QCOMPARE(tile.Bitmap(), neighbourBitmap);
        QCOMPARE(tile.HighResolution(), neighbourFine);
        QCOMPARE(neighbour.Bitmap(), tileBitmap);
        QCOMPARE(neighbour.HighResolution(), tileFine);
        const uchar* after[] = {spare.Bitmap().constBits(),     spare.HighResolution().constBits(),
                                tile.Bitmap().constBits(),      tile.HighResolution().constBits(),
                                neighbour.Bitmap().constBits(), neighbour.HighResolution().constBits()};
        for (int i = 0; i < 6; ++i) QCOMPARE(after[i], buffers[i]);
        // The blank has no pixels at all, finer or not.
        tile.Assign(tk::TPicture());
        QVERIFY(tile.Empty());
        QVERIFY(tile.HighResolution().isNull());
    }
};

QTEST_MAIN(LooksTest)
#include "test_looks.moc"
