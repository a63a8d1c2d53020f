// What must hold after every input, and what each command must have done.
#include "soak.h"

#include "toolkit/application.h"
#include "toolkit/conversion.h"
#include "toolkit/sysutils.h"

#include <QApplication>
#include <QDialog>

using namespace testing;

namespace soak {

// Stores the cells row by row, so cell (r, c) is at index (r - 1) * columns + c - 1; with 3
// columns, cell (2,1) is at 3. ExpectArrow and CheckHint count on this order.
Snapshot Take()
{
    Snapshot s;
    s.tileSize = TileSize;
    s.rows = RowCount;
    s.columns = ColCount;
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c) {
            s.board.push_back(Board[r][c]);
            s.visible.push_back(TileGrid[r][c]->Visible());
        }
    s.wholePicture = Form1->N2->Checked();
    s.sizePanel = Form1->Panel2->Visible();
    s.terminated = tk::Application->Terminated();
    // A running total, so checks compare the difference between two snapshots.
    s.beeps = tk::BeepCount();
    return s;
}

bool IsHome()
{
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c)
            if (Board[r][c] != HomeNumber(r, c)) return false;
    return true;
}

// Tells how many beeps a click on target should give while the board is busy: 0, 1, or -1 where
// nothing is expected either way, as with no target or an unknown widget.
int Soak::BeepsForClickWhileBusy(QWidget* target, TActivity activity) const
{
    if (!target) return -1;
    // The walk up the parents finds clicks inside the tile size panel first, where only Button1 is
    // refused with a beep. It ends at the board panel or the surface, and the tests below then go
    // by the target itself.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (w == Form1->Panel2) return target == Form1->Button1 ? 1 : 0;
        if (w == Form1->Panel1 || w == Form1->Surface()) break;
    }
    if (auto* tile = dynamic_cast<TMyImg*>(target)) {
        // During the player's own slide an enabled tile takes the click silently; during other
        // activities, or when disabled, it beeps.
        if (tile->isEnabled() && activity == TActivity::PlayerSlide) return 0;
        return 1;
    }
    if (target == Form1->Panel1 || target == Form1->Surface()) return 1;
    if (target == Form1->Image1 || target == Form1->save_Img || target == Form1->Blank_Image) return 0;
    return -1;
}

// Checks that a command given while the board was busy left the board and the panel as they were.
// That holds even if the command never reached the game.
void Soak::ExpectRefused(const Snapshot& before, bool reaches, const QString& what, TActivity activity)
{
    const Snapshot after = Take();
    if (!after.SameBoard(before))
        Fail(QStringLiteral("%1 during a %2 changed the board").arg(what, ActivityName(activity)));
    if (after.sizePanel != before.sizePanel)
        Fail(QStringLiteral("%1 during a %2 opened or closed the tile size panel").arg(what, ActivityName(activity)));
    // The beep is owed only if the command reached the game and the game has not ended since.
    // Exactly one is accepted, so a refusal reported twice fails too.
    if (reaches && !after.terminated) {
        ++stats_["refusals checked"];
        if (after.beeps != before.beeps + 1)
            Fail(QStringLiteral("%1 during a %2 gave %3 beeps, not the one of a refusal")
                     .arg(what, ActivityName(activity))
                     .arg(after.beeps - before.beeps));
    }
}

// Works out, before the key is sent, the board and the beep it should lead to; CheckExpected
// compares them afterwards. It has to run on the untouched board, since it starts from the present
// one.
Soak::ArrowExpectation Soak::ExpectArrow(int k)
{
    ArrowExpectation e;
    e.panel = Form1->Panel2->Visible();
    e.board = Take().board;
    const QPoint blank = testing::BlankCell();
    const int br = blank.y(), bc = blank.x();
    // Cells count from 1, so a null point means there is no blank. With the panel open the key
    // should do nothing and stay silent; with no blank it should beep. Either way the board stays
    // as copied.
    if (e.panel || blank.isNull()) {
        e.beep = !e.panel;
        return e;
    }
    // The arrow names the way the tile moves, so the tile lies on the opposite side of the blank.
    // Left is k = 0 with dc = 1: with the blank at (2,2), the tile at (2,3) slides left into it.
    const int dr[4] = {0, 0, 1, -1}, dc[4] = {1, -1, 0, 0};
    const int r = br + dr[k], c = bc + dc[k];
    const bool onBoard = r >= 1 && r <= GridRows() && c >= 1 && c <= GridColumns();
    // Beyond the edge the key is a click on the blank's own tile.
    TMyImg* tile = onBoard ? TileGrid[r][c] : TileGrid[br][bc];
    // A refused key leaves e.board as it was, so the later comparison also proves that nothing
    // moved.
    e.beep = !onBoard || !tile->isEnabled();
    // The slide is foretold as a swap of two entries. With 3 columns, the blank at (2,2) is entry
    // 4 and the tile at (2,3) is entry 5.
    if (!e.beep)
        std::swap(e.board[size_t((br - 1) * GridColumns() + bc - 1)], e.board[size_t((r - 1) * GridColumns() + c - 1)]);
    return e;
}

