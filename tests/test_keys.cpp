// Playing from the keyboard: each arrow key is a click on the tile beyond the blank, with
// everything a click brings (the guard during a slide, a shuffle or a build, the beep of a
// tile that cannot move, the completion), and the keys go elsewhere while the tile size
// panel or a dialog has them. The hint key H makes the first move of a shortest way home,
// and U and R undo and redo the player's moves, all through the same line.
#include "board/solver.h"
#include "game_fixture.h"
#include "main/hint.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <QApplication>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <cstring>

using namespace testing;

namespace {

// Presses a key as the player does: through the window, to whatever has the focus there.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(Form1->windowHandle(), key, modifiers);
}

// One press of a held key, as the desktop repeats it: no release in between.
void Repeat(Qt::Key key)
{
    QWidget* target = Form1->focusWidget() ? Form1->focusWidget() : Form1;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(target, &press);
}

// A game in progress without the shuffle's randomness: the tiles take clicks and the blank
// is empty in the bottom-right cell.
void PlayFromHome()
{
    EnableTiles();
    EmptyCorner();
}

// Walks the blank with real moves, one letter a step: U, R, D or L.
void WalkBlank(const QString& steps)
{
    for (QChar step : steps) {
        const std::uint8_t d = step == u'U'   ? board::DirUp
                               : step == u'R' ? board::DirRight
                               : step == u'D' ? board::DirDown
                                              : board::DirLeft;
        const QPoint blank = BlankCell();
        int r, c;
        Neighbour(blank.y(), blank.x(), d, r, c);
        const std::uint8_t m = MoveDirection(std::uint8_t(r), std::uint8_t(c));
        QVERIFY2(m != board::DirNone, "the walk leaves the board");
        SlideTile(std::uint8_t(r), std::uint8_t(c), m);
        SwapBoardCells(std::uint8_t(r), std::uint8_t(c), m);
    }
}

std::vector<int> BoardNow()
{
    std::vector<int> cells;
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) cells.push_back(Board[r][c]);
    return cells;
}

// Runs an action once, from inside the game's own message processing, as soon as a
// condition holds there; `Ran()` tells whether it came.
class WhenBusy {
public:
    WhenBusy(std::function<bool()> condition, std::function<void()> action)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, condition, action] {
            if (!condition()) return;
            timer_.stop();
            ran_ = true;
            action();
        });
        timer_.start();
    }
    bool Ran() const { return ran_; }

private:
    QTimer timer_;
    bool ran_ = false;
};

// Plays keys as the player presses them, one character a key: < > ^ v the arrows, h the hint,
// u and r undo and redo, U and R the same with Shift.
void PressKeys(const QString& keys)
{
    for (QChar k : keys) {
        const Qt::KeyboardModifiers shift = k.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        switch (k.toLower().unicode()) {
        case u'<':
            Press(Qt::Key_Left);
            break;
        case u'>':
            Press(Qt::Key_Right);
            break;
        case u'^':
            Press(Qt::Key_Up);
            break;
        case u'v':
            Press(Qt::Key_Down);
            break;
        case u'h':
            Press(Qt::Key_H, shift);
            break;
        case u'u':
            Press(Qt::Key_U, shift);
            break;
        case u'r':
            Press(Qt::Key_R, shift);
            break;
        default:
            QFAIL("not a key of PressKeys");
        }
    }
}

// Another tile size, as a player sets it in the size panel.
void ChooseTileSize(int size)
{
    CtrlKey('d');
    Form1->Edit1->SetText(QString::number(size));
    Form1->Button1Click();
    QCOMPARE(int(TileSize), size);
}

// Another picture, a bitmap of 160 x 160 written at `path`, as a player opens it.
void ChoosePicture(const QString& path)
{
    ModalAnswer choose(ChooseFile(WriteBitmap(path, 160, 160)));
    CtrlKey('c');
    QVERIFY(choose.Ran());
}

// Reaches the board from home by the line-by-line way from it played backwards (each of its
// slides reversed moves the blank the way that slide moves a tile), the last move by its arrow
// key, as a player makes it; `way` is that line-by-line way.
void ReachByLines(const solver::TPuzzle& board, solver::TMoves& way)
{
    solver::TRequest line;
    line.puzzle = board;
    line.useTables = false;
    line.deadline = solver::DeadlineIn(0);
    way = solver::Solve(line).moves;
    QVERIFY(!way.empty());
    QString walk;
    for (auto d = way.rbegin(); d != way.rend(); ++d) walk += QLatin1Char("?URDL"[*d]);
    const QChar last = walk.back();
    walk.chop(1);
    WalkBlank(walk);
    PressKeys(last == u'U'   ? QStringLiteral("v")
              : last == u'D' ? QStringLiteral("^")
              : last == u'L' ? QStringLiteral(">")
                             : QStringLiteral("<"));
}

// Closes whatever dialog opens; `Ran()` then tells that one opened.
Answer CloseAny()
{
    return [](QWidget* modal) { return QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection); };
}

}  // namespace

class KeysTest : public QObject {
    Q_OBJECT

private slots:
    void init() { OpenGameWindows(); }
    void cleanup() { CloseGameWindows(); }

