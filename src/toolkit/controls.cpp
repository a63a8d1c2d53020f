/*
 * Gives the toolkit's controls their stacking, clicks, painting and deferred set-up. A press on a
 * control that handles its own clicks goes through BeginsClick, whose memory of the last press is
 * shared by all such controls, and the release then runs OnClick through Dispatch, which turns a
 * thrown exception into a message. Work that matters only on the screen, such as reading a
 * picture, measuring a caption or applying an edit font, is kept until the control is shown;
 * SettleHiddenControls does the measuring and the fonts earlier. Panels and labels are tied
 * through the palette, from which a label takes its background.
 */
#include "toolkit/controls.h"

#include "toolkit/classic_look.h"
#include "toolkit/dialogs.h"
#include "toolkit/menus.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>

namespace tk {

// Only exceptions derived from std::exception are shown to the player; anything else thrown by a
// handler passes on to the caller.
void Dispatch(const TNotifyEvent& handler)
{
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowException(failure);
    }
}

// ---------------------------------------------------------------- TControlOf

template <class Base>
TControlOf<Base>::TControlOf(QWidget* parent, bool windowed) : Base(parent), windowed_(windowed)
{
    this->resize(105, 105);
    PlaceInStack();
}

namespace {
// Parents that carry a windowed control; only under those must a graphic control be
// placed beneath the windows (the board panel carries 900 tiles and no window).
const char* const kHasWindowedChild = "tkHasWindowedChild";
}  // namespace

// Runs from the constructor, when the object is not yet its final type, so its own kind comes from
// windowed_ and not from a cast. Qt keeps children in stacking order, so the first windowed
// sibling found is the lowest, and going under it puts a graphic control beneath them all yet
// above earlier graphic ones.
template <class Base>
void TControlOf<Base>::PlaceInStack()
{
    QWidget* parent = this->parentWidget();
    if (!parent) return;
    if (windowed_) {
        parent->setProperty(kHasWindowedChild, true);
        return;
    }
    if (!parent->property(kHasWindowedChild).toBool()) return;
    for (QObject* sibling : parent->children()) {
        if (sibling != this && dynamic_cast<TWindowedControl*>(sibling)) {
            this->stackUnder(static_cast<QWidget*>(sibling));
            return;
        }
    }
}

template <class Base>
void TControlOf<Base>::SetBounds(int left, int top, int width, int height)
{
    this->move(left, top);
    SetWidth(width);
    SetHeight(height);
}

template <class Base>
void TControlOf<Base>::SetVisible(bool visible)
{
    // Qt would open a control without a parent as a window of its own.
    if (!this->parentWidget()) return;
    this->setVisible(visible);
}

bool TClickOfItsOwn::running_ = false;

// Tells whether a press starts a click or is the second of a double click, which must not click
// again. With an interval of 400 ms, left presses on one spot at 1000, 1200 and 1350 give true,
// false and true: the second closes the pair, so the third starts a new one. The pair belongs to
// the window, so quick presses on two neighbouring controls can also form one.
bool BeginsClick(const QWidget& window, const QMouseEvent& press)
{
    // The first press of a pair that a second one may still complete.
    static QPointer<const QWidget> firstWindow;
    static quint64 firstTime = 0;
    static QPointF firstAt;
    // Another button breaks a pair. So does a press made while running_ is set, but with the left
    // button that press still counts as a click.
    if (press.button() != Qt::LeftButton || TClickOfItsOwn::running_) {
        firstWindow = nullptr;
        return press.button() == Qt::LeftButton;
    }
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF moved = press.globalPosition() - firstAt;
    const qreal distance = hints->mouseDoubleClickDistance();
    // The clock is the window system's; one that went back makes no pair.
    const bool second = firstWindow == &window && press.timestamp() >= firstTime &&
                        press.timestamp() - firstTime < quint64(hints->mouseDoubleClickInterval()) &&
                        qAbs(moved.x()) <= distance && qAbs(moved.y()) <= distance;
    firstWindow = second ? nullptr : &window;
    firstTime = press.timestamp();
    firstAt = press.globalPosition();
    return !second;
}

