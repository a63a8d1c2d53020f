// Pictures that come from the desktop rather than the file dialog: a file named on the
// command line and a file dropped on the main window. Both are opened as one chosen in the
// dialog is.
#pragma once

#include <QString>

class TForm1;

// The main window takes files dropped on it.
void AcceptPictureDrops(TForm1& form);

// Opens the file once the main window is up and has drawn its first frame.
void OpenPictureOnceShown(const QString& fileName);
