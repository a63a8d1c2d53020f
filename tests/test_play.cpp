// Playing a game: the slide, the start and its shuffle, the player's clicks, the
// completion dialog, and input that arrives while the board is busy.
#include "game_fixture.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <deque>

using namespace testing;

namespace {

// Draws from a script first, then from a fixed seed.
class ScriptedRandom : public TShuffleRandom {
public:
    // The seed is only kept here. It reaches engine_ when Seed() is called, so the draws that
    // follow an exhausted script are repeatable only after that call.
    explicit ScriptedRandom(std::deque<int> draws = {}, std::uint32_t seed = 7) : draws_(std::move(draws)), seed_(seed)
    {
    }
    // Replaces the base's seeding with the stored seed, so a test that names a seed gets the same
    // shuffle on every run. The script and the draw count are left as they are.
    void Seed() override { engine_.seed(seed_); }
    int Draw() override
    {
        // Counts scripted and engine draws alike, before the script is looked at, so drawn is the
        // total number of calls made on this object.
        ++drawn;
        if (draws_.empty()) return TShuffleRandom::Draw();
        const int d = draws_.front();
        draws_.pop_front();
        return d;
    }
    int drawn = 0;

private:
    std::deque<int> draws_;
    std::uint32_t seed_;
};

// Stops a shuffle that keeps drawing: no board the game plays needs that many draws for a
// handful of moves, so reaching the limit means it would draw for ever.
class DrawLimit : public ScriptedRandom {
public:
    // An empty type used only as a signal: thrown out of Draw(), it unwinds the shuffle's loop and
    // is caught by the test, which then fails instead of hanging.
    struct Reached {};
    int Draw() override
    {
        // The check comes before the base adds to drawn, so 100000 draws are served and the next
        // one throws.
        if (drawn >= 100000) throw Reached();
        return ScriptedRandom::Draw();
    }
};

// Counts the one-pixel steps and jumps of the tiles of the board.
class MoveCounter : public QObject {
public:
    // The filter goes on the tiles that RowCount and ColCount cover at this moment, so a counter
    // has to be made after any change of the board's size. Qt drops the filters when the counter
    // is destroyed, which lets a test make a new one in every round of a loop.
    MoveCounter()
    {
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) TileGrid[r][c]->installEventFilter(this);
    }
    // Returning false passes the event on, so the tile handles it as if nobody were watching. A
    // change of size that leaves the position alone is not a Move event and is not counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move) ++moves;
        return false;
    }
    int moves = 0;
};

// A deep copy: the result shares no pixels with the control's picture, so it still holds the
// earlier state after a slide has changed that picture.
QImage Copy(const QImage& image) { return image.copy(); }

// Every tile shows its own piece, the corner's included: the picture is whole. `why`
// receives the first tile found showing another.
bool PictureIsWhole(QString* why)
{
    // Tiles are numbered from 1, row by row. With four columns, cell (4, 3) gives 3 * 4 + 3 = 15
    // and the corner (4, 4) gives 16.
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c)
            if (TilePicture(r, c) != PieceOfTile((r - 1) * ColCount + c)) {
                *why = QStringLiteral("the tile of cell (%1, %2) does not show its own piece").arg(r).arg(c);
                return false;
            }
    return true;
}

}  // namespace

