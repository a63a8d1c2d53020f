// How the desktop knows the running game: its version, its application id and its icon.
#pragma once

#include <QIcon>

// Gives the application its version and the id that matches its window to the desktop entry.
void SetUpApplicationIdentity();

// The icon in every size it is drawn at. On X each size goes into the window's icon
// property; given one large image alone, Qt writes none.
QIcon JogakWindowIcon();
