// The double-click on a real X server: the presses come from the X server itself (through
// xdotool), timed and paired as the system pairs a player's.
#include "game_fixture.h"
#include "toolkit/sysutils.h"

#include <QProcess>
#include <QWindow>
#include <QtTest>

using namespace testing;

namespace {

// Counts the mouse button releases the application gets from the window system.
class ReleaseCounter : public QObject {
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    ~ReleaseCounter() override { qApp->removeEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A release reaches the window first, then each widget it is offered to.
        if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow*>(watched)) ++releases;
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

QStringList At(const TMyImg* tile)
{
    const QPoint at = tile->mapToGlobal(tile->rect().center());
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())};
}

}  // namespace

class DesktopWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { OpenGameWindows(); }
    void cleanup() { CloseGameWindows(); }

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
            arguments << At(far) << QStringLiteral("click") << QStringLiteral("1") << At(next)
                      << QStringLiteral("click") << QStringLiteral("1");
        else
            // Both clicks go to the server at once, so that a busy machine cannot hold the
            // second one back past the double-click time.
            arguments << At(next) << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                      << QStringLiteral("--delay") << QStringLiteral("0") << QStringLiteral("1");
        const std::vector<int> before = Cells();
        const int beeped = tk::BeepCount();
        ReleaseCounter counter;
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), arguments);
        QVERIFY2(xdotool.waitForStarted(), "xdotool is not installed");
        QTRY_COMPARE_WITH_TIMEOUT(counter.releases, 2, 20000);
        QTRY_COMPARE(CellsMoved(before), 2 * moves);
        QCoreApplication::processEvents();
        QCOMPARE(tk::BeepCount(), beeped + beeps);
        QTRY_COMPARE(xdotool.state(), QProcess::NotRunning);
        QCOMPARE(xdotool.exitCode(), 0);
    }
};

QTEST_MAIN(DesktopWindowTest)
#include "test_desktop_window.moc"