// The tests drive the real form and read the game's global state: Board holds the tile numbers,
// TileGrid the controls, and the blank is the highest number, 16 on the 4 x 4 board of 50-pixel
// tiles that most cases expect to find open. tk::BeepCount() is a running total, so a test notes
// it first and compares the difference. Completion dialogs are modal and run inside the click that
// opens them, which is why a ModalAnswer has to exist before that click.
class PlayTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, and cleanup
    // runs even when a check has failed and left the test early.
    void init() { OpenGameWindows(); }
    void cleanup()
    {
        // The random source was a local of the test and is already gone when cleanup runs, so the
        // game must let go of the pointer before anything else happens.
        SetShuffleRandom(nullptr);
        CloseGameWindows();
    }

    // ------------------------------------------------------------ the slide

    void slideInEachDirection_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        // Direction codes run clockwise from 1 for up. This row slides the tile of (3, 2) to (2,
        // 2).
        QTest::newRow("up") << 3 << 2 << 1;
        QTest::newRow("right") << 2 << 2 << 2;
        QTest::newRow("down") << 2 << 3 << 3;
        QTest::newRow("left") << 2 << 3 << 4;
    }
    void slideInEachDirection()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, direction);
        int nrow, ncolumn;
        QVERIFY(Neighbour(row, column, std::uint8_t(direction), nrow, ncolumn));
        TMyImg* tile = TileGrid[row][column];
        TMyImg* neighbour = TileGrid[nrow][ncolumn];
        // Places and pictures are taken before the slide, because they are what the results are
        // compared with.
        const QRect tilePlace = tile->geometry(), neighbourPlace = neighbour->geometry();
        const QImage mine = Copy(tile->Picture().Bitmap()), theirs = Copy(neighbour->Picture().Bitmap());
        MoveCounter counter;
        SlideTile(std::uint8_t(row), std::uint8_t(column), std::uint8_t(direction));
        // A slide exchanges pictures, not controls: both controls end where they began, so
        // TileGrid[r][c] keeps standing at cell (r, c). Code that finds a tile by its cell depends
        // on this.
        QCOMPARE(tile->geometry(), tilePlace);
        QCOMPARE(neighbour->geometry(), neighbourPlace);
        QCOMPARE(tile->Picture().Bitmap(), theirs);
        QCOMPARE(neighbour->Picture().Bitmap(), mine);
        QCOMPARE(SpareImage->Picture().Bitmap(), mine);
        QCOMPARE(counter.moves, SlideMoves(50));
        QVERIFY(BoardSolved());  // the slide leaves Board to its caller
        // Sliding back restores both pictures.
        const int back = direction > 2 ? direction - 2 : direction + 2;
        // The return starts from the neighbour's cell with the opposite code, 1 against 3 and 2
        // against 4. For the "up" row that is code 3 from (2, 2), back to (3, 2).
        SlideTile(std::uint8_t(nrow), std::uint8_t(ncolumn), std::uint8_t(back));
        QCOMPARE(TilePicture(row, column), mine);
        QCOMPARE(TilePicture(nrow, ncolumn), theirs);
    }

    // 0 and 5 lie just outside the valid range on either side. Besides causing no movement, such a
    // code must leave SpareImage untouched, which a real slide overwrites.
    void slideWithACodeOutsideOneToFourDoesNothing()
    {
        QString why;
        const QImage spare = Copy(SpareImage->Picture().Bitmap());
        for (int code : {0, 5}) {
            MoveCounter counter;
            SlideTile(2, 2, std::uint8_t(code));
            QCOMPARE(counter.moves, 0);
        }
        QCOMPARE(SpareImage->Picture().Bitmap(), spare);
        QVERIFY2(PictureIsWhole(&why), qPrintable(why));
    }

    // A null picture is exchanged like any other: piece 15 goes right into the corner and the
    // emptiness goes to (4, 3).
    void theBlanksEmptyPictureTravels()
    {
        EmptyCorner();
        SlideTile(4, 3, board::DirRight);
        QVERIFY(TilePicture(4, 3).isNull());
        QCOMPARE(TilePicture(4, 4), PieceOfTile(15));
    }

    void slideStepsFollowTheTileSize()
    {
        Form1->CellClick();
        Form1->Edit1->SetText(QStringLiteral("20"));
        Form1->Button1Click();
        QCOMPARE(int(TileSize), 20);
        // Made only after the new size is in force, so that it watches the 10 x 10 board. The same
        // 200-pixel picture cut into 20-pixel tiles gives 200 / 20 = 10 a side, which is why cell
        // (10, 9) exists here.
        MoveCounter counter;
        SlideTile(10, 9, board::DirRight);
        QCOMPARE(counter.moves, SlideMoves(20));
    }

    // ------------------------------------------------------------ start and shuffle

    void startVanishesTheCornerAndShufflesFiveMoves()
    {
        QString why;
        ScriptedRandom random;
        SetShuffleRandom(&random);
        // Taken before the start, since the vanish removes this piece from the corner. The start
        // has to leave it in save_Img, from where it can be put back later.
        const QImage cornerPiece = PieceOfTile(16);
        MoveCounter counter;
        const int beeps = tk::BeepCount();
        CtrlKey('s');
        // The vanish, then the shuffle's five slides.
        QCOMPARE(counter.moves, VanishMoves(50) + 5 * SlideMoves(50));
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(Form1->save_Img->Picture().Bitmap(), cornerPiece);
        TMyImg* corner = TileGrid[4][4];
        // The vanish alters the corner control itself, so its place, size and Stretch have to be
        // restored afterwards. The place is 5 + 3 * 50 = 155 in both directions.
        QCOMPARE(corner->geometry(), QRect(155, 155, 50, 50));
        QVERIFY(!corner->Stretch());
        QVERIFY2(BoardIsPermutation(&why), qPrintable(why));
        QVERIFY2(BoardSolvable(&why), qPrintable(why));
        QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) QVERIFY(TileGrid[r][c]->Enabled());
    }

    // Draws count from 0 and directions from 1, so a draw of 1 means code 2, right, and a draw of
    // 3 means code 4, left. The zeros at the end are spare draws for up: were the left refused,
    // they would take the blank to (3, 4) and both checks would fail.
    void theFirstDrawIsNeverTwo()
    {
        // Draw 2 first must be drawn again, so the 4 that follows moves the blank left.
        ScriptedRandom random({1, 3, 0, 0, 0, 0, 0});
        SetShuffleRandom(&random);
        ShuffleMoves = 1;
        // Shuffle() is called without the start command, so the corner has to be emptied by hand
        // first.
        EmptyCorner();
        Shuffle();
        QCOMPARE(int(Board[4][3]), 16);
        QCOMPARE(int(Board[4][4]), 15);
    }

    // The shuffle does not turn straight back on its latest direction. The draw to the right moves
    // nothing but still becomes that latest direction, so the down after it no longer counts as
    // undoing the up.
    void aFailedDrawReplacesThePreviousDirection()
    {
        // Up, then right (off the board), then down: the blank goes straight back home.
        ScriptedRandom random({0, 1, 2});
        SetShuffleRandom(&random);
        ShuffleMoves = 2;
        EmptyCorner();
        Shuffle();
        // Exactly three draws show that the down was accepted at once. A refused one would have
        // needed a fourth.
        QCOMPARE(random.drawn, 3);
        QVERIFY(BoardSolved());
    }

    void aShuffleThatEndsAtHomeCompletesOnTheNextRefusedClick()
    {
        QString why;
        ScriptedRandom random({0, 1, 2});
        SetShuffleRandom(&random);
        ShuffleMoves = 2;
        Form1->StartClick();
        QVERIFY(BoardSolved());
        QVERIFY(TilePicture(4, 4).isNull());
        ModalAnswer answer(PressConfirm(QStringLiteral("close")));
        const int beeps = tk::BeepCount();
        // Cell (1, 1) is not next to the blank, so the click is refused with one beep. The board
        // is then found in order all the same, and the completion puts the corner piece back.
        ClickTile(1, 1);
        QVERIFY(answer.Ran());
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY2(PictureIsWhole(&why), qPrintable(why));
    }

    // In one row the blank can go at most three cells one way from column 4, so five moves force
    // it to turn back. That works only because a failed draw up or down replaces the previous
    // direction. Several seeds are tried, since the number of draws needed depends on luck.
    void aOneRowBoardShufflesAndEnds()
    {
        QString why;
        const QString file = WriteBitmap(QDir::temp().filePath(QStringLiteral("jogak-row.bmp")), 200, 50);
        ModalAnswer choose(ChooseFile(file));
        Form1->Change_ImgClick();
        QVERIFY(choose.Ran());
        QCOMPARE(int(RowCount), 1);
        QCOMPARE(int(ColCount), 4);
        for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
            ScriptedRandom random({}, seed);
            SetShuffleRandom(&random);
            MoveCounter counter;
            Form1->StartClick();
            QCOMPARE(counter.moves, VanishMoves(50) + 5 * SlideMoves(50));
            QVERIFY2(BoardIsPermutation(&why), qPrintable(why));
            Form1->ReStartClick();
        }
    }

    // The start and the shuffle take only a board the game can hold, as the picture change
    // and the tile size panel do: one beyond it is refused rather than drawn at for ever.
    void boardsBeyondTheLimitsAreNotShuffled_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("fits");
        // Two limits are tested. By tile count, 17 * 15 = 255 passes and 16 * 16 = 256 does not.
        // The 31 x 1 board has few tiles and fails on its columns alone, and a single cell leaves
        // the blank nowhere to go.
        QTest::newRow("16 x 16, 256 tiles") << 16 << 16 << false;
        QTest::newRow("17 x 15, 255 tiles") << 17 << 15 << true;
        QTest::newRow("31 columns") << 31 << 1 << false;
        QTest::newRow("one cell") << 1 << 1 << false;
    }
    void boardsBeyondTheLimitsAreNotShuffled()
    {
        QString why;
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, fits);
        // The sizes are written straight into the globals to get round the checks made by the
        // picture change and the size panel. ResetBoard() must come after them, as it builds the
        // board from these values.
        TileSize = 10;
        ColCount = std::uint8_t(columns);
        RowCount = std::uint8_t(rows);
        ResetBoard();
        DrawLimit random;
        SetShuffleRandom(&random);
        const int beeps = tk::BeepCount();
        try {
            Form1->StartClick();
        } catch (const DrawLimit::Reached&) {
            QFAIL("the start keeps drawing");
        }
        // A refused start beeps once, while a start that fits is silent.
        QCOMPARE(tk::BeepCount(), beeps + (fits ? 0 : 1));
        if (fits) {
            QVERIFY2(BoardIsPermutation(&why), qPrintable(why));
            QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
            QVERIFY(TileGrid[1][1]->Enabled());
            return;
        }
        QVERIFY(BoardSolved());
        try {
            Shuffle();
        } catch (const DrawLimit::Reached&) {
            QFAIL("the shuffle keeps drawing");
        }
        // The total is still one beep, the start's: Shuffle() called directly refuses without a
        // sound and leaves the board in order.
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(BoardSolved());
    }

    void startDuringAGameBeginsAFreshOne()
    {
        QString why;
        ScriptedRandom random({}, 11);
        SetShuffleRandom(&random);
        Form1->StartClick();
        Form1->StartClick();
        QVERIFY2(BoardSolvable(&why), qPrintable(why));
        QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
        // The second start must not store whatever the corner shows in mid-game. If it did,
        // save_Img would lose piece 16 and the restart below could not make the picture whole.
        QCOMPARE(Form1->save_Img->Picture().Bitmap(), PieceOfTile(16));
        Form1->ReStartClick();
        QVERIFY2(PictureIsWhole(&why), qPrintable(why));
    }

    // ------------------------------------------------------------ clicks and completion

    void clicksNextToTheBlankSlideAndOthersBeep()
    {
        // Enabling the tiles and emptying the corner gives a game in a known position, home order
        // with the blank at (4, 4), without any shuffle.
        EnableTiles();
        EmptyCorner();
        const int beeps = tk::BeepCount();
        ClickTile(4, 3);
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(int(Board[4][4]), 15);
        QCOMPARE(int(Board[4][3]), 16);
        QVERIFY(TilePicture(4, 3).isNull());
        QCOMPARE(TilePicture(4, 4), PieceOfTile(15));
        ClickTile(3, 4);  // diagonal to the blank
        ClickTile(4, 3);  // the blank itself
        ClickTile(1, 1);
        QCOMPARE(tk::BeepCount(), beeps + 3);
        QCOMPARE(int(Board[4][3]), 16);
        // The move back completes the picture: no beep comes before the dialog.
        int beepsAtDialog = -1;
        ModalAnswer close([&](QWidget* modal) {
            beepsAtDialog = tk::BeepCount();
            return PressConfirm(QStringLiteral("close"))(modal);
        });
        ClickTile(4, 4);
        QVERIFY(close.Ran());
        QCOMPARE(beepsAtDialog, beeps + 3);
        QVERIFY(BoardSolved());
    }

    void theCompletionDialog()
    {
        QString why;
        ScriptedRandom random({}, 3);
        SetShuffleRandom(&random);
        Form1->StartClick();
        // Home order with the tiles still enabled means that any click now leads to the completion
        // dialog, whatever the shuffle did.
        Form1->ReStartClick();  // home order again, the game goes on
        QVERIFY(TileGrid[1][1]->Enabled());
        QWidget* dialog = nullptr;
        QStringList buttons;
        bool yesIsDefault = false;
        bool hasIcon = false;
        ModalAnswer answer([&](QWidget* modal) {
            dialog = modal;
            for (auto* button : modal->findChildren<QPushButton*>()) {
                buttons << button->text();
                if (button->objectName() == QLatin1String("yes")) yesIsDefault = button->isDefault();
            }
            auto* icon = modal->findChild<QLabel*>(QStringLiteral("icon"));
            hasIcon = icon && !icon->pixmap().isNull();
            return PressConfirm(QStringLiteral("close"))(modal);
        });
        ClickTile(1, 1);
        QVERIFY(answer.Ran());
        QCOMPARE(answer.Title(), QStringLiteral("Confirm"));
        QCOMPARE(answer.Text(),
                 QStringLiteral("축하합니다.\n다 푸셨군요.\n계속하시겠습니까..??\nNo를 선택하시면 종료합니다"));
        const QString message = QString::fromUtf8(texts::CompletionMessage);
        // The stored text parts its four lines with three carriage returns and no line feeds,
        // whereas the dialog shows line feeds, so the text is converted on its way to the screen.
        QCOMPARE(message.count(QLatin1Char('\r')), 3);
        QVERIFY(!message.contains(QLatin1Char('\n')));
        QCOMPARE(buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
        QVERIFY(yesIsDefault);
        QVERIFY(hasIcon);
        QVERIFY(dialog);
        // Closed from its title bar: neither answer, the whole picture stays.
        QVERIFY(!tk::Application->Terminated());
        QVERIFY2(PictureIsWhole(&why), qPrintable(why));
        // Closing the dialog does not raise the number of shuffle moves; answering Yes does.
        QCOMPARE(ShuffleMoves, 5);
    }

    void yesScramblesWithThreeMoreMovesEachTime()
    {
        QString why;
        ScriptedRandom random({}, 5);
        SetShuffleRandom(&random);
        Form1->StartClick();
        // The count starts at 5 and grows by 3 with each Yes: 5 + 3 = 8, then 8 + 3 = 11.
        for (int expected : {8, 11}) {
            Form1->ReStartClick();
            ModalAnswer yes(PressConfirm(QStringLiteral("yes")));
            MoveCounter counter;
            const int beeps = tk::BeepCount();
            ClickTile(1, 1);
            QVERIFY(yes.Ran());
            QCOMPARE(ShuffleMoves, expected);
            // Slides only: unlike the start command, Yes shuffles without the vanish, so no
            // VanishMoves are added.
            QCOMPARE(counter.moves, expected * SlideMoves(50));
            QCOMPARE(tk::BeepCount(), beeps + 2);  // the refused click, then the shuffle's end
            QVERIFY2(BoardIsPermutation(&why), qPrintable(why));
            QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
        }
    }

    void theDialogAnswersToItsLetters()
    {
        ScriptedRandom random({}, 8);
        SetShuffleRandom(&random);
        // The board is still in home order, so enabling the tiles is enough for the first click to
        // complete the game.
        EnableTiles();
        ModalAnswer yes([](QWidget* modal) {
            if (modal->objectName() != QLatin1String("ConfirmDialog")) return false;
            // The zero timer delivers the key from the dialog's own event loop, once it runs. With
            // the dialog as context object, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Y); });
            return true;
        });
        ClickTile(1, 1);
        QVERIFY(yes.Ran());
        QCOMPARE(ShuffleMoves, 8);
        Form1->ReStartClick();
        ModalAnswer no([](QWidget* modal) {
            if (modal->objectName() != QLatin1String("ConfirmDialog")) return false;
            // Escape counts as No and ends the program, unlike closing the dialog from its title
            // bar, which lets the game go on.
            QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
            return true;
        });
        ClickTile(1, 1);
        QVERIFY(no.Ran());
        QVERIFY(tk::Application->Terminated());
    }

    void noEndsTheProgram()
    {
        EnableTiles();
        ModalAnswer no(PressConfirm(QStringLiteral("no")));
        const int beeps = tk::BeepCount();
        ClickTile(1, 1);
        QVERIFY(no.Ran());
        // One beep is for the refused click and the second belongs to the No answer, as a dialog
        // that is merely closed adds none.
        QCOMPARE(tk::BeepCount(), beeps + 2);
        QVERIFY(tk::Application->Terminated());
        QVERIFY(!Form1->isVisible());
    }

    void everyCompletionShowsTheWholePicture()
    {
        // A game begun without the start command: after Yes the next completion still
        // brings back the right corner piece.
        ScriptedRandom random({}, 9);
        SetShuffleRandom(&random);
        EnableTiles();
        {
            ModalAnswer yes(PressConfirm(QStringLiteral("yes")));
            ClickTile(1, 1);
            QVERIFY(yes.Ran());
        }
        QVERIFY(TilePicture(4, 4).isNull() || Board[4][4] != 16);
        Form1->ReStartClick();
        // The restart has just made the picture whole, so the corner is emptied again on purpose:
        // only the completion itself can then bring the piece back.
        TileGrid[4][4]->Picture().Clear();
        QImage shownAtCompletion;
        ModalAnswer close([&](QWidget* modal) {
            // Read while the dialog is open, which shows that the piece is restored before the
            // player is asked and not after the answer.
            shownAtCompletion = TilePicture(4, 4);
            return PressConfirm(QStringLiteral("close"))(modal);
        });
        ClickTile(1, 1);
        QVERIFY(close.Ran());
        QCOMPARE(shownAtCompletion, PieceOfTile(16));
    }

    // ------------------------------------------------------------ input while busy

    void clicksDuringAPlayersSlideWaitTheirTurn()
    {
        QString why;
        tk::SetAnimationStepPeriod(std::chrono::microseconds(2000));
        EnableTiles();
        EmptyCorner();
        const int beeps = tk::BeepCount();
        // Both clicks arrive while (4, 3) slides right. In turn, (4, 4) then slides back
        // into the blank at (4, 3), which completes the picture: the click on (1, 1) still
        // waiting is dropped when the dialog opens, so it never beeps.
        bool slidingWhenClicked = false;
        OnTileMoves midway(SlideMoves(50) / 3, 0, [&] {
            // The state is kept in a variable and checked later, because a failing QVERIFY in a
            // lambda would return from the lambda alone and let the test run on.
            slidingWhenClicked = BoardGuard.Current() == TActivity::PlayerSlide;
            ClickTile(4, 4);
            ClickTile(1, 1);
        });
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        ClickTile(4, 3);
        QVERIFY(slidingWhenClicked);
        QVERIFY(close.Ran());
        QCOMPARE(tk::BeepCount(), beeps);
        QVERIFY(BoardSolved());
        QVERIFY2(PictureIsWhole(&why), qPrintable(why));
        QCOMPARE(TileGrid[4][3]->geometry(), QRect(105, 155, 50, 50));
        QCOMPARE(TileGrid[4][4]->geometry(), QRect(155, 155, 50, 50));
    }

    void exitDuringTheSolvingSlideAsksNothing()
    {
        tk::SetAnimationStepPeriod(std::chrono::microseconds(2000));
        EnableTiles();
        EmptyCorner();
        // The first slide takes the board out of order, so that the click further down is the one
        // that solves it.
        ClickTile(4, 3);
        bool slidingWhenEnded = false;
        OnTileMoves midway(SlideMoves(50) / 3, 0, [&] {
            slidingWhenEnded = BoardGuard.Current() == TActivity::PlayerSlide;
            CtrlKey('z');
        });
        // No dialog is expected, but if one opened, this would close it through a queued call. The
        // test then fails on Ran() instead of waiting for ever in a modal loop.
        ModalAnswer anyDialog(
            [](QWidget* modal) { return QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection); });
        ClickTile(4, 4);
        QVERIFY(slidingWhenEnded);
        QVERIFY(tk::Application->Terminated());
        QVERIFY(!anyDialog.Ran());
        // The slide that was under way still reaches Board, so the game is solved and yet no
        // question is asked, because the program is already ending.
        QVERIFY(BoardSolved());
    }

    void inputDuringTheStartIsRefused()
    {
        QString why;
        tk::SetAnimationStepPeriod(std::chrono::microseconds(1000));
        ScriptedRandom random({}, 21);
        SetShuffleRandom(&random);
        int refused = 0;
        int round = 0;
        // An input after every few moves of a tile, from the vanish to the shuffle's end.
        OnTileMoves storm(1, 7, [&] {
            const int beeps = tk::BeepCount();
            // round is raised before the case runs, so the clicked cell uses the new value: the
            // first click goes to (2, 1), and the one five inputs later, with round at 6, to (3,
            // 2).
            switch (round++ % 5) {
            case 0:
                ClickTile(1 + round % 4, 1 + (round / 4) % 4);
                break;
            case 1:
                CtrlKey('r');
                break;
            case 2:
                CtrlKey('s');
                break;
            case 3:
                CtrlKey('d');
                break;
            case 4:
                Form1->Button1->click();
                break;
            }
            // The beeps are counted around each single input, so a refusal has to sound within the
            // call that caused it.
            refused += tk::BeepCount() - beeps;
        });
        Form1->StartClick();
        QVERIFY(round > 10);
        // One beep per input on average: an input that was accepted silently or put off until
        // later would make the sum fall short.
        QCOMPARE(refused, round);
        QVERIFY(!Form1->Panel2->Visible());
        QVERIFY2(BoardSolvable(&why), qPrintable(why));
        QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
    }

    void theViewToggleAndExitWorkAtAnyMoment()
    {
        QString why;
        tk::SetAnimationStepPeriod(std::chrono::microseconds(1000));
        ScriptedRandom random({}, 4);
        SetShuffleRandom(&random);
        // Large enough that the shuffle is still far from its end when the exit arrives.
        ShuffleMoves = 1000;
        // Both keys during the start: the view in the vanish, the exit in the shuffle.
        OnTileMoves view(2, 0, [] { CtrlKey('v'); });
        int movesAtExit = -1;
        OnTileMoves exit(VanishMoves(50) + 3 * SlideMoves(50), 0, [&] {
            // The view watcher goes on counting after its key has been sent, so it also serves as
            // the running total from which the moves after the exit are worked out.
            movesAtExit = view.Moves();
            CtrlKey('z');
        });
        Form1->StartClick();
        QVERIFY(Form1->N2->Checked());
        QCOMPARE(Form1->DesignWidth(), 430);
        QVERIFY(tk::Application->Terminated());
        QVERIFY(!Form1->isVisible());
        // A thousand slides would take minutes; the closed window stops them within the
        // slide it ends.
        QVERIFY(movesAtExit > 0);
        QVERIFY2(view.Moves() - movesAtExit <= SlideMoves(50),
                 qPrintable(QStringLiteral("%1 moves after the exit").arg(view.Moves() - movesAtExit)));
        // Even a shuffle cut short must leave Board with every number exactly once.
        QVERIFY2(BoardIsPermutation(&why), qPrintable(why));
    }
};

// Builds the application object and runs the slots above. The moc file is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PlayTest)
#include "test_play.moc"