// Foretells only whether the key beeps and keeps the board before it. Which tile a hint picks is
// left open; CheckHint asks just for one legal slide.
Soak::HintExpectation Soak::ExpectHint(int k)
{
    HintExpectation e;
    e.key = k == 4 ? QStringLiteral("hint") : k == 5 ? QStringLiteral("undo") : QStringLiteral("redo");
    e.panel = Form1->Panel2->Visible();
    e.board = Take().board;
    // Kept with the board, because CheckHint needs it to turn an index back into a cell.
    e.columns = GridColumns();
    const QPoint blank = testing::BlankCell();
    // The board panel refuses the key before a game, as it refuses a click; a whole picture
    // has no move to make, and undo and redo may have none left.
    const bool none = k == 4   ? IsHome()
                      : k == 5 ? BoardGuard.History().ToUndo() == 0
                               : BoardGuard.History().ToRedo() == 0;
    // The test for a missing blank must stand before the tile lookup, which uses the blank's row
    // and column as indexes. An open panel means silence, whatever the rest says.
    e.beep = !e.panel && (blank.isNull() || !TileGrid[blank.y()][blank.x()]->isEnabled() || none);
    return e;
}

// Judges a hint, undo or redo key against hint_. It is called only when no other input was nested
// in the slide and no completion came up, as either could change the board further.
void Soak::CheckHint(const Snapshot& before)
{
    ++stats_[QStringLiteral("%1 keys checked").arg(hint_.key)];
    const Snapshot after = Take();
    if (after.beeps - before.beeps != (hint_.beep ? 1 : 0))
        Fail(QStringLiteral("the %1 key gave %2 beeps, not %3")
                 .arg(hint_.key)
                 .arg(after.beeps - before.beeps)
                 .arg(hint_.beep ? 1 : 0));
    if (after.sizePanel != before.sizePanel)
        Fail(QStringLiteral("the %1 key opened or closed the tile size panel").arg(hint_.key));
    // A refused key, or one pressed with the panel open, must leave the board exactly as it was;
    // there is no slide to look for.
    if (hint_.beep || hint_.panel) {
        if (after.board != hint_.board) Fail(QStringLiteral("a refused %1 key changed the board").arg(hint_.key));
        return;
    }
    // One tile next to the blank, and only it, has moved into the blank.
    std::vector<size_t> changed;
    for (size_t i = 0; i < after.board.size() && i < hint_.board.size(); ++i)
        if (after.board[i] != hint_.board[i]) changed.push_back(i);
    // Turns an index into a column and row counted from 0. With 4 columns, entries 6 and 7 become
    // (2,1) and (3,1), one step apart, while 3 and 4 become (3,0) and (0,1), four steps apart,
    // though they are neighbours in the list.
    const auto cells = [&](size_t i) { return QPoint(int(i) % hint_.columns, int(i) / hint_.columns); };
    // The size and the count are tested first, since the later terms read changed[0] and
    // changed[1].
    const bool oneMove = after.board.size() == hint_.board.size() && changed.size() == 2 &&
                         (cells(changed[0]) - cells(changed[1])).manhattanLength() == 1 &&
                         after.board[changed[0]] == hint_.board[changed[1]] &&
                         after.board[changed[1]] == hint_.board[changed[0]];
    if (!oneMove) Fail(QStringLiteral("the %1 key did not slide one tile into the blank").arg(hint_.key));
}

