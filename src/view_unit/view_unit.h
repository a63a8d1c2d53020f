// The secondary picture window. It is made at start-up and never shown.
#pragma once

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TViewIng : public tk::TForm {
public:
    TViewIng();
    void Construct() override;

    tk::TImage* Target_Img = nullptr;
    void FormPaint();
};

extern TViewIng* ViewIng;