template <class Base>
void TControlOf<Base>::mousePressEvent(QMouseEvent* event)
{
    if (!ownClicks_) return Base::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) pressed_ = BeginsClick(InputWindow(), *event);
    event->accept();
}

template <class Base>
void TControlOf<Base>::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!ownClicks_) return Base::mouseDoubleClickEvent(event);
    // Qt sends the second press of a pair as this event in place of a press, so it is passed on
    // for BeginsClick to judge.
    mousePressEvent(event);
}

template <class Base>
void TControlOf<Base>::mouseReleaseEvent(QMouseEvent* event)
{
    if (!ownClicks_) return Base::mouseReleaseEvent(event);
    event->accept();
    if (event->button() != Qt::LeftButton || !pressed_) return;
    // Cleared before the handler runs, since a handler may process messages and receive further
    // mouse events.
    pressed_ = false;
    if (this->rect().contains(event->position().toPoint())) Dispatch(OnClick);
}

// The member templates are defined only in this file, so each base in use needs its instantiation
// here.
template class TControlOf<QWidget>;
template class TControlOf<QLineEdit>;
template class TControlOf<QPushButton>;

// ---------------------------------------------------------------- TImage

TImage::TImage(QWidget* parent) : TControlOf<QWidget>(parent, false) { ownClicks_ = true; }

void TImage::SetPicture(const TPicture& picture)
{
    picture_.Assign(picture);
    if (AutoSize && picture_.Width() > 0 && picture_.Height() > 0) resize(picture_.Width(), picture_.Height());
    update();
}

void TImage::SetBitmap(const QImage& bitmap, const QImage& highResolution)
{
    TPicture picture;
    picture.SetBitmap(bitmap);
    picture.SetHighResolution(highResolution);
    SetPicture(picture);
}

void TImage::SetBitmap(const QImage& bitmap, TPicture::TCompanionSource highResolution)
{
    TPicture picture;
    picture.SetBitmap(bitmap);
    picture.SetHighResolutionSource(std::move(highResolution));
    SetPicture(picture);
}

void TImage::LoadWhenShown(TPictureLoad load)
{
    load_ = std::move(load);
    if (isVisible()) LoadPicture();
}

// Reads the waiting picture, if there is one. The load is taken out of load_ before it is called,
// so a call back into this method finds nothing to do, and a load that throws is not tried again.
void TImage::LoadPicture() const
{
    if (!load_) return;
    // What is read is the picture the control has had all along; only the reading waited.
    auto* self = const_cast<TImage*>(this);
    const TPictureLoad load = std::move(self->load_);
    // A moved-from function is not certain to be empty.
    self->load_ = nullptr;
    load(*self);
}

void TImage::showEvent(QShowEvent* event)
{
    LoadPicture();
    TControlOf<QWidget>::showEvent(event);
}

void TImage::SetStretch(bool stretch)
{
    if (stretch_ == stretch) return;
    stretch_ = stretch;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.Empty()) return;
    QPainter painter(this);
    // From one and a half device pixels to the pixel up, the finer companion looks better
    // than each pixel drawn as a block; a bitmap without one keeps its own pixels.
    const qreal ratio = devicePixelRatioF();
    // The ratio is tested first, so a screen at 1.25 never asks for the companion, while one at
    // 1.5 does.
    const bool fine = ratio >= 1.5 && !picture_.HighResolution().isNull();
    const QImage& shown = fine ? picture_.HighResolution() : picture_.Bitmap();
    if (fine && ratio != kHighResolutionScale) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_)
        painter.drawImage(rect(), shown);
    else
        painter.drawImage(QPointF(0, 0), shown);
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget* parent) : TControlOf<QWidget>(parent, true)
{
    ownClicks_ = true;
    SetColor(ClassicPalette().color(QPalette::Window));
}

