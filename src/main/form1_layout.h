// The design-time description of the main window.
#pragma once

#include "main.h"

#include <QColor>
#include <QFont>
#include <variant>
#include <vector>

namespace layout {

enum class TFontKind { Window, Large };

struct TFormDesign {
    const char* caption;
    QColor color;
    int left, top, width, height;
};

// Where a component is kept in the window object; the kind of the member says what to make.
using TMember = std::variant<TImage* TForm1::*, TPanel* TForm1::*, TLabel* TForm1::*, TEdit* TForm1::*,
                             TButton* TForm1::*>;

struct TControlDesign {
    TMember member;
    TPanel* TForm1::*parent;  // none: the window itself
    int left, top, width, height;
    bool visible;
    const char* text;  // caption of a label or button, text of an edit box
    QColor color;      // panel colour or font colour
    TFontKind font;
};

struct TMenuItemDesign {
    TMenuItem* TForm1::*member;
    const char* name;
    const char* caption;  // "-" is a separator line
    const char* shortcut;
    void (TForm1::*handler)();
    bool checkable;
};

struct TMenuDesign {
    TMenuItem* TForm1::*member;
    const char* caption;
    std::vector<TMenuItemDesign> items;
};

extern const TFormDesign kForm1;
extern const std::vector<TMenuDesign> kForm1Menu;
extern const std::vector<TControlDesign> kForm1Controls;
extern const char* const kOpenDlgFilter;
QFont DesignFont(TFontKind kind);

}  // namespace layout
