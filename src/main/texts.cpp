#include "main/texts.h"

namespace texts {

QString PieceName(int number) { return QStringLiteral("조각 %1").arg(number); }

}  // namespace texts
