/*
 * Builds a form from the constants in layout::kViewIng and fits it to its picture on each repaint.
 * Construct has to run before FormPaint, because it makes the image whose size FormPaint reads.
 */
#include "view_unit/view_unit.h"

#include "pictures/picture_reader.h"
#include "toolkit/fonts.h"
#include "view_ing_layout.h"

TViewIng* ViewIng = nullptr;

TViewIng::TViewIng() : tk::TForm(tk::TBorderStyle::Sizeable, false) {}

void TViewIng::Construct()
{
    const layout::TViewIngDesign& design = layout::kViewIng;
    setObjectName(QString::fromUtf8(design.caption));
    SetCaption(QString::fromUtf8(design.caption));
    SetFormFont(tk::ClassicFont(QString::fromUtf8(design.fontName), design.fontHeight));
    SetBounds(design.left, design.top, design.width, design.height);
    Target_Img = new tk::TImage(Surface());
    Target_Img->SetBounds(design.targetImg.left, design.targetImg.top, design.targetImg.width, design.targetImg.height);
    Target_Img->AutoSize = design.targetImg.autoSize;
    // The window is never shown: its picture is read if ever it is.
    Target_Img->LoadWhenShown([resource = QString::fromUtf8(design.targetImg.picture)](tk::TImage& image) {
        const pictures::BuiltInBitmap view = pictures::ReadBuiltInBitmap(resource);
        image.SetBitmap(view.image, view.highResolution);
    });
    OnPaint = [this] { FormPaint(); };
    // Comes last, so that OnCreate finds the image and the paint handler in place.
    tk::TForm::Construct();
}

void TViewIng::FormPaint()
{
    // An image of 150 by 150 makes the design size 170 by 190, replacing the 220 by 209 set in
    // Construct.
    SetWidth(Target_Img->Width() + layout::kViewIng.widthOverPicture);
    SetHeight(Target_Img->Height() + layout::kViewIng.heightOverPicture);
}
