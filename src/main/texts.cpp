/*
 * Fills numbers into the Korean texts that need them; the fixed texts are constants in the header.
 */
#include "main/texts.h"

namespace texts {

QString PieceName(int number) { return QStringLiteral("조각 %1").arg(number); }

QString MoveHeard(int piece, int blankRow, int blankColumn)
{
    // Each arg fills the lowest-numbered marker left, so argument order must follow the numbering:
    // 7, 2, 3 gives "조각 7, 빈칸 2행 3열".
    return Text("조각 %1, 빈칸 %2행 %3열").arg(piece).arg(blankRow).arg(blankColumn);
}

QString ShuffleEnded(int blankRow, int blankColumn)
{
    return Text("다 섞었습니다. 빈칸 %1행 %2열").arg(blankRow).arg(blankColumn);
}

QString TileSizeTaken(int tileSize, int rows, int columns)
{
    return Text("조각 크기 %1, %2행 %3열").arg(tileSize).arg(rows).arg(columns);
}

}  // namespace texts
