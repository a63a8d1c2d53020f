// The fonts of the classic desktop, on systems that do not have them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tk {

// A font of the classic desktop by its name and character height in pixels. The classic
// sans-serif faces are not on these systems: a sans-serif face with Hangul stands in, so
// that Korean text needs no fallback search.
QFont ClassicFont(const QString& family, int pixelSize, bool bold = false);
// The face that stands in for the classic sans-serif ones.
QStringList HangulSansFamilies();

}  // namespace tk