// Checks the result that belongs to this kind of input and brings pieceMode_ up to date for
// CheckState. The early returns are in order: an ended game, a close that did not end it, then
// keys that could not reach the game.
void Soak::CheckExpected(Top kind, const Snapshot& before, bool reaches, const PictureFile& picture,
                         const QString& sizeText)
{
    const bool ended = tk::Application->Terminated();
    if (seen_.endsGame && !ended) Fail(QStringLiteral("the completion was answered No but the game goes on"));
    // Once the game has ended, by whatever input, the one thing left to ask is that its window is
    // gone.
    if (ended) {
        if (Form1->isVisible()) Fail(QStringLiteral("the game ended but its window is still shown"));
        return;
    }
    // Reached only while the game goes on, so a close has failed here. It stands before the test
    // of reaches because closing does not depend on where shortcuts go.
    if (kind == Top::Close) {
        Fail(QStringLiteral("closing the window did not end the game"));
        return;
    }
    // Size is let through because it works through Button1 and not through a shortcut.
    if (!reaches && kind != Top::Size) {
        ++stats_["top input not reaching the game"];
        return;
    }
    switch (kind) {
    case Top::Start:
        // With fewer than two cells there is no tile to slide, so the start must be refused with
        // one beep.
        if (before.rows * before.columns < 2) {
            if (tk::BeepCount() != before.beeps + 1)
                Fail(QStringLiteral("Ctrl+S on a board without moves did not beep"));
            if (!Take().SameBoard(before)) Fail(QStringLiteral("Ctrl+S on a board without moves changed it"));
        } else {
            pieceMode_ = false;
            // isEnabledTo leaves out the state of Panel1 itself and asks only whether the tile, or
            // something between the two, is disabled.
            for (int r = 1; r <= GridRows(); ++r)
                for (int c = 1; c <= GridColumns(); ++c)
                    if (!TileGrid[r][c]->isEnabledTo(Form1->Panel1))
                        Fail(QStringLiteral("after Ctrl+S tile (%1,%2) does not take clicks").arg(r).arg(c));
        }
        break;
    case Top::Restart:
        pieceMode_ = true;
        if (!IsHome()) Fail(QStringLiteral("Ctrl+R did not bring the board home"));
        // Hidden tiles are passed over, as the open tile size panel may have blanked them.
        for (int r = 1; r <= GridRows(); ++r)
            for (int c = 1; c <= GridColumns(); ++c)
                if (TileGrid[r][c]->Visible() && TilePicture(r, c) != PieceOfTile(HomeNumber(r, c)))
                    Fail(QStringLiteral("after Ctrl+R tile (%1,%2) does not show its own piece").arg(r).arg(c));
        break;
    case Top::Whole:
        if (Form1->N2->Checked() == before.wholePicture)
            Fail(QStringLiteral("Ctrl+V did not toggle the whole picture"));
        break;
    case Top::Cut:
        if (!Form1->Panel2->Visible()) Fail(QStringLiteral("Ctrl+D did not open the tile size panel"));
        // Opening the panel must also hide the tiles and clear their pictures.
        ExpectBlankedTiles(QStringLiteral("Ctrl+D"));
        break;
    case Top::Picture:
        CheckPictureChange(before, picture);
        break;
    case Top::Size:
        CheckSizeChange(before, sizeText);
        break;
    case Top::Arrow: {
        // Input nested in its slide, or a completion it brought, leaves no single answer.
        if (done_ != arrow_.inputs || seen_.completions) break;
        ++stats_["arrow keys checked"];
        const Snapshot after = Take();
        if (after.board != arrow_.board)
            Fail(arrow_.beep || arrow_.panel ? QStringLiteral("a refused arrow key changed the board")
                                             : QStringLiteral("an arrow key did not move the tile beyond the blank"));
        if (after.beeps - before.beeps != (arrow_.beep ? 1 : 0))
            Fail(QStringLiteral("an arrow key gave %1 beeps, not %2")
                     .arg(after.beeps - before.beeps)
                     .arg(arrow_.beep ? 1 : 0));
        if (after.sizePanel != before.sizePanel)
            Fail(QStringLiteral("an arrow key opened or closed the tile size panel"));
        break;
    }
    case Top::Hint:
    case Top::Undo:
    case Top::Redo:
        // Input nested in its slide, or a completion it brought, leaves no single answer.
        if (done_ == hint_.inputs && !seen_.completions) CheckHint(before);
        break;
    case Top::Exit:
        Fail(QStringLiteral("Ctrl+Z did not end the game"));
        break;
    case Top::Close:
        Fail(QStringLiteral("closing the window did not end the game"));
        break;
    case Top::Right: {
        // The whole snapshot is compared, beeps included, so even a refusal counts as a reaction.
        const Snapshot after = Take();
        if (!after.SameBoard(before) || after.beeps != before.beeps || after.sizePanel != before.sizePanel ||
            after.wholePicture != before.wholePicture)
            Fail(QStringLiteral("a right click did something"));
        break;
    }
    // Plain clicks, double clicks, drags and releases have no single result to foretell;
    // CheckState still judges the board they leave behind.
    default:
        break;
    }
}

