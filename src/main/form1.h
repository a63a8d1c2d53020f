// The main window. Its construction, start-up, stray clicks and closing are in form1.cpp;
// each other handler is in the file its comment names.
#pragma once

#include "toolkit/controls.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"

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
    // The arrow keys and the letters H, U and R play the board, unless the tile size panel
    // has them.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void StartClick();       // play.cpp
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
    // Centres the window across the screen; its top stays where it is.
    void CentreAcrossScreen();
};

extern TForm1* Form1;
