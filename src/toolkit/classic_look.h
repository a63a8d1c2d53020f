// The classic look of the game's own surfaces: their palette, and the one style the edit box
// and the button are drawn in, whatever the desktop's.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace tk {

// The classic light desktop's face grey: the window, panels and buttons the game designs.
constexpr QColor kClassicFace(240, 240, 240);

// The colours the game's own surfaces are designed in: the classic light desktop's face
// grey, black text and white edit boxes, whatever scheme the desktop uses.
const QPalette& ClassicPalette();

// Gives a control the style it is drawn in on every desktop.
void TakeClassicStyle(QWidget* control);

}  // namespace tk