// Asks for both signs, hidden and without a picture, since a hidden tile that kept its picture
// would show it again later. The text names the action for the report.
void Soak::ExpectBlankedTiles(const QString& after)
{
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c)
            if (TileGrid[r][c]->Visible() || !TilePicture(r, c).isNull())
                Fail(QStringLiteral("after %1 tile (%2,%3) is still shown or not blank").arg(after).arg(r).arg(c));
}

// Foretells from the picture's size and the old tile size whether the game must take the file,
// then checks either a refusal that changes nothing or a complete new board.
void Soak::CheckPictureChange(const Snapshot& before, const PictureFile& picture)
{
    ++stats_[QStringLiteral("picture %1").arg(picture.label)];
    // With no dialog, or several, it is unclear which file the game was given, so the other checks
    // are skipped.
    if (seen_.fileDialogs != 1) {
        Fail(QStringLiteral("Ctrl+C opened %1 file dialogs, not one").arg(seen_.fileDialogs));
        return;
    }
    const Snapshot after = Take();
    const int s = before.tileSize;
    // Whole tiles only: 250 x 170 at tile size 20 makes 12 columns and 8 rows, and the rest is
    // dropped. The old tile size is used because a new picture must keep it.
    const bool usable = picture.bitmap && BoardFits(picture.width / s, picture.height / s);
    if (picture.path.isEmpty() || !usable) {
        if (picture.path.isEmpty() && seen_.errorBoxes != 0)
            Fail(QStringLiteral("cancelling the file dialog reported an error"));
        if (!picture.path.isEmpty() && seen_.errorBoxes != 1)
            Fail(QStringLiteral("%1 at tile size %2 was not refused with one error report").arg(picture.label).arg(s));
        // The wording is asked for only with a real bitmap, whose one reason for refusal here is
        // its number of pieces. Broken files may be refused with other words.
        if (picture.bitmap && seen_.errorBoxes == 1 &&
            !seen_.errorText.contains(QString::fromUtf8("조각의 수가 너무 많습니다")))
            Fail(QStringLiteral("%1 at tile size %2 was refused with \"%3\"")
                     .arg(picture.label)
                     .arg(s)
                     .arg(seen_.errorText));
        if (!after.SameBoard(before)) Fail(QStringLiteral("a refused picture changed the board"));
        if (after.visible != before.visible) Fail(QStringLiteral("a refused picture changed which tiles are shown"));
        return;
    }
    ++stats_["picture changes"];
    // Set as soon as the picture counts as accepted, since CheckState compares the tiles under it
    // next.
    pieceMode_ = true;
    if (seen_.errorBoxes != 0)
        Fail(QStringLiteral("%1 at tile size %2 was refused: \"%3\"").arg(picture.label).arg(s).arg(seen_.errorText));
    if (TileSize != s || ColCount != picture.width / s || RowCount != picture.height / s)
        Fail(QStringLiteral("%1 at tile size %2 made a board of %3 x %4 tiles of %5")
                 .arg(picture.label)
                 .arg(s)
                 .arg(int(ColCount))
                 .arg(int(RowCount))
                 .arg(int(TileSize)));
    if (!IsHome()) Fail(QStringLiteral("a new picture's board is not in home order"));
    // This holds even if the tile size panel was open before, when the tiles were hidden.
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c)
            if (!TileGrid[r][c]->Visible())
                Fail(QStringLiteral("a new picture left tile (%1,%2) hidden").arg(r).arg(c));
}

