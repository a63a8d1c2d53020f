// The game at home on the player's desktop: pictures from the command line and from drops,
// Qt's own translations, what assistive technology learns, and the double-click.
#include "app/translations.h"
#include "game_fixture.h"
#include "main/desktop.h"
#include "toolkit/accessibility.h"
#include "toolkit/application.h"
#include "toolkit/file_drop.h"
#include "toolkit/sysutils.h"
#include "view_unit/view_unit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace testing;

namespace {

// What the player sees of the game and what the file dialog will offer next.
struct Seen {
    // Compared pixel by pixel, so two games count as alike only when the whole window, board and
    // menu bar included, is drawn the same.
    QImage window;
    QRect geometry;
    bool view = false;
    // ColCount, RowCount, then the piece numbers row by row: 18 values for a 4 x 4 board. With the
    // counts in front, two boards of different shape cannot compare equal by their cells alone.
    std::vector<int> cells;
    QString offered;

    static Seen Now()
    {
        // Whatever is still queued, such as a repaint or a file about to be opened, is handled
        // first, so that the snapshot shows the settled game and not one on its way.
        QCoreApplication::processEvents();
        // Filled in the order the members are declared; the {} stands for the cells, which are
        // added below. A new member has to keep its place in this list.
        Seen seen{Form1->grab().toImage(), Form1->geometry(), Form1->N2->Checked(), {}, Form1->OpenDlg.FileName};
        seen.cells.push_back(ColCount);
        seen.cells.push_back(RowCount);
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) seen.cells.push_back(Board[r][c]);
        return seen;
    }
    bool operator==(const Seen& o) const
    {
        return window == o.window && geometry == o.geometry && view == o.view && cells == o.cells &&
               offered == o.offered;
    }
};

// Dialog is the yardstick: the test data names CommandLine and Drop, and each is held against a
// run through the dialog with the same file.
enum class Way { Dialog, CommandLine, Drop };

// The caller owns the result. A null text leaves the data without a text format, while an empty
// but non-null one would still be set; an empty list likewise leaves out the address list
// altogether.
QMimeData* Urls(const QList<QUrl>& urls, const QString& text = QString())
{
    auto* data = new QMimeData;
    if (!urls.isEmpty()) data->setUrls(urls);
    if (!text.isNull()) data->setText(text);
    return data;
}

// The widget a drop at `at` (in the main window) goes to: the deepest one there that takes
// drops, as Qt picks it.
QWidget* DropTarget(QPoint at)
{
    // childAt gives null where no child lies under the point, and then the window itself is asked.
    // From there the search climbs to the parents and ends at the first widget that takes drops,
    // or at a window, whose own answer is final.
    QWidget* widget = Form1->childAt(at);
    if (!widget) widget = Form1;
    while (widget && !widget->acceptDrops() && !widget->isWindow()) widget = widget->parentWidget();
    return widget && widget->acceptDrops() ? widget : nullptr;
}

// A drag over the main window's point and, when it was taken there, its drop. Tells whether
// the drag was taken as it entered.
bool DragAndDrop(const QMimeData& data, QPoint at)
{
    QWidget* target = DropTarget(at);
    if (!target) return false;
    // Drag events carry positions in the receiving widget's own coordinates, while callers give
    // points of the main window.
    const QPoint local = target->mapFrom(Form1, at);
    // The event keeps a bare pointer to the data, so the caller's object has to outlive both
    // sends. sendEvent delivers at once, which is why the answer can be read on the next line.
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the enter gets no drop event at all, just as in a real drag.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // True therefore needs both answers: the enter accepted, and then the drop itself.
    return drop.isAccepted();
}

// The middle of the board panel, in the main window.
QPoint OverTheBoard() { return Form1->Panel1->mapTo(Form1, Form1->Panel1->rect().center()); }

// A cell next to the blank of a running game.
bool NextToBlank(int& row, int& column)
{
    // Searched in reading order and ended at the first hit, so the same board gives the same cell
    // each time. On failure row and column stay as the caller set them, hence the check of the
    // result wherever this is used.
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c)
            if (board::IsDirection(MoveDirection(std::uint8_t(r), std::uint8_t(c)))) {
                row = r;
                column = c;
                return true;
            }
    return false;
}

// Qt keeps the interface in its own cache and owns it; callers use the pointer and never delete
// it.
QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString NameOf(QObject* object) { return Accessible(object)->text(QAccessible::Name); }

// The name of the tile of each cell of the board, as the board says it should be: the
// piece the cell holds, or the blank when its tile shows nothing.
QString WhyNamesDisagree()
{
    // Reports the first cell that disagrees in words, so that comparing the result with an empty
    // string prints the cell and both names on failure.
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) {
            TMyImg* tile = TileGrid[r][c];
            // The picture decides, not the number: before a game the last cell of a 4 x 4 board is
            // named "조각 16", while a cell whose tile has an empty picture has to be "빈칸", whatever
            // Board holds for it.
            const QString want =
                tile->Picture().Empty() ? QStringLiteral("빈칸") : QStringLiteral("조각 %1").arg(Board[r][c]);
            if (NameOf(tile) != want)
                return QStringLiteral("cell (%1, %2) is named %3, not %4").arg(r).arg(c).arg(NameOf(tile), want);
        }
    return QString();
}

// What the game last told the screen reader: the name of the main window's notification that
// shows; "" when none does.
QString Heard()
{
    QAccessibleInterface* window = Accessible(Form1);
    // The role alone is not enough: a notification that is hidden has nothing to say, so the
    // invisible ones are passed over and the first shown one gives the text.
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child && child->role() == QAccessible::Notification && !child->state().invisible)
            return child->text(QAccessible::Name);
    }
    return QString();
}

// How many cells hold another piece than in home order, the blank's cell included.
int CellsAwayFromHome()
{
    // Each comparison adds 0 or 1. One slide from home gives 2, since the piece and the blank have
    // changed places; a further slide of a piece that was still at home gives 3.
    int away = 0;
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) away += Board[r][c] != HomeBoard[r][c];
    return away;
}

// Why the board panel's children are not the board's cells in reading order; "" when they are.
QString WhyChildrenOutOfOrder(int rows, int columns)
{
    QAccessibleInterface* board = Accessible(Form1->Panel1);
    // Checked before the loop, which relies on it: for 0 x 0 the loop then has no rounds, and the
    // divisions by columns below are never reached.
    if (board->childCount() != rows * columns)
        return QStringLiteral("%1 children for %2 cells").arg(board->childCount()).arg(rows * columns);
    for (int i = 0; i < board->childCount(); ++i) {
        QAccessibleInterface* child = board->child(i);
        // Reading order turned back into a cell counted from 1: with 6 columns, child 7 is row 7 /
        // 6 + 1 = 2, column 7 % 6 + 1 = 2.
        QObject* want = TileGrid[i / columns + 1][i % columns + 1];
        // indexOfChild has to be the inverse of child(), because a screen reader walks in both
        // directions.
        if (!child || child->object() != want || child->state().invisible || board->indexOfChild(child) != i)
            return QStringLiteral("child %1 is not the shown tile of cell (%2, %3)")
                .arg(i)
                .arg(i / columns + 1)
                .arg(i % columns + 1);
    }
    return QString();
}

