#include "main/accessible.h"

#include "board/board.h"
#include "main/board_guard.h"
#include "main/form1.h"
#include "main/texts.h"
#include "main/tiles.h"
#include "toolkit/accessibility.h"

#include <QAccessible>
#include <utility>
#include <vector>

namespace {

using texts::Text;

// The cells of the board a player can reach, in reading order: the tiles of the current
// board that show. The grid's other tiles, hidden, are nothing to the player.
std::vector<QWidget*> ShownCells()
{
    std::vector<QWidget*> cells;
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c)
            if (TMyImg* tile = TileGrid.Made(r, c); tile && !tile->isHidden()) cells.push_back(tile);
    return cells;
}

// The board panel: its children are its cells row by row, as flat review reads a board,
// whatever order the tiles were made in.
class TBoardAccessible : public QAccessibleWidget {
public:
    explicit TBoardAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}
    int childCount() const override { return int(ShownCells().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QWidget*> cells = ShownCells();
        if (index < 0 || index >= int(cells.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(cells[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        const std::vector<QWidget*> cells = ShownCells();
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == child->object()) return int(i);
        return -1;
    }
};

QAccessibleInterface* DescribeTile(const QString&, QObject* object)
{
    if (auto* tile = dynamic_cast<TMyImg*>(object)) return new tk::TPressableAccessible(tile);
    if (Form1 && object == Form1->Panel1) return new TBoardAccessible(Form1->Panel1);
    return nullptr;
}

void Say(const QString& text)
{
    if (Form1) tk::Announce(*Form1, text);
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
    // The board panel may have been described before its own description was installed.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(form.Panel1);
        early && !dynamic_cast<TBoardAccessible*>(early))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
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
    const QString name =
        tile->Picture().Empty() ? Text(texts::BlankName) : texts::PieceName(Board[tile->Row][tile->Col]);
    // A name given again is no change, and the screen reader is not told of it.
    if (name != tile->accessibleName()) tile->setAccessibleName(name);
}

void NameMovedTiles(int row, int column, int direction)
{
    int nrow, ncolumn;
    if (!board::Within(row, column, kGridSide, kGridSide)) return;
    NameTile(TileGrid[row][column]);
    if (!Neighbour(row, column, std::uint8_t(direction), nrow, ncolumn) ||
        !board::Within(nrow, ncolumn, kGridSide, kGridSide))
        return;
    NameTile(TileGrid[nrow][ncolumn]);
    if (BoardGuard.Current() == TActivity::Shuffling) return;
    // The piece went from (row, column) to its neighbour, and the blank the other way.
    if (Board[row][column] != BlankValue()) {
        std::swap(row, nrow);
        std::swap(column, ncolumn);
    }
    Say(texts::MoveHeard(Board[nrow][ncolumn], row, column));
}

void SayShuffleBegun() { Say(Text(texts::ShuffleBegun)); }

void SayShuffleEnded(int blankRow, int blankColumn) { Say(texts::ShuffleEnded(blankRow, blankColumn)); }

void SayTileSizePanel()
{
    if (!Form1) return;
    const TForm1& form = *Form1;
    QString text = (form.Label1->Caption() + form.Label2->Caption()).simplified();
    // The warnings lie over one another, the later over the earlier.
    for (const tk::TLabel* warning : {form.Max_War, form.war_Small_Large, form.war10})
        if (warning->Visible()) {
            text += QLatin1Char(' ') + warning->Caption().simplified();
            break;
        }
    Say(text);
}

void SayTileSizeTaken()
{
    // Every tile of the board has just changed.
    if (Form1) tk::AnnounceAfterChanges(*Form1, texts::TileSizeTaken(TileSize, RowCount, ColCount));
}

void BoardCellsChanged()
{
    if (!Form1 || !QAccessible::isActive()) return;
    QAccessibleEvent event(Form1->Panel1, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}