    void eachArrowMovesTheTileBeyondTheBlank_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("tile");  // column, row of the tile that moves
        // The blank stands at row 2, column 3.
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << QPoint(4, 2);
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QPoint(2, 2);
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << QPoint(3, 3);
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << QPoint(3, 1);
        QTest::newRow("keypad left") << int(Qt::Key_Left) << int(Qt::KeypadModifier) << QPoint(4, 2);
        QTest::newRow("keypad right") << int(Qt::Key_Right) << int(Qt::KeypadModifier) << QPoint(2, 2);
        QTest::newRow("keypad up") << int(Qt::Key_Up) << int(Qt::KeypadModifier) << QPoint(3, 3);
        QTest::newRow("keypad down") << int(Qt::Key_Down) << int(Qt::KeypadModifier) << QPoint(3, 1);
    }
    void eachArrowMovesTheTileBeyondTheBlank()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, tile);
        PlayFromHome();
        WalkBlank(QStringLiteral("UUL"));
        QCOMPARE(BlankCell(), QPoint(3, 2));
        const int number = Board[tile.y()][tile.x()];
        const int beeps = tk::BeepCount();
        WhenBusy watch([] { return BoardGuard.Current() == TActivity::PlayerSlide; }, [] {});
        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(watch.Ran());  // a real slide, not a jump
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(BlankCell(), tile);
        QCOMPARE(int(Board[2][3]), number);
        QString why;
        QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
    }

    void anArrowWithNoTileBeyondTheBlankBeeps_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<int>("key");
        // The walks leave the board scrambled, so that the check after the beep finds nothing.
        QTest::newRow("top edge, down") << "UUUL" << int(Qt::Key_Down);
        QTest::newRow("bottom edge, up") << "ULDL" << int(Qt::Key_Up);
        QTest::newRow("left edge, right") << "LLLU" << int(Qt::Key_Right);
        QTest::newRow("right edge, left") << "ULUR" << int(Qt::Key_Left);
        QTest::newRow("bottom-right corner, left") << "ULDR" << int(Qt::Key_Left);
        QTest::newRow("bottom-right corner, up") << "ULDR" << int(Qt::Key_Up);
        QTest::newRow("top-left corner, right") << "UUULLL" << int(Qt::Key_Right);
        QTest::newRow("top-left corner, down") << "UUULLL" << int(Qt::Key_Down);
    }
    void anArrowWithNoTileBeyondTheBlankBeeps()
    {
        QFETCH(QString, walk);
        QFETCH(int, key);
        PlayFromHome();
        WalkBlank(walk);
        QVERIFY(!BoardSolved());
        const std::vector<int> before = BoardNow();
        const int beeps = tk::BeepCount();
        ModalAnswer anyDialog(CloseAny());
        Press(Qt::Key(key));
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(BoardNow() == before);
        QVERIFY(!anyDialog.Ran());
    }

    void anArrowAtAnEdgeOfASolvedBoardCompletes()
    {
        // As a click on a tile that cannot move: the beep, then the completion.
        EnableTiles();
        const int beeps = tk::BeepCount();
        int beepsAtDialog = -1;
        ModalAnswer close([&](QWidget* modal) {
            beepsAtDialog = tk::BeepCount();
            return PressConfirm(QStringLiteral("close"))(modal);
        });
        Press(Qt::Key_Left);
        QVERIFY(close.Ran());
        QCOMPARE(beepsAtDialog, beeps + 1);
        QCOMPARE(TilePicture(4, 4), PieceOfTile(16));
    }

    void arrowsBeforeAGameBeepOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("left") << int(Qt::Key_Left);
        QTest::newRow("right") << int(Qt::Key_Right);
        QTest::newRow("up") << int(Qt::Key_Up);
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("hint") << int(Qt::Key_H);
        QTest::newRow("undo") << int(Qt::Key_U);
        QTest::newRow("redo") << int(Qt::Key_R);
    }
    void arrowsBeforeAGameBeepOnce()
    {
        QFETCH(int, key);
        // The board as built: in home order, its tiles disabled. Not even the keys that
        // find no tile open the completion, as no click on the board could.
        QVERIFY(!TileGrid[4][3]->isEnabled());
        const int beeps = tk::BeepCount();
        ModalAnswer anyDialog(CloseAny());
        Press(Qt::Key(key));
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(BoardSolved());
        QCOMPARE(BlankCell(), QPoint(4, 4));
        QVERIFY(!anyDialog.Ran());
        QCOMPARE(TilePicture(4, 4), PieceOfTile(16));
    }

    void otherKeysAreNoMoves_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Right") << int(Qt::Key_Right) << int(Qt::ShiftModifier);
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("Home") << int(Qt::Key_Home) << 0;
        QTest::newRow("keypad 4, num lock on") << int(Qt::Key_4) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << 0;
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier);
        QTest::newRow("Alt+H") << int(Qt::Key_H) << int(Qt::AltModifier);
        QTest::newRow("G, beside the hint") << int(Qt::Key_G) << 0;
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << int(Qt::ControlModifier);
        QTest::newRow("Alt+U") << int(Qt::Key_U) << int(Qt::AltModifier);
        QTest::newRow("Alt+R") << int(Qt::Key_R) << int(Qt::AltModifier);
    }
    void otherKeysAreNoMoves()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        const std::vector<int> before = BoardNow();
        const int beeps = tk::BeepCount();
        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(BoardNow() == before);
        QCOMPARE(tk::BeepCount(), beeps);
    }

    void theHintPlaysAShortestWayHome_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<int>("shortest");
        QTest::newRow("straight") << "ULUL" << 4;
        // Twice round the same square turns its three tiles back one place: once round the
        // other way undoes that, half the way back.
        QTest::newRow("twice round") << "ULDRULDR" << 4;
        QTest::newRow("along the edge") << "LLLUUURRR" << 9;
    }
    void theHintPlaysAShortestWayHome()
    {
        QFETCH(QString, walk);
        QFETCH(int, shortest);
        PlayFromHome();
        WalkBlank(walk);
        const int beeps = tk::BeepCount();
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        int presses = 0;
        while (!close.Ran() && presses <= walk.size()) {
            const QPoint blank = BlankCell();
            WhenBusy watch([] { return BoardGuard.Current() == TActivity::PlayerSlide; }, [] {});
            // Either case: h, then Shift+H.
            Press(Qt::Key_H, presses % 2 ? Qt::ShiftModifier : Qt::NoModifier);
            ++presses;
            QVERIFY(watch.Ran());  // each press one real slide
            if (!close.Ran()) QCOMPARE((BlankCell() - blank).manhattanLength(), 1);
        }
        QVERIFY(close.Ran());
        QCOMPARE(presses, shortest);
        QCOMPARE(tk::BeepCount(), beeps);
        QVERIFY(BoardSolved());
        QCOMPARE(TilePicture(4, 4), PieceOfTile(16));
    }

    void aHintDuringASlideFindsItsMoveWhenItsTurnComes()
    {
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        // Tile 11 slides back left; the hint waits, then finds one move left to make, tile 12
        // up. Had it looked when pressed, it would have moved tile 11 again.
        const int beeps = tk::BeepCount();
        WhenBusy during([] { return BoardGuard.Current() == TActivity::PlayerSlide; }, [] { Press(Qt::Key_H); });
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        ClickTile(3, 4);
        QVERIFY(during.Ran());
        QVERIFY(close.Ran());
        QCOMPARE(tk::BeepCount(), beeps);
        QVERIFY(BoardSolved());
    }

    void aHeldHintKeySolvesAShuffledBoard()
    {
        CtrlKey('s');
        QVERIFY(!BoardGuard.Busy());
        QVERIFY2(!BoardSolved(), "the shuffle left the board whole: nothing to show");
        const int walk = ShuffleMoves;
        const int beeps = tk::BeepCount();
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        // The desktop repeats a held key: the repeats that come during a slide wait their
        // turn, and those still waiting when the picture is whole go with the dialog.
        WhenBusy during([] { return BoardGuard.Current() == TActivity::PlayerSlide; },
                        [] {
                            for (int i = 0; i < 3; ++i) Repeat(Qt::Key_H);
                        });
        int presses = 0;
        while (!close.Ran() && presses < walk) {
            Repeat(Qt::Key_H);
            ++presses;
        }
        QVERIFY(during.Ran());
        QVERIFY(close.Ran());
        QCOMPARE(tk::BeepCount(), beeps);
        QVERIFY(BoardSolved());
        QVERIFY(!BoardGuard.Busy());
    }

    void theHintOnAWholePictureBeeps()
    {
        // A game running, its board back home: no move to make, and no completion either.
        PlayFromHome();
        const int beeps = tk::BeepCount();
        ModalAnswer anyDialog(CloseAny());
        Press(Qt::Key_H);
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(BoardSolved());
        QVERIFY(!anyDialog.Ran());
    }

    void aShapesTablesAreReadWhileAnotherShapesAreBuilt()
    {
        // 8 x 2 has no file of tables: a key there builds them on a thread, for seconds. A
        // 4 x 4 board met in that time reads its own file at its first key all the same.
        board::BoardTable saved;
        std::memcpy(saved, Board, sizeof saved);
        const std::uint8_t savedColumns = ColCount, savedRows = RowCount;
        // A board of the shape one slide from home: the blank swapped with the tile on its left.
        auto oneFromHome = [](int columns, int rows) {
            ColCount = std::uint8_t(columns);
            RowCount = std::uint8_t(rows);
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c) Board[r][c] = std::uint8_t((r - 1) * columns + c);
            std::swap(Board[rows][columns], Board[rows][columns - 1]);
        };
        solver::DropTables();
        oneFromHome(8, 2);
        QCOMPARE(int(HintDirection()), int(board::DirLeft));
        oneFromHome(4, 4);
        QCOMPARE(int(HintDirection()), int(board::DirLeft));
        const bool read = solver::TablesReady(4, 4);
        StopHintWork();
        solver::DropTables();
        std::memcpy(Board, saved, sizeof saved);
        ColCount = savedColumns;
        RowCount = savedRows;
        QVERIFY(read);
    }

    void hintsOnAHardBoardComeAMoveNearerHomeEachKey()
    {
        // A 3 x 5 board of 69 moves whose proof takes far longer than a key's time: every key
        // searches again, and plays the first move of a way never longer than what is left of
        // the last key's. So the keys bring it home within the first answer's moves, however
        // far each search gets, and never one key undoing another's move for ever.
        board::BoardTable saved;
        std::memcpy(saved, Board, sizeof saved);
        const std::uint8_t savedColumns = ColCount, savedRows = RowCount;
        solver::DropTables();
        ColCount = 3;
        RowCount = 5;
        ResetBoard();
        // One slide on the board as the game makes it: the tile beside the blank, the other
        // way from `d`, slides into it.
        auto slide = [](std::uint8_t d) {
            const QPoint blank = BlankCell();
            int row = 0, column = 0;
            if (Neighbour(blank.y(), blank.x(), board::Opposite(d), row, column))
                SwapBoardCells(std::uint8_t(row), std::uint8_t(column), d);
        };
        // The board is reached from home by real slides, the line-by-line way from it played
        // backwards, so that its way back is the game's own. No answer is longer than that way.
        solver::TRequest line;
        line.puzzle = {3, 5, {5, 14, 13, 10, 11, 12, 6, 8, 9, 2, 4, 0, 7, 1, 3}};
        line.useTables = false;
        line.deadline = solver::DeadlineIn(0);
        const solver::TMoves lineWay = solver::Solve(line).moves;
        for (auto d = lineWay.rbegin(); d != lineWay.rend(); ++d) slide(board::Opposite(*d));
        const bool reached = PuzzleFromTables(Board, ColCount, RowCount).cells == line.puzzle.cells;
        std::size_t keys = 0;
        for (std::uint8_t d = HintDirection(); reached && d != board::DirNone && keys <= lineWay.size();
             d = HintDirection()) {
            ++keys;
            slide(d);
        }
        const bool home = BoardSolved();
        StopHintWork();
        solver::DropTables();
        ColCount = savedColumns;
        RowCount = savedRows;
        std::memcpy(Board, saved, sizeof saved);
        QVERIFY(reached);
        QVERIFY2(home, qPrintable(QStringLiteral("not home after %1 keys").arg(keys)));
        QVERIFY2(keys >= 69 && keys <= lineWay.size(),
                 qPrintable(QStringLiteral("%1 keys, the line-by-line way %2").arg(keys).arg(lineWay.size())));
    }

    void aHintAfterAPauseIsProvenHoweverLittleTimeTheKeyHas()
    {
        // While the player looks at the board, its way home is worked out off the window's
        // thread. The key's own search here gets no time at all, so only that work can make
        // the first key play a proven shortest way: 55 keys bring this board home, where the
        // key's own answers, each the line-by-line way, take dozens more.
        struct TBudgetBack {
            ~TBudgetBack() { SetHintTimeBudget(-1); }
        } budgetBack;
        PlayFromHome();
        const solver::TPuzzle hard{4, 4, {10, 5, 1, 0, 15, 9, 13, 14, 2, 8, 4, 7, 6, 12, 11, 3}};
        solver::TMoves lineWay;
        ReachByLines(hard, lineWay);
        QVERIFY(lineWay.size() > 100);
        QCOMPARE(PuzzleFromTables(Board, ColCount, RowCount).cells, hard.cells);
        SetHintTimeBudget(0);
        QTRY_VERIFY_WITH_TIMEOUT(HintThoughtDone(), 600000);
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        int presses = 0;
        while (!close.Ran() && presses <= int(lineWay.size())) {
            Press(Qt::Key_H);
            ++presses;
        }
        QVERIFY(close.Ran());
        QCOMPARE(presses, 55);
        QVERIFY(BoardSolved());
    }

    // A board left by other means than an input (a restart, another tile size, a start, another
    // picture) takes the work ahead on it with it: no core stays busy on a board that is gone.
    void theWorkAheadEndsWithItsBoard_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("restart") << "restart";
        QTest::newRow("tile size") << "tile size";
        QTest::newRow("start") << "start";
        QTest::newRow("picture") << "picture";
    }
    void theWorkAheadEndsWithItsBoard()
    {
        QFETCH(QString, what);
        PlayFromHome();
        // One of the two 80-move 4 x 4 boards: its proof takes seconds.
        const solver::TPuzzle hard{4, 4, {0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1}};
        solver::TMoves lineWay;
        ReachByLines(hard, lineWay);
        QCOMPARE(PuzzleFromTables(Board, ColCount, RowCount).cells, hard.cells);
        if (what == QLatin1String("restart")) {
            CtrlKey('r');
            QVERIFY(BoardSolved());
            QVERIFY2(HintThoughtDone(), "the work on the board before the restart still runs");
        } else if (what == QLatin1String("tile size")) {
            ChooseTileSize(40);
            QVERIFY2(HintThoughtDone(), "the work on the board before the new tile size still runs");
        } else if (what == QLatin1String("picture")) {
            QTemporaryDir dir;
            ChoosePicture(dir.filePath(QStringLiteral("picture.bmp")));
            QVERIFY2(HintThoughtDone(), "the work on the board before the new picture still runs");
        } else {
            bool doneDuringShuffle = false;
            WhenBusy during([] { return BoardGuard.Current() == TActivity::Shuffling; },
                            [&] { doneDuringShuffle = HintThoughtDone(); });
            CtrlKey('s');
            QVERIFY(during.Ran());
            QVERIFY2(doneDuringShuffle, "the work on the board before the start still runs during its shuffle");
        }
    }

    void theSizePanelKeepsTheLetters_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("hint") << int(Qt::Key_H);
        QTest::newRow("undo") << int(Qt::Key_U);
        QTest::newRow("redo") << int(Qt::Key_R);
    }
    void theSizePanelKeepsTheLetters()
    {
        QFETCH(int, key);
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        // A move to undo and, after it, one undone: had the key reached the board, it would
        // have moved a tile.
        PressKeys(QStringLiteral(">vu"));
        const std::vector<int> before = BoardNow();
        CtrlKey('d');
        QVERIFY(Form1->Panel2->Visible());
        Form1->Edit1->setFocus();
        const int beeps = tk::BeepCount();
        Press(Qt::Key(key));
        QVERIFY(BoardNow() == before);
        QCOMPARE(tk::BeepCount(), beeps);
        QVERIFY(Form1->Panel2->Visible());
    }

    void theMenuShortcutsStillWork()
    {
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        CtrlKey('r');
        QVERIFY(BoardSolved());
        CtrlKey('v');
        QVERIFY(Form1->N2->Checked());
    }

    void theMenuBarWorkedFromTheKeyboardKeepsTheArrows()
    {
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        const std::vector<int> before = BoardNow();
        QMenuBar* bar = Form1->MainMenu()->Bar();
        QTest::keyClick(Form1->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), Form1->N1->Action());
        const int beeps = tk::BeepCount();
        Press(Qt::Key_Right);
        QCOMPARE(bar->activeAction(), Form1->N6->Action());
        QVERIFY(BoardNow() == before);
        QCOMPARE(tk::BeepCount(), beeps);
        // Escape leaves the menu bar, and the arrows play again.
        Press(Qt::Key_Escape);
        QVERIFY(QApplication::focusWidget() != bar);
        Press(Qt::Key_Right);
        QCOMPARE(BlankCell(), QPoint(2, 3));
    }

    void keysDuringAPlayersSlideWaitTheirTurn_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("three presses") << false;
        QTest::newRow("a held key repeating") << true;
    }
    void keysDuringAPlayersSlideWaitTheirTurn()
    {
        QFETCH(bool, held);
        PlayFromHome();
        const int beeps = tk::BeepCount();
        // During the slide of tile 12 down into the corner, three more moves to the right
        // wait; each finds its tile from where the blank is when its turn comes.
        WhenBusy during([] { return BoardGuard.Current() == TActivity::PlayerSlide; },
                        [held] {
                            for (int i = 0; i < 3; ++i) {
                                if (held)
                                    Repeat(Qt::Key_Right);
                                else
                                    Press(Qt::Key_Right);
                            }
                        });
        ClickTile(3, 4);
        QVERIFY(during.Ran());
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(BlankCell(), QPoint(1, 3));
        QCOMPARE(int(Board[3][2]), 9);
        QCOMPARE(int(Board[3][3]), 10);
        QCOMPARE(int(Board[3][4]), 11);
        QCOMPARE(int(Board[4][4]), 12);
        QString why;
        QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
    }

    void keysAndClicksWaitInOneLine()
    {
        PlayFromHome();
        // During the slide of tile 15 right, a click on tile 11 above the blank, then the
        // down key: in that order tile 11 moves down, then tile 7 above it. The other way
        // round the key would move tile 11 and the click would land on the blank, a beep.
        const int beeps = tk::BeepCount();
        WhenBusy during([] { return BoardGuard.Current() == TActivity::PlayerSlide; },
                        [] {
                            ClickTile(3, 3);
                            Press(Qt::Key_Down);
                        });
        ClickTile(4, 3);
        QVERIFY(during.Ran());
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(BlankCell(), QPoint(3, 2));
        QCOMPARE(int(Board[4][3]), 11);
        QCOMPARE(int(Board[3][3]), 7);
    }

    void keysWaitingAtTheCompletionAreDropped()
    {
        PlayFromHome();
        const int beeps = tk::BeepCount();
        // Tile 15 slides right; the first key slides it back and completes the picture, and
        // the two keys still waiting go with the dialog: neither moves nor beeps.
        WhenBusy during([] { return BoardGuard.Current() == TActivity::PlayerSlide; },
                        [] {
                            Press(Qt::Key_Left);
                            Press(Qt::Key_Down);
                            Press(Qt::Key_Up);
                        });
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        ClickTile(4, 3);
        QVERIFY(during.Ran());
        QVERIFY(close.Ran());
        QCOMPARE(tk::BeepCount(), beeps);
        QVERIFY(BoardSolved());
        QCOMPARE(TilePicture(4, 4), PieceOfTile(16));
    }

    void keysWhileTheBoardIsBusyAreRefused_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("the vanish") << "vanish";
        QTest::newRow("a shuffle's slide") << "shuffle";
        QTest::newRow("a board build") << "build";
    }
    void keysWhileTheBoardIsBusyAreRefused()
    {
        QString why;
        QFETCH(QString, when);
        const TActivity activity = when == QLatin1String("build")    ? TActivity::Building
                                   : when == QLatin1String("vanish") ? TActivity::Starting
                                                                     : TActivity::Shuffling;
        const bool tilesEnabled = when == QLatin1String("shuffle");
        int beeps = -1;
        bool boardUnchanged = false;
        WhenBusy during(
            [=] {
                return BoardGuard.Current() == activity && TileGrid[1][1]->isEnabled() == tilesEnabled &&
                       TileGrid[1][1]->isVisible();
            },
            [&] {
                const std::vector<int> before = BoardNow();
                const int start = tk::BeepCount();
                for (Qt::Key key :
                     {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_H, Qt::Key_U, Qt::Key_R})
                    Press(key);
                beeps = tk::BeepCount() - start;
                boardUnchanged = BoardNow() == before;
            });
        if (activity == TActivity::Building) {
            const QString file = WriteBitmap(QDir::temp().filePath(QStringLiteral("jogak-keys.bmp")), 150, 100);
            ModalAnswer choose(ChooseFile(file));
            Form1->Change_ImgClick();
            QVERIFY(choose.Ran());
            QCOMPARE(int(ColCount), 3);
        } else {
            CtrlKey('s');
        }
        QVERIFY(during.Ran());
        QCOMPARE(beeps, 7);
        QVERIFY(boardUnchanged);
        QVERIFY2(BoardSolvable(&why), qPrintable(why));
        QVERIFY2(TilesMatchBoard(activity == TActivity::Building, &why), qPrintable(why));
        QVERIFY(!BoardGuard.Busy());
    }

    void theSizePanelKeepsTheArrows_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caret");  // where the caret ends from position 1, -1: not checked
        for (const char* focus : {"edit box", "button", "window"}) {
            const bool edit = QLatin1String(focus) == QLatin1String("edit box");
            QTest::newRow(QByteArray(focus).append(", left").constData())
                << focus << int(Qt::Key_Left) << (edit ? 0 : -1);
            QTest::newRow(QByteArray(focus).append(", right").constData())
                << focus << int(Qt::Key_Right) << (edit ? 2 : -1);
            QTest::newRow(QByteArray(focus).append(", up").constData()) << focus << int(Qt::Key_Up) << -1;
            QTest::newRow(QByteArray(focus).append(", down").constData()) << focus << int(Qt::Key_Down) << -1;
        }
    }
    void theSizePanelKeepsTheArrows()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, caret);
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        const std::vector<int> before = BoardNow();
        CtrlKey('d');
        QVERIFY(Form1->Panel2->Visible());
        if (focus == QLatin1String("edit box"))
            Form1->Edit1->setFocus();
        else if (focus == QLatin1String("button"))
            Form1->Button1->setFocus();
        else if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        Form1->Edit1->setCursorPosition(1);
        const int beeps = tk::BeepCount();
        Press(Qt::Key(key));
        QVERIFY(BoardNow() == before);
        QCOMPARE(tk::BeepCount(), beeps);
        QVERIFY(Form1->Panel2->Visible());
        QCOMPARE(Form1->Edit1->Text(), QStringLiteral("50"));
        if (caret >= 0) QCOMPARE(Form1->Edit1->cursorPosition(), caret);
        // Once a size is accepted the board is in home order and the keys play it again.
        Form1->Button1Click();
        QVERIFY(!Form1->Panel2->Visible());
        Press(Qt::Key_Right);
        QCOMPARE(BlankCell(), QPoint(3, 4));
    }

    void theArrowsReachTheBoardWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("scroll area") << "scroll area";
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("edit box, before the size panel closed") << "edit box";
    }
    void theArrowsReachTheBoardWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        // A board wider than the window, which then scrolls: 299 x 50 at tile size 20 makes
        // 14 x 2 tiles in a panel 290 wide.
        const QString file = WriteBitmap(QDir::temp().filePath(QStringLiteral("jogak-wide.bmp")), 299, 50);
        ModalAnswer choose(ChooseFile(file));
        Form1->Change_ImgClick();
        QVERIFY(choose.Ran());
        QApplication::setActiveWindow(Form1);
        QVERIFY(Form1->isActiveWindow());
        CtrlKey('d');
        Form1->Edit1->setFocus();
        Form1->Edit1->SetText(QStringLiteral("20"));
        Form1->Button1Click();
        QCOMPARE(int(ColCount), 14);
        QCOMPARE(int(RowCount), 2);
        QTRY_VERIFY(Form1->HorizontalScrollBarShown());
        EmptyCorner();
        if (focus == QLatin1String("scroll area")) {
            Form1->ScrollArea()->setFocus();
            QCOMPARE(QApplication::focusWidget(), Form1->ScrollArea());
        } else if (focus == QLatin1String("nothing")) {
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            QVERIFY(!QApplication::focusWidget());
        } else {
            QVERIFY(!Form1->Edit1->isVisible());
        }
        QScrollBar* bar = Form1->ScrollArea()->horizontalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QVERIFY(bar->value() > bar->minimum());
        const int scrolled = bar->value();
        const int beeps = tk::BeepCount();
        Press(Qt::Key_Right);
        QCOMPARE(BlankCell(), QPoint(13, 2));
        Press(Qt::Key_Down);
        QCOMPARE(BlankCell(), QPoint(13, 1));
        Press(Qt::Key_Left);
        QCOMPARE(BlankCell(), QPoint(14, 1));
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(bar->value(), scrolled);
    }

    void aDialogHasTheArrows_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("file dialog") << "file";
        QTest::newRow("completion dialog") << "completion";
    }
    void aDialogHasTheArrows()
    {
        QFETCH(QString, dialog);
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        int beepsBefore = -1, beepsAfter = -1;
        std::vector<int> boardBefore, boardAfter;
        ModalAnswer answer([&](QWidget* modal) {
            beepsBefore = tk::BeepCount();
            boardBefore = BoardNow();
            // Keys that would not undo each other's moves, had they reached the board.
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_H, Qt::Key_U, Qt::Key_R}) {
                // Through the window, as the player would, and straight to the window and
                // its focused control, past the modality.
                Press(key);
                QTest::keyClick(Form1, key);
                QTest::keyClick(Form1->ScrollArea(), key);
                QTest::keyClick(modal, key);
            }
            beepsAfter = tk::BeepCount();
            boardAfter = BoardNow();
            return QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
        });
        // A move to undo and one undone, for the letters to find.
        PressKeys(QStringLiteral("v<u"));
        if (dialog == QLatin1String("file")) {
            CtrlKey('c');
        } else {
            CtrlKey('r');
            ClickTile(1, 1);  // a tile that cannot move on a solved board: the completion
        }
        QVERIFY(answer.Ran());
        QCOMPARE(beepsAfter, beepsBefore);
        QVERIFY(boardAfter == boardBefore);
        QVERIFY(!BoardGuard.Busy());
    }

    // Undo and redo, from a board that a walk of the blank scrambled: the walk is the game's
    // own, as a shuffle is, and no undo reaches into it.
    void undoAndRedoReplayThePlayersMoves_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("same");  // keys with no undo or redo that leave the same board
        QTest::addColumn<int>("beeps");
        QTest::newRow("one move taken back") << "<u"
                                             << "" << 0;
        QTest::newRow("two moves taken back, Shift+U") << "<^UU"
                                                       << "" << 0;
        QTest::newRow("nothing to undo") << "u"
                                         << "" << 1;
        QTest::newRow("never into the walk") << "<uu"
                                             << "" << 1;
        QTest::newRow("undone and redone") << "<^uurr"
                                           << "<^" << 0;
        QTest::newRow("redone in part, Shift+R") << "<^uuR"
                                                 << "<" << 0;
        QTest::newRow("nothing to redo") << "<r"
                                         << "<" << 1;
        QTest::newRow("a new move forgets the undone") << "<^uvr"
                                                       << "<v" << 1;
        QTest::newRow("a hint taken back") << "hu"
                                           << "" << 0;
        QTest::newRow("a hint redone") << "hur"
                                       << "h" << 0;
        QTest::newRow("a move that beeps is none") << "<vvvvu"
                                                   << "<" << 3;
    }
    void undoAndRedoReplayThePlayersMoves()
    {
        QFETCH(QString, keys);
        QFETCH(QString, same);
        QFETCH(int, beeps);
        PlayFromHome();
        WalkBlank(QStringLiteral("ULUL"));
        PressKeys(same);
        const std::vector<int> expected = BoardNow();
        CtrlKey('r');
        PlayFromHome();
        WalkBlank(QStringLiteral("ULUL"));
        const int before = tk::BeepCount();
        ModalAnswer anyDialog(CloseAny());
        PressKeys(keys);
        QVERIFY(BoardNow() == expected);
        QCOMPARE(tk::BeepCount() - before, beeps);
        QVERIFY(!anyDialog.Ran());
        QString why;
        QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
    }

    void undoAndRedoAreRealSlides_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("undo") << int(Qt::Key_U);
        QTest::newRow("redo") << int(Qt::Key_R);
    }
    void undoAndRedoAreRealSlides()
    {
        QFETCH(int, key);
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        PressKeys(key == Qt::Key_U ? QStringLiteral("<") : QStringLiteral("<u"));
        const QPoint blank = BlankCell();
        WhenBusy watch([] { return BoardGuard.Current() == TActivity::PlayerSlide; }, [] {});
        Press(Qt::Key(key));
        QVERIFY(watch.Ran());
        QCOMPARE((BlankCell() - blank).manhattanLength(), 1);
    }

    void undoDuringASlideTakesThatSlideBack()
    {
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        const std::vector<int> before = BoardNow();
        const int beeps = tk::BeepCount();
        WhenBusy during([] { return BoardGuard.Current() == TActivity::PlayerSlide; }, [] { Press(Qt::Key_U); });
        ClickTile(3, 4);
        QVERIFY(during.Ran());
        QVERIFY(BoardNow() == before);
        QCOMPARE(tk::BeepCount(), beeps);
    }

    void aHeldUndoKeyTakesBackOneMoveEachRepeat()
    {
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        const std::vector<int> before = BoardNow();
        PressKeys(QStringLiteral("v<v"));
        const int beeps = tk::BeepCount();
        // The repeats that come during the first undo's slide wait their turn.
        WhenBusy during([] { return BoardGuard.Current() == TActivity::PlayerSlide; },
                        [] {
                            for (int i = 0; i < 2; ++i) Repeat(Qt::Key_U);
                        });
        Repeat(Qt::Key_U);
        QVERIFY(during.Ran());
        QVERIFY(BoardNow() == before);
        QCOMPARE(tk::BeepCount(), beeps);
        Repeat(Qt::Key_U);
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(BoardNow() == before);
    }

    void anUndoThatMakesThePictureWholeCompletes()
    {
        PlayFromHome();
        PressKeys(QStringLiteral(">"));
        QVERIFY(!BoardSolved());
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        Press(Qt::Key_U);
        QVERIFY(close.Ran());
        QVERIFY(BoardSolved());
        QCOMPARE(TilePicture(4, 4), PieceOfTile(16));
        // A completion begins a new history: the move before it is not undone.
        const int beeps = tk::BeepCount();
        Press(Qt::Key_U);
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(BoardSolved());
    }

    void eachNewBoardBeginsANewHistory_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a start") << "start";
        QTest::newRow("a restart, Ctrl+R") << "restart";
        QTest::newRow("a completion") << "completion";
        QTest::newRow("another tile size") << "tile size";
        QTest::newRow("another picture") << "picture";
    }
    void eachNewBoardBeginsANewHistory()
    {
        QFETCH(QString, what);
        PlayFromHome();
        WalkBlank(QStringLiteral("UL"));
        // Two moves: one to undo, one undone to redo.
        PressKeys(QStringLiteral("v<u"));
        QCOMPARE(int(BoardGuard.History().ToUndo()), 1);
        QCOMPARE(int(BoardGuard.History().ToRedo()), 1);
        if (what == QLatin1String("start")) {
            CtrlKey('s');
        } else if (what == QLatin1String("restart")) {
            CtrlKey('r');
            EmptyCorner();
        } else if (what == QLatin1String("completion")) {
            ModalAnswer close(PressConfirm(QStringLiteral("close")));
            PressKeys(QStringLiteral("^<^"));  // the way back, the walk's included
            QVERIFY(close.Ran());
        } else if (what == QLatin1String("tile size")) {
            ChooseTileSize(40);
            EmptyCorner();
        } else {
            ChoosePicture(QDir::temp().filePath(QStringLiteral("jogak-undo.bmp")));
            PlayFromHome();
        }
        QCOMPARE(int(BoardGuard.History().ToUndo()), 0);
        QCOMPARE(int(BoardGuard.History().ToRedo()), 0);
        const std::vector<int> before = BoardNow();
        const int beeps = tk::BeepCount();
        ModalAnswer anyDialog(CloseAny());
        PressKeys(QStringLiteral("ur"));
        QCOMPARE(tk::BeepCount(), beeps + 2);
        QVERIFY(BoardNow() == before);
        QVERIFY(!anyDialog.Ran());
    }

    // The hint and undo agree: an undone hint shortens the way back again, and the next hint
    // starts a shortest way from the board as it stands.
    void theHintAfterAnUndoIsShortestFromThere_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("left");  // the moves of a shortest way home after the keys
        QTest::newRow("a hint undone") << "ULUL"
                                       << "hu" << 4;
        QTest::newRow("two hints, one undone") << "ULUL"
                                               << "hhu" << 3;
        QTest::newRow("a hint undone and redone") << "ULUL"
                                                  << "hur" << 3;
        QTest::newRow("a move away undone") << "LLLUUURRR"
                                            << "^hu" << 10;
        QTest::newRow("a move away, a hint, both undone") << "ULUL"
                                                          << "vhuu" << 4;
    }
    void theHintAfterAnUndoIsShortestFromThere()
    {
        QFETCH(QString, walk);
        QFETCH(QString, keys);
        QFETCH(int, left);
        PlayFromHome();
        WalkBlank(walk);
        PressKeys(keys);
        QCOMPARE(int(WayBack().size()), left);
        const int beeps = tk::BeepCount();
        ModalAnswer close(PressConfirm(QStringLiteral("close")));
        int presses = 0;
        while (!close.Ran() && presses <= walk.size() + keys.size()) {
            Press(Qt::Key_H);
            ++presses;
        }
        QVERIFY(close.Ran());
        QCOMPARE(presses, left);
        QCOMPARE(tk::BeepCount(), beeps);
    }
};

QTEST_MAIN(KeysTest)
#include "test_keys.moc"