// Works the control as assistive technology does, with no mouse event sent from here. A failed
// check leaves just this helper: the test is marked failed but goes on behind the call. Callers
// wait for the effect with QTRY macros instead of reading it at once.
void PressOverAccessibility(QWidget* control)
{
    QAccessibleActionInterface* actions = Accessible(control)->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// A drop's data as the window system hands it over: a list of addresses (text/uri-list) in
// the bytes the drag's source wrote. (QMimeData::setData would parse such a list itself.)
class TAddressList : public QMimeData {
public:
    explicit TAddressList(QByteArray list) : list_(std::move(list)) {}
    // The one format named here is what makes the data look like a list of addresses to its
    // reader; without it nobody would ask for the bytes.
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        // QByteArray shares its bytes between copies, so handing out a list of 64 MiB costs no
        // second 64 MiB. The memory test below depends on this. Other formats get an invalid
        // variant, meaning there is no such data.
        return format == QLatin1String("text/uri-list") ? QVariant(list_) : QVariant();
    }

private:
    QByteArray list_;
};

// The addresses of a long dropped list: 64 MiB of them, 80 bytes each.
constexpr int kLongList = 838861;

// Sets the process's peak resident memory back to what it uses now; false when the system
// cannot.
bool ResetPeakMemory()
{
    // Linux takes a 5 written here as the order to reset the peak, VmHWM. The byte goes out at the
    // latest when the file closes on return, so the reset is done before the caller reads a
    // figure.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// One line of the process's memory status in KiB, such as VmRSS (resident now) or VmHWM (its
// peak); -1 when there is none.
qint64 MemoryKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // Read until a line comes back empty, since files under /proc report a size of 0 and cannot be
    // measured beforehand. The field has to be given with its colon: from "VmRSS:   1234 kB" the
    // rest is trimmed to "1234 kB" and its first word gives 1234.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

}  // namespace

// Lets Way travel through a test data column, which stores its values as QVariant. The macro has
// to stand at global scope, outside the unnamed namespace of the enum.
Q_DECLARE_METATYPE(Way)

class DesktopTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Gives the full path, or a null string when the file cannot be created. The file is closed by
    // the time the caller has the path, so its bytes are on disk for the game to read. One
    // directory serves all tests of the class, so a name used twice is overwritten.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write(bytes);
        return file.fileName();
    }

    // Opens the file the given way in a fresh game window; what the error report said, or "".
    QString Open(Way way, const QString& fileName)
    {
        // Set up before any window opens and kept until the end, so an error report is answered
        // whichever way the file came. When none appears Ran() stays false and the result is a
        // null string.
        ModalAnswer ok(PressOk());
        switch (way) {
        case Way::Dialog: {
            // Here the main window is up from the start, and a second answer picks the file in the
            // dialog. The Click comes back after the dialog has closed, so whether that answer ran
            // can be asked right behind it.
            OpenGameWindows();
            ModalAnswer choose(ChooseFile(fileName));
            Form1->Change_Image->Click();
            if (!choose.Ran()) return QStringLiteral("no file dialog");
            break;
        }
        case Way::CommandLine:
            // The order matters: the window is made but not shown, the picture is asked for, and
            // then Show() lets it open, as when a file name is given at the start of the program.
            OpenGameWindows(0, false);
            OpenPictureOnceShown(fileName);
            Form1->Show();
            break;
        case Way::Drop: {
            OpenGameWindows();
            // The drop is handled within DragAndDrop, but the file may be opened later; the data
            // can go at the end of this block, since by then the drop has been answered.
            std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(fileName)}));
            if (!DragAndDrop(*data, OverTheBoard())) return QStringLiteral("drop refused");
            break;
        }
        }
        // The name is the dialog's once the file is being opened, and the opening, report
        // included, is over once the event that began it has been handled.
        if (!QTest::qWaitFor([&] { return Form1->OpenDlg.FileName == fileName; }))
            return QStringLiteral("never opened");
        QCoreApplication::processEvents();
        return ok.Ran() ? ok.Text() : QString();
    }

