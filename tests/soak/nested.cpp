// Input made inside the game's own message processing: while a tile slides, the board
// shuffles or a board is being built, and over the dialogs it opens.
#include "soak.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QtTest>
#include <algorithm>

using namespace testing;

namespace soak {

// Feeds a second stream of random input to the game from a timer that fires while a top-level
// input is still processing messages. Arming draws how many inputs may be nested and how many busy
// ticks pass between them. A tick then does nothing, sends input to the window behind an open
// dialog, or acts on the board while it slides, shuffles or builds. Both kinds take a snapshot
// before acting, and most of their checks compare it with a second one taken straight after.
// inNested_ is set around each nested input, so a tick that arrives inside one does not start
// another.
void Soak::ArmNesting()
{
    // Of the 100 values, 0 to 14 allow no nested input, 15 to 74 allow 1 to 12 and 75 to 99 allow
    // 12 to 40, so quiet, ordinary and crowded runs all occur.
    const int r = Uniform(0, 99);
    budget_ = r < 15 ? 0 : r < 75 ? Uniform(1, 12) : Uniform(12, 40);
    maxSkip_ = Pick(std::vector<int>{0, 2, 8, 25, 60});
    skip_ = Uniform(0, maxSkip_);
    idleStreak_ = 0;
    lastModal_ = nullptr;
    modalInputs_ = 0;
    nest_.start(NextInterval());
}

// A zero interval fires as soon as the event loop has handled its waiting events; 1 to 3 ms lets
// the game run on for a while without an input.
int Soak::NextInterval() { return Chance(0.7) ? 0 : Uniform(1, 3); }

void Soak::OnNestTimer()
{
    // The timer can fire between top-level inputs, or inside the message processing that a nested
    // input causes; both ticks are dropped.
    if (!inTop_ || inNested_) return;
    QWidget* modal = QApplication::activeModalWidget();
    // The sweep may report a dialog left open, so failure_ is tested after it. Once there is a
    // failure, or the game has ended, no more input is made.
    Sweep(modal);
    if (!failure_.isEmpty() || tk::Application->Terminated() || !Form1->isVisible()) return;
    if (modal) {
        idleStreak_ = 0;
        // An answered dialog is on its way out: its answer closes it in the message
        // processing that the next input brings, and that input then finds no dialog.
        if (std::find(answered_.begin(), answered_.end(), modal) != answered_.end()) return;
        // Each dialog gets an allowance of 0 to 2 inputs, drawn when it is first seen. lastModal_
        // is a QPointer and turns null when its dialog is destroyed, so a later dialog at the same
        // address still counts as new.
        if (modal != lastModal_) {
            lastModal_ = modal;
            modalInputs_ = Uniform(0, 2);
        }
        if (modalInputs_ <= 0) return;
        --modalInputs_;
        inNested_ = true;
        InputOverDialog(modal);
        inNested_ = false;
        return;
    }
    const TActivity activity = BoardGuard.Current();
    if (activity == TActivity::Idle) {
        // A pass of the message loop right after a dialog closed, or the one QTest makes
        // after a click, is harmless; a handler that keeps processing messages with an
        // idle board lets input start a second command in the middle of it.
        if (++idleStreak_ >= kIdlePasses)
            Fail(QStringLiteral("messages are processed inside a handler while the board is idle"));
        return;
    }
    // A busy tick breaks the streak, as an open dialog does above, so idle ticks count only when
    // they follow each other.
    idleStreak_ = 0;
    // With the budget spent the timer slows to 2 ms but keeps running, because the sweep and the
    // idle count above depend on its ticks.
    if (budget_ <= 0) {
        nest_.setInterval(2);
        return;
    }
    // Only busy ticks are counted, since idle ones and those over a dialog have returned by now.
    // With skip_ at 2, two busy ticks pass and the third makes the input.
    if (skip_ > 0) {
        --skip_;
        return;
    }
    // A build processes messages once a tile: its inputs come close together.
    skip_ = Uniform(0, activity == TActivity::Building ? std::min(maxSkip_, 2) : maxSkip_);
    --budget_;
    inNested_ = true;
    ++stats_[QStringLiteral("nested in %1").arg(ActivityName(activity))];
    InputWhileBusy(activity);
    inNested_ = false;
    nest_.setInterval(NextInterval());
}

void Soak::InputOverDialog(QWidget* modal)
{
    ++stats_["nested over a dialog"];
    const Snapshot before = Take();
    if (pressPending_) {
        const QPoint at = ReleasePoint();
        Input(QStringLiteral("release the button at (%1,%2)").arg(at.x()).arg(at.y()));
        Release(at);
    } else if (Chance(0.5)) {
        const QPoint at = RandomPointInView();
        Input(QStringLiteral("click (%1,%2)").arg(at.x()).arg(at.y()));
        ClickSurface(at);
    } else if (Chance(0.3)) {
        PressArrow(Uniform(0, 6));
    } else {
        const char key = Pick(std::vector<char>{'s', 'r', 'v', 'c', 'd', 'z'});
        Input(QStringLiteral("Ctrl+%1 to the main window").arg(QChar::fromLatin1(key).toUpper()));
        QTest::keyClick(Form1, Qt::Key(Qt::Key_A + (key - 'a')), Qt::ControlModifier);
    }
    const Snapshot after = Take();
    if (!after.SameBoard(before) || after.beeps != before.beeps || after.wholePicture != before.wholePicture ||
        after.sizePanel != before.sizePanel || after.terminated != before.terminated)
        Fail(QStringLiteral("input behind the %1 reached the game").arg(DialogName(modal)));
}

void Soak::InputWhileBusy(TActivity activity)
{
    ArmAnswer();
    const Snapshot before = Take();
    const bool panel = Form1->Panel2->Visible();
    if (pressPending_) {
        const QPoint at = ReleasePoint();
        Input(QStringLiteral("release the button at (%1,%2)").arg(at.x()).arg(at.y()));
        Release(at);
        if (!Take().SameBoard(before))
            Fail(QStringLiteral("a click during a %1 changed the board at once").arg(ActivityName(activity)));
        return;
    }
    enum { Cell, Next, Point, Double, Hold, Right, S, R, V, C, D, Button, Text, Z, Close, Arrow };
    const int kind = Weighted({46, 20, 30, 12, 10, 4, 16, 12, 10, 10, 10, panel ? 14 : 0, panel ? 8 : 0, 2, 1, 30});
    switch (kind) {
    case Cell:
    case Next:
    case Point:
    case Double:
    case Hold:
    case Right: {
        int row = 0, column = 0;
        QPoint at;
        if (kind == Point || kind == Right || !(Chance(0.7) ? RandomCell(row, column) : NextToBlank(row, column)))
            at = RandomPointInView();
        else
            at = CellPoint(row, column);
        if (!BringIntoView(at)) {
            Note(QStringLiteral("cell (%1,%2) out of reach").arg(row).arg(column));
            return;
        }
        QWidget* target = WidgetAt(at);
        if (kind == Right && target == Form1->Edit1) return;  // its context menu is a loop of its own
        int expected = BeepsForClickWhileBusy(target, activity);
        const char* how = kind == Double  ? "double-click"
                          : kind == Hold  ? "press"
                          : kind == Right ? "right-click"
                                          : "click";
        Input(row ? QStringLiteral("%1 cell (%2,%3) on %4")
                        .arg(QLatin1String(how))
                        .arg(row)
                        .arg(column)
                        .arg(Describe(target))
                  : QStringLiteral("%1 (%2,%3) on %4")
                        .arg(QLatin1String(how))
                        .arg(at.x())
                        .arg(at.y())
                        .arg(Describe(target)));
        if (kind == Double) {
            // The second press of a double-click makes no click: the pair is one click. A push
            // button is the exception, as on every desktop: each press is a click of its own.
            if (target == Form1->Button1 && expected > 0) expected *= 2;
            DoubleClick(at);
        } else if (kind == Hold) {
            expected = 0;
            Press(at);
        } else if (kind == Right) {
            expected = 0;
            RightClick(at);
        } else {
            ClickSurface(at);
        }
        const Snapshot after = Take();
        if (!after.SameBoard(before))
            Fail(QStringLiteral("a click during a %1 changed the board at once").arg(ActivityName(activity)));
        if (expected >= 0 && !after.terminated) ++stats_["busy clicks checked"];
        if (expected >= 0 && !after.terminated && after.beeps - before.beeps != expected)
            Fail(QStringLiteral("a click on %1 during a %2 gave %3 beeps, not %4")
                     .arg(Describe(target), ActivityName(activity))
                     .arg(after.beeps - before.beeps)
                     .arg(expected));
        return;
    }
    case S:
    case R:
    case C:
    case D: {
        const char key = kind == S ? 's' : kind == R ? 'r' : kind == C ? 'c' : 'd';
        ActivateGame();
        const bool reaches = ShortcutsReachGame();
        if (!reaches) ++stats_["nested shortcut not reaching the game"];
        plannedFile_.clear();
        Input(QStringLiteral("Ctrl+%1").arg(QChar::fromLatin1(key).toUpper()));
        CtrlKey(key);
        ExpectRefused(before, reaches, QStringLiteral("Ctrl+%1").arg(QChar::fromLatin1(key).toUpper()), activity);
        return;
    }
    case V: {
        ActivateGame();
        const bool reaches = ShortcutsReachGame();
        Input(QStringLiteral("Ctrl+V"));
        CtrlKey('v');
        const Snapshot after = Take();
        if (!after.SameBoard(before)) Fail(QStringLiteral("Ctrl+V changed the board"));
        if (reaches && !after.terminated && after.wholePicture == before.wholePicture)
            Fail(QStringLiteral("Ctrl+V during a %1 did not toggle the whole picture").arg(ActivityName(activity)));
        ++stats_["shortcuts checked"];
        return;
    }
    case Button: {
        PressButton1(QString());
        ExpectRefused(before, true, QStringLiteral("Button1"), activity);
        return;
    }
    case Text: {
        const QString text = Pick(SizeTexts());
        Input(QStringLiteral("type \"%1\" into Edit1").arg(text));
        TypeSize(text);
        return;
    }
    case Arrow: {
        // An arrow or a letter key: refused with a beep, except that during the player's own
        // slide it waits its turn; the open tile size panel keeps the keys from the board.
        const bool reaches = !panel && !QApplication::activePopupWidget();
        const int expected = reaches && activity != TActivity::PlayerSlide ? 1 : 0;
        PressArrow(Uniform(0, 6));
        const Snapshot after = Take();
        if (!after.SameBoard(before))
            Fail(QStringLiteral("an arrow key during a %1 changed the board at once").arg(ActivityName(activity)));
        if (!after.terminated) {
            ++stats_["busy arrow keys checked"];
            if (after.beeps - before.beeps != expected)
                Fail(QStringLiteral("an arrow key during a %1 gave %2 beeps, not %3")
                         .arg(ActivityName(activity))
                         .arg(after.beeps - before.beeps)
                         .arg(expected));
        }
        return;
    }
    case Z: {
        ActivateGame();
        const bool reaches = ShortcutsReachGame();
        Input(QStringLiteral("Ctrl+Z"));
        CtrlKey('z');
        if (reaches && !tk::Application->Terminated())
            Fail(QStringLiteral("Ctrl+Z during a %1 did not end the game").arg(ActivityName(activity)));
        return;
    }
    default: {
        Input(QStringLiteral("close the window"));
        Form1->close();
        if (!tk::Application->Terminated())
            Fail(QStringLiteral("closing the window during a %1 did not end the game").arg(ActivityName(activity)));
        return;
    }
    }
}

}  // namespace soak
