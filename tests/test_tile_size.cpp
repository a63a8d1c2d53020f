// The tile size panel: sizes accepted and refused, its warnings, the number rules, and the
// board cut anew at the chosen size.
#include "game_fixture.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace testing;

namespace {

// Drives the real game form as a player would and then reads the results back from the form and
// from the board's globals. Typical flow: `CtrlKey('d')` opens the panel, `Enter` fills the edit
// box and clicks the button, and the checks look at `TileSize`, `ColCount`, `TileGrid` and the
// labels. The tests rely on a fresh start at size 50 with 4 columns, which `init` and `cleanup`
// provide around each one. A step that opens a modal dialog does not return until it is answered,
// so a `ModalAnswer` is set up before that step, not after it.
void Enter(const QString& text)
{
    Form1->Edit1->SetText(text);
    Form1->Button1->click();
}

// The warning the player reads: the top-most visible one.
QString WarningShown()
{
    // Several warnings can be visible at once, so the order of this list decides the answer. It
    // runs from the top of the stack down and has to agree with the stacking that
    // `thePanelAsItOpens` checks; in another order a covered warning would be reported.
    for (tk::TLabel* label : {Form1->Max_War, Form1->war_Small_Large, Form1->war10})
        if (label->Visible()) return label->Caption();
    return QString();
}

// Qt keeps sibling widgets in stacking order in the parent's child list, the later one on top. Two
// indexes can therefore be compared only when both widgets have the same parent.
int StackIndex(QWidget* widget) { return widget->parentWidget()->children().indexOf(widget); }

}  // namespace

class TileSizeTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls `init` before every test function and again before every data row, and
    // `cleanup` after each of them even when a check failed. No row sees the size, picture or
    // warnings left by the one before.
    void init() { OpenGameWindows(); }
    void cleanup() { CloseGameWindows(); }

    void thePanelAsItOpens()
    {
        CtrlKey('d');
        QVERIFY(Form1->Panel2->Visible());
        QCOMPARE(Form1->Panel2->geometry(), QRect(190, 20, 216, 151));
        // While a size is being chosen the board panel is disabled and the picture and tiles are
        // hidden, so the board cannot be played under the open panel.
        QVERIFY(!Form1->Panel1->Enabled());
        QVERIFY(!Form1->Image1->Visible());
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) {
                QVERIFY(!TileGrid[r][c]->Visible());
                QVERIFY(TileGrid[r][c]->Picture().Empty());
            }
        QCOMPARE(Form1->Label1->Caption(), QStringLiteral("조각의 크기를"));
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral(" 결정해 주세요."));
        QCOMPARE(Form1->Edit1->Text(), QStringLiteral("50"));
        QCOMPARE(Form1->Button1->Caption(), QStringLiteral("Button1"));
        // Either property would let Return press the button; `menuShortcutsWinOverTheEditBox`
        // checks the effect with a real key press.
        QVERIFY(!Form1->Button1->isDefault() && !Form1->Button1->autoDefault());
        QCOMPARE(WarningShown(), QString());
        // Labels size themselves to their text and keep their place.
        const QFontMetrics metrics(Form1->Label1->font());
        QCOMPARE(Form1->Label1->width(), metrics.horizontalAdvance(Form1->Label1->Caption()));
        QCOMPARE(Form1->Label1->pos(), QPoint(54, 20));
        // Stacking: the warnings in their order, the edit box and the button over all labels.
        QVERIFY(StackIndex(Form1->war10) < StackIndex(Form1->war_Small_Large));
        QVERIFY(StackIndex(Form1->war_Small_Large) < StackIndex(Form1->Max_War));
        for (QWidget* label : {static_cast<QWidget*>(Form1->Label1), static_cast<QWidget*>(Form1->Max_War)}) {
            QVERIFY(StackIndex(label) < StackIndex(Form1->Edit1));
            QVERIFY(StackIndex(label) < StackIndex(Form1->Button1));
        }
        // The window is narrower than the panel: scroll bars reach the rest.
        QTRY_VERIFY(Form1->HorizontalScrollBarShown());
    }

    // The rows agree with whole tiles cut from a side of 200: size 30 gives 200 / 30 = 6 columns,
    // and the image shrinks to 6 * 30 = 180, dropping the remaining 20 pixels. In each row the
    // panel is 10 larger than the image and the form's height 28 larger than the panel: 180, 190,
    // 218.
    void sizesOnTheBuiltInPicture_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("image");
        QTest::newRow("20") << 20 << 10 << QSize(210, 210) << 238 << QSize(200, 200);
        QTest::newRow("30") << 30 << 6 << QSize(190, 190) << 218 << QSize(180, 180);
        QTest::newRow("40") << 40 << 5 << QSize(210, 210) << 238 << QSize(200, 200);
        QTest::newRow("50") << 50 << 4 << QSize(210, 210) << 238 << QSize(200, 200);
    }
    void sizesOnTheBuiltInPicture()
    {
        QFETCH(int, size);
        QFETCH(int, columns);
        QFETCH(QSize, panel);
        QFETCH(int, height);
        QFETCH(QSize, image);
        // Both handlers run before the size is changed, so the checks on width 430, the image's
        // left edge and the solved board show what the change keeps and what it resets.
        Form1->N2Click();
        Form1->StartClick();
        // An arbitrary marker: the comparison further down would fail if cutting the board anew
        // touched the counter.
        ShuffleMoves = 17;
        CtrlKey('d');
        Enter(QString::number(size));
        QVERIFY(!Form1->Panel2->Visible());
        QCOMPARE(int(TileSize), size);
        QCOMPARE(int(ColCount), columns);
        QCOMPARE(int(RowCount), columns);
        QCOMPARE(Form1->Panel1->size(), panel);
        QCOMPARE(Form1->DesignHeight(), height);
        QCOMPARE(Form1->Image1->size(), image);
        QVERIFY(Form1->Image1->Visible());
        QVERIFY(Form1->Panel1->Enabled());
        // The window's width and the view stay as they were.
        QCOMPARE(Form1->DesignWidth(), 430);
        QCOMPARE(Form1->Image1->Left(), 219);
        QCOMPARE(ShuffleMoves, 17);
        QVERIFY(BoardSolved());
        QString why;
        QVERIFY2(TilesMatchBoard(true, &why), qPrintable(why));
        // The last place shows its own piece once the board is cut, and `save_Img` holds the same
        // piece. For size 30 that is tile 6 * 6 = 36.
        QCOMPARE(TilePicture(columns, columns), PieceOfTile(columns * columns));
        QCOMPARE(Form1->save_Img->Picture().Bitmap(), PieceOfTile(columns * columns));
        int shown = 0;
        // The walk covers all 30 by 30 places, counted from 1, and not just the new board. A tile
        // left visible outside it would push the count past `columns * columns`.
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 30; ++c)
                if (TileGrid[r][c]->Visible()) {
                    ++shown;
                    QVERIFY(TileGrid[r][c]->Enabled());
                    QCOMPARE(TileGrid[r][c]->size(), QSize(size, size));
                }
        QCOMPARE(shown, columns * columns);
    }

    // Ten is a multiple of 10, but a side of 200 would give 20 columns and 400 pieces. A refusal
    // keeps the panel open and leaves the old size and column count untouched.
    void tenGivesTooManyPieces()
    {
        CtrlKey('d');
        Enter(QStringLiteral("10"));
        QVERIFY(Form1->Panel2->Visible());
        QCOMPARE(WarningShown(), QStringLiteral("조각의 수가 너무 많습니다."));
        QCOMPARE(int(TileSize), 50);
        QCOMPARE(int(ColCount), 4);
        // The warning for the last value entered is the one the player reads.
        Enter(QStringLiteral("35"));
        // `WarningShown` looks at `Max_War` first, so this passes only if entering 35 hid the
        // warning that 10 had raised. The same holds for 70 below.
        QCOMPARE(WarningShown(), QStringLiteral("10의 배수만 됩니다."));
        Enter(QStringLiteral("10"));
        Enter(QStringLiteral("70"));
        QCOMPARE(WarningShown(), QStringLiteral("수치가 적당하지 않습니다."));
    }

    // The other two warnings are not taken down by each other: after 35 and then 60 both are
    // visible and the upper one is read. Even an accepted size leaves them up, so they are there
    // again when the panel is next opened.
    void warningsInTurn()
    {
        CtrlKey('d');
        Enter(QStringLiteral("35"));
        QCOMPARE(WarningShown(), QStringLiteral("10의 배수만 됩니다."));
        QVERIFY(!Form1->war_Small_Large->Visible());
        Enter(QStringLiteral("60"));
        QCOMPARE(WarningShown(), QStringLiteral("수치가 적당하지 않습니다."));
        QVERIFY(Form1->war10->Visible());
        Enter(QStringLiteral("30"));
        QVERIFY(!Form1->Panel2->Visible());
        CtrlKey('d');
        QCOMPARE(WarningShown(), QStringLiteral("수치가 적당하지 않습니다."));
        QVERIFY(Form1->war10->Visible());
        QCOMPARE(Form1->Edit1->Text(), QStringLiteral("30"));
        // Minus twenty is a multiple of 10, so it is the range that refuses it.
        Enter(QStringLiteral("-20"));
        QCOMPARE(WarningShown(), QStringLiteral("수치가 적당하지 않습니다."));
    }

    void whatTheNumberMayLookLike_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("report");  // empty: accepted as 30
        // clang-format off
        QTest::newRow("leading space")  << " 30"         << "";
        QTest::newRow("hexadecimal")    << "$1E"         << "";
        QTest::newRow("plus sign")      << "+30"         << "";
        QTest::newRow("trailing space") << "30 "         << "'30 ' is not a valid integer value.";
        QTest::newRow("empty")          << ""            << "'' is not a valid integer value.";
        QTest::newRow("letters")        << "abc"         << "'abc' is not a valid integer value.";
        QTest::newRow("beyond 32 bits") << "99999999999" << "'99999999999' is not a valid integer value.";
        // clang-format on
    }
    void whatTheNumberMayLookLike()
    {
        QFETCH(QString, text);
        QFETCH(QString, report);
        CtrlKey('d');
        // Built before the button is clicked, because the error report holds up the click until it
        // is answered. In the accepted rows no report opens and it simply goes out of scope.
        ModalAnswer ok(PressOk());
        Enter(text);
        if (report.isEmpty()) {
            QCOMPARE(int(TileSize), 30);
            QVERIFY(!Form1->Panel2->Visible());
            return;
        }
        QTRY_VERIFY(ok.Ran());
        QCOMPARE(ok.Text(), report);
        QCOMPARE(ok.Title(), tk::Application->Title());
        QVERIFY(Form1->Panel2->Visible());
        // A text that is no number changes nothing: the size stays 50, the panel stays open and
        // none of the three warnings appears.
        QCOMPARE(int(TileSize), 50);
        QCOMPARE(WarningShown(), QString());
    }

    void menuShortcutsWinOverTheEditBox()
    {
        CtrlKey('d');
        // Keyboard focus is granted only in an active window, and activation arrives later from
        // the window system, so the focus is waited for before any key is sent.
        Form1->activateWindow();
        Form1->Edit1->setFocus();
        QTRY_VERIFY(Form1->Edit1->hasFocus());
        // With the whole text selected, an edit box that took Ctrl+V itself would replace the 50
        // by whatever the clipboard holds. The unchanged text and the checked `N2` together show
        // that the menu got the key.
        Form1->Edit1->selectAll();
        CtrlKey('v');
        QVERIFY(Form1->N2->Checked());
        QCOMPARE(Form1->Edit1->Text(), QStringLiteral("50"));
        // Ctrl+C opens the file dialog instead of copying, so its answer has to be waiting first.
        ModalAnswer cancel(ChooseFile(QString()));
        CtrlKey('c');
        QVERIFY(cancel.Ran());
        QCOMPARE(Form1->Edit1->Text(), QStringLiteral("50"));
        // Enter in the box does not press the button.
        Form1->Edit1->SetText(QStringLiteral("30"));
        // The box holds 30, a size the button would accept. `TileSize` still being 50 is what
        // proves that the button was not pressed.
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QVERIFY(Form1->Panel2->Visible());
        QCOMPARE(int(TileSize), 50);
    }

    void theButtonIsReachedThroughTheScrollBars()
    {
        CtrlKey('d');
        QScrollArea* area = Form1->ScrollArea();
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        Form1->Edit1->SetText(QStringLiteral("40"));
        // The button starts outside the visible part, so both bars go to their ends before its
        // position is worked out; `mapTo` then includes the scroll offset.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const QPoint centre = Form1->Button1->mapTo(Form1, Form1->Button1->rect().center());
        QVERIFY(QRect(QPoint(0, 0), Form1->size()).contains(centre));
        // The click goes to the native window at a position, not to the button object, so Qt has
        // to find the button there itself. A click sent to the widget directly would succeed even
        // if the button were out of sight.
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(int(TileSize), 40);
        // Closing the panel takes away the control that needed the room, and the bar goes with the
        // next layout.
        QTRY_VERIFY(!Form1->HorizontalScrollBarShown());
    }

    // A click is a press and a release inside the visible surface: a drag from the purple
    // margin that ends on a scroll bar or past the window's edge is no click.
    void aDragOutOfTheVisibleSurfaceIsNoClick_data()
    {
        // `release` names where the button is let go, and `beeps` says whether the surface counted
        // a click, which it answers with one beep.
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("beeps");
        QTest::newRow("on the margin") << "margin" << 1;
        QTest::newRow("on the horizontal scroll bar") << "horizontal bar" << 0;
        QTest::newRow("on the vertical scroll bar") << "vertical bar" << 0;
        QTest::newRow("past the right edge") << "right" << 0;
        QTest::newRow("past the bottom edge") << "bottom" << 0;
    }
    void aDragOutOfTheVisibleSurfaceIsNoClick()
    {
        QFETCH(QString, release);
        QFETCH(int, beeps);
        CtrlKey('d');
        QScrollArea* area = Form1->ScrollArea();
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible() && area->verticalScrollBar()->isVisible());
        QWidget* surface = Form1->Surface();
        QWindow* window = Form1->windowHandle();
        // Each row presses here. The margin row lets go at another point, (2, 120), so a click
        // does not require the press and release to coincide.
        const QPoint margin = surface->mapTo(Form1, QPoint(1, 100));
        auto middleOf = [](QWidget* widget) { return widget->mapTo(Form1, widget->rect().center()); };
        QPoint at;
        if (release == QLatin1String("margin"))
            at = surface->mapTo(Form1, QPoint(2, 120));
        else if (release == QLatin1String("horizontal bar"))
            at = middleOf(area->horizontalScrollBar());
        else if (release == QLatin1String("vertical bar"))
            at = middleOf(area->verticalScrollBar());
        else if (release == QLatin1String("right"))
            at = QPoint(Form1->width() + 10, margin.y());
        else
            at = QPoint(margin.x() + 20, Form1->height() + 10);
        // Translated into the surface's own coordinates to make sure that the row tests something:
        // if the point lay outside the surface's rectangle, a plain bounds check would already
        // reject it.
        const QPoint onSurface = surface->mapFrom(Form1, at);
        // The surface reaches on beneath the bar and past the edge: only what is seen of it counts.
        if (release != QLatin1String("bottom")) QVERIFY(surface->rect().contains(onSurface));
        const int before = tk::BeepCount();
        // Qt sends the release to the widget that took the press, wherever the pointer is by then.
        // The surface therefore does receive these releases and has to judge them by position.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, margin);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(tk::BeepCount(), before + beeps);
    }

    void aNewSizeCanBePlayedAtOnce()
    {
        CtrlKey('d');
        Enter(QStringLiteral("40"));
        const int beeps = tk::BeepCount();
        // Size 40 gives 5 columns, so the tile at row 5, column 4 is 5 * 4 + 4 = 24. It slides
        // into the empty corner, and the place it left takes piece 25.
        ClickTile(5, 4);
        QCOMPARE(int(Board[5][5]), 24);
        QCOMPARE(TilePicture(5, 5), PieceOfTile(24));
        QCOMPARE(TilePicture(5, 4), PieceOfTile(25));
        // Back again: the board is solved, and the corner shows its own piece.
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        ClickTile(5, 5);
        QVERIFY(close.Ran());
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(TilePicture(5, 5), PieceOfTile(25));
    }

    // The board is solved right after it is cut, and a click on a tile that cannot move still ends
    // in the completion check. The click beeps once and the question opens although nothing moved.
    void aClickOnTheTopLeftCompletesAtOnce()
    {
        CtrlKey('d');
        Enter(QStringLiteral("40"));
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        const int beeps = tk::BeepCount();
        ClickTile(1, 1);
        QVERIFY(close.Ran());
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QCOMPARE(TilePicture(5, 5), PieceOfTile(25));
    }

    void aPictureChangeWhileThePanelIsOpen()
    {
        // The directory is deleted with this object, so it has to outlive the file dialog's use of
        // the bitmap.
        QTemporaryDir dir;
        const QString file = WriteBitmap(dir.filePath(QStringLiteral("large.bmp")), 300, 300);
        CtrlKey('d');
        ModalAnswer choose(ChooseFile(file));
        CtrlKey('c');
        QVERIFY(choose.Ran());
        // The new picture is cut at the current size at once, without waiting for the button: 300
        // / 50 = 6 columns.
        QCOMPARE(int(ColCount), 6);
        QVERIFY(Form1->Panel2->Visible());
        QVERIFY(!Form1->Image1->Visible());
        QVERIFY(Form1->N2->Checked());
        QVERIFY(TileGrid[6][6]->Visible());
        // The tiles can be seen but not clicked.
        const int beeps = tk::BeepCount();
        ClickTile(1, 1);
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(BoardSolved());
        // A smaller board afterwards leaves none of the larger one's tiles behind.
        Enter(QStringLiteral("50"));
        QCOMPARE(int(ColCount), 6);
        CtrlKey('d');
        // Entering a size cuts from whatever `Image1` holds at that moment. Cropping its picture
        // to 150 first makes the same size 50 give 150 / 50 = 3 columns, so 36 visible tiles have
        // to drop to 9.
        Form1->Image1->SetBitmap(Form1->Image1->Picture().Bitmap().copy(0, 0, 150, 150));
        Enter(QStringLiteral("50"));
        QCOMPARE(int(ColCount), 3);
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 30; ++c) QCOMPARE(TileGrid[r][c]->Visible(), r <= 3 && c <= 3);
    }

    // Unlike a picture change, a restart fills the tiles with their pieces but does not show them.
    // Pieces are numbered row by row: row 2, column 3 holds 4 * 1 + 3 = 7.
    void restartWhileThePanelIsOpenLeavesTheTilesHidden()
    {
        CtrlKey('d');
        CtrlKey('r');
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) {
                QVERIFY(!TileGrid[r][c]->Visible());
                QCOMPARE(TilePicture(r, c), PieceOfTile(4 * (r - 1) + c));
            }
    }
};

// The `Q_OBJECT` class is defined in a source file and not in a header, so its generated code has
// to be included at the end, after the class.
QTEST_MAIN(TileSizeTest)
#include "test_tile_size.moc"
