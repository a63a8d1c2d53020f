#include "view_unit.h"

#include "picture_reader.h"
#include "sysutils.h"

TViewIng* ViewIng = nullptr;

TViewIng::TViewIng() : tk::TForm(tk::TBorderStyle::Sizeable, false) {}

void TViewIng::Construct()
{
    setObjectName(QStringLiteral("ViewIng"));
    SetCaption(QStringLiteral("ViewIng"));
    SetFormFont(tk::ClassicFont(QStringLiteral("MS Sans Serif"), 11));
    SetBounds(604, 109, 220, 209);
    Target_Img = new tk::TImage(Surface());
    Target_Img->SetBounds(5, 5, 150, 150);
    Target_Img->AutoSize = true;
    const pictures::BuiltInBitmap view = pictures::ReadBuiltInBitmap(QStringLiteral(":/pictures/view.bmp"));
    Target_Img->SetBitmap(view.image, view.highResolution);
    OnPaint = [this] { FormPaint(); };
    tk::TForm::Construct();
}

void TViewIng::FormPaint()
{
    SetWidth(Target_Img->Width() + 20);
    SetHeight(Target_Img->Height() + 40);
}
