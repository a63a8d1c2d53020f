// The window on a small screen that does not begin at the desktop's corner: centred on its
// own screen, exactly as designed where it fits, and otherwise kept inside the screen's
// available area with the scroll bars reaching the rest. Runs on a 640 x 480 screen whose
// top-left corner is at (300, 50) (tests/data/screen_at_offset.json).
#include "game_fixture.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

namespace {

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect Figures() { return QRect(Form1->Left(), Form1->Top(), Form1->DesignWidth(), Form1->DesignHeight()); }

// Whether the scroll bars can bring every visible control of the surface into view, and
// do bring the given tile wholly into view.
bool ReachesEverything(TMyImg* lastTile, QString* why)
{
    QScrollArea* area = Form1->ScrollArea();
    QWidget* viewport = area->viewport();
    QWidget* surface = Form1->Surface();
    QCoreApplication::processEvents();
    for (QObject* child : surface->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isHidden()) continue;
        const QPoint farCorner = control->geometry().bottomRight();
        const int right = area->horizontalScrollBar()->maximum() + viewport->width();
        const int bottom = area->verticalScrollBar()->maximum() + viewport->height();
        if (farCorner.x() >= right || farCorner.y() >= bottom) {
            *why = QStringLiteral("%1 reaches to (%2, %3), scrolling to (%4, %5)")
                       .arg(control->objectName())
                       .arg(farCorner.x())
                       .arg(farCorner.y())
                       .arg(right)
                       .arg(bottom);
            return false;
        }
    }
    area->ensureWidgetVisible(lastTile, 0, 0);
    QCoreApplication::processEvents();
    const QRect seen(lastTile->mapTo(viewport, QPoint(0, 0)), lastTile->size());
    if (!viewport->rect().contains(seen)) {
        *why = QStringLiteral("the last tile stands at (%1, %2) of a view of %3 x %4")
                   .arg(seen.x())
                   .arg(seen.y())
                   .arg(viewport->width())
                   .arg(viewport->height());
        return false;
    }
    return true;
}

}  // namespace

class ReachTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    void Change(int width, int height)
    {
        const QString file =
            WriteBitmap(dir_.filePath(QStringLiteral("%1x%2.bmp").arg(width).arg(height)), width, height);
        ModalAnswer choose(ChooseFile(file));
        Form1->Change_Image->Click();
        QVERIFY(choose.Ran());
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { QCOMPARE(Area(), QRect(300, 50, 640, 480)); }
    void init() { OpenGameWindows(); }
    void cleanup() { CloseGameWindows(); }

    void theWindowOpensAsDesignedOnItsScreen()
    {
        QCOMPARE(GetSystemMetrics(SM_CXSCREEN), 640);
        QCOMPARE(Figures(), QRect(300 + (640 - 220) / 2, 103, 220, 240));
        QCOMPARE(Form1->frameGeometry(), Figures());
    }

    void aBoardTooLargeForTheScreenIsKeptInside_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("figures");
        QTest::addColumn<QRect>("shown");
        // 4 x 30 tiles: the window would reach 1,540 pixels down from 103.
        QTest::newRow("tall") << QSize(200, 1500) << QRect(300 + (640 - 438) / 2, 103, 438, 1540)
                              << QRect(401, 50, 438, 480);
        // 20 x 2 tiles with the whole picture beside them: centring gives a left of -399.
        QTest::newRow("wide") << QSize(1000, 100) << QRect(300 + (640 - 2038) / 2, 103, 2038, 140)
                              << QRect(300, 103, 640, 140);
        // 17 x 15 tiles: too wide and too high.
        QTest::newRow("large") << QSize(850, 750) << QRect(300 + (640 - 1738) / 2, 103, 1738, 790)
                               << QRect(300, 50, 640, 480);
    }
    void aBoardTooLargeForTheScreenIsKeptInside()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, figures);
        QFETCH(QRect, shown);
        Change(picture.width(), picture.height());
        QCOMPARE(int(ColCount), picture.width() / 50);
        QCOMPARE(int(RowCount), picture.height() / 50);
        // The game's own figures are as they always were; the window is what fits.
        QCOMPARE(Figures(), figures);
        QCOMPARE(Form1->frameGeometry(), shown);
        QVERIFY(Area().contains(Form1->frameGeometry()));
        QString why;
        QVERIFY2(ReachesEverything(TileGrid[RowCount][ColCount], &why), qPrintable(why));

        // A picture that fits again brings the window back to the design's figures.
        Change(200, 200);
        QCOMPARE(Figures(), QRect(510, 103, 220, 240));
        QCOMPARE(Form1->frameGeometry(), Figures());
        QVERIFY(!Form1->HorizontalScrollBarShown());
        QVERIFY(!Form1->VerticalScrollBarShown());
    }
};

QTEST_MAIN(ReachTest)
#include "test_reach.moc"
