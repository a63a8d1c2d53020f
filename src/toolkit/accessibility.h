// What assistive technology (a screen reader) learns of our controls. Qt describes its own
// widgets; ours draw themselves, and say here what they are: a label is static text that
// reads its caption, a picture is a graphic, a panel a pane, a form a window. A graphic control that a window
// of its parent covers whole is not seen, and is reported as such.
#pragma once

#include <QAccessibleWidget>

namespace tk {

// Makes Qt describe our controls so; once is enough, and further calls do nothing.
void DescribeControlsToAssistiveTechnology();

// A control that a player presses: a button whose one action, press, is a click of the
// left button in its middle, made as the mouse makes it, so that a disabled control passes
// it on to its parent as it does a click. The press comes from the message loop, after the
// request has been answered.
class TPressableAccessible : public QAccessibleWidget {
public:
    explicit TPressableAccessible(QWidget* control);
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

// A control made on a disabled parent is described while it is still being made: taking the
// parent's disabled state asks for its description before the control is what it will be, and
// that first description would stay. Dropped here, once the control is made, so that it is
// described as what it is when next asked.
void DescribeAnewOnceMade(QWidget& control);

// Tells assistive technology `text` as it happens. Qt has no announcement of its own here,
// and a screen reader gets no text from the name and description changes that Qt reports:
// the text is the name of a notification of the window's, shown anew, and a screen reader
// speaks a notification as it shows (and keeps it in its list of notifications). The
// notification takes no room on the screen; it keeps the last text, to be read again.
void Announce(QWidget& window, const QString& text);
// As Announce, a moment after a change of many controls just made. Told at once, the text
// would reach a screen reader among the changes, and a reader drops what comes in such a
// flood. Nothing is told if another announcement comes first.
void AnnounceAfterChanges(QWidget& window, const QString& text);

// Whether a windowed sibling covers the whole of a control that is painted on its parent.
bool CoveredByWindow(const QWidget& control);

}  // namespace tk