// Works out from the text and the picture's size what Button1 must do: report a text that is no
// number, refuse a number with the fitting warning, or cut a new board.
void Soak::CheckSizeChange(const Snapshot& before, const QString& text)
{
    // Without an open panel before the input, the button had no size to apply.
    if (!before.sizePanel) return;
    int v = 0;
    const bool number = tk::TryStrToInt(text, v);
    const int w = Form1->Image1->Picture().Width(), h = Form1->Image1->Picture().Height();
    const Snapshot after = Take();
    const QString what = QStringLiteral("tile size \"%1\"").arg(text);
    if (!number) {
        if (seen_.errorBoxes != 1) Fail(QStringLiteral("%1 was not reported as not a number").arg(what));
    } else if (seen_.errorBoxes != 0) {
        Fail(QStringLiteral("%1 gave an error report").arg(what));
    }
    // The order matters: v is known to be at least 10 before w / v is worked out, so a text of "0"
    // never divides by zero. For a picture of 100 x 100, "30" gives 3 x 3 tiles, "35" fails as no
    // multiple of 10 and "60" as out of range.
    const bool good = number && v >= 10 && v <= 50 && v % 10 == 0 && BoardFits(w / v, h / v);
    if (!good) {
        ++stats_["tile size refused"];
        if (!after.SameBoard(before)) Fail(QStringLiteral("the refused %1 changed the board").arg(what));
        if (!after.sizePanel) Fail(QStringLiteral("the refused %1 closed the tile size panel").arg(what));
        // A text that is no number owes only the error report. The blanked tiles and the warnings
        // below belong to numbers.
        if (!number) return;
        ExpectBlankedTiles(what);
        // One warning fits each reason, and the range comes first: "0" and "60" are unsuitable,
        // "35" is no multiple of 10, and "10" on a picture of 160 x 160 makes 256 pieces, one too
        // many.
        if ((v < 10 || v > 50) && (!Form1->war_Small_Large->Visible() || Form1->Max_War->Visible()))
            Fail(QStringLiteral("%1 does not warn that the value is unsuitable").arg(what));
        else if (v >= 10 && v <= 50 && v % 10 != 0 &&
                 (!Form1->war10->Visible() || Form1->war_Small_Large->Visible() || Form1->Max_War->Visible()))
            Fail(QStringLiteral("%1 does not warn about multiples of 10").arg(what));
        else if (v >= 10 && v <= 50 && v % 10 == 0 && !Form1->Max_War->Visible())
            Fail(QStringLiteral("%1 does not warn about too many pieces").arg(what));
        return;
    }
    ++stats_["tile size changes"];
    pieceMode_ = true;
    if (TileSize != v || ColCount != w / v || RowCount != h / v)
        Fail(QStringLiteral("%1 made a board of %2 x %3 tiles of %4")
                 .arg(what)
                 .arg(int(ColCount))
                 .arg(int(RowCount))
                 .arg(int(TileSize)));
    // Success is the reverse of a refusal: the panel closes and the picture is back in view.
    if (after.sizePanel) Fail(QStringLiteral("%1 left the tile size panel open").arg(what));
    if (!Form1->Image1->Visible()) Fail(QStringLiteral("%1 left the picture hidden").arg(what));
    if (!IsHome()) Fail(QStringLiteral("%1 did not cut the board in home order").arg(what));
}

