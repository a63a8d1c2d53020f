// The game on a real X server: where the window lands and what the screen shows,
// a slide caught half-way included.
#include "game_fixture.h"
#include "sysutils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace testing;

namespace {

QImage Screen()
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the surface's point lies on the screen.
QPoint OnScreen(QPoint surfacePoint) { return Form1->Surface()->mapToGlobal(surfacePoint); }

// The column offset inside the bottom row at which the screen shows the piece of tile 15,
// found by matching its middle columns, which hold its number; -1 when nowhere.
int WhereIsTile15(const QImage& screen, const QImage& piece)
{
    const QPoint origin = Form1->Panel1->mapToGlobal(QPoint(5, 155));
    for (int dx = 0; dx <= 150; ++dx) {
        bool match = true;
        for (int x = 10; x < 40 && match; x += 3)
            for (int y = 0; y < 50 && match; y += 2)
                match = screen.pixel(origin.x() + dx + x, origin.y() + y) == piece.pixel(x, y);
        if (match) return dx;
    }
    return -1;
}

}  // namespace

class RealWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        StartGame(4000);
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QTest::qWait(200);
    }
    void cleanup() { EndGame(); }

    void theWindowLandsWhereItShould()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QRect frame = Form1->frameGeometry();
        QCOMPARE(frame.size(), QSize(220, 240));
        QCOMPARE(frame.top(), 103);
        QCOMPARE(frame.left(), (GetSystemMetrics(SM_CXSCREEN) - 220) / 2);
        const QImage screen = Screen();
        // The purple margin around the board, the board panel's colour, and a tile's piece.
        for (QPoint margin : {QPoint(1, 100), QPoint(217, 100), QPoint(100, 1), QPoint(100, 218)})
            QCOMPARE(QColor(screen.pixel(OnScreen(margin))), QColor(128, 0, 128));
        QCOMPARE(QColor(screen.pixel(OnScreen(QPoint(7, 100)))), QColor(128, 128, 192));
        for (int number : {1, 7, 16}) {
            const int r = (number - 1) / 4 + 1, c = (number - 1) % 4 + 1;
            const QImage piece = PieceOfTile(number);
            const QPoint corner = Form1->Panel1->mapToGlobal(QPoint(5 + 50 * (c - 1), 5 + 50 * (r - 1)));
            QCOMPARE(corner, TileGrid[r][c]->mapToGlobal(QPoint(0, 0)));
            QCOMPARE(screen.copy(QRect(corner, QSize(50, 50))), piece);
        }
    }

    void aSlideIsSeenBetweenTwoCells()
    {
        EnableTiles();
        TileGrid[4][4]->SetPicture(Form1->Blank_Image->Picture());
        QCoreApplication::processEvents();
        const QImage piece = PieceOfTile(15);
        QList<int> offsets;
        QTimer sampler;
        sampler.setInterval(40);
        QObject::connect(&sampler, &QTimer::timeout, [&] { offsets << WhereIsTile15(Screen(), piece) - 100; });
        sampler.start();
        ClickTile(4, 3);
        sampler.stop();
        // At least one screenshot caught the tile part of the way into the blank.
        bool between = false;
        for (int offset : offsets) between |= offset > 0 && offset < 50;
        QVERIFY2(between, qPrintable(QStringLiteral("offsets seen: %1").arg([&] {
                     QStringList s;
                     for (int o : offsets) s << QString::number(o);
                     return s.join(QLatin1Char(' '));
                 }())));
        // And afterwards the tile stands in the corner cell.
        QCOMPARE(WhereIsTile15(Screen(), piece), 150);
        QVERIFY(TilePicture(4, 3).isNull());
    }

    void aTallBoardIsReachedOnTheScreen()
    {
        // 30 rows of 50 pixels: a window 1,540 pixels high from the top at 103.
        QTemporaryDir dir;
        const QString file = WriteBitmap(dir.filePath(QStringLiteral("tall.bmp")), 200, 1500);
        ModalAnswer choose(ChooseFile(file));
        Form1->Change_Image->Click();
        QVERIFY(choose.Ran());
        QCOMPARE(int(RowCount), 30);
        QCOMPARE(Form1->Height(), 1540);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY2(area.contains(Form1->frameGeometry()),
                     qPrintable(QStringLiteral("window %1, %2 %3 x %4")
                                    .arg(Form1->frameGeometry().x())
                                    .arg(Form1->frameGeometry().y())
                                    .arg(Form1->frameGeometry().width())
                                    .arg(Form1->frameGeometry().height())));
        QCOMPARE(Form1->frameGeometry().height(), qMin(1540, area.height()));
        // Scrolled down, the screen shows the bottom row's pieces.
        QVERIFY(Form1->VerticalScrollBarShown());
        Form1->ScrollArea()->ensureWidgetVisible(TileGrid[30][1], 0, 0);
        const auto bottomRowShown = [&] {
            const QImage screen = Screen();
            for (int c = 1; c <= 4; ++c) {
                const QRect onScreen(TileGrid[30][c]->mapToGlobal(QPoint(0, 0)), QSize(50, 50));
                if (!area.contains(onScreen) || screen.copy(onScreen) != PieceOfTile(29 * 4 + c)) return false;
            }
            return true;
        };
        QTRY_VERIFY(bottomRowShown());
    }
};

QTEST_MAIN(RealWindowTest)
#include "test_real_window.moc"
