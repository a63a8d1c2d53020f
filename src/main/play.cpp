// Playing: the start command, the shuffle, the player's click and the completion.
#include "main/play.h"

#include "board/board.h"
#include "main/accessible.h"
#include "main/board_guard.h"
#include "main/form1.h"
#include "main/hint.h"
#include "main/slide.h"
#include "main/texts.h"
#include "main/tiles.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/sysutils.h"

#include <chrono>

// ---------------------------------------------------------------- randomness

void TShuffleRandom::Seed()
{
    engine_.seed(std::uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int TShuffleRandom::Draw() { return std::uniform_int_distribution<int>(0, 3)(engine_); }

namespace {
TShuffleRandom clockRandom;
TShuffleRandom* shuffleRandom = &clockRandom;
}  // namespace

void SetShuffleRandom(TShuffleRandom* random) { shuffleRandom = random ? random : &clockRandom; }

// ---------------------------------------------------------------- start and shuffle

void EnableTiles()
{
    ForEachTile([](TMyImg* tile, int, int) { tile->SetEnabled(true); });
}

void Shuffle()
{
    TBoardGuard::Scope shuffling(TActivity::Shuffling);
    EnableTiles();
    int blankRow = RowCount, blankColumn = ColCount;
    std::uint8_t previous = 0;
    std::int32_t moves = 0;
    shuffleRandom->Seed();
    // A board of one cell has no move to make, and on one beyond what the game can hold the
    // draws may never find one.
    if (!BoardPlayable()) return;
    SayShuffleBegun();
    while (moves < ShuffleMoves && !tk::Application->Terminated()) {
        std::uint8_t d;
        // Never the reverse of the previous draw; 0 at the start also rules out 2. A draw
        // that fails still counts as the previous one, so the walk may then undo its last
        // move: a board may even end its shuffle back in home order.
        do {
            d = std::uint8_t(shuffleRandom->Draw() + 1);
        } while (std::abs(int(previous) - int(d)) == 2);
        previous = d;
        int candidateRow, candidateColumn;
        // Neighbour cannot fail here, d being a direction; a candidate one step off the board
        // is what MoveDirection answers with no move below.
        Neighbour(blankRow, blankColumn, d, candidateRow, candidateColumn);
        const std::uint8_t m = MoveDirection(std::uint8_t(candidateRow), std::uint8_t(candidateColumn));
        if (m == board::DirNone) continue;
        blankRow = candidateRow;
        blankColumn = candidateColumn;
        SlideTile(std::uint8_t(candidateRow), std::uint8_t(candidateColumn), m);
        tk::Application->ProcessMessages();
        SwapBoardCells(std::uint8_t(candidateRow), std::uint8_t(candidateColumn), m);
        NameMovedTiles(candidateRow, candidateColumn, m);
        ++moves;
    }
    SayShuffleEnded(blankRow, blankColumn);
}

void VanishCornerTile()
{
    TMyImg* corner = CornerTile();
    if (!corner) return;
    corner->SetStretch(true);
    corner->SetWidth(TileSize);
    corner->SetHeight(TileSize);
    tk::TAnimationPacer pacer;
    for (int i = 0; i < TileSize / 2 && !tk::Application->Terminated(); ++i) {
        corner->SetBounds(corner->Left() + 1, corner->Top() + 1, corner->Width() - 2, corner->Height() - 2);
        pacer.Step();
        Sleep(0);
    }
    corner->SetStretch(false);
}

void TForm1::StartClick()
{
    if (BoardGuard.RefuseWhileBusy()) return;
    // A board of one cell has no move to make; nor has one beyond what the game can hold.
    if (!BoardPlayable()) {
        MessageBeep(0);
        return;
    }
    TBoardGuard::Scope starting(TActivity::Starting);
    // A fresh game always begins from the home order, whatever the board shows now.
    RestoreHomeOrder();
    VanishCornerTile();
    TMyImg* corner = CornerTile();
    save_Img->SetPicture(corner->Picture());
    corner->SetPicture(Blank_Image->Picture());
    NameTile(corner);
    corner->SetLeft(TilePlace(ColCount));
    corner->SetTop(TilePlace(RowCount));
    corner->SetHeight(TileSize);
    corner->SetWidth(TileSize);
    Shuffle();
    EnableTiles();
    if (!tk::Application->Terminated()) ThinkAhead();
}

// ---------------------------------------------------------------- the player's inputs

namespace {

tk::TModalResult CheckSolved()
{
    // Once the window is closing there is nobody left to ask.
    if (tk::Application->Terminated() || !BoardSolved()) return tk::mrNone;
    // A completion ends the game's history: nothing after it undoes a move before it.
    BoardGuard.BeginAnew();
    if (TMyImg* corner = CornerTile()) {
        corner->SetPicture(Form1->save_Img->Picture());
        NameTile(corner);
    }
    using texts::Text;
    return tk::ConfirmYesNo({Text(texts::CompletionCaption), Text(texts::CompletionMessage), Text(texts::CompletionYes),
                             Text(texts::CompletionNo)});
}

// How a move of the player's enters the history: as a move of its own, or as one taken
// back or played again, which the history has counted already.
enum class TMoveKind { New, Replay };

// The player's move on one tile: slide into the blank when it is next to it, otherwise beep;
// then the completion check.
void PlayClick(TMyImg* tile, TMoveKind kind = TMoveKind::New)
{
    const std::uint8_t d = MoveDirection(tile->Row, tile->Col);
    if (board::IsDirection(d)) {
        TBoardGuard::Scope sliding(TActivity::PlayerSlide);
        SlideTile(tile->Row, tile->Col, d);
        SwapBoardCells(tile->Row, tile->Col, d);
        NameMovedTiles(tile->Row, tile->Col, d);
        if (kind == TMoveKind::New) BoardGuard.History().Record(d);
    } else {
        MessageBeep(0);
    }
    switch (CheckSolved()) {
    case tk::mrYes:
        ShuffleMoves += 3;
        if (TMyImg* corner = CornerTile()) {
            corner->SetPicture(Form1->Blank_Image->Picture());
            NameTile(corner);
        }
        Shuffle();
        MessageBeep(0);
        break;
    case tk::mrNo:
        MessageBeep(0);
        Form1->FormDestroy();
        break;
    default:
        break;
    }
}

bool FindBlank(int& row, int& column)
{
    bool found = false;
    ForEachTile([&](TMyImg*, int r, int c) {
        if (found || Board[r][c] != BlankValue()) return;
        row = r;
        column = c;
        found = true;
    });
    return found;
}

// The tile an arrow key clicks, from where the blank is now: the one beyond the blank,
// opposite to the arrow. At an edge of the board that is the blank's own tile, which
// cannot move; with no blank on the board, there is no tile at all.
TMyImg* ArrowTile(std::uint8_t direction)
{
    int blankRow, blankColumn, row, column;
    if (!FindBlank(blankRow, blankColumn)) return nullptr;
    if (!Neighbour(blankRow, blankColumn, board::Opposite(direction), row, column) ||
        !board::Within(row, column, GridRows(), GridColumns()))
        return TileGrid[blankRow][blankColumn];
    return TileGrid[row][column];
}

// The tile that slides `direction` into the blank, as an arrow key slides it.
void PlayArrow(std::uint8_t direction, TMoveKind kind = TMoveKind::New)
{
    TMyImg* tile = ArrowTile(direction);
    // With no blank on the board, the key is a click on the board panel, which refuses it.
    if (!tile)
        Form1->Panel1Click();
    else
        PlayClick(tile, kind);
}

// The hint key: the move a shortest way home begins with, as the arrow key that makes it.
void PlayHint()
{
    const std::uint8_t d = HintDirection();
    if (d == board::DirNone) {
        MessageBeep(0);  // the picture is whole already
        return;
    }
    PlayArrow(d);
}

// Undo slides the tile of the last move back the way it came; redo slides it again.
void PlayUndo()
{
    std::uint8_t d;
    if (!BoardGuard.History().Undo(d)) {
        MessageBeep(0);  // nothing to take back
        return;
    }
    PlayArrow(board::Opposite(d), TMoveKind::Replay);
}

void PlayRedo()
{
    std::uint8_t d;
    if (!BoardGuard.History().Redo(d)) {
        MessageBeep(0);  // nothing undone
        return;
    }
    PlayArrow(d, TMoveKind::Replay);
}

// Whether a game is running: before the first start, and after every build, the tiles are
// disabled, and a click on one goes to the board panel, which refuses it.
bool GameRunning()
{
    TMyImg* corner = CornerTile();
    return corner && corner->isEnabled();
}

}  // namespace

void PlayInput(const TPlayerInput& input)
{
    // A key before a game is a click on a disabled tile; a tile's own click comes only from
    // an enabled tile.
    if (input.kind != TInputKind::Tile && !GameRunning()) {
        Form1->Panel1Click();
        return;
    }
    switch (input.kind) {
    case TInputKind::Tile:
        PlayClick(input.tile);
        break;
    case TInputKind::Arrow:
        PlayArrow(input.arrow);
        break;
    case TInputKind::Hint:
        PlayHint();
        break;
    case TInputKind::Undo:
        PlayUndo();
        break;
    case TInputKind::Redo:
        PlayRedo();
        break;
    }
    // The board is at rest for the player: the next hint is worked out while they look.
    if (!tk::Application->Terminated()) ThinkAhead();
}
