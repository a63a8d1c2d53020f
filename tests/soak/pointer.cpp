// Where the player's pointer lands on the window, and how it gets there.
#include "soak.h"

#include <QApplication>
#include <QScrollArea>
#include <QtTest>

using namespace testing;

namespace soak {

// Turns board cells and free points into mouse events on the game's window, and names the widgets
// they land on. Positions are kept in the coordinates of the scrolled surface and mapped to the
// window only for a lookup or an event, so scrolling does not make them stale. A cell is picked,
// turned into its middle point and scrolled into view before it is used. A press and its release
// are separate steps joined by pressAt_, pressTarget_ and pressPending_, so other inputs can come
// between them.
bool Soak::ShortcutsReachGame()
{
    return QApplication::activeWindow() == Form1 && Form1->isVisible() && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

QWidget* Soak::Viewport() const { return Form1->ScrollArea()->viewport(); }

bool Soak::BringIntoView(QPoint onSurface)
{
    if (InView(onSurface)) return true;
    Form1->ScrollArea()->ensureVisible(onSurface.x(), onSurface.y(), 4, 4);
    ++stats_["scrolled"];
    // Tested again because the scroll bars stop at their ends: a point beyond the surface stays
    // out of view.
    return InView(onSurface);
}

bool Soak::InView(QPoint onSurface) const
{
    return Viewport()->rect().contains(Form1->Surface()->mapTo(Viewport(), onSurface));
}

QPoint Soak::RandomPointInView()
{
    const QRect area = Viewport()->rect();
    // The last pixel is at width - 1. An empty viewport would give -1, and the distribution needs
    // a range whose end is not below its start, so the bound is held at 0.
    const QPoint inView(Uniform(0, qMax(0, area.width() - 1)), Uniform(0, qMax(0, area.height() - 1)));
    return Form1->Surface()->mapFrom(Viewport(), inView);
}

QPoint Soak::CellPoint(int row, int column) const
{
    const int s = TileSize;
    // The grid starts 5 pixels inside Panel1 and cells count from 1. With s at 40, row 2, column 3
    // lies at x = 80 + 5 + 20 = 105 and y = 40 + 5 + 20 = 65 from the panel's corner.
    return Form1->Panel1->pos() + QPoint((column - 1) * s + 5 + s / 2, (row - 1) * s + 5 + s / 2);
}

QWidget* Soak::WidgetAt(QPoint onSurface) const { return Form1->childAt(Form1->Surface()->mapTo(Form1, onSurface)); }

QPoint Soak::InWindow(QPoint onSurface) const { return Form1->Surface()->mapTo(Form1, onSurface); }

void Soak::Press(QPoint at)
{
    pressAt_ = at;
    pressTarget_ = WidgetAt(at);
    // All three fields are set before the event is sent, because sending it processes messages,
    // and a nested input made there must find the press pending.
    pressPending_ = true;
    QTest::mousePress(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(at), StandAlonePress());
}

void Soak::Release(QPoint at)
{
    // Cleared before the event for the same reason: a nested input must not release the button a
    // second time.
    pressPending_ = false;
    QTest::mouseRelease(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(at));
}

QPoint Soak::ReleasePoint() { return Chance(0.7) ? pressAt_ : RandomPointInView(); }

bool Soak::ReleaseClicksButton1(QPoint at) const
{
    return pressTarget_ == Form1->Button1 && Form1->Button1->isVisible() &&
           Form1->Button1->rect().contains(Form1->Button1->mapFrom(Form1->Surface(), at));
}

void Soak::DoubleClick(QPoint at)
{
    QTest::mouseDClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(at), StandAlonePress());
}

void Soak::RightClick(QPoint at)
{
    QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, Qt::NoModifier, InWindow(at));
}

QString Soak::Describe(QWidget* w)
{
    if (!w) return QStringLiteral("nothing");
    // Tiles are recognised by their type, as they have no entry in the table below.
    if (auto* tile = dynamic_cast<TMyImg*>(w)) return QStringLiteral("tile (%1,%2)").arg(tile->Row).arg(tile->Col);
    const struct {
        QWidget* widget;
        const char* name;
    } known[] = {{Form1->Surface(), "the window's surface"},
                 {Form1->Panel1, "Panel1"},
                 {Form1->Panel2, "Panel2"},
                 {Form1->Image1, "the whole picture"},
                 {Form1->save_Img, "save_Img"},
                 {Form1->Blank_Image, "Blank_Image"},
                 {Form1->Edit1, "Edit1"},
                 {Form1->Button1, "Button1"},
                 {Form1->Label1, "Label1"},
                 {Form1->Label2, "Label2"},
                 {Form1->war10, "war10"},
                 {Form1->war_Small_Large, "war_Small_Large"},
                 {Form1->Max_War, "Max_War"}};
    for (const auto& k : known)
        if (k.widget == w) return QLatin1String(k.name);
    return QString::fromLatin1(w->metaObject()->className());
}

bool Soak::NextToBlank(int& row, int& column)
{
    const QPoint blank = testing::BlankCell();
    // A null point is (0,0), which cannot be a cell because rows and columns start at 1. The
    // column is held in x and the row in y.
    if (blank.isNull()) return false;
    const int br = blank.y(), bc = blank.x();
    std::vector<std::pair<int, int>> next;
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
    for (int k = 0; k < 4; ++k) {
        const int r = br + dr[k], c = bc + dc[k];
        // Neighbours beyond the edge are dropped: with the blank at (1,1) on a 3 by 3 board, (1,2)
        // and (2,1) remain.
        if (r >= 1 && r <= RowCount && c >= 1 && c <= ColCount) next.push_back({r, c});
    }
    if (next.empty()) return false;
    const auto chosen = Pick(next);
    row = chosen.first;
    column = chosen.second;
    return true;
}

bool Soak::RandomCell(int& row, int& column)
{
    if (GridRows() < 1 || GridColumns() < 1) return false;
    row = Uniform(1, GridRows());
    column = Uniform(1, GridColumns());
    return true;
}

QPoint Soak::RandomCellOrPoint()
{
    int row, column;
    // The order of the tests matters: row and column have no value until RandomCell succeeds. A
    // cell that cannot be brought into view gives way to a point that is.
    if (Chance(0.6) && RandomCell(row, column) && BringIntoView(CellPoint(row, column))) return CellPoint(row, column);
    return RandomPointInView();
}

}  // namespace soak
