// The design-time description of the main window.
#pragma once

#include "main/form1.h"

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

extern const TFormDesign kForm1;
extern const std::vector<TMenuDesign> kForm1Menu;
extern const std::vector<TControlDesign> kForm1Controls;
QFont DesignFont(TFontKind kind);

}  // namespace layout
