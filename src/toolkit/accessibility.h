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

// Whether a windowed sibling covers the whole of a control that is painted on its parent.
bool CoveredByWindow(const QWidget& control);

}  // namespace tk
