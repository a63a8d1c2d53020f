/*
 * Drives the game's real windows from a test and compares what they draw with the Board table.
 * OpenGameWindows comes first, since the picture and click helpers work through Form1 and
 * TileGrid, and CloseGameWindows clears those windows before another opening. A ModalAnswer is
 * armed before the action that opens a dialog; its timer fires inside the dialog's own event loop
 * and hands the widget to an Answer, which queues the press and returns. The board checks read
 * Board with rows and columns counted from 1, and report the first fault through an optional
 * string.
 */
#include "game_fixture.h"

#include "app/startup.h"
#include "bmp_writer.h"
#include "jogak_resources.h"
#include "toolkit/application.h"
#include "view_unit/view_unit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <chrono>

namespace testing {

void OpenGameWindows(int stepPeriodMicroseconds, bool show)
{
    // Keeps dialogs drawn by Qt, so that ModalAnswer can find them as widgets and an Answer can
    // reach their buttons and slots.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    tk::SetAnimationStepPeriod(std::chrono::microseconds(stepPeriodMicroseconds));
    StartUp();
    if (show) {
        Form1->Show();
        // With `show` false the window is neither shown nor waited for. The result of the wait is
        // dropped, so a window that is never exposed does not stop the test here.
        Form1->activateWindow();
        (void)QTest::qWaitForWindowExposed(Form1);
    }
}

void CloseGameWindows()
{
    tk::Application->DestroyForms();
    // The globals are cleared once the forms are destroyed, so that nothing run by the event
    // processing below finds a stale pointer in them.
    Form1 = nullptr;
    ViewIng = nullptr;
    BoardGuard.Reset();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- modal dialogs

namespace {

// The text as the label draws it: what it takes for markup shows as the text it formats.
QString ShownText(const QLabel& label)
{
    const Qt::TextFormat format = label.textFormat();
    // Automatic format counts as plain unless Qt sees markup in it: "Done" returns as it is, while
    // "<b>Done</b>" goes through the document and returns "Done".
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label.text()))) return label.text();
    QTextDocument document;
    if (format == Qt::MarkdownText)
        document.setMarkdown(label.text());
    else
        document.setHtml(label.text());
    return document.toPlainText();
}

}  // namespace

// The timer's handler captures copies of the shared pointers and not the object itself, so the
// results it writes are the ones that Ran(), Title() and Text() read.
ModalAnswer::ModalAnswer(Answer answer, int timeoutMs)
    : ran_(std::make_shared<bool>(false)),
      title_(std::make_shared<QString>()),
      text_(std::make_shared<QString>()),
      timer_(new QTimer)
{
    auto ran = ran_;
    auto title = title_;
    auto text = text_;
    auto started = std::make_shared<QElapsedTimer>();
    // The timeout counts from construction, not from the opening of a dialog. Once it has passed,
    // polling stops and Ran() stays false.
    started->start();
    QTimer* timer = timer_;
    timer->setInterval(5);
    auto answered = std::make_shared<QSet<QWidget*>>();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (started->elapsed() > timeoutMs) {
            timer->stop();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // A widget already answered may take a moment to close; never answer it twice.
        if (!modal || !modal->isVisible() || answered->contains(modal)) return;
        const QString seenTitle = modal->windowTitle();
        QString seenText;
        // The completion dialog's text is found by object name, a message box's by the name Qt
        // gives its inner label. Without such a label the recorded text stays empty.
        const QLabel* label = modal->findChild<QLabel*>(QStringLiteral("message"));
        if (qobject_cast<QMessageBox*>(modal)) label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) seenText = ShownText(*label);
        // The answer may close the widget and run on in a nested loop of its own, so
        // everything is recorded first.
        timer->stop();
        // Entered before the answer is asked, so a widget is offered once even when the answer
        // declines it. The pointers are only compared, never followed.
        answered->insert(modal);
        if (answer(modal)) {
            *ran = true;
            *title = seenTitle;
            *text = seenText;
        } else {
            // Declined: polling goes on for another modal widget until the timeout.
            timer->start();
        }
    });
    timer->start();
}

ModalAnswer::~ModalAnswer() { delete timer_; }

// `which` is the object name of a button, except for "close", which closes the dialog itself. The
// calls are queued so that the timer's handler can return and record its results before the dialog
// reacts.
Answer PressConfirm(const QString& which)
{
    return [which](QWidget* modal) {
        if (modal->objectName() != QLatin1String("ConfirmDialog")) return false;
        if (which == QLatin1String("close")) {
            QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
            return true;
        }
        auto* button = modal->findChild<QAbstractButton*>(which);
        if (!button) return false;
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        return true;
    };
}

Answer PressOk()
{
    return [](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        // Looked up by its standard role, so the button's caption and language do not matter.
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (!ok) return false;
        QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
        return true;
    };
}

