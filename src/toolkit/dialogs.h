// The standard dialogs: the confirmation box and the file-open dialog.
#pragma once

#include <QString>

namespace tk {

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// The confirmation message box: caption "Confirm", the question icon, the message (lines
// separated by carriage returns) and the buttons "&Yes" (default) and "&No" (cancel) in one
// centred row, centred on the screen and modal. Closing it from its title bar gives mrCancel.
TModalResult ConfirmYesNo(const QString& message);

// The file-open dialog. Filter is "Description|pattern"; the player may type any name.
class TOpenDialog {
public:
    QString Filter;
    QString FileName;
    // True when the player chose a name, which FileName then holds.
    bool Execute();
};

}  // namespace tk