private slots:
    void cleanup()
    {
        // Runs after every data row, also after one that failed, so each starts without windows.
        // The translations go back to English because they are set for the whole program and a
        // Korean or Arabic row would otherwise colour the tests after it.
        CloseGameWindows();
        LoadQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // ---------------------------------------------------------------- pictures from the desktop

    void aFileFromTheDesktopOpensAsOneChosenInTheDialog_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("report");
        QByteArray bitmap;
        {
            // The scratch directory lasts for this block only; what the rows need are the bytes,
            // which each row writes out again under its own name. The file, declared later, is
            // closed before its directory is removed.
            QTemporaryDir scratch;
            // With tiles of 50 pixels this gives 5 columns and 3 rows with 20 pixels left over in
            // height, so the picture is also one that does not divide evenly.
            QFile file(WriteBitmap(scratch.filePath(QStringLiteral("p.bmp")), 250, 170));
            QVERIFY(file.open(QIODevice::ReadOnly));
            bitmap = file.readAll();
        }
        QByteArray wide;
        {
            QTemporaryDir scratch;
            // A single row of 31 tiles: very small as an image, yet refused for its number of
            // pieces.
            QFile file(WriteBitmap(scratch.filePath(QStringLiteral("w.bmp")), 31 * 50, 50));
            QVERIFY(file.open(QIODevice::ReadOnly));
            wide = file.readAll();
        }
        const struct {
            const char* what;
            const char* name;
            // Null and empty differ here: QByteArray() means that no file is written at all,
            // QByteArray("") that a file of no bytes is.
            QByteArray bytes;
            // A %1 stands for the full path, which the test fills in once it has made the name. An
            // empty report means that the file opens without complaint.
            const char* report;
        } files[] = {
            {"a bitmap", "picture.bmp", bitmap, ""},
            {"a broken bitmap", "broken.bmp", QByteArray("hello"), "Stream read error."},
            {"no bitmap", "text.bmp", QByteArray(100, 'x'), "Bitmap image is not valid."},
            {"an empty bitmap", "empty.bmp", QByteArray(""), "Bitmap image is not valid."},
            {"too many pieces", "wide.bmp", wide, "조각의 수가 너무 많습니다."},
            {"no extension", "picture", bitmap, "Unknown picture file extension (.)."},
            {"a missing file", "missing.bmp", QByteArray(), "Cannot open file %1."},
        };
        // Each of the seven files comes in both ways, 14 rows in all.
        for (Way way : {Way::CommandLine, Way::Drop})
            for (const auto& file : files)
                QTest::addRow("%s, %s", way == Way::CommandLine ? "command line" : "drop", file.what)
                    << way << QString::fromLatin1(file.name) << file.bytes << QString::fromUtf8(file.report);
    }
    void aFileFromTheDesktopOpensAsOneChosenInTheDialog()
    {
        QFETCH(Way, way);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, report);
        // A null array leaves the path pointing at nothing, for the missing file. Write gives an
        // empty name on failure, which the check below catches before a game is started on it.
        const QString fileName = bytes.isNull() ? dir.filePath(name) : Write(name, bytes);
        QVERIFY(!fileName.isEmpty());
        // Only the report with a place for the path is filled in; arg() on a text without a marker
        // would print a warning.
        if (report.contains(QLatin1String("%1"))) report = report.arg(fileName);

        // The dialog's run comes first and is recorded and closed before the other begins, so that
        // each starts from a fresh window and nothing of the first game can make the second look
        // right.
        const QString chosenReport = Open(Way::Dialog, fileName);
        const Seen chosen = Seen::Now();
        CloseGameWindows();
        const QString openedReport = Open(way, fileName);
        const Seen opened = Seen::Now();

        // An empty expectation matches the null string that Open returns when nothing was
        // reported, since QString treats null and empty as equal in a comparison.
        QCOMPARE(chosenReport, report);
        QCOMPARE(openedReport, report);
        // Also holds for the files that fail: the board, the window's size and the name the dialog
        // will offer have to be the same after a refusal in either way.
        QVERIFY2(opened == chosen, "the game looks otherwise than after the same file chosen in the dialog");
    }

    void aWindowNeverPaintedStillOpensTheFile()
    {
        // As a window that starts minimised: up, but never drawn.
        OpenGameWindows(0, false);
        const QString fileName = WriteBitmap(dir.filePath(QStringLiteral("unseen.bmp")), 150, 100);
        OpenPictureOnceShown(fileName);
        // No first frame will come to start the opening, so it is given up to 10 seconds, twice
        // what QTRY_COMPARE waits by default.
        QTRY_COMPARE_WITH_TIMEOUT(Form1->OpenDlg.FileName, fileName, 10000);
        // A picture 150 pixels wide makes 3 columns of 50, against the 4 of the board at the
        // start. The cast gives QCOMPARE two values of one type.
        QCOMPARE(int(ColCount), 3);
        // Opening the picture must not have brought the window up by itself, or the test would
        // have proved nothing.
        QVERIFY(!Form1->isVisible());
    }

    void theDialogThenOffersTheFileFromTheDesktop()
    {
        const QString fileName = WriteBitmap(dir.filePath(QStringLiteral("offered.bmp")), 100, 100);
        QCOMPARE(Open(Way::Drop, fileName), QString());
        QStringList offered;
        // Returning false leaves a modal that is not the file dialog to other answers. The
        // selection is read before the dialog is closed, and reject is queued so that this
        // function has returned before the dialog goes.
        ModalAnswer look([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            offered = dialog->selectedFiles();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return true;
        });
        Form1->Change_Image->Click();
        QVERIFY(look.Ran());
        QCOMPARE(offered, QStringList{fileName});
    }

    void aDropMustCarryALocalFile_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("opened");  // which of the URLs is opened, -1 none
        // Bare names for now: the test writes each file into its directory and puts the full
        // address in the place of this one.
        const QUrl first = QUrl::fromLocalFile(QStringLiteral("first.bmp"));
        const QUrl second = QUrl::fromLocalFile(QStringLiteral("second.bmp"));
        const QUrl remote(QStringLiteral("https://example.org/picture.bmp"));
        // A path written as text is not a file, even if it looks like one.
        QTest::newRow("text alone") << QList<QUrl>{} << QStringLiteral("/tmp/picture.bmp") << -1;
        QTest::newRow("a remote URL") << QList<QUrl>{remote} << QString() << -1;
        QTest::newRow("a local file with its text") << QList<QUrl>{first} << first.toString() << 0;
        QTest::newRow("several files: the first") << QList<QUrl>{first, second} << QString() << 0;
        // The index counts the whole list, the remote address included, so the second entry is 1.
        QTest::newRow("the first local one") << QList<QUrl>{remote, second} << QString() << 1;
    }
    void aDropMustCarryALocalFile()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(int, opened);
        // Each file as wide as its name is long, so that the board tells which was opened.
        for (QUrl& url : urls)
            if (url.isLocalFile())
                url = QUrl::fromLocalFile(
                    WriteBitmap(dir.filePath(url.toLocalFile()), 100 + 50 * int(url.toLocalFile().size()), 100));
        // The files are written by now, so the snapshot, the beep count and the drop that follow
        // have nothing but the drop between them.
        OpenGameWindows();
        const Seen before = Seen::Now();
        const int beeps = tk::BeepCount();
        std::unique_ptr<QMimeData> data(Urls(urls, text));
        const bool taken = DragAndDrop(*data, OverTheBoard());
        QCOMPARE(taken, opened >= 0);
        QCoreApplication::processEvents();
        // A drag without a local file is turned down in silence, and a picture that opens does not
        // beep either. Only the count before the drop makes this visible, as the counter runs on
        // through the tests.
        QCOMPARE(tk::BeepCount(), beeps);
        if (opened < 0) {
            // Compares the whole window and not just the board: a refused drop must leave no
            // trace, not even in the name the dialog offers.
            QVERIFY(Seen::Now() == before);
            return;
        }
        const QString file = urls.at(opened).toLocalFile();
        QCOMPARE(Form1->OpenDlg.FileName, file);
        // "first.bmp" has 9 letters, so the picture is 100 + 50 * 9 = 550 pixels wide and gives 11
        // columns of 50; "second.bmp" has 10 letters and gives 12. The count thus tells the two
        // files apart.
        QCOMPARE(int(ColCount), (100 + 50 * int(QFileInfo(file).fileName().size())) / TileSize);
    }

    // The addresses of a dropped list, as file managers and browsers write them.
    void theDroppedFileIsTheFirstLocalOne_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("file");
        const QString a = QStringLiteral("/tmp/a.bmp");
        const QString b = QStringLiteral("/tmp/b.bmp");
        QTest::newRow("no host") << QByteArray("file:///tmp/a.bmp\r\n") << a;
        QTest::newRow("localhost") << QByteArray("file://localhost/tmp/a.bmp\r\n") << a;
        // Scheme and host are compared without regard to case, but the path is taken as written.
        QTest::newRow("localhost in capitals") << QByteArray("FILE://LocalHost/tmp/a.bmp\r\n") << a;
        QTest::newRow("no authority") << QByteArray("file:/tmp/a.bmp\r\n") << a;
        QTest::newRow("without the last line's end") << QByteArray("file:///tmp/a.bmp") << a;
        // The length is given because the NUL would otherwise end the literal: 17 characters of
        // address and the NUL make 18.
        QTest::newRow("ended by a NUL") << QByteArray("file:///tmp/a.bmp\0", 18) << a;
        QTest::newRow("another host") << QByteArray("file://otherhost/tmp/a.bmp\r\n") << QString();
        // The host has to match as a whole; a mere beginning of "localhost" is another machine,
        // and its address gives no file.
        QTest::newRow("a host that begins with localhost")
            << QByteArray("file://localhost.example.org/tmp/a.bmp\r\n") << QString();
        // A foreign address is skipped and does not end the search.
        QTest::newRow("another host's, then ours")
            << QByteArray("file://otherhost/tmp/a.bmp\r\nfile:///tmp/b.bmp\r\n") << b;
        QTest::newRow("a web address, then ours, lines ended by LF")
            << QByteArray("https://example.org/a.bmp\nfile://localhost/tmp/b.bmp\n") << b;
        QTest::newRow("a comment, then ours") << QByteArray("# from the desktop\r\nfile:///tmp/b.bmp\r\n") << b;
        // The # makes the whole line a comment, even with a usable address right behind it.
        QTest::newRow("an address in a comment") << QByteArray("#file:///tmp/a.bmp\r\n") << QString();
        // Decoded after the address is taken apart: %20, %23 and %3F become a space, # and ? in
        // the name, and do not start a fragment or a query.
        QTest::newRow("percent-encoded") << QByteArray("file:///tmp/a%20b%23c%3F.bmp\r\n")
                                         << QStringLiteral("/tmp/a b#c?.bmp");
        // The escapes are the UTF-8 bytes of the name, three for each of the two syllables.
        QTest::newRow("Korean, percent-encoded")
            << QByteArray("file:///tmp/%EC%A1%B0%EA%B0%81.bmp\r\n") << QStringLiteral("/tmp/조각.bmp");
        // Set against the encoded %23 above: a bare # ends the path.
        QTest::newRow("a fragment is no part of the file") << QByteArray("file:///tmp/a.bmp#top\r\n") << a;
        // A file name cannot hold a NUL, and cutting it there would name another file, /tmp/a. The
        // address is passed over and the next one taken.
        QTest::newRow("a NUL in the name") << QByteArray("file:///tmp/a%00.bmp\r\nfile:///tmp/b.bmp\r\n") << b;
        QTest::newRow("no path") << QByteArray("file://localhost\r\nfile://\r\nfile:\r\n") << QString();
        QTest::newRow("a relative name") << QByteArray("file:a.bmp\r\n") << QString();
        // 20,000 letters are more than a path may have on the usual systems. The entry is skipped
        // like a foreign one, and the line after it still has to be found at its right beginning.
        QTest::newRow("an address too long to be a file's")
            << (QByteArray("file:///tmp/") + QByteArray(20000, 'x') + QByteArray(".bmp\r\nfile:///tmp/b.bmp\r\n")) << b;
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void theDroppedFileIsTheFirstLocalOne()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, file);
        QCOMPARE(tk::DroppedFile(TAddressList(list)), file);
    }

    // A drop of a local file by the address of this host opens it; one of another host's is
    // refused, as a web address is.
    void aDropOfAnotherHostsFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("opened");
        QTest::newRow("localhost") << QByteArray("localhost") << true;
        QTest::newRow("no host") << QByteArray() << true;
        QTest::newRow("another host") << QByteArray("otherhost") << false;
    }
    void aDropOfAnotherHostsFileIsRefused()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, opened);
        const QString file = WriteBitmap(dir.filePath(QStringLiteral("host.bmp")), 150, 100);
        OpenGameWindows();
        const Seen before = Seen::Now();
        // Percent-encodes the path but leaves its slashes, so the address stays valid whatever
        // characters the temporary directory's name holds.
        const TAddressList data("file://" + host + QUrl::toPercentEncoding(file, "/") + "\r\n");
        QCOMPARE(DragAndDrop(data, OverTheBoard()), opened);
        QCoreApplication::processEvents();
        if (!opened) {
            QVERIFY(Seen::Now() == before);
            return;
        }
        QCOMPARE(Form1->OpenDlg.FileName, file);
        // 150 pixels make 3 columns of 50; the board would still have 4 if the name alone had been
        // taken over and the picture not opened.
        QCOMPARE(int(ColCount), 3);
    }

    // A list of 838,861 addresses (64 MiB) is read only as far as its first local file, in
    // memory that does not grow with it.
    void aLongListIsReadInLittleMemory_data()
    {
        QTest::addColumn<int>("localAt");  // which address is the local file; -1 none
        // The beginning of each address that is not the local file; the test fills it up with
        // letters to the full line.
        QTest::addColumn<QByteArray>("others");
        QTest::newRow("web addresses only") << -1 << QByteArray("https://example.org/");
        QTest::newRow("another host's files only") << -1 << QByteArray("file://otherhost/");
        QTest::newRow("the local file first") << 0 << QByteArray("https://example.org/");
        // The hardest row: everything before the last line has to be read and passed over before
        // the file is found.
        QTest::newRow("the local file last") << kLongList - 1 << QByteArray("file://otherhost/");
    }
    void aLongListIsReadInLittleMemory()
    {
        QFETCH(int, localAt);
        QFETCH(QByteArray, others);
        constexpr int kAddress = 80;  // bytes a line, its CR LF included
        const QByteArray local = QByteArray("file:///tmp/") + QByteArray(kAddress - 18, 'l') + ".bmp\r\n";
        const QByteArray other = others + QByteArray(kAddress - 2 - int(others.size()), 'o') + "\r\n";
        QCOMPARE(local.size(), kAddress);
        QCOMPARE(other.size(), kAddress);
        QByteArray list;
        // Reserved in full so that the appending below never has to move the list, which would
        // need the old and the new block at the same time.
        list.reserve(qsizetype(kLongList) * kAddress);
        for (int i = 0; i < kLongList; ++i) list += i == localAt ? local : other;
        // 838,861 lines of 80 bytes are 67,108,880 bytes, 16 more than 64 MiB, because 64 MiB is
        // not a multiple of 80.
        QCOMPARE(list.size(), qsizetype(64) * 1024 * 1024 + 16);
        const TAddressList data(list);
        // The reset comes after the list is built, so that the peak no longer counts the building,
        // and before the resident size is read. Where it cannot be done the figures mean nothing
        // and the row is skipped.
        if (!ResetPeakMemory()) QSKIP("this system cannot reset a process's peak memory (/proc/self/clear_refs)");
        const qint64 resident = MemoryKiB(QByteArrayLiteral("VmRSS:"));
        const QString file = tk::DroppedFile(data);
        // The peak since the reset, less what was in use before the call: the most that
        // DroppedFile needed on top of the list at any moment, even if it gave it back before
        // returning.
        const qint64 grown = MemoryKiB(QByteArrayLiteral("VmHWM:")) - resident;
        QCOMPARE(file, localAt < 0 ? QString() : QString::fromLatin1(local.trimmed().sliced(7)));
        qInfo("a list of %d addresses (%lld KiB): the peak grew %lld KiB", kLongList, qint64(list.size()) / 1024,
              grown);
        // 4096 KiB is a sixteenth of the list, so even a single copy of the list would go far over
        // it, while small buffers have room.
        QVERIFY2(grown < 4096, qPrintable(QStringLiteral("the peak grew %1 KiB").arg(grown)));
    }

    void aDropOnTheSizePanelsEditBoxIsAPicture()
    {
        OpenGameWindows();
        // Opens the tile size panel, on which the edit box sits; before that there is nothing of
        // it to drop on.
        Form1->Cell->Click();
        const QString fileName = WriteBitmap(dir.filePath(QStringLiteral("edit.bmp")), 150, 100);
        const QString typed = Form1->Edit1->Text();
        // The file name is added as text on purpose: an edit box that took the drop for itself
        // would insert it, and the comparison of its text below would fail.
        std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(fileName)}, fileName));
        // Aimed at the middle of the edit box, so that DropTarget starts from the box and not from
        // the board.
        QVERIFY(DragAndDrop(*data, Form1->Edit1->mapTo(Form1, Form1->Edit1->rect().center())));
        QTRY_COMPARE(Form1->OpenDlg.FileName, fileName);
        QCOMPARE(Form1->Edit1->Text(), typed);
        QCOMPARE(int(ColCount), 3);
    }

    void aDropWhileTheBoardIsBusyIsRefusedWithABeep()
    {
        OpenGameWindows();
        Form1->New_Game->Click();
        int row = 0, column = 0;
        QVERIFY(NextToBlank(row, column));
        const QString fileName = WriteBitmap(dir.filePath(QStringLiteral("busy.bmp")), 100, 100);
        std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(fileName)}));
        bool taken = false;
        // Starts at a value the test does not expect, as does the beep count of -1 below, so a
        // timer that never fired cannot pass for a drop refused during the slide.
        TActivity during = TActivity::Idle;
        // Dropped while the tile slides: the board, busy, refuses it with a beep as it comes,
        // and the drag's source is told so.
        int beepsAfterDrop = -1;
        // A timer of 0 ms fires the next time events are handled, which happens while ClickTile
        // has the tile sliding. The activity is recorded first, to prove that the drop really fell
        // into the slide.
        QTimer::singleShot(0, Form1, [&] {
            during = BoardGuard.Current();
            taken = DragAndDrop(*data, OverTheBoard());
            beepsAfterDrop = tk::BeepCount();
        });
        // Read before the click and not inside the timer, so that a beep of the slide itself would
        // be counted too.
        const int beeps = tk::BeepCount();
        ClickTile(row, column);
        QCOMPARE(during, TActivity::PlayerSlide);
        QVERIFY(!taken);
        QCOMPARE(beepsAfterDrop, beeps + 1);
        // Gives a drop that was merely put off the chance to show itself. There must be no second
        // beep and no picture: one of 100 x 100 would leave 2 columns in place of the 4.
        QCoreApplication::processEvents();
        QCOMPARE(tk::BeepCount(), beeps + 1);
        QVERIFY(Form1->OpenDlg.FileName.isEmpty());
        QCOMPARE(int(ColCount), 4);
        QVERIFY(TilesMatchBoard(false));
    }

    void aDropPastAModalDialogIsRefused()
    {
        OpenGameWindows();
        const QString fileName = WriteBitmap(dir.filePath(QStringLiteral("modal.bmp")), 100, 100);
        std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(fileName)}));
        // Starts as true, so the refusal has to come from the drop itself.
        bool taken = true;
        ModalAnswer look([&](QWidget* modal) {
            if (!qobject_cast<QFileDialog*>(modal)) return false;
            // The events go straight to the widget while the dialog is open, so the refusal has to
            // be the game's own and not that of a window system holding back input.
            taken = DragAndDrop(*data, OverTheBoard());
            // Queued, so that the dialog closes after this function has returned, and Click()
            // below can come back.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return true;
        });
        Form1->Change_Image->Click();
        QVERIFY(look.Ran());
        QVERIFY(!taken);
        QCoreApplication::processEvents();
        QVERIFY(Form1->OpenDlg.FileName.isEmpty());
    }

    // ---------------------------------------------------------------- Qt's own translations

    void theStandardDialogsSpeakTheDesktopsLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Korean") << QLocale(QLocale::Korean, QLocale::SouthKorea) << QStringLiteral("확인")
                                << QStringLiteral("취소");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("OK")
                                << QStringLiteral("Abbrechen");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("OK")
                                 << QStringLiteral("Cancel");
    }
    void theStandardDialogsSpeakTheDesktopsLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        // Fails when the translation for the language is not installed. It is loaded before the
        // windows are made, so that the dialogs opened later take their button texts from it.
        QVERIFY(LoadQtTranslations(locale));
        OpenGameWindows();
        QString okText, cancelText;
        // Two answers stand ready for one click: the file dialog comes first, then the report that
        // the file is missing. Each looks at the type of the modal and returns false for the
        // other's.
        ModalAnswer report([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return false;
            // Read before the button is pressed, since the box is gone afterwards. PressOk() makes
            // an answer of its own, which is then applied to this modal.
            okText = box->button(QMessageBox::Ok)->text();
            return PressOk()(modal);
        });
        ModalAnswer choose([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            // The buttons are searched by their words, without the & that marks the shortcut key.
            // With no such button cancelText stays empty and the comparison below shows it.
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text().remove(QLatin1Char('&')) == cancel) cancelText = cancel;
            // Nothing in the tests writes missing.bmp into the shared directory; the report
            // depends on it staying absent.
            return ChooseFile(dir.filePath(QStringLiteral("missing.bmp")))(modal);
        });
        Form1->Change_Image->Click();
        QVERIFY(choose.Ran());
        QVERIFY(report.Ran());
        QCOMPARE(cancelText, cancel);
        QCOMPARE(okText, ok);
        // The message is the failure's own, in the language it is written in.
        QCOMPARE(report.Text(),
                 QStringLiteral("Cannot open file %1.").arg(dir.filePath(QStringLiteral("missing.bmp"))));
    }

    void theGamesOwnTextsStayAsWritten_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Korean") << QLocale(QLocale::Korean, QLocale::SouthKorea);
        QTest::newRow("Arabic, written right to left") << QLocale(QLocale::Arabic, QLocale::Egypt);
    }
    void theGamesOwnTextsStayAsWritten()
    {
        QFETCH(QLocale, locale);
        QVERIFY(LoadQtTranslations(locale));
        OpenGameWindows();
        // These four would turn around under a right-to-left language if they took their direction
        // from the application.
        QCOMPARE(Form1->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(Form1->MainMenu1->Bar()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(Form1->N6->SubMenu()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(ViewIng->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(Form1->MainMenu1->Bar()->actions().first()->text(), QStringLiteral("게임"));
        QCOMPARE(Form1->Button1->Caption(), QStringLiteral("Button1"));
        // Qt's own error report is written the way the language writes.
        Qt::LayoutDirection reportDirection = Qt::LayoutDirectionAuto;
        ModalAnswer report([&](QWidget* modal) {
            // Recorded while the box is still open; the Arabic row expects right to left here, the
            // Korean one left to right.
            reportDirection = modal->layoutDirection();
            return PressOk()(modal);
        });
        {
            // The block ends this answer once the dialog is done, so that it is no longer waiting
            // when the confirmation comes up further down.
            ModalAnswer choose(ChooseFile(dir.filePath(QStringLiteral("missing.bmp"))));
            Form1->Change_Image->Click();
        }
        QVERIFY(report.Ran());
        QCOMPARE(reportDirection, locale.textDirection());
        // Solved at once: the board is put back in home order behind the running game.
        Form1->New_Game->Click();
        Form1->Re_Game->Click();
        QStringList seen;
        QString title;
        // Starts as the opposite of what is expected, so the check below passes only when the
        // dialog was really seen.
        Qt::LayoutDirection direction = Qt::RightToLeft;
        ModalAnswer confirm([&](QWidget* modal) {
            // Told apart by its object name, as its title and button texts are the very things
            // under test.
            if (modal->objectName() != QLatin1String("ConfirmDialog")) return false;
            title = modal->windowTitle();
            direction = modal->layoutDirection();
            for (const char* name : {"yes", "no"})
                seen << modal->findChild<QAbstractButton*>(QLatin1String(name))->text();
            return PressConfirm(QStringLiteral("no"))(modal);
        });
        // A tile into the corner and back again.
        int row = 0, column = 0;
        QVERIFY(NextToBlank(row, column));
        ClickTile(row, column);
        // With the blank at home in the last cell, on a 4 x 4 board the first click slides a
        // neighbour into (4, 4). This one slides the same piece back, which completes the picture
        // and brings up the confirmation.
        ClickTile(RowCount, ColCount);
        QVERIFY(confirm.Ran());
        QCOMPARE(title, QStringLiteral("Confirm"));
        QCOMPARE(seen, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
        QCOMPARE(direction, Qt::LeftToRight);
    }

    // ---------------------------------------------------------------- assistive technology

    void theWindowAndItsControlsAreNamed()
    {
        OpenGameWindows();
        QAccessibleInterface* window = Accessible(Form1);
        QCOMPARE(window->role(), QAccessible::Window);
        // The program's name, as the desktop's window list shows it ("jogak" for the game).
        QCOMPARE(window->text(QAccessible::Name), tk::Application->Title());
        QCOMPARE(Accessible(Form1->Panel1)->role(), QAccessible::Pane);
        QCOMPARE(NameOf(Form1->Panel1), QStringLiteral("게임판"));
        // Opens the tile size panel, so that its label, edit box and button are asked for while
        // they are in use.
        Form1->Cell->Click();
        QCOMPARE(NameOf(Form1->Panel2), QStringLiteral("분할"));
        QCOMPARE(Accessible(Form1->Edit1)->role(), QAccessible::EditableText);
        QCOMPARE(NameOf(Form1->Edit1), QStringLiteral("조각의 크기를 결정해 주세요."));
        QCOMPARE(Accessible(Form1->Label1)->role(), QAccessible::StaticText);
        QCOMPARE(NameOf(Form1->Label1), QStringLiteral("조각의 크기를"));
        QCOMPARE(Accessible(Form1->Button1)->role(), QAccessible::Button);
        QCOMPARE(NameOf(Form1->Button1), QStringLiteral("Button1"));
        QCOMPARE(Accessible(Form1->Button1)->text(QAccessible::Description), QStringLiteral("조각의 크기를 정합니다."));
        // A warning is heard while it is shown.
        Form1->Edit1->SetText(QStringLiteral("7"));
        Form1->Button1->click();
        QVERIFY(!Accessible(Form1->war_Small_Large)->state().invisible);
        QCOMPARE(NameOf(Form1->war_Small_Large), QStringLiteral("수치가 적당하지 않습니다."));
        // 7 is no multiple of 10 either, yet only one warning may be heard: the one about the
        // range shows and the other stays hidden.
        QVERIFY(Accessible(Form1->war10)->state().invisible);
    }

    void theWholePictureIsSeenOnlyBesideTheBoard()
    {
        OpenGameWindows();
        QAccessibleInterface* picture = Accessible(Form1->Image1);
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("원본이미지"));
        // Put away behind the board, it is no more there for the ear than for the eye.
        QVERIFY(picture->state().invisible);
        QVERIFY(Accessible(Form1->save_Img)->state().invisible);
        Form1->N2->Click();
        // The same interface is asked again after each click: its state follows the widget and
        // need not be fetched anew.
        QVERIFY(!picture->state().invisible);
        Form1->N2->Click();
        QVERIFY(picture->state().invisible);
    }

    void theTileNamesFollowTheBoard()
    {
        OpenGameWindows();
        QCOMPARE(Accessible(TileGrid[1][1])->role(), QAccessible::Button);
        QCOMPARE(NameOf(TileGrid[1][1]), QStringLiteral("조각 1"));
        QCOMPARE(NameOf(TileGrid[4][4]), QStringLiteral("조각 16"));
        // The grid has tiles beyond the 4 x 4 board too; they wait hidden for larger boards and
        // must not be announced.
        QVERIFY(Accessible(TileGrid[4][5])->state().invisible);
        QCOMPARE(WhyNamesDisagree(), QString());
        Form1->New_Game->Click();
        QCOMPARE(WhyNamesDisagree(), QString());
        int row = 0, column = 0;
        QVERIFY(NextToBlank(row, column));
        // Taken before the click, since the name goes with the piece and this cell's tile is the
        // blank afterwards.
        const QString moving = NameOf(TileGrid[row][column]);
        ClickTile(row, column);
        QCOMPARE(NameOf(TileGrid[row][column]), QStringLiteral("빈칸"));
        QCOMPARE(WhyNamesDisagree(), QString());
        int named = 0;
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) named += NameOf(TileGrid[r][c]) == moving;
        // Exactly one: 0 would mean that the piece's name was lost in the move, 2 that it was left
        // behind as well.
        QCOMPARE(named, 1);
        // A new tile size cuts a new board, named from its first cell to its last.
        Form1->Cell->Click();
        Form1->Edit1->SetText(QStringLiteral("20"));
        Form1->Button1->click();
        // A board of 4 columns at 50 pixels has 10 at 20 pixels, so the last cell is piece 10 * 10
        // = 100.
        QCOMPARE(int(ColCount), 10);
        QCOMPARE(NameOf(TileGrid[10][10]), QStringLiteral("조각 100"));
        QCOMPARE(WhyNamesDisagree(), QString());
    }

    void theNamesNameNoPieceTwiceThroughAGame()
    {
        OpenGameWindows();
        Form1->New_Game->Click();
        // NextToBlank takes the first cell in reading order, so the blank climbs to the top row,
        // goes left, and then swings between (1, 1) and (1, 2). From the far corner of a 4 x 4
        // board that is 6 moves and then the swing, which tests names going back and forth.
        for (int move = 0; move < 20; ++move) {
            int row = 0, column = 0;
            QVERIFY(NextToBlank(row, column));
            ClickTile(row, column);
            QCOMPARE(WhyNamesDisagree(), QString());
        }
        QStringList names;
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) names << NameOf(TileGrid[r][c]);
        names.removeDuplicates();
        // 15 pieces and the blank; a name given twice would make the list shorter.
        QCOMPARE(names.size(), 16);
        QVERIFY(names.contains(QStringLiteral("빈칸")));
    }

    void thePressActionIsTheClick()
    {
        OpenGameWindows();
        // Before a game the tiles are disabled: the press, as a click, reaches the board
        // panel, which beeps.
        int beeps = tk::BeepCount();
        PressOverAccessibility(TileGrid[2][2]);
        QTRY_COMPARE(tk::BeepCount(), beeps + 1);
        Form1->New_Game->Click();
        int row = 0, column = 0;
        QVERIFY(NextToBlank(row, column));
        const std::uint8_t direction = MoveDirection(std::uint8_t(row), std::uint8_t(column));
        int nrow, ncolumn;
        // Neighbour turns the tile's direction into the cell it will land in, which is the
        // blank's. Both are worked out before the press, because the board is different after it.
        QVERIFY(Neighbour(row, column, direction, nrow, ncolumn));
        const int number = Board[row][column];
        beeps = tk::BeepCount();
        PressOverAccessibility(TileGrid[row][column]);
        QTRY_COMPARE(int(Board[nrow][ncolumn]), number);
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(NameOf(TileGrid[nrow][ncolumn]), QStringLiteral("조각 %1").arg(number));
        // The blank cannot move: beep.
        PressOverAccessibility(TileGrid[row][column]);
        QTRY_COMPARE(tk::BeepCount(), beeps + 1);
        QCOMPARE(int(Board[nrow][ncolumn]), number);
    }

    // Every move of the player's is told as it ends, however it was asked for: the piece that
    // moved, and the blank's cell now.
    void everyMoveIsHeard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a click") << QStringLiteral("click");
        QTest::newRow("an arrow") << QStringLiteral("arrow");
        QTest::newRow("the hint") << QStringLiteral("hint");
        QTest::newRow("the press action") << QStringLiteral("press");
        QTest::newRow("undo") << QStringLiteral("undo");
        QTest::newRow("redo") << QStringLiteral("redo");
    }
    void everyMoveIsHeard()
    {
        QFETCH(QString, how);
        OpenGameWindows();
        QCOMPARE(Heard(), QString());
        Form1->New_Game->Click();
        // x is the column and y the row, so the sentence, which names the row first, takes y
        // before x.
        const QPoint blank = BlankCell();
        QCOMPARE(Heard(), QStringLiteral("다 섞었습니다. 빈칸 %1행 %2열").arg(blank.y()).arg(blank.x()));
        for (int move = 0; move < 3; ++move) {
            // One move from home a move could complete the picture: away first, by moving a
            // piece that stands at home beside the blank.
            while (CellsAwayFromHome() < 3) {
                // Below 3 the board is at home or one slide from it. Each round moves a piece out
                // of its home cell: from home the count goes to 2 and then to 3, where no single
                // move can finish the picture and bring up the confirmation.
                const QPoint at = BlankCell();
                QPoint home;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint cell = at + step;
                    // The bounds are tested first, so Board is never read outside the board at its
                    // edges.
                    if (board::Within(cell.y(), cell.x(), RowCount, ColCount) &&
                        Board[cell.y()][cell.x()] == HomeBoard[cell.y()][cell.x()])
                        home = cell;
                }
                // Cells are counted from 1, so the null point (0, 0) can stand for "none found".
                QVERIFY(!home.isNull());
                ClickTile(home.y(), home.x());
            }
            // Read again here because the loop above may have moved the blank.
            QPoint from = BlankCell();
            int row = 0, column = 0;
            QVERIFY(NextToBlank(row, column));
            if (how == QLatin1String("undo") || how == QLatin1String("redo")) {
                // A move of the player's to take back, and for redo to take back first.
                ClickTile(row, column);
                QTRY_VERIFY(BlankCell() != from);
                if (how == QLatin1String("redo")) {
                    QTest::keyClick(Form1->windowHandle(), Qt::Key_U);
                    QTRY_VERIFY(BlankCell() == from);
                }
                // The starting point moves along: for undo it is the blank after the player's
                // move, for redo the blank after that move was taken back. The key below then has
                // to move the blank away from it.
                from = BlankCell();
                QTest::keyClick(Form1->windowHandle(), how == QLatin1String("undo") ? Qt::Key_U : Qt::Key_R);
            } else if (how == QLatin1String("hint")) {
                QTest::keyClick(Form1->windowHandle(), Qt::Key_H);
            } else if (how == QLatin1String("click")) {
                ClickTile(row, column);
            } else if (how == QLatin1String("press")) {
                PressOverAccessibility(TileGrid[row][column]);
            } else {
                // The arrow that slides the tile of (row, column) into the blank.
                const int key = row < from.y()      ? Qt::Key_Down
                                : row > from.y()    ? Qt::Key_Up
                                : column < from.x() ? Qt::Key_Right
                                                    : Qt::Key_Left;
                // With the blank at (4, 4) and the tile at (3, 4), row 3 is less than 4 and the
                // key is Down: the arrow names the way the tile goes, not the blank.
                QTest::keyClick(Form1->windowHandle(), Qt::Key(key));
            }
            QTRY_VERIFY(BlankCell() != from);
            const QPoint now = BlankCell();
            // The piece that moved now lies where the blank was, so its number is read from the
            // old blank cell.
            QCOMPARE(
                Heard(),
                QStringLiteral("조각 %1, 빈칸 %2행 %3열").arg(Board[from.y()][from.x()]).arg(now.y()).arg(now.x()));
        }
    }

    // The board's children are its cells in reading order, and nothing else, whatever the
    // board has just been through; the tile size panel says its question as it opens, with
    // the warning on top, and the new size once it closes.
    void theBoardsChildrenAreItsCellsInReadingOrder()
    {
        OpenGameWindows();
        QCOMPARE(WhyChildrenOutOfOrder(4, 4), QString());
        // Asked once as soon as the window is open and again when the later tiles exist: making
        // them must not add children to the board or change their order.
        QTRY_VERIFY(!TileGrid.Pending());
        QCOMPARE(WhyChildrenOutOfOrder(4, 4), QString());
        Form1->Cell->Click();
        QCOMPARE(Heard(), QStringLiteral("조각의 크기를 결정해 주세요."));
        // While the size panel is open the board has no children for the screen reader, so the
        // tiles are not offered behind the question.
        QCOMPARE(WhyChildrenOutOfOrder(0, 0), QString());
        Form1->Edit1->SetText(QStringLiteral("25"));
        Form1->Button1->click();
        // 25 is no multiple of 10: the panel stays open, and the warning is heard together with
        // the question.
        QCOMPARE(Heard(), QStringLiteral("조각의 크기를 결정해 주세요. 10의 배수만 됩니다."));
        Form1->Edit1->SetText(QStringLiteral("30"));
        Form1->Button1->click();
        // 200 pixels hold 6 tiles of 30, with 20 left over.
        QCOMPARE(WhyChildrenOutOfOrder(6, 6), QString());
        QTRY_COMPARE(Heard(), QStringLiteral("조각 크기 30, 6행 6열"));
        Form1->New_Game->Click();
        int row = 0, column = 0;
        QVERIFY(NextToBlank(row, column));
        ClickTile(row, column);
        QCOMPARE(WhyChildrenOutOfOrder(6, 6), QString());
        // A picture of another shape builds a board of other counts.
        ModalAnswer choose(ChooseFile(WriteBitmap(dir.filePath(QStringLiteral("wide.bmp")), 240, 90)));
        Form1->Change_Image->Click();
        QVERIFY(choose.Ran());
        QTRY_COMPARE(int(ColCount), 8);
        // The tile size of 30 outlasts the change of picture: 240 / 30 = 8 columns and 90 / 30 = 3
        // rows. Unequal counts would also show rows and columns taken for each other.
        QCOMPARE(WhyChildrenOutOfOrder(3, 8), QString());
    }

    // The tiles beyond the first board are made after the window's first frame, or when a
    // larger board first looks them up before it, however it comes: either way they are
    // heard, pressed and double-clicked as the first board's are.
    void tilesMadeLaterAreHeardAndPlayedAsAny_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("after the first frame") << QStringLiteral("first frame");
        QTest::newRow("for a new tile size") << QStringLiteral("tile size");
        QTest::newRow("for a picture from the command line") << QStringLiteral("command line");
    }
    void tilesMadeLaterAreHeardAndPlayedAsAny()
    {
        QFETCH(QString, when);
        const bool shownFirst = when == QLatin1String("first frame");
        OpenGameWindows(0, shownFirst);
        if (shownFirst) QTRY_VERIFY(!TileGrid.Pending());
        // Secures the starting point of each row: all tiles made after the first frame, or some
        // still to come when the window was never shown.
        QCOMPARE(TileGrid.Pending(), !shownFirst);
        // A board of 10 x 10, its last cells all cut into tiles made late.
        if (when == QLatin1String("command line")) {
            // 500 pixels at the size of 50 give the same 10 x 10 board that a size of 20 gives for
            // the first picture. It opens after Show() below, hence the wait for ColCount.
            OpenPictureOnceShown(WriteBitmap(dir.filePath(QStringLiteral("large.bmp")), 500, 500));
        } else {
            Form1->Cell->Click();
            Form1->Edit1->SetText(QStringLiteral("20"));
            Form1->Button1->click();
            QCOMPARE(int(ColCount), 10);
        }
        if (!shownFirst) {
            // In these rows the larger board has been asked for before the first frame; from here
            // on the three rows are played alike.
            Form1->Show();
            Form1->activateWindow();
            QVERIFY(QTest::qWaitForWindowExposed(Form1));
        }
        QTRY_COMPARE(int(ColCount), 10);
        QVERIFY(!TileGrid.Pending());
        // Goes through the whole grid and not just the board, so that tiles without a cell are
        // checked as well: they exist as buttons but are hidden.
        for (int r = 1; r <= kGridSide; ++r)
            for (int c = 1; c <= kGridSide; ++c) {
                QAccessibleInterface* tile = Accessible(TileGrid[r][c]);
                QVERIFY2(tile->role() == QAccessible::Button,
                         qPrintable(QStringLiteral("cell (%1, %2)").arg(r).arg(c)));
                QCOMPARE(tile->state().invisible, r > 10 || c > 10);
            }
        QCOMPARE(NameOf(TileGrid[10][10]), QStringLiteral("조각 100"));
        QCOMPARE(WhyNamesDisagree(), QString());
        // A game on it: the blank starts in the far corner and the shuffle leaves it near
        // there, among the late tiles.
        Form1->New_Game->Click();
        const int beeps = tk::BeepCount();
        int row = 0, column = 0;
        QVERIFY(NextToBlank(row, column));
        // A cell past row 4 or column 4 lies outside the first board, so the tile about to be
        // pressed is surely one made late.
        QVERIFY(row > 4 || column > 4);
        int nrow, ncolumn;
        QVERIFY(Neighbour(row, column, MoveDirection(std::uint8_t(row), std::uint8_t(column)), nrow, ncolumn));
        const int number = Board[row][column];
        PressOverAccessibility(TileGrid[row][column]);
        QTRY_COMPARE(int(Board[nrow][ncolumn]), number);
        QCOMPARE(NameOf(TileGrid[nrow][ncolumn]), QStringLiteral("조각 %1").arg(number));
        QCOMPARE(WhyNamesDisagree(), QString());
        // A double-click on the next one is one slide.
        QVERIFY(NextToBlank(row, column));
        QVERIFY(row > 4 || column > 4);
        QVERIFY(Neighbour(row, column, MoveDirection(std::uint8_t(row), std::uint8_t(column)), nrow, ncolumn));
        const int next = Board[row][column];
        const QPoint at = TileGrid[row][column]->mapTo(Form1, TileGrid[row][column]->rect().center());
        // The click goes to the native window in its coordinates, so that Qt itself finds the tile
        // under the point. The last argument is the delay before the press.
        QTest::mouseDClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, at, StandAlonePress());
        QCoreApplication::processEvents();
        QCOMPARE(int(Board[nrow][ncolumn]), next);
        QVERIFY(Board[row][column] != next);
        // If the second press counted as a click of its own, it would fall on the cell just
        // emptied and beep, as a press on the blank does.
        QCOMPARE(tk::BeepCount(), beeps);
        QCOMPARE(WhyNamesDisagree(), QString());
    }

    // ---------------------------------------------------------------- the double-click

    void aDoubleClickIsOneClick_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("beeps");
        QTest::newRow("a tile next to the blank: one slide, no beep") << "next to the blank" << true << 1 << 0;
        QTest::newRow("a tile that cannot move: one beep") << "far from the blank" << true << 0 << 1;
        QTest::newRow("a tile before a game: one beep") << "a tile" << false << 0 << 1;
        QTest::newRow("beside the board: one beep") << "beside the board" << false << 0 << 1;
    }
    void aDoubleClickIsOneClick()
    {
        QFETCH(QString, where);
        QFETCH(bool, started);
        QFETCH(int, moves);
        QFETCH(int, beeps);
        OpenGameWindows();
        if (started) Form1->New_Game->Click();
        int row = 0, column = 0;
        // Works before a game too, as directions are already worked out on the untouched board;
        // the row for a tile before a game uses the cell found here.
        QVERIFY(NextToBlank(row, column));
        QPoint at;
        // The blank has no direction either, so the empty picture is what keeps it out. Both loops
        // end as soon as a point is set.
        if (where == QLatin1String("far from the blank")) {
            for (int r = 1; r <= RowCount && at.isNull(); ++r)
                for (int c = 1; c <= ColCount && at.isNull(); ++c)
                    if (MoveDirection(std::uint8_t(r), std::uint8_t(c)) == board::DirNone &&
                        !TileGrid[r][c]->Picture().Empty())
                        at = TileGrid[r][c]->mapTo(Form1->Surface(), TileGrid[r][c]->rect().center());
        } else if (where == QLatin1String("beside the board")) {
            // 3 pixels to the right of the board panel, where no tile can take the click.
            at = QPoint(Form1->Panel1->x() + Form1->Panel1->width() + 3, 100);
        } else {
            at = TileGrid[row][column]->mapTo(Form1->Surface(), TileGrid[row][column]->rect().center());
        }
        QVERIFY(!at.isNull());
        std::vector<int> cells;
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) cells.push_back(Board[r][c]);
        const int beeped = tk::BeepCount();
        // The point was worked out in the coordinates of Surface(), while the native window counts
        // from the corner of the main window.
        QTest::mouseDClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, Form1->Surface()->mapTo(Form1, at),
                           StandAlonePress());
        QCoreApplication::processEvents();
        int moved = 0, i = 0;
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c) moved += Board[r][c] != cells[size_t(i++)];
        // A slide swaps a piece with the blank and so changes two cells: 2 * 1 for one move, 0 for
        // none. Two slides there and back would also give 0 and fail the first row.
        QCOMPARE(moved, 2 * moves);
        QCOMPARE(tk::BeepCount(), beeped + beeps);
    }

    void quickClicksOnTwoTilesAreTwoClicks()
    {
        // The system takes a quick second press near the first for a double-click, even
        // across the border of two tiles; on another tile than the first it is a click.
        OpenGameWindows();
        Form1->New_Game->Click();
        int row = 0, column = 0;
        QVERIFY(NextToBlank(row, column));
        TMyImg* far = nullptr;
        for (int r = 1; r <= RowCount && !far; ++r)
            for (int c = 1; c <= ColCount && !far; ++c)
                if (MoveDirection(std::uint8_t(r), std::uint8_t(c)) == board::DirNone &&
                    !TileGrid[r][c]->Picture().Empty())
                    far = TileGrid[r][c];
        QVERIFY(far);
        TMyImg* near = TileGrid[row][column];
        // Tiles of a board are of one size, so the same local point serves as the middle of both.
        const QPointF middle(far->width() / 2, far->height() / 2);
        const int beeps = tk::BeepCount();
        // The events are made by hand, because the double-click has to arrive at another tile than
        // the press before it.
        QMouseEvent press(QEvent::MouseButtonPress, middle, far->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(far, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, far->mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(far, &release);
        // The first click is complete and has been refused, as this tile cannot move; from here on
        // no further beep may come.
        QCOMPARE(tk::BeepCount(), beeps + 1);
        const int number = Board[row][column];
        // Sent with no press on this tile before it, as the system does when the pointer crosses a
        // border between two quick presses.
        QMouseEvent second(QEvent::MouseButtonDblClick, middle, near->mapToGlobal(middle), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(near, &second);
        QMouseEvent secondRelease(QEvent::MouseButtonRelease, middle, near->mapToGlobal(middle), Qt::LeftButton,
                                  Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(near, &secondRelease);
        // The number in the cell has changed, so the tile slid: the double-click event did the
        // work of a plain press.
        QVERIFY(Board[row][column] != number);
        QCOMPARE(tk::BeepCount(), beeps + 1);
    }
};

// Makes a main with a QApplication, which widgets need, and runs the private slots. The generated
// .moc file has to be included below the class because the class is declared in a .cpp file.
QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
