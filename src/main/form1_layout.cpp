// The main window as designed: every component with its place, size, colours, fonts and
// texts, in creation order. Handlers are bound in form1.cpp; nothing here runs game code.
#include "main/form1_layout.h"

#include "main/texts.h"
#include "toolkit/fonts.h"

namespace layout {

const TFormDesign kForm1 = {
    /*caption*/ texts::Form1Caption,
    /*color*/ QColor(128, 0, 128),
    /*left*/ 194,
    /*top*/ 103,
    /*clientWidth*/ 423,
    /*clientHeight*/ 212,
};

// Panel1's colour is $C08080 in the blue-green-red order of the classic colour values.
// Each row: the member, its parent (none: the window), left, top, width, height, visible,
// the text, the panel's colour, the font's colour and the font.
// clang-format off
const std::vector<TControlDesign> kForm1Controls = {
    {&TForm1::Blank_Image,     nullptr,         165,   5,  45,  35, true,  "",                          {},                    {},        TFontKind::Window},
    {&TForm1::Image1,          nullptr,         195,   5, 200, 200, true,  "",                          {},                    {},        TFontKind::Window},
    {&TForm1::save_Img,        nullptr,          20,  75,  50,  50, true,  "",                          {},                    {},        TFontKind::Window},
    {&TForm1::Panel1,          nullptr,           4,   5, 160, 160, true,  "",                          QColor(128, 128, 192), {},        TFontKind::Window},
    {&TForm1::Panel2,          nullptr,         190,  20, 216, 151, false, "",                          {},                    {},        TFontKind::Window},
    {&TForm1::Label1,          &TForm1::Panel2,  54,  20, 108,  20, true,  texts::SizeQuestionFirst,    {},                    Qt::black, TFontKind::Large},
    {&TForm1::Label2,          &TForm1::Panel2,  49,  40, 118,  20, true,  texts::SizeQuestionSecond,   {},                    Qt::black, TFontKind::Large},
    {&TForm1::war10,           &TForm1::Panel2,  31,  93, 155,  20, false, texts::NotAMultipleOfTen,    {},                    Qt::red,   TFontKind::Large},
    {&TForm1::war_Small_Large, &TForm1::Panel2,   7,  93, 203,  20, false, texts::SizeOutOfRange,       {},                    Qt::red,   TFontKind::Large},
    {&TForm1::Max_War,         &TForm1::Panel2,   7,  93, 208,  20, false, texts::TooManyPieces,        {},                    Qt::red,   TFontKind::Large},
    {&TForm1::Edit1,           &TForm1::Panel2,  75,  60,  56,  28, true,  texts::SizeFirstOffered,     {},                    Qt::black, TFontKind::Large},
    {&TForm1::Button1,         &TForm1::Panel2,  75, 115,  76,  26, true,  texts::Button1Caption,       {},                    {},        TFontKind::Window},
};

// Each item: the member, its name, caption, shortcut, handler and whether it is a check item.
const std::vector<TMenuDesign> kForm1Menu = {
    {&TForm1::N1,
     texts::GameMenu,
     {
         {&TForm1::New_Game,     "New_Game",     texts::NewGame,            "Ctrl+S", &TForm1::StartClick,      false},
         {&TForm1::Re_Game,      "Re_Game",      texts::ReGame,             "Ctrl+R", &TForm1::ReStartClick,    false},
         {&TForm1::N3,           "N3",           "-",                       "",       nullptr,                  false},
         {&TForm1::GameOver,     "GameOver",     texts::GameOver,           "Ctrl+Z", &TForm1::Exit_BtnClick,   false},
     }},
    {&TForm1::N6,
     texts::OptionsMenu,
     {
         {&TForm1::N2,           "N2",           texts::ShowSourcePicture,  "Ctrl+V", &TForm1::N2Click,         true},
         {&TForm1::Change_Image, "Change_Image", texts::ChangeImage,        "Ctrl+C", &TForm1::Change_ImgClick, false},
         {&TForm1::Cell,         "Cell",         texts::CellMenu,           "Ctrl+D", &TForm1::CellClick,       false},
     }},
};
// clang-format on

QFont DesignFont(TFontKind kind)
{
    return tk::ClassicFont(QStringLiteral("MS Sans Serif"), kind == TFontKind::Large ? 16 : 11,
                           kind == TFontKind::Large);
}

}  // namespace layout