// The colour is kept twice: paintEvent fills with color_, while a label on the panel reads the
// palette for its own background.
void TPanel::SetColor(const QColor& color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    if (width() < 2 || height() < 2) return;
    // The last column and row. On a 10 by 6 panel they are 9 and 5: the light lines stop at 8 and
    // 4, and the dark ones take the whole right and bottom edges, both shared corners included.
    const int r = width() - 1, b = height() - 1;
    painter.setPen(color_.lighter(160));
    painter.drawLine(0, 0, r - 1, 0);
    painter.drawLine(0, 0, 0, b - 1);
    painter.setPen(color_.darker(160));
    painter.drawLine(r, 0, r, b);
    painter.drawLine(0, b, r, b);
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(QWidget* parent) : TControlOf<QWidget>(parent, false) { ownClicks_ = true; }

void TLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    AdjustSize();
    update();
}

void TLabel::SetFont(const QFont& font)
{
    QWidget::setFont(font);
    AdjustSize();
}

void TLabel::SetFontColor(const QColor& color)
{
    fontColor_ = color;
    update();
}

// Only marks the size as out of date while the label is hidden, so several changes of caption and
// font cost one measurement. Until Settle runs, width and height are still the old ones.
void TLabel::AdjustSize()
{
    unmeasured_ = true;
    if (isVisible()) Settle();
}

void TLabel::Settle()
{
    if (!unmeasured_) return;
    unmeasured_ = false;
    const QFontMetrics metrics(font());
    // An empty caption still gets a width of one pixel.
    resize(qMax(1, metrics.horizontalAdvance(caption_)), metrics.height());
}

void TLabel::showEvent(QShowEvent* event)
{
    // Sized before it is first painted.
    Settle();
    TControlOf<QWidget>::showEvent(event);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QWidget* parent = parentWidget();
    painter.fillRect(rect(),
                     parent ? parent->palette().color(QPalette::Window) : ClassicPalette().color(QPalette::Window));
    painter.setPen(fontColor_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

// ---------------------------------------------------------------- TEdit, TButton

TEdit::TEdit(QWidget* parent) : TControlOf<QLineEdit>(parent, true) { TakeClassicStyle(this); }

// While the box is hidden only the last font given is kept, and font() goes on returning the old
// one until Settle.
void TEdit::SetFont(const QFont& font)
{
    if (isVisible()) {
        unsetFont_.reset();
        setFont(font);
    } else {
        unsetFont_ = font;
    }
}

void TEdit::Settle()
{
    if (!unsetFont_) return;
    const QFont font = *unsetFont_;
    unsetFont_.reset();
    setFont(font);
}

void TEdit::showEvent(QShowEvent* event)
{
    // The text is laid out in its font before it is first painted.
    Settle();
    TControlOf<QLineEdit>::showEvent(event);
}

// For callers that need final sizes and fonts before anything is shown. The search goes through
// all levels below root, but root itself is not settled.
void SettleHiddenControls(QWidget* root)
{
    if (!root) return;
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (auto* label = dynamic_cast<TLabel*>(control)) label->Settle();
        if (auto* edit = dynamic_cast<TEdit*>(control)) edit->Settle();
    }
}

void TEdit::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

bool TEdit::event(QEvent* event)
{
    // The edit box would take Ctrl+C, Ctrl+V, Ctrl+Z for itself; the menu's commands come first.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsMenuShortcut(QKeySequence(key->keyCombination()))) {
            // An accepted override would come back to the box as an ordinary key press. Ignored,
            // it leaves the key to the shortcuts, and returning here keeps QLineEdit from
            // accepting it.
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

TButton::TButton(QWidget* parent) : TControlOf<QPushButton>(parent, true)
{
    TakeClassicStyle(this);
    setAutoDefault(false);
    setDefault(false);
    // The clicked signal covers the keyboard as well as the mouse, so OnClick runs for both.
    connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick); });
}

}  // namespace tk
