// Playing: the start command, the shuffle, the player's click and the completion.
#include "main/play.h"

#include "board/board.h"
#include "main/accessible.h"
#include "main/board_guard.h"
#include "main/form1.h"
#include "main/hint.h"
#include "main/slide.h"
#include "main/tiles.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/sysutils.h"

#include <chrono>

std::int32_t ShuffleMoves = 0;

const QString CompletionMessage = QStringLiteral(
    "축하합니다.\r"
    "다 푸셨군요.\r"
    "계속하시겠습니까..??\r"
    "No를 선택하시면 종료합니다");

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
        SlideTile(std::uint8_t(candidateRow), std::uint8_t(candidateColumn), m, 0);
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
}

// ---------------------------------------------------------------- the player's click

namespace {

tk::TModalResult CheckSolved()
{
    // Once the window is closing there is nobody left to ask.
    if (tk::Application->Terminated() || !BoardSolved()) return tk::mrNone;
    BoardGuard.DropQueuedInput();
    if (TMyImg* corner = CornerTile()) {
        corner->SetPicture(Form1->save_Img->Picture());
        NameTile(corner);
    }
    return tk::ConfirmYesNo(CompletionMessage);
}

// The player's move on one tile: slide into the blank when it is next to it, otherwise beep;
// then the completion check.
void PlayClick(TMyImg* tile)
{
    const std::uint8_t d = MoveDirection(tile->Row, tile->Col);
    if (board::IsDirection(d)) {
        TBoardGuard::Scope sliding(TActivity::PlayerSlide);
        SlideTile(tile->Row, tile->Col, d, 0);
        SwapBoardCells(tile->Row, tile->Col, d);
        NameMovedTiles(tile->Row, tile->Col, d);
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

// The hint key: the move a shortest way home begins with, as the arrow key that makes it.
void PlayHint()
{
    // Before a game the tiles are disabled, and the board panel refuses the key as it
    // refuses a click.
    TMyImg* corner = CornerTile();
    if (!corner || !corner->isEnabled()) {
        Form1->Panel1Click();
        return;
    }
    const std::uint8_t d = HintDirection();
    if (d == board::DirNone) {
        MessageBeep(0);  // the picture is whole already
        return;
    }
    PlayClick(ArrowTile(d));
}

void PlayInput(const TPlayerInput& input)
{
    if (input.tile) {
        PlayClick(input.tile);
        return;
    }
    if (input.hint) {
        PlayHint();
        return;
    }
    TMyImg* tile = ArrowTile(input.arrow);
    // A disabled tile, before a game, passes its click on to the board panel, which refuses it.
    if (!tile || !tile->isEnabled())
        Form1->Panel1Click();
    else
        PlayClick(tile);
}

// Every click on a tile, every arrow key and the hint key come here. During the player's own slide
// each waits its turn; while a game starts, the board shuffles or it is built, it is refused.
void TakeInput(const TPlayerInput& input)
{
    switch (BoardGuard.Current()) {
    case TActivity::PlayerSlide:
        BoardGuard.Queue(input);
        return;
    case TActivity::Starting:
    case TActivity::Shuffling:
    case TActivity::Building:
        MessageBeep(0);
        return;
    case TActivity::Idle:
        break;
    }
    BoardGuard.Queue(input);
    TPlayerInput next;
    while (BoardGuard.NextInput(next)) PlayInput(next);
}

}  // namespace

void TMyImg::TileClick() { TakeInput({this, board::DirNone}); }

void ArrowKeyClick(std::uint8_t direction) { TakeInput({nullptr, direction}); }

void HintKeyClick() { TakeInput({nullptr, board::DirNone, true}); }
