/*
 * Drives the running game for the tests: it opens and closes the windows, answers dialogs, sends
 * clicks and keys, and compares the tiles shown with the Board table. A ModalAnswer has to exist
 * before the step that opens a dialog, because a modal loop holds up the caller. Its watcher
 * filters the application's events, picks the dialog in front and hands it to an Answer, which
 * returns true to claim it and queues the click or close that ends it. The board checks read the
 * game's own globals, with rows and columns counted from 1, so they need the windows open.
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
#include <QPointer>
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
    // Qt's own file dialog is made of widgets in this process, so ChooseFile can find its name box
    // and type into it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    tk::SetAnimationStepPeriod(std::chrono::microseconds(stepPeriodMicroseconds));
    StartUp();
    if (show) {
        Form1->Show();
        Form1->activateWindow();
        (void)QTest::qWaitForWindowExposed(Form1);
    }
}

void CloseGameWindows()
{
    // The global pointers are cleared only after the forms are destroyed, and the guard is reset
    // so that an activity cut short does not leave the next test's board busy. Events still posted
    // are then delivered here rather than in that test.
    tk::Application->DestroyForms();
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
    // AutoText is treated as markup only if Qt would take it so: "<b>Done</b>" is reported as
    // "Done", while "3 < 5" stays as it is.
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label.text()))) return label.text();
    QTextDocument document;
    if (format == Qt::MarkdownText)
        document.setMarkdown(label.text());
    else
        document.setHtml(label.text());
    return document.toPlainText();
}

}  // namespace

AnswerMoment AnswerMomentOfRun()
{
    // Read once and kept for the whole run; an unset variable or a value other than "shown" means
    // Active.
    static const AnswerMoment moment =
        qgetenv("JOGAK_TEST_ANSWER_MOMENT") == "shown" ? AnswerMoment::Shown : AnswerMoment::Active;
    return moment;
}

bool ReadyForPlayer(const QWidget* modal)
{
    // Being visible and active is not enough: keys go to the focused widget, so the focus must
    // already be inside this very dialog. A null modal gives false.
    const QWidget* focus = QApplication::focusWidget();
    return modal && modal->isVisible() && modal->isActiveWindow() && focus && focus->window() == modal;
}

struct ModalAnswer::State {
    Answer answer;
    AnswerMoment moment = AnswerMoment::Active;
    // Set once an answer has returned true; title and text stay empty until then.
    bool ran = false;
    // Holds queued looks to one at a time, however many events arrive together.
    bool tryQueued = false;
    QString title, text;
    // Each widget is offered to the answer once.
    QList<QPointer<QWidget>> offered;
};

namespace {

bool Offered(const ModalAnswer::State& state, const QWidget* modal)
{
    // A QPointer turns null when its widget dies, so a new dialog allocated at the same address is
    // not mistaken for an earlier one.
    for (const QPointer<QWidget>& w : state.offered)
        if (w == modal) return true;
    return false;
}

bool IsModalWindow(const QWidget* w) { return w && w->isWindow() && w->windowModality() != Qt::NonModal; }

// Offers the dialog to the answer, with what it says recorded first: the answer may close
// it and run on in a nested loop of its own.
void Offer(ModalAnswer::State& state, QWidget* modal)
{
    // Marked before the answer runs, so that a look made from a loop nested inside it cannot offer
    // the same dialog again. A declined dialog stays marked too.
    state.offered.append(modal);
    const QString seenTitle = modal->windowTitle();
    QString seenText;
    const QLabel* label = modal->findChild<QLabel*>(QStringLiteral("message"));
    // A message box keeps its text in Qt's own label; a dialog with neither label is recorded with
    // empty text.
    if (qobject_cast<QMessageBox*>(modal)) label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label) seenText = ShownText(*label);
    // An answer that returns false leaves the watcher waiting for another dialog. After the call
    // only the saved copies are used, as the dialog may be gone.
    if (state.answer(modal)) {
        state.ran = true;
        state.title = seenTitle;
        state.text = seenText;
    }
}

// Watches the application's events for the moments a dialog can be answered: shown, made
// active, a control of it focused. Each of them only queues a look at the dialog in front,
// so that the answer runs outside the event that told of it.
class TAnswerWatcher : public QObject {
public:
    explicit TAnswerWatcher(std::shared_ptr<ModalAnswer::State> state) : state_(std::move(state))
    {
        qApp->installEventFilter(this);
        QueueLook();  // a dialog already open
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (state_->ran) return false;
        switch (event->type()) {
        // With the moment Shown, the answer runs right here, inside the show event, before the
        // dialog is active. Other widgets and the Active moment go through the queued look.
        case QEvent::ShowToParent: {
            auto* w = qobject_cast<QWidget*>(watched);
            // The dialog is the modal one now, with the windows behind it blocked, but its
            // own window is not active yet: the earliest moment a player could answer it.
            if (state_->moment == AnswerMoment::Shown && IsModalWindow(w) && w == QApplication::activeModalWidget() &&
                !Offered(*state_, w))
                Offer(*state_, w);
            else
                QueueLook();
            break;
        }
        case QEvent::WindowActivate:
        case QEvent::FocusIn:
            QueueLook();
            break;
        default:
            break;
        }
        // The filter only observes: returning false lets the event go on to its receiver.
        return false;
    }

private:
    void QueueLook()
    {
        if (state_->tryQueued || state_->ran) return;
        state_->tryQueued = true;
        // The watcher is the timer's context object, so deleting it also cancels a look still
        // queued.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the look, because an answer may run a nested loop whose events must
            // be able to queue looks of their own.
            state_->tryQueued = false;
            Look();
        });
    }

    void Look()
    {
        if (state_->ran) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || Offered(*state_, modal)) return;
        // A dialog that is not ready is left unmarked, so the next activation or focus event
        // brings another look at it.
        if (state_->moment == AnswerMoment::Active && !ReadyForPlayer(modal)) return;
        Offer(*state_, modal);
    }

    std::shared_ptr<ModalAnswer::State> state_;
};

}  // namespace

ModalAnswer::ModalAnswer(Answer answer, AnswerMoment moment) : state_(std::make_shared<State>())
{
    state_->answer = std::move(answer);
    state_->moment = moment;
    // Created last, as it listens from its construction on and needs the state filled in.
    watcher_ = new TAnswerWatcher(state_);
}

// Ends the watching: a dialog that opens later gets no answer from this object, so it must live
// until the expected one has been answered.
ModalAnswer::~ModalAnswer() { delete watcher_; }

// True means that an answer claimed a dialog, not that the dialog has closed: the closing click
// may still be queued.
bool ModalAnswer::Ran() const { return state_->ran; }

QString ModalAnswer::Title() const { return state_->title; }

QString ModalAnswer::Text() const { return state_->text; }

// The argument is the object name of the button to click, or "close" to close the dialog window
// itself. A name that matches no button declines the dialog, which this ModalAnswer then does not
// offer again.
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
        // Queued, so that the answer returns and Offer records the title and text before the click
        // closes the dialog.
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        return true;
    };
}

Answer PressOk()
{
    return [](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        // A message box without an OK button is declined and stays open.
        if (!ok) return false;
        QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
        return true;
    };
}

namespace {

// An answer that cannot be given as planned is a failure of the test that planned it; the
// dialog is cancelled, so that the test goes on to report it rather than wait on it.
void FailAnswer(QFileDialog* dialog, const QString& why, const AnswerFailed& failed)
{
    qWarning("%s", qPrintable(why));
    // The caller's own handler takes precedence; QTest is told only while a test function is
    // running.
    if (failed)
        failed(why);
    else if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
}

QString Describe(const QWidget* w)
{
    if (!w) return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

// Types the name into the name box once the dialog is in front with the box focused, and
// presses Return there if the box shows the name, as the player does.
class TConfirmName : public QObject {
public:
    TConfirmName(QFileDialog* dialog, QLineEdit* box, QString name, AnswerTaken taken, AnswerFailed failed)
        : QObject(dialog),
          dialog_(dialog),
          box_(box),
          name_(std::move(name)),
          taken_(std::move(taken)),
          failed_(std::move(failed))
    {
        qApp->installEventFilter(this);
        // The dialog may already be in front with its focus set, in which case no further event
        // would prompt a look.
        QueueLook();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::FocusIn) QueueLook();
        return false;
    }

private:
    void QueueLook()
    {
        if (queued_ || done_) return;
        queued_ = true;
        QTimer::singleShot(0, this, [this] {
            queued_ = false;
            Look();
        });
    }

    void Look()
    {
        // If the dialog is not ready, nothing is used up: the filter stays and a later event tries
        // again.
        if (done_ || !ReadyForPlayer(dialog_)) return;
        // Set before typing, since the text and the Return key can cause focus events that would
        // otherwise start a second round.
        done_ = true;
        qApp->removeEventFilter(this);
        if (QApplication::focusWidget() != box_) {
            FailAnswer(dialog_,
                       QStringLiteral("the file dialog's focus is on %1, not on its name box")
                           .arg(Describe(QApplication::focusWidget())),
                       failed_);
            return;
        }
        // Typed over whatever the box held: the name of the picture before, or nothing.
        box_->setText(name_);
        // A line edit can alter what it is given, for instance by cutting it to its maximum
        // length, so the text is read back before Return confirms it.
        if (box_->text() != name_) {
            FailAnswer(dialog_,
                       QStringLiteral("the file dialog's name box shows \"%1\", not the name typed, \"%2\"")
                           .arg(box_->text(), name_),
                       failed_);
            return;
        }
        // Reported before the key press, which may close the dialog, and this object is the
        // dialog's child.
        if (taken_) taken_();
        QTest::keyClick(box_, Qt::Key_Return);
    }

    QFileDialog* dialog_;
    QLineEdit* box_;
    const QString name_;
    const AnswerTaken taken_;
    const AnswerFailed failed_;
    bool queued_ = false, done_ = false;
};

}  // namespace

// An empty file name means that the player cancels the dialog.
Answer ChooseFile(const QString& fileName, AnswerTaken taken, AnswerFailed failed)
{
    return [fileName, taken, failed](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        if (fileName.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return true;
        }
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!box) {
            FailAnswer(dialog, QStringLiteral("the file dialog has no name box"), failed);
            // Counts as answered, because FailAnswer has already queued the cancel.
            return true;
        }
        // The dialog owns the helper, which goes when the dialog does. True is returned before the
        // name is typed, so the taken callback, not Ran(), tells when that happened.
        new TConfirmName(dialog, box, fileName, taken, failed);
        return true;
    };
}

// ---------------------------------------------------------------- what the board shows

QImage PieceOfTile(int number)
{
    const int s = TileSize;
    // Tile numbers run row by row from 1. With 4 columns and tile size 50, number 7 is row 6 / 4 +
    // 1 = 2, column 6 % 4 + 1 = 3, cut from the picture at (100, 50).
    const int r = (number - 1) / ColCount + 1;
    const int c = (number - 1) % ColCount + 1;
    return Form1->Image1->Picture().Bitmap().copy((c - 1) * s, (r - 1) * s, s, s);
}

QImage TilePicture(int row, int column) { return TileGrid[row][column]->Picture().Bitmap(); }

bool CellShowsItsTile(int row, int column, bool blankShowsPiece)
{
    const int number = Board[row][column];
    const QImage shown = TilePicture(row, column);
    // The blank's cell must have no picture, unless the caller also accepts the blank's own piece
    // there.
    if (number == BlankValue()) return shown.isNull() || (blankShowsPiece && shown == PieceOfTile(number));
    return shown == PieceOfTile(number);
}

// Stops at the first cell that differs, in row order, and describes it in why if given; on a match
// why is left untouched.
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

// Returns false, so that a check can record its finding and fail in one statement.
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
            // The range is checked before the value is used as an index into seen.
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

bool BoardSolvable(QString* why)
{
    // Parity means something only for a permutation, which also guarantees that BlankCell finds
    // the blank.
    if (!BoardIsPermutation(why)) return false;
    std::vector<int> order;
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c) order.push_back(Board[r][c]);
    const QPoint blank = BlankCell();
    int inversions = 0;
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            if (order[i] > order[j]) ++inversions;
    // A move swaps the blank with a neighbour, which flips the parity of the inversions and
    // changes this distance by one, so the two parities agree on each board reachable from home,
    // where both are 0. With 4 as the blank, rows 1 2 / 4 3 have 1 inversion and distance 1:
    // solvable. Rows 2 1 / 3 4 have 1 inversion and distance 0: not solvable.
    const int distance = (RowCount - blank.y()) + (ColCount - blank.x());
    if ((inversions % 2) == (distance % 2)) return true;
    return Found(why, QStringLiteral("%1 inversions with the blank %2 steps from the corner at (%3, %4)")
                          .arg(inversions)
                          .arg(distance)
                          .arg(blank.y())
                          .arg(blank.x()));
}

// The column is in x and the row in y. Cells count from 1, so the null point (0, 0) can stand for
// no blank found.
QPoint BlankCell()
{
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c)
            if (Board[r][c] == BlankValue()) return QPoint(c, r);
    return QPoint();
}

// Changes only the picture shown in the last cell; Board keeps its number there.
void EmptyCorner() { TileGrid[RowCount][ColCount]->SetPicture(Form1->Blank_Image->Picture()); }

int SlideMoves(int tileSize) { return tileSize + 1; }

// The halving is an integer division: tile sizes 50 and 51 both give 27.
int VanishMoves(int tileSize) { return tileSize / 2 + 2; }

// ---------------------------------------------------------------- input

namespace {

class TTileMoveCounter : public QObject {
public:
    TTileMoveCounter(int nth, int every, std::function<void()> action)
        : nth_(nth), every_(every), action_(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    int moves = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Moves of all tiles go into one count, whichever tile makes them.
        if (event->type() != QEvent::Move || !dynamic_cast<TMyImg*>(watched)) return false;
        ++moves;
        // With nth 3 and every 2 the action is due at moves 3, 5, 7 and so on; with every 0 it is
        // due at move 3 alone.
        const bool due = moves == nth_ || (every_ > 0 && moves > nth_ && (moves - nth_) % every_ == 0);
        // Not inside the move itself: in the message processing that follows it, where the
        // player's input arrives.
        if (due) QTimer::singleShot(0, this, action_);
        return false;
    }

private:
    const int nth_, every_;
    const std::function<void()> action_;
};

}  // namespace

OnTileMoves::OnTileMoves(int nth, int every, std::function<void()> action)
    : counter_(new TTileMoveCounter(nth, every, std::move(action)))
{
}

// Deleting the counter also drops an action that is queued but has not run yet.
OnTileMoves::~OnTileMoves() { delete counter_; }

int OnTileMoves::Moves() const { return static_cast<TTileMoveCounter*>(counter_)->moves; }

// One millisecond beyond the double-click interval, so that two clicks in a row are not joined
// into a double-click.
int StandAlonePress() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1; }

void ClickSurface(QPoint at)
{
    QWidget* surface = Form1->Surface();
    const QPoint inWindow = surface->mapTo(Form1, at);
    // Sent to the window rather than to a widget, so Qt itself picks the receiver under the point
    // and holds the click back while a modal dialog blocks the window.
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow, StandAlonePress());
}

void ClickTile(int row, int column)
{
    TMyImg* tile = TileGrid[row][column];
    // Taken from where the tile is now, so during a slide the click follows the tile and not its
    // cell.
    const QPoint centre = tile->mapTo(Form1->Surface(), QPoint(tile->width() / 2, tile->height() / 2));
    ClickSurface(centre);
}

void CtrlKey(char letter)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) target = Form1;
    // The letter must be lower case: 'c' - 'a' is 2, which gives Key_C.
    QTest::keyClick(target, Qt::Key(Qt::Key_A + (letter - 'a')), Qt::ControlModifier);
}

QImage PatternImage(int w, int h)
{
    // Red repeats only after 256 columns and green after 256 rows, as 7 and 13 are odd, so pieces
    // cut from different places of a picture within that size differ and the tile checks can tell
    // them apart. Pixel (40, 20) has red 280 & 255 = 24, green 4 and blue 180.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 & 255, y * 13 & 255, (x + y) * 3 & 255));
    return image;
}

QString WriteBitmap(const QString& path, int w, int h)
{
    // A failed write gives an empty path, which ChooseFile would take as a cancel, so callers need
    // to check for it.
    return devsupport::WriteBmp24(path, PatternImage(w, h)) ? path : QString();
}

}  // namespace testing
