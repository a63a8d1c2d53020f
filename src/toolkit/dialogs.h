// The standard dialogs: the confirmation box, the error report and the file-open dialog.
#pragma once

#include <QString>
#include <exception>

class QDialog;
class QWidget;

namespace tk {

// The window every dialog of the game belongs to: the main form (the active window when
// there is none). A dialog stays above its owner.
QWidget* DialogOwner();
// Places a window in the middle of the primary screen, as its size is now, its frame
// included: a window that a window manager is yet to frame is placed again once it is.
void CentreOnScreen(QWidget& window);
// Runs a modal dialog. When it has closed, its owner is the active window again: without a
// window manager nobody else would hand back the keyboard, and the menu's keys would be dead
// until the player clicked the window.
int ExecuteDialog(QDialog& dialog);

enum TModalResult { mrNone = 0, mrCancel = 2, mrYes = 6, mrNo = 7 };

// What a confirmation message box says: its caption, the message (lines separated by
// carriage returns) and the captions of its two buttons, an ampersand before an access letter.
struct TConfirmation {
    QString caption, message, yes, no;
};

// The confirmation message box: the caption, the question icon, the message and the buttons
// Yes (default) and No (cancel) in one centred row, centred on the screen and modal. Closing
// it from its title bar gives mrCancel.
TModalResult ConfirmYesNo(const TConfirmation& question);

// The error report: the caption, the error icon, the text shown as it is and the button "OK",
// centred on the screen and modal.
void ShowErrorBox(const QString& caption, const QString& text);
// The default report of a failure that a handler let through: the error report, with the
// application's title for its caption and the failure's report text.
void ShowException(const std::exception& failure);

// The file-open dialog. Filter is "Description|pattern"; the player may type any name.
class TOpenDialog {
public:
    QString Filter;
    QString FileName;
    // True when the player chose a name, which FileName then holds.
    bool Execute();
};

}  // namespace tk
