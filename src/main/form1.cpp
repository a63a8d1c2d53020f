// The main window: its construction from the design, start-up, stray clicks and closing.
#include "main/form1.h"

#include "board/board.h"
#include "main/accessible.h"
#include "main/board_guard.h"
#include "main/desktop.h"
#include "main/form1_layout.h"
#include "main/hint.h"
#include "main/play.h"
#include "main/texts.h"
#include "main/tiles.h"
#include "pictures/picture_reader.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"
#include "window_fit.h"

#include <QMenuBar>

TForm1* Form1 = nullptr;

namespace {

// The way an arrow key slides a tile, the keypad's arrows included; none for other keys.
std::uint8_t ArrowDirection(int key, Qt::KeyboardModifiers shift)
{
    if (shift & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) return board::DirNone;
    switch (key) {
    case Qt::Key_Up:
        return board::DirUp;
    case Qt::Key_Right:
        return board::DirRight;
    case Qt::Key_Down:
        return board::DirDown;
    case Qt::Key_Left:
        return board::DirLeft;
    default:
        return board::DirNone;
    }
}

// The letter keys of the board, in either case: Shift is the only modifier they take, so
// that Ctrl+R stays the restart. H asks for a hint, U undoes the last move, R redoes it.
bool LetterInput(int key, Qt::KeyboardModifiers shift, TInputKind& kind)
{
    if (shift & ~Qt::KeyboardModifiers(Qt::ShiftModifier)) return false;
    switch (key) {
    case Qt::Key_H:
        kind = TInputKind::Hint;
        return true;
    case Qt::Key_U:
        kind = TInputKind::Undo;
        return true;
    case Qt::Key_R:
        kind = TInputKind::Redo;
        return true;
    default:
        return false;
    }
}

}  // namespace

TForm1::TForm1() : tk::TForm(tk::TBorderStyle::None, true) {}

TForm1::~TForm1()
{
    // The hint's table build may still be running on its own thread: it ends with the board.
    StopHintWork();
    // The tiles go with the board panel; the swap buffer, which has no parent, goes here,
    // while the application that made it still exists.
    SpareImage.reset();
    TileGrid.Forget();
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::Construct()
{
    setObjectName(QStringLiteral("Form1"));
    SetCaption(QString::fromUtf8(layout::kForm1.caption));
    SetColor(layout::kForm1.color);
    SetFormFont(layout::DesignFont(layout::TFontKind::Window));
    // The window's height takes in the menu bar above the designed client area.
    SetBounds(layout::kForm1.left, layout::kForm1.top, layout::kForm1.clientWidth,
              layout::kForm1.clientHeight + (MainMenu() ? MainMenu()->Bar()->height() : 0));
    CreateComponents();
    CreateMenu();
    AcceptPictureDrops(*this);
    BoardGuard.SetPlayer(PlayInput);
    tk::SetInputRefusal(TBoardGuard::DialogOpen);
    DescribeToAssistiveTechnology(*this);
    OnClick = [this] { FormClick(); };
    OnDestroy = [this] { FormDestroy(); };
    OnCreate = [this] { FormCreate(); };
    // The arrow keys play wherever the focus is in the window: the scroll area would
    // otherwise take them for scrolling.
    SetKeyPreview(true);
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    tk::TForm::Construct();
}

void TForm1::CreateComponents()
{
    for (const layout::TControlDesign& design : layout::kForm1Controls) {
        QWidget* parent = design.parent ? static_cast<QWidget*>(this->*design.parent) : Surface();
        const QString text = QString::fromUtf8(design.text);
        std::visit(
            [&](auto member) {
                using Control = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                auto* control = new Control(parent);
                this->*member = control;
                control->SetBounds(design.left, design.top, design.width, design.height);
                if constexpr (std::is_same_v<Control, tk::TPanel>) {
                    if (design.panelColor.isValid()) control->SetColor(design.panelColor);
                } else if constexpr (std::is_same_v<Control, tk::TLabel>) {
                    control->SetFont(layout::DesignFont(design.font));
                    control->SetFontColor(design.fontColor);
                    control->SetCaption(text);
                } else if constexpr (std::is_same_v<Control, tk::TEdit>) {
                    control->SetFont(layout::DesignFont(design.font));
                    control->SetFontColor(design.fontColor);
                    control->SetText(text);
                } else if constexpr (std::is_same_v<Control, tk::TButton>) {
                    control->SetCaption(text);
                }
                control->SetVisible(design.visible);
            },
            design.member);
    }
    Image1->AutoSize = true;
    const pictures::BuiltInBitmap board = pictures::ReadBuiltInBitmap(QStringLiteral(":/pictures/board.bmp"));
    Image1->SetBitmap(board.image, board.highResolution);
    Panel1->OnClick = [this] { Panel1Click(); };
    Button1->OnClick = [this] { Button1Click(); };
    // Tab order inside the size panel: the edit box, then the button.
    setTabOrder(Edit1, Button1);
    OpenDlg.Filter = texts::Text(texts::OpenDlgFilter);
}

void TForm1::CreateMenu()
{
    MainMenu1 = MainMenu();
    MainMenu1->Bar()->setObjectName(QStringLiteral("MainMenu1"));
    for (const layout::TMenuDesign& bar : layout::kForm1Menu) {
        tk::TMenuItem* top = MainMenu1->AddMenu(QString(), QString::fromUtf8(bar.caption));
        this->*bar.member = top;
        for (const layout::TMenuItemDesign& design : bar.items) {
            tk::TMenuItem* item =
                MainMenu1->AddItem(top, QString::fromUtf8(design.name), QString::fromUtf8(design.caption),
                                   QKeySequence(QString::fromLatin1(design.shortcut)), design.checkable);
            this->*design.member = item;
            if (design.handler) item->OnClick = [this, handler = design.handler] { (this->*handler)(); };
        }
    }
}

void TForm1::FormCreate()
{
    Image1->SetLeft(PictureLeftPutAway());
    Image1->SetTop(10);
    TileSize = 50;
    CreateTiles();
    BuildBoard();
    FitSourcePicture();
    SetWidth(WindowWidth(Panel1->Width(), TWidthFit::BoardAlone));
    SetHeight(WindowHeight(Panel1->Height(), THeightFit::BoardBuilt));
    CentreAcrossScreen();
}

void TForm1::CentreAcrossScreen() { SetLeft(tk::ScreenLeft() + (GetSystemMetrics(SM_CXSCREEN) - DesignWidth()) / 2); }

void TForm1::FormClick() { MessageBeep(0); }

void TForm1::Panel1Click() { MessageBeep(0); }

void TForm1::Exit_BtnClick() { Close(); }

void TForm1::FormDestroy() { Close(); }

void TForm1::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // While the tile size panel is open its edit box has the keys, the arrows for its caret.
    if (Panel2->Visible()) return;
    TInputKind kind;
    if (LetterInput(key, shift, kind)) {
        key = 0;
        BoardGuard.TakeInput({kind});
        return;
    }
    const std::uint8_t direction = ArrowDirection(key, shift);
    if (direction == board::DirNone) return;
    key = 0;
    BoardGuard.TakeInput({TInputKind::Arrow, nullptr, direction});
}
