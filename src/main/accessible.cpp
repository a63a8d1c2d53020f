#include "main/accessible.h"

#include "board/board.h"
#include "main/form1.h"
#include "main/texts.h"
#include "main/tiles.h"
#include "toolkit/accessibility.h"

#include <QAccessible>

namespace {

using texts::Text;

QAccessibleInterface* DescribeTile(const QString&, QObject* object)
{
    if (auto* tile = dynamic_cast<TMyImg*>(object)) return new tk::TPressableAccessible(tile);
    return nullptr;
}

}  // namespace

void DescribeToAssistiveTechnology(TForm1& form)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        tk::DescribeControlsToAssistiveTechnology();
        // Installed after the toolkit's, and so asked before it.
        QAccessible::installFactory(DescribeTile);
    }
    form.Panel1->setAccessibleName(Text(texts::BoardName));
    form.Image1->setAccessibleName(Text(texts::SourcePictureName));
    form.Panel2->setAccessibleName(Text(texts::SizePanelName));
    // The edit box is the answer to the question its two labels ask.
    form.Edit1->setAccessibleName((form.Label1->Caption() + form.Label2->Caption()).simplified());
    form.Button1->setAccessibleDescription(Text(texts::Button1Description));
}

void NameTile(TMyImg* tile)
{
    if (!tile || !board::Within(tile->Row, tile->Col, RowCount, ColCount)) return;
    tile->setAccessibleName(tile->Picture().Empty() ? Text(texts::BlankName)
                                                    : texts::PieceName(Board[tile->Row][tile->Col]));
}

void NameMovedTiles(int row, int column, int direction)
{
    int nrow, ncolumn;
    if (!board::Within(row, column, kGridSide, kGridSide)) return;
    NameTile(TileGrid[row][column]);
    if (Neighbour(row, column, std::uint8_t(direction), nrow, ncolumn) &&
        board::Within(nrow, ncolumn, kGridSide, kGridSide))
        NameTile(TileGrid[nrow][ncolumn]);
}
