// The double-click on a real X server: the presses come from the X server itself (through
// xdotool), timed and paired as the system pairs a player's.
#include "game_fixture.h"
#include "main/board_guard.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <QCursor>
#include <QProcess>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <optional>

using namespace testing;

namespace {

// Counts the mouse button releases the application gets from the window system, and keeps
// the window system's time of each press.
class ReleaseCounter : public QObject {
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    ~ReleaseCounter() override { qApp->removeEventFilter(this); }
    int releases = 0;
    std::vector<quint64> pressedAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press or a release reaches the window first, then each widget it is offered to.
        if (!qobject_cast<QWindow*>(watched)) return false;
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        if (event->type() == QEvent::MouseButtonPress)
            pressedAt.push_back(static_cast<QMouseEvent*>(event)->timestamp());
        return false;
    }
};

std::vector<int> Cells()
{
    std::vector<int> cells;
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) cells.push_back(Board[r][c]);
    return cells;
}

int CellsMoved(const std::vector<int>& before)
{
    const std::vector<int> now = Cells();
    int moved = 0;
    for (size_t i = 0; i < now.size(); ++i) moved += now[i] != before[i];
    return moved;
}

// Sends the pointer's moves and clicks through xdotool, and waits until the game has seen both
// clicks' releases and the tool has ended well.
void SendTwoClicks(const QStringList& arguments, const ReleaseCounter& counter)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(xdotool.waitForStarted(), "xdotool is not installed");
    QTRY_COMPARE_WITH_TIMEOUT(counter.releases, 2, 20000);
    QTRY_COMPARE(xdotool.state(), QProcess::NotRunning);
    QCOMPARE(xdotool.exitCode(), 0);
}

QPoint CenterOf(const TMyImg* tile) { return tile->mapToGlobal(tile->rect().center()); }

// The pointer's move to the middle of the tile from where it is, `from`, waiting until the server
// has moved it. xdotool's wait for a move that is not needed, to where the pointer already is,
// lasts 15 s, so that one goes without the wait.
QStringList At(const TMyImg* tile, const QPoint& from)
{
    const QPoint at = CenterOf(tile);
    QStringList move = {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    if (at != from) move.insert(1, QStringLiteral("--sync"));
    return move;
}

}  // namespace

class DesktopWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The game at its own pace: a tile takes a while to slide out from under the pointer.
    void init() { OpenGameWindows(int(tk::kAnimationStepPeriod.count())); }
    void cleanup()
    {
        CloseGameWindows();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
    }

    void clicksAsTheXServerMakesThem_data()
    {
        QTest::addColumn<bool>("twoTiles");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("beeps");
        QTest::newRow("a double-click on a tile next to the blank: one slide, no beep") << false << 1 << 0;
        QTest::newRow("quick clicks on two tiles: two clicks") << true << 1 << 1;
    }
    void clicksAsTheXServerMakesThem()
    {
        QFETCH(bool, twoTiles);
        QFETCH(int, moves);
        QFETCH(int, beeps);
        Form1->New_Game->Click();
        TMyImg *next = nullptr, *far = nullptr;
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) {
                const bool canMove = board::IsDirection(MoveDirection(std::uint8_t(r), std::uint8_t(c)));
                if (canMove && !next) next = TileGrid[r][c];
                if (!canMove && !far && !TileGrid[r][c]->Picture().Empty()) far = TileGrid[r][c];
            }
        QVERIFY(next && far);
        QStringList arguments;
        if (twoTiles)
            arguments << At(far, QCursor::pos()) << QStringLiteral("click") << QStringLiteral("1")
                      << At(next, CenterOf(far)) << QStringLiteral("click") << QStringLiteral("1");
        else
            // Both clicks go to the server at once, so that a busy machine cannot hold the
            // second one back past the double-click time.
            arguments << At(next, QCursor::pos()) << QStringLiteral("click") << QStringLiteral("--repeat")
                      << QStringLiteral("2") << QStringLiteral("--delay") << QStringLiteral("0") << QStringLiteral("1");
        const std::vector<int> before = Cells();
        const int beeped = tk::BeepCount();
        ReleaseCounter counter;
        SendTwoClicks(arguments, counter);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE(CellsMoved(before), 2 * moves);
        QCoreApplication::processEvents();
        QCOMPARE(tk::BeepCount(), beeped + beeps);
    }

    // Two clicks on one spot of a tile next to the blank, as far apart as the row says. The
    // first slides the tile; the second comes while it slides away, or after. Within the
    // desktop's double-click time the second press is a double-click, which is no click
    // whatever control lies under the pointer by then; later, it is a click on the cell the
    // tile has left, which now holds the blank, and beeps.
    void twoClicksOnOneSpot_data()
    {
        QTest::addColumn<int>("apart");     // milliseconds between the clicks, as sent
        QTest::addColumn<int>("interval");  // the desktop's double-click time; 0: as it is
        QTest::newRow("50 ms apart") << 50 << 0;
        QTest::newRow("120 ms apart") << 120 << 0;
        QTest::newRow("250 ms apart") << 250 << 0;
        QTest::newRow("250 ms apart, double-click time 200 ms") << 250 << 200;
    }
    void twoClicksOnOneSpot()
    {
        QFETCH(int, apart);
        QFETCH(int, interval);
        if (interval > 0) QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);
        interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        Form1->New_Game->Click();
        TMyImg* next = nullptr;
        for (int r = 1; r <= RowCount && !next; ++r)
            for (int c = 1; c <= ColCount && !next; ++c)
                if (board::IsDirection(MoveDirection(std::uint8_t(r), std::uint8_t(c)))) next = TileGrid[r][c];
        QVERIFY(next);
        // The clicks' spacing is the tool's own: the game sees the times the server gives them.
        QStringList arguments = At(next, QCursor::pos());
        arguments << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                  << QStringLiteral("--delay") << QString::number(apart) << QStringLiteral("1");
        const std::vector<int> before = Cells();
        const int beeped = tk::BeepCount();
        ReleaseCounter counter;
        SendTwoClicks(arguments, counter);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(counter.pressedAt.size(), size_t(2));
        // A loaded machine can only hold the second click back, never bring it forward.
        const quint64 seen = counter.pressedAt[1] - counter.pressedAt[0];
        QVERIFY2(seen >= quint64(apart), qPrintable(QStringLiteral("the presses came %1 ms apart").arg(seen)));
        const bool doubleClick = seen < quint64(interval);
        qInfo("presses %llu ms apart, double-click time %d ms: %s", seen, interval,
              doubleClick ? "a double-click" : "two clicks");
        QTRY_VERIFY(BoardGuard.Current() == TActivity::Idle);
        QCOMPARE(CellsMoved(before), 2);
        QCOMPARE(tk::BeepCount(), beeped + (doubleClick ? 0 : 1));
    }

    // A file dropped by the XDND protocol, as a file manager drops it: the drag's source
    // learns whether the window took it. A busy board refuses it with a beep; a file of
    // another host is no local file, and the window refuses it as the drag enters.
    void aDropIsAnsweredAsTheBoardTakesIt_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("host");  // the host in the file's address
        QTest::addColumn<bool>("taken");
        QTest::newRow("an idle board takes it") << false << QString() << true;
        QTest::newRow("a busy board refuses it") << true << QString() << false;
        QTest::newRow("addressed by localhost") << false << QStringLiteral("localhost") << true;
        QTest::newRow("another host's file is refused") << false << QStringLiteral("otherhost") << false;
    }
    void aDropIsAnsweredAsTheBoardTakesIt()
    {
        QFETCH(bool, busy);
        QFETCH(QString, host);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString file = WriteBitmap(dir.filePath(QStringLiteral("dropped.bmp")), 150, 100);
        QVERIFY(!file.isEmpty());
        const QPoint at = Form1->Panel1->mapTo(Form1, Form1->Panel1->rect().center());
        const std::vector<int> before = Cells();
        const int beeped = tk::BeepCount();
        QProcess source;
        {
            // The board stays busy until the source has its answer.
            std::optional<TBoardGuard::Scope> building;
            if (busy) building.emplace(TActivity::Building);
            source.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(JOGAK_XDND_DROP), QString::number(Form1->winId()), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("text/uri-list"),
                          QStringLiteral("file://") + host + QUrl::toPercentEncoding(file, "/")});
            QVERIFY2(source.waitForStarted(), "python3 is not installed");
            QTRY_COMPARE_WITH_TIMEOUT(source.state(), QProcess::NotRunning, 30000);
        }
        const QString answer = QString::fromUtf8(source.readAllStandardOutput()).trimmed();
        QCOMPARE(answer, taken ? QStringLiteral("dropped") : QStringLiteral("refused"));
        QCOMPARE(source.exitCode(), taken ? 0 : 3);
        if (!taken) {
            QCoreApplication::processEvents();
            QCOMPARE(tk::BeepCount(), beeped + (busy ? 1 : 0));
            QVERIFY(Form1->OpenDlg.FileName.isEmpty());
            QCOMPARE(Cells(), before);
        } else {
            QTRY_COMPARE(Form1->OpenDlg.FileName, file);
            QCOMPARE(int(ColCount), 3);
            QCOMPARE(tk::BeepCount(), beeped);
        }
    }
};

QTEST_MAIN(DesktopWindowTest)
#include "test_desktop_window.moc"
