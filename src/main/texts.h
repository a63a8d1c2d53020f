// Every text the player reads or hears, each once, named for where it appears. The code
// says texts::TooManyPieces, never the sentence. The texts are UTF-8; the game's own are
// Korean, and the few that the classic toolkit wrote in English stay as it wrote them.
#pragma once

#include <QString>

namespace texts {

// ---------------------------------------------------------------- the main window

// The window's own caption, which is never displayed (the window has no title bar).
inline constexpr char Form1Caption[] = "Form1";

// The menu bar: the game menu and its items, then the options menu and its items.
inline constexpr char GameMenu[] = "게임";
inline constexpr char NewGame[] = "게임시작";
inline constexpr char ReGame[] = "재시작";
inline constexpr char GameOver[] = "종료";
inline constexpr char OptionsMenu[] = "옵션";
inline constexpr char ShowSourcePicture[] = "원본이미지보기";
inline constexpr char ChangeImage[] = "이미지 변경";
inline constexpr char CellMenu[] = "분할";

// The tile size panel: its question in two labels (the second starts with a blank), the
// size it offers first, its button and its three warnings.
inline constexpr char SizeQuestionFirst[] = "조각의 크기를";
inline constexpr char SizeQuestionSecond[] = " 결정해 주세요.";
inline constexpr char SizeFirstOffered[] = "50";
inline constexpr char Button1Caption[] = "Button1";
inline constexpr char NotAMultipleOfTen[] = "10의 배수만 됩니다.";
inline constexpr char SizeOutOfRange[] = "수치가 적당하지 않습니다.";
// Also the report of a picture that would give more pieces than the game holds.
inline constexpr char TooManyPieces[] = "조각의 수가 너무 많습니다.";

// The file-open dialog's one filter, "description|pattern".
inline constexpr char OpenDlgFilter[] = "BMP File(*.bmp)|*.bmp";

// ---------------------------------------------------------------- the completion question

inline constexpr char CompletionCaption[] = "Confirm";
// Four lines, each ended from the next by one carriage return, none after the last.
inline constexpr char CompletionMessage[] =
    "축하합니다.\r"
    "다 푸셨군요.\r"
    "계속하시겠습니까..??\r"
    "No를 선택하시면 종료합니다";
inline constexpr char CompletionYes[] = "&Yes";
inline constexpr char CompletionNo[] = "&No";

// ---------------------------------------------------------------- failures the game reports

// The picture change of a picture that is not a bitmap (an icon, a metafile). The readers'
// own failures stand with the readers, in pictures/picture_reader.h.
inline constexpr char NotABitmap[] = "Can only modify an image if it contains a bitmap";

// ---------------------------------------------------------------- what a screen reader hears

inline constexpr char BoardName[] = "게임판";
inline constexpr char SourcePictureName[] = "원본이미지";
// The tile size panel is named for the menu item that opens it.
inline constexpr const char (&SizePanelName)[sizeof CellMenu] = CellMenu;
inline constexpr char Button1Description[] = "조각의 크기를 정합니다.";
// A tile's name: the blank's, or that of the piece of tile `number`.
inline constexpr char BlankName[] = "빈칸";
QString PieceName(int number);

// ---------------------------------------------------------------- the command line

// What `jogak --help` prints.
inline constexpr char Usage[] =
    "Usage: jogak [--help | --version | PICTURE.bmp]\n"
    "A sliding-tile picture puzzle: slide the tiles back until the picture is whole.\n"
    "\n"
    "  PICTURE.bmp  play with this bitmap, opened as if chosen with Ctrl+C;\n"
    "               a bitmap dropped on the window is opened the same way\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME, work as well.\n"
    "In the game, the arrow keys slide the tile beyond the blank into it, H\n"
    "slides one tile along a shortest way home, U undoes your last move and R\n"
    "redoes it (Ctrl+R is the restart).\n"
    "The menu, its keys and the pictures the game reads are in jogak(6).\n";

// The one line of a start with no display: the beginning, then what was missing. A display's
// name or a platform's follows the texts that end in a blank or a quote.
inline constexpr char NoDisplay[] = "jogak: cannot show the game: ";
inline constexpr char CannotOpenX[] = "cannot open the X display ";
inline constexpr char NoX[] = "no X display (DISPLAY is not set)";
inline constexpr char CannotOpenWayland[] = "cannot open the Wayland display ";
inline constexpr char NoWayland[] = "cannot open a Wayland display (WAYLAND_DISPLAY is not set)";
inline constexpr char NoPlatform[] = "no windowing platform could be started";
inline constexpr char PlatformFailed[] = "the windowing platform \"";
inline constexpr char PlatformFailedEnd[] = "\" cannot be started";

// ---------------------------------------------------------------- spoken
// What a screen reader is told as the game goes on: short, so that a held arrow key is
// heard move by move.

// A move: the piece that slid and the cell the blank is in now, rows and columns from 1.
QString MoveHeard(int piece, int blankRow, int blankColumn);
// The shuffle of a new game begins.
inline constexpr char ShuffleBegun[] = "섞는 중";
// The shuffle is over, and the game is the player's: where the blank stands.
QString ShuffleEnded(int blankRow, int blankColumn);
// The tile size panel closed on a new size: the size and the board it cut.
QString TileSizeTaken(int tileSize, int rows, int columns);

// A text of this file as the toolkit takes it.
inline QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace texts