Answer ChooseFile(const QString& fileName)
{
    return [fileName](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        if (fileName.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return true;
        }
        // As typed into the name box: the name replaces whatever was selected before.
        dialog->selectFile(fileName);
        // Queued by name, because accept is not a public slot of QFileDialog and may open a
        // further message box of its own.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    };
}

// ---------------------------------------------------------------- what the board shows

QImage PieceOfTile(int number)
{
    // Tiles are numbered from 1, row by row. With 4 columns, tile 7 gives r = 6 / 4 + 1 = 2 and c
    // = 6 % 4 + 1 = 3, so its piece starts two tiles across and one down.
    const int s = TileSize;
    const int r = (number - 1) / ColCount + 1;
    const int c = (number - 1) % ColCount + 1;
    return Form1->Image1->Picture().Bitmap().copy((c - 1) * s, (r - 1) * s, s, s);
}

QImage TilePicture(int row, int column) { return TileGrid[row][column]->Picture().Bitmap(); }

bool CellShowsItsTile(int row, int column, bool blankShowsPiece)
{
    const int number = Board[row][column];
    const QImage shown = TilePicture(row, column);
    // The blank is judged first, since its cell normally holds no picture; any other tile must
    // equal its piece pixel for pixel.
    if (number == BlankValue()) return shown.isNull() || (blankShowsPiece && shown == PieceOfTile(number));
    return shown == PieceOfTile(number);
}

bool TilesMatchBoard(bool blankShowsPiece, QString* why)
{
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColCount; ++c) {
            if (!CellShowsItsTile(r, c, blankShowsPiece)) {
                if (why) *why = QStringLiteral("cell (%1, %2) holding %3").arg(r).arg(c).arg(Board[r][c]);
                return false;
            }
        }
    }
    return true;
}

namespace {

// Lets a check store its reason and fail in one return statement; a null `why` is allowed.
bool Found(QString* why, const QString& what)
{
    if (why) *why = what;
    return false;
}

}  // namespace

bool BoardIsPermutation(QString* why)
{
    std::vector<int> seen(size_t(BlankValue()) + 1, 0);
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) {
            const int n = Board[r][c];
            // The range is tested before the number is used as an index into `seen`, whose element
            // 0 stays unused.
            if (n < 1 || n > BlankValue())
                return Found(why, QStringLiteral("cell (%1, %2) holds %3, not one of 1 to %4")
                                      .arg(r)
                                      .arg(c)
                                      .arg(n)
                                      .arg(BlankValue()));
            if (seen[size_t(n)]++)
                return Found(why, QStringLiteral("cell (%1, %2) holds %3 a second time").arg(r).arg(c).arg(n));
        }
    return true;
}

// A slide swaps the blank with a neighbour, which flips the parity of the inversions and of the
// blank's distance together, so the two agree on every board reachable from home. Sliding 15 right
// on a fresh 4 x 4 board gives 1 inversion and distance 1: solvable. Swapping 14 and 15 with the
// blank at home gives 1 and 0: not solvable.
bool BoardSolvable(QString* why)
{
    // Ensures that a blank exists and that no number repeats, which the count below depends on.
    if (!BoardIsPermutation(why)) return false;
    std::vector<int> order;
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) order.push_back(Board[r][c]);
    const QPoint blank = BlankCell();
    int inversions = 0;
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            if (order[i] > order[j]) ++inversions;
    const int distance = (RowCount - blank.y()) + (ColCount - blank.x());
    if ((inversions % 2) == (distance % 2)) return true;
    return Found(why, QStringLiteral("%1 inversions with the blank %2 steps from the corner at (%3, %4)")
                          .arg(inversions)
                          .arg(distance)
                          .arg(blank.y())
                          .arg(blank.x()));
}

QPoint BlankCell()
{
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c)
            if (Board[r][c] == BlankValue()) return QPoint(c, r);
    // Cells count from 1, so the null point (0, 0) cannot be mistaken for a real cell.
    return QPoint();
}

// Only the picture changes; Board still holds the blank's number there.
void EmptyCorner() { TileGrid[RowCount][ColCount]->SetPicture(Form1->Blank_Image->Picture()); }

int SlideMoves(int tileSize) { return tileSize + 1; }

// A tile of 50 pixels gives 25 shrinking steps and 2 moves back, 27 in all.
int VanishMoves(int tileSize) { return tileSize / 2 + 2; }

// ---------------------------------------------------------------- input

int StandAlonePress() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1; }

void ClickSurface(QPoint at)
{
    QWidget* surface = Form1->Surface();
    const QPoint inWindow = surface->mapTo(Form1, at);
    // Sent to the window and not to the surface widget, so Qt itself picks the widget under the
    // point. The window must already have a native handle.
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow, StandAlonePress());
}

void ClickTile(int row, int column)
{
    TMyImg* tile = TileGrid[row][column];
    const QPoint centre = tile->mapTo(Form1->Surface(), QPoint(tile->width() / 2, tile->height() / 2));
    ClickSurface(centre);
}

void CtrlKey(char letter)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) target = Form1;
    // Expects a lowercase letter: 'c' is 2 past 'a' and gives Qt::Key_C.
    QTest::keyClick(target, Qt::Key(Qt::Key_A + (letter - 'a')), Qt::ControlModifier);
}

QImage PatternImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Each channel wraps at 256: red at x = 37 is 259 & 255 = 3. One step across changes red and
    // one step down changes green, so pieces cut from different places can be told apart.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 & 255, y * 13 & 255, (x + y) * 3 & 255));
    return image;
}

QString WriteBitmap(const QString& path, int w, int h)
{
    // The empty string is the only sign of a failed write, so callers must test for it.
    return devsupport::WriteBmp24(path, PatternImage(w, h)) ? path : QString();
}

}  // namespace testing
