// Our windowing layer on its own: the number conversion, the picture rules, click routing
// and stacking, automatic scroll bars, what hidden controls put off, the default error report
// and the dialogs.
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/conversion.h"
#include "toolkit/dialogs.h"
#include "toolkit/fonts.h"
#include "toolkit/form.h"
#include "toolkit/sysutils.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <limits>

using namespace tk;

namespace {

// Exercises the windowing layer without the game, from plain value functions up to modal dialogs.
// Tests of controls build a `Window`, show it and wait until it is exposed, then send mouse events
// to the native window so that the layer's own routing chooses the receiver. Dialog tests cannot
// look from outside, since opening a dialog blocks: `WhenDialogActive` steps in from the dialog's
// loop, and `WhileOpen` uses it to fill a `SeenDialog` that is checked once the dialog has closed.
// `MainForm` supplies a registered main form where ownership and activation matter.
QImage Filled(int w, int h, QRgb colour)
{
    // A new `QImage` has undefined pixels until it is filled. In this format `pixel()` reads back
    // with full alpha, so the results compare directly with `qRgb()`.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A bare form of the layer, shown, with a surface to put controls on.
class Window : public TForm {
public:
    Window() : TForm(TBorderStyle::None, true)
    {
        SetColor(QColor(128, 0, 128));
        // Small on purpose: a control placed at x = 500 is well outside and calls for a scroll
        // bar.
        resize(200, 150);
        // Counts the clicks that end at the form itself, because no control on it took them.
        OnClick = [this] { ++clicks; };
    }
    int clicks = 0;
};

// Posts itself a message for each one it receives, until `remaining` runs out.
class Chain : public QObject {
public:
    explicit Chain(int length) : remaining(length) {}
    int remaining;
    int received = 0;
    void Start()
    {
        // The first message is counted off here, before it is posted. For a length of 4, 3 remain
        // after `Start`, and the handler posts again at 3, 2 and 1 and stops at 0, which makes 4
        // messages received.
        --remaining;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    // Qt passes events of type `User` and above to this method.
    void customEvent(QEvent*) override
    {
        ++received;
        // The event is allocated with `new` because the queue takes ownership and deletes it after
        // delivery.
        if (remaining-- > 0) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
};

void ClickAt(QWidget* window, QPoint at)
{
    // The position is in window coordinates and the event enters at the native window, so the
    // layer decides which control gets it. The window has to have been shown, since there is no
    // handle before that.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// What a modal dialog was while it was open.
struct SeenDialog {
    // Plain copies, because the dialog may be gone when the checks run. The defaults differ from
    // what the tests expect, so a value that was never read fails its comparison: the formats
    // start at `AutoText`, not `PlainText`.
    bool seen = false;
    QPointer<QWidget> owner;
    QRect frame;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;
    bool hasMessage = false;
    // `format` is what the dialog was set to, and `labelFormat` what the label that draws the text
    // really uses.
    Qt::TextFormat format = Qt::AutoText, labelFormat = Qt::AutoText;
    QString text;
};

// Calls `act` once with the modal dialog, from the dialog's own loop, once it is the active
// window: the moment a player meets it. Waits for that event, never for a period.
class WhenDialogActive : public QObject {
public:
    // Has to exist before the dialog is opened. The filter sits on the application object, so it
    // sees the events of every widget, including a dialog not yet created; Qt removes it when this
    // object is destroyed.
    explicit WhenDialogActive(std::function<void(QWidget*)> act) : act_(std::move(act))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Three things are let through untouched: anything after the first hit, events other than
        // activation, and activation of a window that is not the current modal one.
        if (done_ || event->type() != QEvent::WindowActivate || watched != modal) return false;
        // Set before the timer is started, so a second activation in the meantime cannot queue
        // another call.
        done_ = true;
        // The zero timer lets the activation finish first and then runs `act_` from the dialog's
        // loop. Giving `this` as context cancels the call if the watcher is destroyed, and the
        // `QPointer` covers a dialog that has gone by then.
        QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(modal)] {
            if (modal) act_(modal);
        });
        return false;
    }

private:
    const std::function<void(QWidget*)> act_;
    bool done_ = false;
};

// Runs `open`, which opens a modal dialog; from inside the dialog's own loop, records what
// it is and then closes it with `close`.
SeenDialog WhileOpen(const std::function<void()>& open, const std::function<void(QWidget*)>& close)
{
    SeenDialog seen;
    // Capturing by reference works because `open` does not return while the dialog is up, so
    // `seen` and `close` are still alive when this runs. If no dialog appears, `seen.seen` stays
    // false and the caller's check fails.
    WhenDialogActive look([&](QWidget* modal) {
        seen.seen = true;
        seen.owner = modal->parentWidget();
        seen.frame = modal->frameGeometry();
        seen.modality = modal->windowModality();
        seen.flags = modal->windowFlags();
        const QLabel* message = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.format = box->textFormat();
            // `QMessageBox` keeps its text in an inner label that can be reached only by Qt's
            // object name. The question's label is called `message`; a dialog with neither leaves
            // `hasMessage` false.
            message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        } else {
            message = modal->findChild<QLabel*>(QStringLiteral("message"));
            if (message) seen.format = message->textFormat();
        }
        if (message) {
            seen.hasMessage = true;
            seen.labelFormat = message->textFormat();
            seen.text = message->text();
        }
        // Comes last, after everything has been recorded, since closing may change or destroy the
        // dialog.
        close(modal);
    });
    open();
    return seen;
}

void ShowFailure(const QString& message)
{
    // Throwing inside `Dispatch` takes the same way as a failing event handler: the exception is
    // caught there and shown as the error report.
    Dispatch([&] { throw Exception(message); });
}

// A message box has a standard OK button and ignores `name`; in other dialogs the button is looked
// up by its object name.
void PressButton(QWidget* dialog, const QString& name)
{
    QAbstractButton* button = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        button = box->button(QMessageBox::Ok);
    else
        button = dialog->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    // Queued, so the press happens after the caller has returned to the dialog's loop, and not in
    // the middle of the inspection.
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

// The main form of the application for the length of one test.
class MainForm {
public:
    MainForm()
    {
        // `CreateForm` fills in `form_`, and from here the form belongs to `Application`. That is
        // why the destructor asks the application to destroy it and does not delete the pointer.
        Application->CreateForm(form_);
        // Away from the middle of the screen, where the dialogs go.
        form_->move(10, 10);
        form_->show();
        form_->activateWindow();
    }
    // Runs on every way out of a test, also when a failed check returns early, so the next row
    // does not start with a main form left over.
    ~MainForm() { Application->DestroyForms(); }
    Window* operator->() const { return form_; }
    Window* get() const { return form_; }

private:
    Window* form_ = nullptr;
};

}  // namespace

class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "30" << true << 30;
        QTest::newRow("leading spaces") << "   30" << true << 30;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("minus") << "-20" << true << -20;
        QTest::newRow("hex lower") << "$1e" << true << 30;
        QTest::newRow("hex upper") << "$1E" << true << 30;
        // Eight hexadecimal digits fill all 32 bits and are taken as a signed number, so all ones
        // give -1. A ninth digit is refused even though decimal values have their own, lower
        // limit.
        QTest::newRow("eight hex digits") << "$FFFFFFFF" << true << -1;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // Written as a subtraction because 2147483648 does not fit in an `int`, so the smallest
        // value has no direct literal.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("beyond largest") << "2147483648" << false << 0;
        QTest::newRow("beyond smallest") << "-2147483649" << false << 0;
        QTest::newRow("nine hex digits") << "$123456789" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("spaces only") << "   " << false << 0;
        QTest::newRow("trailing space") << "30 " << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("sign and hex") << "-$10" << false << 0;
        QTest::newRow("decimal point") << "3.0" << false << 0;
        // Unicode counts these as digits, but the conversion takes plain 0 to 9 only. The next row
        // draws the same line for blanks: a space in front is skipped, a tab is not.
        QTest::newRow("full-width digits") << QString::fromUtf8("３０") << false << 0;
        QTest::newRow("tab before") << "\t30" << false << 0;
    }
    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        // No row expects 12345, so a conversion that reports success without storing a result is
        // noticed.
        int got = 12345;
        QCOMPARE(TryStrToInt(text, got), valid);
        if (valid) {
            QCOMPARE(got, value);
            QCOMPARE(StrToInt(text), value);
        } else {
            try {
                StrToInt(text);
                QFAIL("no failure");
            } catch (const EConvertError& e) {
                // The exception's text has no full stop at the end; the error report adds it when
                // showing the message, as `theErrorReport` checks.
                QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        }
    }

    void picturesAreIndependentCopies()
    {
        TPicture a, b;
        a.SetBitmap(Filled(4, 4, qRgb(1, 2, 3)));
        b.Assign(a);
        // After the assignment `a` is painted red while `b` has to keep (1, 2, 3). If the two
        // shared one bitmap, the drawing would show up in both.
        a.PrepareBitmap(4, 4);
        TPicture red;
        red.SetBitmap(Filled(4, 4, qRgb(255, 0, 0)));
        a.CopyRect(QRect(0, 0, 4, 4), red, QRect(0, 0, 4, 4));
        QCOMPARE(b.Bitmap().pixel(0, 0), qRgb(1, 2, 3));
        QCOMPARE(a.Bitmap().pixel(3, 3), qRgb(255, 0, 0));
        // Assigning into a bitmap of the same size copies the pixels.
        b.Assign(a);
        QCOMPARE(b.Bitmap().pixel(0, 0), qRgb(255, 0, 0));
        TPicture empty;
        // Assigning an empty picture empties the target; it does not leave the old pixels in
        // place.
        b.Assign(empty);
        QVERIFY(b.Empty());
    }

    void drawingIntoAPicture()
    {
        TPicture p;
        p.PrepareBitmap(3, 3);
        QCOMPARE(p.Bitmap().pixel(1, 1), qRgb(255, 255, 255));
        p.SetBitmap(Filled(5, 5, qRgb(9, 9, 9)));
        p.PrepareBitmap(3, 3);  // another size: a fresh white bitmap
        QCOMPARE(p.Bitmap().size(), QSize(3, 3));
        QCOMPARE(p.Bitmap().pixel(0, 0), qRgb(255, 255, 255));
        // A copy reaching past the source keeps the white where there is nothing to copy.
        TPicture source;
        source.SetBitmap(Filled(2, 2, qRgb(0, 0, 255)));
        // The source is 2 by 2, so pixel (1, 1) receives blue while (2, 2) has no counterpart and
        // stays white.
        p.CopyRect(QRect(0, 0, 3, 3), source, QRect(0, 0, 3, 3));
        QCOMPARE(p.Bitmap().pixel(1, 1), qRgb(0, 0, 255));
        QCOMPARE(p.Bitmap().pixel(2, 2), qRgb(255, 255, 255));
        // This source rectangle covers -5 to -3 in both directions and misses the bitmap
        // altogether. Nothing is copied, and pixel (0, 0) keeps the blue of the previous copy
        // instead of turning white.
        p.CopyRect(QRect(0, 0, 3, 3), source, QRect(-5, -5, 3, 3));
        QCOMPARE(p.Bitmap().pixel(0, 0), qRgb(0, 0, 255));
    }

    void autoSizeIgnoresAnEmptyPicture()
    {
        TImage image;
        image.AutoSize = true;
        image.SetBitmap(Filled(30, 20, qRgb(0, 0, 0)));
        QCOMPARE(image.size(), QSize(30, 20));
        // Taking the size of an empty picture would shrink the control to nothing; it keeps its
        // last size, 30 by 20.
        image.SetPicture(TPicture());
        QCOMPARE(image.size(), QSize(30, 20));
        QVERIFY(image.Picture().Empty());
        QVERIFY(!image.isVisible());  // no parent: never on screen
    }

    // A picture that waits for its control to be shown is read once, when the control is
    // first shown or its picture is first asked for, and is then the picture it was given.
    void aWaitingPictureIsReadOnce_data()
    {
        QTest::addColumn<bool>("askFirst");
        QTest::newRow("shown") << false;
        QTest::newRow("asked for while hidden") << true;
    }
    void aWaitingPictureIsReadOnce()
    {
        QFETCH(bool, askFirst);
        Window window;
        auto* panel = new TPanel(window.Surface());
        panel->SetBounds(10, 10, 100, 100);
        // Hiding the panel hides the image on it, so the image stays off the screen even after the
        // window is shown.
        panel->SetVisible(false);
        auto* image = new TImage(panel);
        image->AutoSize = true;
        int reads = 0;
        // The loader is stored and not called here. The counter tells a delayed read from an
        // immediate or a repeated one.
        image->LoadWhenShown([&reads](TImage& into) {
            ++reads;
            into.SetBitmap(Filled(30, 20, qRgb(7, 8, 9)));
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(reads, 0);
        if (askFirst) {
            // Asking for the picture is enough to trigger the read while the panel is still
            // hidden.
            QCOMPARE(image->Picture().Width(), 30);
            QCOMPARE(reads, 1);
        }
        panel->SetVisible(true);
        // One read on either path: in the first row it happens now, in the second it has already
        // happened and showing adds none.
        QCOMPARE(reads, 1);
        // `AutoSize` also takes effect when the picture arrives late, through `SetBitmap` inside
        // the loader.
        QCOMPARE(image->size(), QSize(30, 20));
        QCOMPARE(image->Picture().Bitmap().pixel(0, 0), qRgb(7, 8, 9));
        panel->SetVisible(false);
        panel->SetVisible(true);
        QCOMPARE(reads, 1);
    }

    // Text in a control that is not on the screen is measured and laid out only when it is
    // shown (or settled): then it looks and measures as in a control that was always shown.
    void hiddenTextIsMeasuredAsShownText_data()
    {
        QTest::addColumn<bool>("settleFirst");
        QTest::newRow("measured when shown") << false;
        QTest::newRow("settled while hidden") << true;
    }
    void hiddenTextIsMeasuredAsShownText()
    {
        QFETCH(bool, settleFirst);
        // A flash time of 0 stops the caret from blinking, which could otherwise make two grabs of
        // equal edit boxes differ.
        QApplication::setCursorFlashTime(0);
        Window window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QFont font = ClassicFont(QStringLiteral("MS Sans Serif"), 16, true);
        const QString caption = QStringLiteral("조각의 크기를");
        struct Made {
            TPanel* panel;
            TLabel* label;
            TEdit* edit;
        };
        // The controls on the shown panel show before they get their texts and fonts.
        const auto make = [&](int left, bool shown) {
            // Builds the same label and edit box in the same order for both panels. What differs
            // is whether the panel is on the screen, so any difference in the results comes from
            // putting the work off.
            Made m;
            m.panel = new TPanel(window.Surface());
            m.panel->SetBounds(left, 10, 180, 100);
            m.panel->SetVisible(shown);
            m.label = new TLabel(m.panel);
            m.label->SetVisible(true);
            // The 10 by 10 start is not the size of the text, so a label that was never measured
            // would stand out.
            m.label->SetBounds(5, 5, 10, 10);
            m.label->SetFont(font);
            m.label->SetCaption(caption);
            m.edit = new TEdit(m.panel);
            m.edit->SetVisible(true);
            m.edit->SetBounds(5, 40, 80, 28);
            m.edit->SetFont(font);
            m.edit->SetText(QStringLiteral("50"));
            return m;
        };
        // The panels are 180 wide at 5 and 200, so they do not overlap and both fit in the 400
        // pixels of the window.
        const Made always = make(5, true);
        const Made later = make(200, false);
        if (settleFirst) {
            // Does the postponed work while the panel is still hidden; the font check on the next
            // line shows that it did not wait for the panel to appear.
            SettleHiddenControls(later.panel);
            QCOMPARE(later.edit->font(), font);
        }
        later.panel->SetVisible(true);
        QCOMPARE(later.label->size(), always.label->size());
        QCOMPARE(later.label->width(), QFontMetrics(font).horizontalAdvance(caption));
        QCOMPARE(later.edit->font(), always.edit->font());
        // Compares the drawn pixels, since equal sizes and fonts do not prove that the text was
        // laid out alike.
        QCOMPARE(later.label->grab().toImage(), always.label->grab().toImage());
        QCOMPARE(later.edit->grab().toImage(), always.edit->grab().toImage());
    }

    void clicksGoToTheTopMostEnabledControl()
    {
        Window window;
        auto* panel = new TPanel(window.Surface());
        panel->SetBounds(10, 10, 100, 100);
        panel->SetVisible(true);
        int panelClicks = 0, pictureClicks = 0;
        panel->OnClick = [&] { ++panelClicks; };
        auto* picture = new TImage(panel);
        picture->SetBounds(10, 10, 30, 30);
        picture->SetVisible(true);
        picture->OnClick = [&] { ++pictureClicks; };
        auto* silent = new TImage(panel);
        silent->SetBounds(50, 10, 30, 30);
        silent->SetVisible(true);
        // A picture created after the panel still lies beneath it.
        auto* under = new TImage(window.Surface());
        under->SetBounds(20, 20, 40, 40);
        under->SetVisible(true);
        int underClicks = 0;
        under->OnClick = [&] { ++underClicks; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The point is (25, 25) on the surface and lies within three controls at once: `picture`,
        // `panel` and `under`. The same point is clicked again and again while controls are
        // switched off, so the counters show who is next in line.
        const QPoint onPicture = picture->mapTo(&window, QPoint(5, 5));
        ClickAt(&window, onPicture);
        QCOMPARE(pictureClicks, 1);
        // A disabled picture lets the click through to the panel it lies on. Hiding it has the
        // same result.
        picture->SetEnabled(false);
        ClickAt(&window, onPicture);
        QCOMPARE(panelClicks, 1);
        picture->SetEnabled(true);
        picture->SetVisible(false);
        ClickAt(&window, onPicture);
        QCOMPARE(panelClicks, 2);
        QCOMPARE(pictureClicks, 1);
        // An enabled control without a handler still takes the click, so the panel's count stays
        // at 2. Being visible and enabled decides who gets it, not having something to do.
        ClickAt(&window, silent->mapTo(&window, QPoint(5, 5)));  // no handler: swallowed
        QCOMPARE(panelClicks, 2);
        QCOMPARE(underClicks, 0);
        // With the panel disabled the form's own handler counts the click, even though `under`
        // lies at that point.
        panel->SetEnabled(false);
        ClickAt(&window, onPicture);
        QCOMPARE(window.clicks, 1);
        // Bare surface: the panel ends before x = 110, so (150, 120) belongs to the form alone.
        ClickAt(&window, window.Surface()->mapTo(&window, QPoint(150, 120)));
        QCOMPARE(window.clicks, 2);
    }

    void scrollBarsFollowTheVisibleControls()
    {
        Window window;
        auto* far = new TImage(window.Surface());
        far->SetBounds(500, 10, 10, 10);  // no picture, still counts
        // A hidden control does not count towards the scroll range, so a window 200 wide needs no
        // bar even with this one at x = 500.
        far->SetVisible(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!window.HorizontalScrollBarShown());
        far->SetVisible(true);
        QTRY_VERIFY(window.HorizontalScrollBarShown());
        QVERIFY(!window.VerticalScrollBarShown());
        // The control is 10 high and starts 5 above the viewport's lower edge, so it sticks out by
        // 5. The height is read now because the horizontal bar has already taken its share of it.
        far->SetTop(window.ScrollArea()->viewport()->height() - 5);
        QTRY_VERIFY(window.VerticalScrollBarShown());
        far->SetVisible(false);
        QTRY_VERIFY(!window.HorizontalScrollBarShown() && !window.VerticalScrollBarShown());
    }

    // A message handled inside a handler may post another, as a shown control asks for its
    // repaint: one call handles the whole chain. One that never stops posting cannot hold the
    // caller.
    void processMessagesHandlesWhatMessagesPost_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("four") << 4;
        QTest::newRow("endless") << -1;
    }
    void processMessagesHandlesWhatMessagesPost()
    {
        QFETCH(int, length);
        // Empties the queue of leftovers, so the single call below has just the chain to deal
        // with.
        QCoreApplication::processEvents();
        // The endless row gets the largest `int`, which it cannot use up within the test.
        Chain chain(length < 0 ? std::numeric_limits<int>::max() : length);
        chain.Start();
        Application->ProcessMessages();
        if (length > 0) {
            QCOMPARE(chain.received, length);
        } else {
            // At least 2 shows that the call went past the first message, and fewer than 1000 that
            // it gave up in the end. The exact limit is left open.
            QVERIFY(chain.received >= 2);
            QVERIFY(chain.received < 1000);
        }
        // An endless chain still has a message waiting, which is dropped before `chain` goes out
        // of scope.
        QCoreApplication::removePostedEvents(&chain);
    }

    void theErrorReport()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // Everything is copied out before the click, because the box may not outlive it. The
        // copies are compared after `Dispatch` has returned.
        auto answer = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            box->button(QMessageBox::Ok)->click();
        };
        // A watcher acts only once, so each report needs a new one. Held by pointer, it can be
        // replaced: the new one is installed first, and then the old one is destroyed.
        auto report = std::make_unique<WhenDialogActive>(answer);
        Dispatch([] { throw Exception(QStringLiteral("Stream read error")); });
        QCOMPARE(title, QStringLiteral("test_toolkit"));
        QCOMPARE(text, QStringLiteral("Stream read error."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
        report = std::make_unique<WhenDialogActive>(answer);
        // The message already ends in a full stop, so the report must not add a second.
        Dispatch([] { throw Exception(QStringLiteral("조각의 수가 너무 많습니다.")); });
        QCOMPARE(text, QStringLiteral("조각의 수가 너무 많습니다."));
        // A handler stops where it failed and what it did before stays done.
        int done = 0;
        report = std::make_unique<WhenDialogActive>(answer);
        Dispatch([&] {
            ++done;
            StrToInt(QStringLiteral("x"));
            ++done;
        });
        // The count is 1, not 0 and not 2: the first increment is kept, and the failed conversion
        // skips the second.
        QCOMPARE(done, 1);
        QCOMPARE(text, QStringLiteral("'x' is not a valid integer value."));
    }

    // What looks like markup is shown as typed, in the error report and in the question.
    void dialogsShowTheirTextAsItIs_data()
    {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The report rows expect a full stop that the message lacks, whereas the question is shown
        // unchanged. Left to guess, a Qt label would take tags like these for rich text and hide
        // them.
        QTest::newRow("report: underlined digit") << false << "'<u>3</u>0' is not a valid integer value"
                                                  << "'<u>3</u>0' is not a valid integer value.";
        QTest::newRow("report: bold file name") << false << "Cannot open file <b>q</b>.bmp"
                                                << "Cannot open file <b>q</b>.bmp.";
        QTest::newRow("report: an entity") << false << "<p>a &amp; b</p>"
                                           << "<p>a &amp; b</p>.";
        QTest::newRow("question: bold") << true << "<b>Again?</b>"
                                        << "<b>Again?</b>";
    }
    void dialogsShowTheirTextAsItIs()
    {
        QFETCH(bool, question);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Both dialogs go through the same steps. The name `no` matters for the question only,
        // since the report is a message box and gets its OK pressed.
        const SeenDialog seen = WhileOpen(
            [&] {
                if (question)
                    ConfirmYesNo({QStringLiteral("Confirm"), message, QStringLiteral("&Yes"), QStringLiteral("&No")});
                else
                    ShowFailure(message);
            },
            [](QWidget* dialog) { PressButton(dialog, QStringLiteral("no")); });
        QVERIFY(seen.seen);
        QVERIFY(seen.hasMessage);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.labelFormat, Qt::PlainText);
        QCOMPARE(seen.text, shown);
    }

    // Every dialog belongs to the main form, stays modal, asks for a dialog's frame (a title
    // and a close button, neither minimise nor maximise), and leaves the main form active
    // when it closes; the error report and the question sit in the middle of the screen,
    // wherever the main form is.
    void dialogsBelongToTheMainForm_data()
    {
        QTest::addColumn<QString>("dialog");
        // False for the file dialog, whose position is not checked.
        QTest::addColumn<bool>("centred");
        QTest::newRow("error report") << "report" << true;
        QTest::newRow("completion question") << "question" << true;
        QTest::newRow("file dialog") << "file" << false;
    }
    void dialogsBelongToTheMainForm()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, centred);
        MainForm main;
        // The main form has to be active before a dialog opens, or finding it active at the end
        // would say nothing about the dialog giving it back.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // None of the expected results is -1, so a dialog that never delivered an answer cannot
        // pass.
        int result = -1;
        const SeenDialog seen = WhileOpen(
            [&] {
                if (dialog == QLatin1String("report")) {
                    ShowFailure(QStringLiteral("Stream read error"));
                } else if (dialog == QLatin1String("question")) {
                    result = ConfirmYesNo({QStringLiteral("Confirm"), QStringLiteral("Again?"), QStringLiteral("&Yes"),
                                           QStringLiteral("&No")});
                } else {
                    TOpenDialog open;
                    open.Filter = QStringLiteral("Bitmaps|*.bmp");
                    result = open.Execute() ? 1 : 0;
                }
            },
            [&](QWidget* modal) {
                if (dialog == QLatin1String("file"))
                    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
                else
                    PressButton(modal, QStringLiteral("yes"));
            });
        QVERIFY(seen.seen);
        QCOMPARE(seen.owner.data(), static_cast<QWidget*>(main.get()));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        // The mask removes the hint bits and leaves the window type, which must be exactly a
        // dialog. The hints are checked one group at a time below: both of the first must be set,
        // none of the second.
        QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
        QCOMPARE(seen.flags & (Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        QCOMPARE(seen.flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint | Qt::FramelessWindowHint),
                 Qt::WindowFlags());
        if (dialog == QLatin1String("question")) QCOMPARE(result, int(mrYes));
        if (dialog == QLatin1String("file")) QCOMPARE(result, 0);
        if (centred) {
            const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
            const QPoint off = seen.frame.center() - middle;
            // One pixel of tolerance, since `center()` rounds down for even sizes: a rectangle
            // from 0 with width 400 has its centre at 399 / 2 = 199.
            QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                     qPrintable(QStringLiteral("dialog at %1,%2 %3 x %4, the screen's middle at %5,%6")
                                    .arg(seen.frame.x())
                                    .arg(seen.frame.y())
                                    .arg(seen.frame.width())
                                    .arg(seen.frame.height())
                                    .arg(middle.x())
                                    .arg(middle.y())));
        }
        // The window system hands activation back some time after the dialog has closed, so this
        // waits for it.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(main.get()));
    }
};

QTEST_MAIN(ToolkitTest)
#include "test_toolkit.moc"
