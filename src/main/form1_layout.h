// The design-time description of the main window.
#pragma once

#include "form1.h"

#include <QColor>
#include <QFont>
#include <variant>
#include <vector>

namespace layout {

enum class TFontKind { Window, Large };

struct TFormDesign {
    const char* caption;
    QColor color;
    int left, top, clientWidth, clientHeight;
};

// Where a component is kept in the window object; the kind of the member says what to make.
template <class Control>
using TMemberOf = Control* TForm1::*;
using TMember = std::variant<TMemberOf<tk::TImage>, TMemberOf<tk::TPanel>, TMemberOf<tk::TLabel>, TMemberOf<tk::TEdit>,
                             TMemberOf<tk::TButton>>;

struct TControlDesign {
    TMember member;
    tk::TPanel* TForm1::*parent;  // none: the window itself
    int left, top, width, height;
    bool visible;
    const char* text;   // caption of a label or button, text of an edit box
    QColor panelColor;  // a panel's own colour; none: the classic face
    QColor fontColor;   // the text colour of a label or an edit box
    TFontKind font;
};

struct TMenuItemDesign {
    tk::TMenuItem* TForm1::*member;
    const char* name;
    const char* caption;  // "-" is a separator line
    const char* shortcut;
    void (TForm1::*handler)();
    bool checkable;
};

struct TMenuDesign {
    tk::TMenuItem* TForm1::*member;
    const char* caption;
    std::vector<TMenuItemDesign> items;
};

// How far the window reaches past the board panel (or, for the whole-picture view, past the
// picture) after each command that sizes it. These are the figures the window was designed
// with; they differ from command to command, and each command keeps its own.
constexpr int kWidthOverPanel = 10;              // start-up, and the whole-picture view put away
constexpr int kWidthOverPanelAfterChange = 18;   // a new picture
constexpr int kWidthOverPicture = 10;            // the whole-picture view shown beside the board
constexpr int kHeightOverPanel = 30;             // start-up and every build of the board
constexpr int kHeightOverPanelAfterResize = 28;  // a new tile size
// Where the source picture stands: at the left while it is put away behind the board, and
// this far right of the board panel while the whole-picture view shows it.
constexpr int kPictureLeftPutAway = 10;
constexpr int kPictureGapBesideBoard = 5;

extern const TFormDesign kForm1;
extern const std::vector<TMenuDesign> kForm1Menu;
extern const std::vector<TControlDesign> kForm1Controls;
extern const char* const kOpenDlgFilter;
QFont DesignFont(TFontKind kind);

}  // namespace layout
