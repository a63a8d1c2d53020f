// The game as it opens: the window, the cut board, stray clicks, the restart and closing.
#include "game_fixture.h"
#include "pictures/picture_reader.h"
#include "toolkit/application.h"
#include "toolkit/fonts.h"
#include "toolkit/sysutils.h"
#include "view_unit/view_unit.h"

#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>

using namespace testing;

// Opens the game's windows and checks them against fixed figures: layout, menus, how the picture
// is cut into tiles, and how clicks and shortcuts act before a game begins. Qt Test calls init and
// cleanup around each test function and each data row, so state is carried by the program's
// globals (Form1, ViewIng, TileGrid, Board) and not by this class. Two tests close the windows
// that init opened and open them again unshown, to catch the grid while tiles are still pending.
// Beeps are counted as a running total, so tests compare the count before and after.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { OpenGameWindows(); }
    // Runs after a failed test as well, so a check that returns early does not leave its windows
    // to the next test.
    void cleanup() { CloseGameWindows(); }

    void windowOpensCentredAtTop103()
    {
        QCOMPARE(Form1->DesignWidth(), 220);
        QCOMPARE(Form1->DesignHeight(), 240);
        QCOMPARE(Form1->Top(), 103);
        // Integer division: a screen 800 wide gives (800 - 220) / 2 = 290.
        QCOMPARE(Form1->Left(), (GetSystemMetrics(SM_CXSCREEN) - 220) / 2);
        QVERIFY(Form1->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(Form1->Color(), QColor(128, 0, 128));
        QVERIFY(!Form1->HorizontalScrollBarShown());
        QVERIFY(!Form1->VerticalScrollBarShown());
        QVERIFY(!ViewIng->isVisible());
    }

    void menuHasItsItemsAndShortcuts()
    {
        // The window's main menu is its component MainMenu1, and the one bar it shows.
        QVERIFY(Form1->MainMenu1);
        QCOMPARE(Form1->MainMenu1, Form1->MainMenu());
        // Comparing the whole list, not just looking for the bar, also fails if a second menu bar
        // turns up anywhere under the window.
        QCOMPARE(Form1->findChildren<QMenuBar*>(), QList<QMenuBar*>{Form1->MainMenu1->Bar()});
        QCOMPARE(Form1->MainMenu1->Bar()->objectName(), QStringLiteral("MainMenu1"));
        const QList<QAction*> bar = Form1->MainMenu1->Bar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("게임"));
        QCOMPARE(bar[1]->text(), QStringLiteral("옵션"));
        struct Item {
            tk::TMenuItem* item;
            const char* caption;
            const char* key;
        };
        const Item items[] = {{Form1->New_Game, "게임시작", "Ctrl+S"},
                              {Form1->Re_Game, "재시작", "Ctrl+R"},
                              {Form1->GameOver, "종료", "Ctrl+Z"},
                              {Form1->N2, "원본이미지보기", "Ctrl+V"},
                              {Form1->Change_Image, "이미지 변경", "Ctrl+C"},
                              {Form1->Cell, "분할", "Ctrl+D"}};
        for (const Item& i : items) {
            QCOMPARE(i.item->Caption(), QString::fromUtf8(i.caption));
            QCOMPARE(i.item->ShortCut(), QKeySequence(QString::fromLatin1(i.key)));
            QVERIFY(i.item->Action()->isEnabled());
        }
        QVERIFY(Form1->N2->Action()->isCheckable());
        QVERIFY(!Form1->N2->Checked());
        QVERIFY(Form1->N3->Action()->isSeparator());
        const QList<QAction*> game = Form1->N1->SubMenu()->actions();
        // The separator counts as an action, so the four entries are three items and a line, with
        // the line third.
        QCOMPARE(game.size(), 4);
        QCOMPARE(game[2], Form1->N3->Action());
    }

    // The hidden picture window as it was designed.
    void theHiddenWindowAsDesigned()
    {
        QCOMPARE(ViewIng->Caption(), QStringLiteral("ViewIng"));
        QCOMPARE(ViewIng->objectName(), QStringLiteral("ViewIng"));
        // The figures the window reports are the ones it was given, as for the main window; the
        // window itself keeps inside the screen (the offscreen screen is too narrow for it).
        const QRect designed(604, 109, 220, 209);
        QCOMPARE(QRect(ViewIng->Left(), ViewIng->Top(), ViewIng->DesignWidth(), ViewIng->DesignHeight()), designed);
        const QRect area = ViewIng->screen()->availableGeometry();
        // The designed rectangle spans x 604 to 823, so a screen area 800 wide cannot contain it
        // and the other branch applies: there the position may differ, but the size may not.
        if (area.contains(designed))
            QCOMPARE(ViewIng->geometry(), designed);
        else
            QVERIFY(area.contains(ViewIng->geometry()) && ViewIng->geometry().size() == designed.size());
        QCOMPARE(ViewIng->font(), tk::ClassicFont(QStringLiteral("MS Sans Serif"), 11));
        QCOMPARE(ViewIng->Target_Img->parentWidget(), ViewIng->Surface());
        QCOMPARE(ViewIng->Target_Img->geometry(), QRect(5, 5, 150, 150));
        QVERIFY(ViewIng->Target_Img->AutoSize);
        // Its built-in picture: 150 x 150, the numbered squares of the board's picture.
        const QImage picture = ViewIng->Target_Img->Picture().Bitmap();
        QCOMPARE(picture.size(), QSize(150, 150));
        QFile file(QStringLiteral(":/pictures/view.bmp"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // QImage equality takes the pixel format into account, so the decoded file is brought to
        // RGB32 before the comparison.
        QCOMPARE(picture, pictures::DecodeBitmap(file.readAll()).convertToFormat(QImage::Format_RGB32));
        QVERIFY(!ViewIng->isVisible());
    }

    void boardIsCutIntoSixteenTiles()
    {
        QCOMPARE(int(TileSize), 50);
        QCOMPARE(int(ColCount), 4);
        QCOMPARE(int(RowCount), 4);
        QCOMPARE(ShuffleMoves, 5);
        // The panel is the tiles plus a margin of 5 on each side: 4 * 50 + 10 = 210.
        QCOMPARE(Form1->Panel1->geometry(), QRect(4, 5, 210, 210));
        QCOMPARE(Form1->Image1->geometry(), QRect(10, 10, 200, 200));
        int hidden = 0;
        for (int r = 1; r <= 30; ++r) {
            for (int c = 1; c <= 30; ++c) {
                TMyImg* tile = TileGrid[r][c];
                QCOMPARE(int(tile->Row), r);
                QCOMPARE(int(tile->Col), c);
                QCOMPARE(tile->parentWidget(), static_cast<QWidget*>(Form1->Panel1));
                if (r <= 4 && c <= 4) {
                    // Rows and columns count from 1. Row 2, column 3 sits at x = 5 + 50 * 2 = 105,
                    // y = 5 + 50 * 1 = 55, and holds number 4 * 1 + 3 = 7.
                    QCOMPARE(tile->geometry(), QRect(5 + 50 * (c - 1), 5 + 50 * (r - 1), 50, 50));
                    QVERIFY(tile->Visible());
                    QVERIFY(!tile->Enabled());
                    QCOMPARE(int(Board[r][c]), 4 * (r - 1) + c);
                    // Board and HomeBoard hold the same numbers here, so the board opens in its
                    // solved order.
                    QCOMPARE(int(HomeBoard[r][c]), 4 * (r - 1) + c);
                    QCOMPARE(TilePicture(r, c), PieceOfTile(4 * (r - 1) + c));
                } else {
                    QVERIFY(!tile->Visible());
                    QVERIFY(tile->Picture().Empty());
                    ++hidden;
                }
            }
        }
        // 30 * 30 cells less the 16 on the board.
        QCOMPARE(hidden, 884);
        // What the player sees of a tile is its piece of the picture.
        const QImage shown = TileGrid[2][3]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, PieceOfTile(7));
        QVERIFY(SpareImage && !SpareImage->parentWidget() && !SpareImage->isVisible());
    }

    // The window is made with the tiles of its first board; the others follow once its first
    // frame is up, each as if made with the window: hidden, disabled, 50 x 50, with an empty
    // picture, and above its left and upper neighbours, as when all are made in reading order.
    void theOtherTilesFollowTheFirstFrame()
    {
        CloseGameWindows();
        OpenGameWindows(0, false);
        int made = 0;
        for (int r = 1; r <= kGridSide; ++r)
            for (int c = 1; c <= kGridSide; ++c)
                if (TileGrid.Made(r, c)) {
                    ++made;
                    QVERIFY(r <= 4 && c <= 4);
                }
        // Sixteen tiles, none outside the first four rows and columns, can only be the full 4 x 4
        // board.
        QCOMPARE(made, 16);
        Form1->Show();
        // Keeps the event loop running until no tile is pending, or fails at the timeout. The
        // stacking list below must be taken after this, or it would lack the late tiles.
        QTRY_VERIFY(!TileGrid.Pending());
        const QObjectList stack = Form1->Panel1->children();
        for (int r = 1; r <= kGridSide; ++r)
            for (int c = 1; c <= kGridSide; ++c) {
                TMyImg* tile = TileGrid.Made(r, c);
                QVERIFY(tile);
                QCOMPARE(int(tile->Row), r);
                QCOMPARE(int(tile->Col), c);
                QCOMPARE(tile->parentWidget(), static_cast<QWidget*>(Form1->Panel1));
                QVERIFY(tile->OnClick);
                // A widget's later children lie above its earlier ones, so a lower index means
                // further down. The guards on c and r keep the neighbour inside the grid.
                if (c < kGridSide) QVERIFY(stack.indexOf(tile) < stack.indexOf(TileGrid[r][c + 1]));
                if (r < kGridSide) QVERIFY(stack.indexOf(tile) < stack.indexOf(TileGrid[r + 1][c]));
                if (r <= 4 && c <= 4) continue;
                // Disabled on its own: off the board, it takes no part in the panel's states.
                QVERIFY(!tile->Visible() && !tile->Enabled() && !tile->Stretch());
                QCOMPARE(tile->size(), QSize(50, 50));
                QVERIFY(tile->Picture().Empty());
            }
    }

    // A board larger than the first one, before the window has shown at all: every cell of it
    // has its tile, and the tiles beyond it are as the window made them.
    void aLargerBoardStraightAfterStartUp_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("side");
        // The 200 x 200 picture at 20 a tile gives 200 / 20 = 10 each way.
        QTest::newRow("tile size 20") << QStringLiteral("size") << 10 << 10 << 20;
        QTest::newRow("a picture of 300 x 250") << QStringLiteral("picture") << 6 << 5 << 50;
    }
    void aLargerBoardStraightAfterStartUp()
    {
        QFETCH(QString, how);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, side);
        CloseGameWindows();
        OpenGameWindows(0, false);
        // The case only means something while tiles are still missing, so that is confirmed before
        // the board grows.
        QVERIFY(TileGrid.Pending());
        if (how == QLatin1String("size")) {
            // This branch takes the player's route: open the size entry, fill in the number, press
            // the button. click() runs the button's handlers before it returns, so the board can
            // be checked straight away.
            Form1->CellClick();
            Form1->Edit1->SetText(QString::number(side));
            Form1->Button1->click();
        } else {
            for (int r = 1; r <= 4; ++r)
                for (int c = 1; c <= 4; ++c) TileGrid[r][c]->SetVisible(false);
            Form1->Image1->SetBitmap(PatternImage(300, 250));
            Form1->BuildBoard();
        }
        QCOMPARE(int(ColCount), columns);
        QCOMPARE(int(RowCount), rows);
        QString why;
        QVERIFY2(TilesMatchBoard(true, &why), qPrintable(why));
        for (int r = 1; r <= kGridSide; ++r)
            for (int c = 1; c <= kGridSide; ++c) {
                TMyImg* tile = TileGrid[r][c];
                const bool onBoard = r <= rows && c <= columns;
                QCOMPARE(tile->Visible(), onBoard);
                // Tiles off the board keep the size 50 they were made with, even when the board's
                // own tiles are 20.
                QCOMPARE(tile->size(), QSize(onBoard ? side : 50, onBoard ? side : 50));
                if (onBoard) QCOMPARE(tile->pos(), QPoint(5 + side * (c - 1), 5 + side * (r - 1)));
            }
        // The game goes on as on any board.
        Form1->StartClick();
        // The shuffled order is not fixed, so the check is that the board can be solved, not that
        // it matches one arrangement.
        QVERIFY(BoardSolvable());
    }

    void everyClickBeforeAGameBeeps_data()
    {
        QTest::addColumn<QPoint>("at");
        // The panel covers x 4 to 213 and y 5 to 214, and its first tile starts at (9, 10). So
        // (30, 30) is on tile 1, (6, 7) is on the panel short of the tiles, and 1 and 217 fall
        // outside the panel.
        QTest::newRow("tile") << QPoint(30, 30);
        QTest::newRow("corner tile") << QPoint(190, 190);
        QTest::newRow("panel margin") << QPoint(6, 7);
        QTest::newRow("purple left margin") << QPoint(1, 100);
        QTest::newRow("purple right margin") << QPoint(217, 100);
        QTest::newRow("purple bottom margin") << QPoint(100, 217);
    }
    void everyClickBeforeAGameBeeps()
    {
        QFETCH(QPoint, at);
        const int before = tk::BeepCount();
        ClickSurface(at);
        // Exactly one more: a click handled by both a tile and the window behind it would count
        // twice.
        QCOMPARE(tk::BeepCount(), before + 1);
        QVERIFY(BoardSolved());
    }

    void wholePictureBesideTheBoardSwallowsClicks()
    {
        Form1->N2Click();
        const int before = tk::BeepCount();
        // x = 300 lies beyond the usual width of 220, so the whole picture has to be switched on
        // first for this point to be inside the window.
        ClickSurface(QPoint(300, 100));
        QCOMPARE(tk::BeepCount(), before);
    }

    void restartBeforeAGameCutsTheSamePicture()
    {
        // Emptying one tile makes the restart prove itself; otherwise the picture from the opening
        // would pass the check below.
        TileGrid[1][1]->Picture().Clear();
        CtrlKey('r');
        QCOMPARE(TilePicture(1, 1), PieceOfTile(1));
        QString why;
        QVERIFY2(TilesMatchBoard(true, &why), qPrintable(why));
        // Still disabled: restarting before a game cuts the board again but does not begin play.
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) QVERIFY(!TileGrid[r][c]->Enabled());
        QCOMPARE(ShuffleMoves, 5);
    }

    void picturesOfOtherSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("height");
        // Only whole tiles count: 230 / 50 = 4 and 120 / 50 = 2, with the rest left over. The
        // panel is 4 * 50 + 10 by 2 * 50 + 10, and the window is 30 higher than the panel.
        QTest::newRow("230 x 120") << QSize(230, 120) << 4 << 2 << QSize(210, 110) << 140;
        // Narrower than one tile gives 40 / 50 = 0 columns, so no tile shows and the panel shrinks
        // to its two margins, 10 wide.
        QTest::newRow("40 wide") << QSize(40, 200) << 0 << 4 << QSize(10, 210) << 240;
        QTest::newRow("40 high") << QSize(200, 40) << 4 << 0 << QSize(210, 10) << 40;
    }
    void picturesOfOtherSizes()
    {
        QString why;
        QFETCH(QSize, picture);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QSize, panel);
        QFETCH(int, height);
        QImage image(picture, QImage::Format_RGB32);
        // Red holds x and green holds y, both under 256 at these sizes, so no two pixels are alike
        // and a piece cut from the wrong place cannot match.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y, (x * y) & 0xff));
        // The new board may be smaller than the first, and an old tile left visible would upset
        // the count of shown tiles below.
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) TileGrid[r][c]->SetVisible(false);
        Form1->Image1->SetBitmap(image);
        Form1->BuildBoard();
        QCOMPARE(int(ColCount), columns);
        QCOMPARE(int(RowCount), rows);
        QCOMPARE(Form1->Panel1->size(), panel);
        QCOMPARE(Form1->DesignHeight(), height);
        int shown = 0;
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 30; ++c) shown += TileGrid[r][c]->Visible();
        QCOMPARE(shown, columns * rows);
        QVERIFY2(TilesMatchBoard(true, &why), qPrintable(why));
        // Nothing the menu offers may break on such a board.
        const int beeps = tk::BeepCount();
        Form1->ReStartClick();
        Form1->StartClick();
        // With fewer than two tiles there is nothing to shuffle, and the restart and start
        // together must give exactly one beep.
        if (columns * rows < 2) QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY2(BoardIsPermutation(&why), qPrintable(why));
    }

    void exitClosesAtOnce()
    {
        // Checked first, so that the flag seen afterwards can only come from the shortcut.
        QVERIFY(!tk::Application->Terminated());
        CtrlKey('z');
        QVERIFY(tk::Application->Terminated());
        QVERIFY(!Form1->isVisible());
    }

    void leftRoundsTowardZeroOnANarrowScreen()
    {
        // (217 - 220) / 2 is -3 / 2, which C++ cuts toward zero to -1; rounding down would give
        // -2.
        tk::SetScreenWidthForTesting(217);
        // On and off again: the window returns to its width of 220 and takes its Left from the
        // narrow screen on the way.
        Form1->N2Click();
        Form1->N2Click();
        // Reset before the comparisons, because a failing QCOMPARE returns at once and would leave
        // the narrow width set for later tests.
        tk::SetScreenWidthForTesting(0);
        QCOMPARE(Form1->DesignWidth(), 220);
        QCOMPARE(Form1->Left(), -1);
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
