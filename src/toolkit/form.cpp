#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/classic_look.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tk {

// The client surface: its minimum size follows the visible controls on it, which is what
// makes the scroll area show its bars exactly when a control reaches past the client area.
class TFormSurface : public QWidget {
public:
    explicit TFormSurface(TForm* form) : form_(form) { setAutoFillBackground(true); }

    void UpdateExtent()
    {
        int right = 0, bottom = 0;
        for (QObject* child : children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isHidden()) continue;
            right = qMax(right, widget->x() + widget->width());
            bottom = qMax(bottom, widget->y() + widget->height());
        }
        if (minimumSize() != QSize(right, bottom)) setMinimumSize(right, bottom);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) {
                if (event->type() == QEvent::ChildAdded)
                    child->installEventFilter(this);
                else
                    child->removeEventFilter(this);
                UpdateExtent();
            }
        }
        return QWidget::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            UpdateExtent();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) pressed_ = BeginsClick(*this, *event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !pressed_) return;
        pressed_ = false;
        // The surface reaches on beneath the scroll bars and past the window's edge; a click
        // ends on the part of it that is seen.
        const QPoint at = event->position().toPoint();
        const QWidget* seen = form_->ScrollArea()->viewport();
        if (rect().contains(at) && seen->rect().contains(mapTo(seen, at))) Dispatch(form_->OnClick);
    }

private:
    TForm* form_;
    bool pressed_ = false;
};

TForm::TForm(TBorderStyle border, bool withMenu) : QWidget(nullptr)
{
    if (border == TBorderStyle::None) setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The forms are laid out as designed, left to right, whatever the language of Qt's own
    // texts writes; the standard dialogs follow the language.
    setLayoutDirection(Qt::LeftToRight);
    setWindowTitle(Application->Title());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (withMenu) {
        bar_ = new QMenuBar(this);
        bar_->setNativeMenuBar(false);
        bar_->setFont(ClassicFont(QStringLiteral("Sans Serif"), 12));
        // The menu bar keeps to the height of the classic desktop's, so that the client area
        // below it has the room the board was designed for.
        bar_->setFixedHeight(20);
        layout->addWidget(bar_);
        menu_ = std::make_unique<TMainMenu>(bar_);
    }
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setMinimumSize(0, 0);
    scroll_->setAutoFillBackground(false);
    surface_ = new TFormSurface(this);
    // What the surface carries is the game's own design, drawn in the colours it was made
    // for; the menu bar, the scroll bars and the dialogs follow the desktop.
    surface_->setPalette(ClassicPalette());
    scroll_->setWidget(surface_);
    layout->addWidget(scroll_);
    SetColor(ClassicPalette().color(QPalette::Window));
    setMinimumSize(0, 0);
    placed_ = geometry();
}

TForm::~TForm() = default;

void TForm::Construct()
{
    if (OnCreate) Dispatch(OnCreate);
}

void TForm::Destroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    hide();
    Dispatch(OnDestroy);
}

QWidget* TForm::Surface() const { return surface_; }

void TForm::SetWidth(int w)
{
    placed_.setWidth(qMax(0, w));
    Place();
}

void TForm::SetHeight(int h)
{
    placed_.setHeight(qMax(0, h));
    Place();
}

void TForm::SetLeft(int left)
{
    placed_.moveLeft(left);
    Place();
}

void TForm::SetTop(int top)
{
    placed_.moveTop(top);
    Place();
}

void TForm::SetBounds(int left, int top, int w, int h)
{
    placed_ = QRect(left, top, qMax(0, w), qMax(0, h));
    Place();
}

namespace {

// One axis of a window `length` long (its frame included) that starts at `start`, kept
// inside the `room` pixels from `first`: no longer than the room, and moved no further
// than it must be. A window that lies inside already stays exactly where it is.
void KeepInside(int& start, int& length, int first, int room)
{
    if (room <= 0) return;
    length = qMin(length, room);
    start = qBound(first, start, first + room - length);
}

}  // namespace

void TForm::Place()
{
    QPoint at = placed_.topLeft();
    QSize size = placed_.size();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize frame = frameGeometry().size() - this->size();
        int width = size.width() + frame.width(), height = size.height() + frame.height();
        int left = at.x(), top = at.y();
        KeepInside(left, width, area.left(), area.width());
        KeepInside(top, height, area.top(), area.height());
        at = QPoint(left, top);
        size = QSize(qMax(0, width - frame.width()), qMax(0, height - frame.height()));
    }
    move(at);
    resize(size);
}

void TForm::SetColor(const QColor& color)
{
    QPalette p = surface_->palette();
    p.setColor(QPalette::Window, color);
    surface_->setPalette(p);
    scroll_->viewport()->setPalette(p);
    scroll_->viewport()->setAutoFillBackground(true);
}

QColor TForm::Color() const { return surface_->palette().color(QPalette::Window); }

void TForm::SetFormFont(const QFont& font)
{
    // The menu bar keeps its own font; the controls inherit the form's.
    QFont menuFont = bar_ ? bar_->font() : QFont();
    setFont(font);
    if (bar_) bar_->setFont(menuFont);
}

void TForm::Close()
{
    if (closing_) return;
    closing_ = true;
    hide();
    closing_ = false;
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (OnPaint) Dispatch(OnPaint);
}

void TForm::SetKeyPreview(bool preview)
{
    if (preview == keyPreview_) return;
    keyPreview_ = preview;
    // Key presses go straight to the focused control; only the application sees them first.
    if (preview)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TForm::event(QEvent* event)
{
    // An application-wide shortcut is kept from a window that a modal dialog blocks, except
    // while a popup is open: Qt gives a popup every key, so a completion list or a drop-down
    // inside the dialog would let the menu's keys through to the blocked form, where they
    // act behind the dialog or meet the dialog's own binding of the same key (the file
    // dialog's Delete is Ctrl+D too on X11) and do nothing at all. A blocked form has none.
    if (menu_ && (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked))
        menu_->SetShortcutsBound(event->type() == QEvent::WindowUnblocked);
    return QWidget::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !keyPreview_ || !OnKeyDown || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    // A key the focused control leaves is offered to its parents in turn, and each offer
    // passes here: only the first, to the control that has the focus, is the key pressed.
    // The menu bar has the focus while it is worked from the keyboard, and keeps its keys.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (watched != first || first == bar_ || InputRefused()) return QWidget::eventFilter(watched, event);
    auto* press = static_cast<QKeyEvent*>(event);
    int key = press->key();
    Dispatch([&] { OnKeyDown(key, press->modifiers()); });
    if (key != 0) return QWidget::eventFilter(watched, event);
    press->accept();
    return true;
}

bool TForm::HorizontalScrollBarShown() const { return scroll_->horizontalScrollBar()->isVisible(); }
bool TForm::VerticalScrollBarShown() const { return scroll_->verticalScrollBar()->isVisible(); }

}  // namespace tk
