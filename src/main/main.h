// The game's unit: the main window, the tiles and the routines over the board.
#pragma once

#include "board.h"
#include "controls.h"
#include "dialogs.h"
#include "form.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <random>

using tk::TButton;
using tk::TEdit;
using tk::TImage;
using tk::TLabel;
using tk::TMenuItem;
using tk::TPanel;

// A tile: a picture control that knows its fixed place in the grid.
class TMyImg : public TImage {
public:
    explicit TMyImg(QWidget* parent = nullptr) : TImage(parent) {}
    std::uint8_t Col = 0;
    std::uint8_t Row = 0;
    // The player's move: slide into the blank when it is next to it, otherwise beep;
    // then the completion check.
    void TileClick();
};

class TForm1 : public tk::TForm {
public:
    TForm1();
    ~TForm1() override;
    void Construct() override;

    TPanel* Panel1 = nullptr;
    TImage* Blank_Image = nullptr;
    tk::TOpenDialog OpenDlg;
    tk::TMainMenu* MainMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Re_Game = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* GameOver = nullptr;
    TMenuItem* New_Game = nullptr;
    TMenuItem* N6 = nullptr;
    TMenuItem* Change_Image = nullptr;
    TMenuItem* Cell = nullptr;
    TImage* Image1 = nullptr;
    TMenuItem* N2 = nullptr;
    TImage* save_Img = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;
    TLabel* war10 = nullptr;
    TButton* Button1 = nullptr;
    TLabel* war_Small_Large = nullptr;
    TLabel* Max_War = nullptr;

    void FormCreate();
    void Exit_BtnClick();
    void StartClick();
    void ReStartClick();
    void Panel1Click();
    void FormClick();
    void FormDestroy();
    void Change_ImgClick();
    void CellClick();
    void N2Click();
    void Button1Click();
    void BuildBoard();
    // The arrow keys play the board, unless the tile size panel has them.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);

private:
    void CreateComponents();
    void CreateMenu();
    void CentreOnScreen();
};

extern TForm1* Form1;

// The tile grid has a tile for every cell of the largest board the game can hold.
constexpr int kGridSide = board::kMaxSide;
extern TMyImg* TileGrid[kGridSide + 1][kGridSide + 1];
extern std::unique_ptr<TMyImg> SpareImage;
extern std::int32_t ShuffleMoves;

void CreateTiles();
void SlideTile(std::uint8_t row, std::uint8_t column, std::uint8_t direction, std::uint8_t delay);
void Shuffle();
void EnableTiles();
void VanishCornerTile();
// An arrow key: a click on the tile that slides into the blank in that direction, the one
// beyond the blank on the other side. At an edge of the board there is none, and the key
// is a click on a tile that cannot move.
void ArrowKeyClick(std::uint8_t direction);

// The tile of the bottom-right cell, or none on an empty board.
TMyImg* CornerTile();
// The number of rows and columns of the current board that have tiles.
int GridRows();
int GridColumns();
// The board panel's margin: the tiles stand this far inside its edges.
constexpr int kBoardBorder = 5;
// The left edge of a tile of column `index` on the board panel, or the top edge of one of row `index`.
int TilePlace(int index);
// The board panel's length that holds `count` tiles, its margin at both ends.
int PanelFit(int count);
// The board panel sized to the current board.
void FitBoardPanel();
// The source picture's control sized to the whole tiles of the current board.
void FitSourcePicture();
// Calls visit(tile, row, column) for each tile of the current board, row by row.
template <class Visit>
void ForEachTile(Visit visit)
{
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c) visit(TileGrid[r][c], r, c);
}
// Cuts the piece of cell (row, column) of the source picture into a tile.
void CutPiece(TMyImg* tile, int row, int column);
// Cell (row, column) in home order: its own tile cut from the source picture, sized and
// placed in the cell, and both tables reset for it.
void CutCell(int row, int column);
// Every tile of the current board cut again and the board in home order.
void RestoreHomeOrder();
// Keeps the corner piece of the cut just made, for the completion to bring back.
void KeepCornerPiece();
// Tiles outside the current board take no part in it and are hidden.
void HideTilesOutsideBoard();

// What the board is busy with. Animations and board builds let the toolkit handle input
// in the middle of their work; this one guard decides what such input may do.
enum class TActivity { Idle, PlayerSlide, Shuffling, Building };

// One of the player's inputs on the board: a click on a tile, or an arrow key, which
// finds the tile it moves only when it is played.
struct TPlayerInput {
    TMyImg* tile = nullptr;
    std::uint8_t arrow = board::DirNone;
};

class TBoardGuard {
public:
    class Scope {
    public:
        explicit Scope(TActivity activity);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TActivity previous_;
    };

    TActivity Current() const { return current_; }
    bool Busy() const { return current_ != TActivity::Idle; }
    // Commands that change the board are refused with a beep while the board is busy.
    bool RefuseWhileBusy();
    // Input during the player's own slide waits its turn, clicks and arrow keys in one line.
    void Queue(const TPlayerInput& input) { waiting_.push_back(input); }
    // The next waiting input; false when there is none, or the window is closing.
    bool NextInput(TPlayerInput& input);
    void DropQueuedClicks() { waiting_.clear(); }
    // Forget everything; a new main window starts with an idle board.
    void Reset();

private:
    TActivity current_ = TActivity::Idle;
    std::deque<TPlayerInput> waiting_;
};

extern TBoardGuard BoardGuard;

// The shuffle's random source. The game seeds it from the clock at every shuffle;
// tests install their own to fix the seed or script the draws.
class TShuffleRandom {
public:
    virtual ~TShuffleRandom() = default;
    virtual void Seed();
    // Uniform from 0 to 3.
    virtual int Draw();

protected:
    std::mt19937 engine_;
};
void SetShuffleRandom(TShuffleRandom* random);

// The completion question, lines separated by carriage returns.
extern const QString CompletionMessage;
