// The game's unit: the main window, the tiles and the routines over the board. The
// declarations are grouped by the file that defines them; the input guard has its own pair.
#pragma once

#include "board.h"
#include "board_guard.h"
#include "controls.h"
#include "dialogs.h"
#include "form.h"

#include <cstdint>
#include <memory>
#include <random>

// ---------------------------------------------------------------- form1.cpp
// The main window. Its construction, start-up, stray clicks and closing are in form1.cpp;
// each other handler is in the file its comment names.

class TForm1 : public tk::TForm {
public:
    TForm1();
    ~TForm1() override;
    void Construct() override;

    // The components keep their designer names; each gloss says what it is in the game.
    tk::TPanel* Panel1 = nullptr;           // the board panel, parent of all the tiles
    tk::TImage* Blank_Image = nullptr;      // never given a picture: its empty one blanks a tile
    tk::TOpenDialog OpenDlg;                // the file-open dialog of the picture change
    tk::TMainMenu* MainMenu1 = nullptr;     // the menu bar
    tk::TMenuItem* N1 = nullptr;            // 게임: the game menu
    tk::TMenuItem* Re_Game = nullptr;       // 게임 ▸ 재시작: the board back in home order
    tk::TMenuItem* N3 = nullptr;            // 게임 ▸ the separator line
    tk::TMenuItem* GameOver = nullptr;      // 게임 ▸ 종료: quit
    tk::TMenuItem* New_Game = nullptr;      // 게임 ▸ 게임시작: start a game
    tk::TMenuItem* N6 = nullptr;            // 옵션: the options menu
    tk::TMenuItem* Change_Image = nullptr;  // 옵션 ▸ 이미지 변경: another picture
    tk::TMenuItem* Cell = nullptr;          // 옵션 ▸ 분할: opens the tile size panel (not a board cell)
    tk::TImage* Image1 = nullptr;           // the source picture, cut into the tiles; shown by the view
    tk::TMenuItem* N2 = nullptr;            // 옵션 ▸ 원본이미지보기: the whole-picture view, a check item
    tk::TImage* save_Img = nullptr;         // keeps the corner piece while a game runs
    tk::TPanel* Panel2 = nullptr;           // the tile size panel
    tk::TLabel* Label1 = nullptr;           // the tile size panel's question, first line
    tk::TLabel* Label2 = nullptr;           // the tile size panel's question, second line
    tk::TEdit* Edit1 = nullptr;             // the tile size as typed
    tk::TLabel* war10 = nullptr;            // warning: not a multiple of 10
    tk::TButton* Button1 = nullptr;         // takes the typed tile size
    tk::TLabel* war_Small_Large = nullptr;  // warning: outside 10 to 50
    tk::TLabel* Max_War = nullptr;          // warning: too many pieces

    void FormCreate();
    void Exit_BtnClick();
    void Panel1Click();
    void FormClick();
    void FormDestroy();
    // The arrow keys play the board, unless the tile size panel has them.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void StartClick();       // game.cpp
    void BuildBoard();       // tiles.cpp
    void ReStartClick();     // tiles.cpp
    void Change_ImgClick();  // picture_change.cpp
    void N2Click();          // picture_change.cpp
    void CellClick();        // tile_size.cpp
    void Button1Click();     // tile_size.cpp

    // The picture change once the file is named, whichever way it was (picture_change.cpp,
    // like the next).
    void LoadPicture(const QString& fileName);
    // A picture named on the command line or dropped on the window: refused with a beep
    // while the board is busy, otherwise opened as one chosen in the dialog.
    void OpenPicture(const QString& fileName);

private:
    void CreateComponents();
    void CreateMenu();
    void CentreOnScreen();
};

extern TForm1* Form1;

// ---------------------------------------------------------------- tiles.cpp

// A tile: a picture control that knows its fixed place in the grid.
class TMyImg : public tk::TImage {
public:
    explicit TMyImg(QWidget* parent = nullptr) : tk::TImage(parent) {}
    std::uint8_t Col = 0;
    std::uint8_t Row = 0;
    // The player's move: slide into the blank when it is next to it, otherwise beep;
    // then the completion check. In game.cpp.
    void TileClick();
};

// The tile grid has a tile for every cell of the largest board the game can hold.
constexpr int kGridSide = board::kMaxSide;
extern TMyImg* TileGrid[kGridSide + 1][kGridSide + 1];
extern std::unique_ptr<TMyImg> SpareImage;
extern std::int32_t ShuffleMoves;

void CreateTiles();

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

// ---------------------------------------------------------------- slide.cpp

void SlideTile(std::uint8_t row, std::uint8_t column, std::uint8_t direction, std::uint8_t delay);

// ---------------------------------------------------------------- game.cpp

void Shuffle();
void EnableTiles();
void VanishCornerTile();
// An arrow key: a click on the tile that slides into the blank in that direction, the one
// beyond the blank on the other side. At an edge of the board there is none, and the key
// is a click on a tile that cannot move.
void ArrowKeyClick(std::uint8_t direction);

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
