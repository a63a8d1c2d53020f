// The secondary picture window as designed; its unit builds it from here.
#include "view_ing_layout.h"

namespace layout {

const TViewIngDesign kViewIng = {
    /*caption*/ "ViewIng",
    /*left*/ 604,
    /*top*/ 109,
    /*width*/ 220,
    /*height*/ 209,
    /*fontName*/ "MS Sans Serif",
    /*fontHeight*/ 11,
    /*targetImg*/ {5, 5, 150, 150, true, ":/pictures/view.bmp"},
    /*widthOverPicture*/ 20,
    /*heightOverPicture*/ 40,
};

}  // namespace layout
