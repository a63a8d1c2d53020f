/*
 * Builds a font from a pixel height and a list of families, which Qt tries in order.
 */
#include "toolkit/fonts.h"

namespace tk {

QStringList HangulSansFamilies()
{
    return {QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Sans Serif")};
}

QFont ClassicFont(const QString& family, int pixelSize, bool bold)
{
    QFont font;
    QStringList families = HangulSansFamilies();
    // "Arial" would be tried before NanumGothic; "MS Sans Serif" is left out, so NanumGothic comes
    // first.
    if (!family.contains(QLatin1String("Sans Serif"))) families.prepend(family);
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace tk
