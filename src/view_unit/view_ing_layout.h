// The design-time description of the secondary picture window.
#pragma once

namespace layout {

struct TViewIngDesign {
    const char* caption;
    int left, top, width, height;
    const char* fontName;
    int fontHeight;
    struct {
        int left, top, width, height;
        bool autoSize;
        const char* picture;  // the built-in picture, a resource
    } targetImg;
    // What each repaint makes the window's size: the picture's and this much more.
    int widthOverPicture, heightOverPicture;
};

extern const TViewIngDesign kViewIng;

}  // namespace layout