// Checks what must hold after any input, whatever it was. Earlier checks guard later ones: an open
// dialog or a wrong board size ends the method before the cells are read.
void Soak::CheckState()
{
    // The dialog is closed after the report so that it cannot block the cleanup that follows a
    // failure.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        Fail(QStringLiteral("the %1 is still open after the input").arg(DialogName(modal)));
        modal->close();
        return;
    }
    // Catches dialogs that are still shown but are not the active modal one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible()) {
            Fail(QStringLiteral("the %1 is still shown after the input").arg(DialogName(w)));
            return;
        }
    if (BoardGuard.Busy())
        Fail(QStringLiteral("the board is still %1 after the input").arg(ActivityName(BoardGuard.Current())));
    if (!BoardFits(ColCount, RowCount))
        Fail(QStringLiteral("the board has %1 x %2 tiles").arg(int(ColCount)).arg(int(RowCount)));
    // The loops below use RowCount and ColCount as limits for indexes, so they must not run on a
    // size that has just failed.
    if (!failure_.isEmpty()) return;
    QString why;
    if (!BoardIsPermutation(&why)) Fail(QStringLiteral("the board does not hold each tile once: ") + why);
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColCount; ++c)
            if (HomeBoard[r][c] != HomeNumber(r, c))
                Fail(QStringLiteral("the home order of cell (%1,%2) is %3").arg(r).arg(c).arg(int(HomeBoard[r][c])));
    // A board can hold every tile once and still be out of reach of legal slides. Without a blank
    // there are no slides to judge, so the question is not asked.
    if (BlankValue() >= 1 && !BoardSolvable(&why))
        Fail(QStringLiteral("the board cannot be solved by legal moves: ") + why);
    // The board's numbers are checked even after the game ended; the window and its tiles only
    // while it goes on.
    if (!failure_.isEmpty() || tk::Application->Terminated()) return;
    if (!Form1->isVisible()) Fail(QStringLiteral("the window is gone though the game did not end"));
    CheckTiles();
}

// Compares the tile widgets with the board's numbers. Between inputs a tile stands at its own
// fixed cell, and a move shows in its picture, not in its place.
void Soak::CheckTiles()
{
    const int s = TileSize;
    const bool panel = Form1->Panel2->Visible();
    // Goes over the whole grid, not just the board, to find tiles left showing from a larger
    // board.
    for (int r = 1; r <= kGridSide; ++r)
        for (int c = 1; c <= kGridSide; ++c) {
            TMyImg* tile = TileGrid[r][c];
            const bool onBoard = r <= RowCount && c <= ColCount;
            if (!onBoard) {
                if (tile->Visible()) Fail(QStringLiteral("tile (%1,%2) outside the board is shown").arg(r).arg(c));
                continue;
            }
            if (tile->Row != r || tile->Col != c)
                Fail(
                    QStringLiteral("tile (%1,%2) thinks it is at (%3,%4)").arg(r).arg(c).arg(tile->Row).arg(tile->Col));
            if (!tile->Visible()) {
                // Hidden on purpose while the tile size panel is open.
                if (!panel)
                    Fail(QStringLiteral("tile (%1,%2) is hidden with the tile size panel closed").arg(r).arg(c));
                continue;
            }
            // Tiles start 5 pixels in from the edge. At size 30, the tile in row 2, column 3
            // stands at x = 65, y = 35.
            if (tile->geometry() != QRect((c - 1) * s + 5, (r - 1) * s + 5, s, s) || tile->Stretch())
                Fail(QStringLiteral("tile (%1,%2) stands at (%3,%4) %5 x %6")
                         .arg(r)
                         .arg(c)
                         .arg(tile->x())
                         .arg(tile->y())
                         .arg(tile->width())
                         .arg(tile->height()));
            // The search for a matching piece runs only after a mismatch, to name in the report
            // what the cell really shows.
            if (!CellShowsItsTile(r, c, pieceMode_)) {
                const int number = Board[r][c];
                const QImage shown = TilePicture(r, c);
                QString shows = QStringLiteral("another picture");
                for (int n = 1; n <= BlankValue(); ++n)
                    if (shown == PieceOfTile(n)) shows = QStringLiteral("the piece of tile %1").arg(n);
                // Comes after the search, so a tile without a picture is reported as showing
                // nothing, whatever the loop found.
                if (shown.isNull()) shows = QStringLiteral("nothing");
                Fail(QStringLiteral("cell (%1,%2) holds %3%4 but shows %5")
                         .arg(r)
                         .arg(c)
                         .arg(number)
                         .arg(number == BlankValue() ? QStringLiteral(" (the blank)") : QString())
                         .arg(shows));
            }
            // Stops at the first shown tile that fails, since one wrong move would often upset
            // others too.
            if (!failure_.isEmpty()) return;
        }
    if (!panel && failure_.isEmpty()) {
        // With every tile in view, the fixture's own comparison must agree.
        QString why;
        if (!TilesMatchBoard(pieceMode_, &why)) Fail(QStringLiteral("the tiles do not match the board: %1").arg(why));
    }
}

}  // namespace soak
