#include "controls.h"

#include "application.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <cstring>

namespace tk {

void Dispatch(const TNotifyEvent& handler)
{
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& failure) {
        Application->ShowException(failure);
    }
}

// ---------------------------------------------------------------- TPicture

void TPicture::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this) return;
    // A bitmap of the same size that nobody else shares is drawn into again rather than
    // replaced, so a slide's exchange of pictures allocates nothing.
    if (!other.Empty() && !bitmap_.isNull() && bitmap_.isDetached() && bitmap_.size() == other.bitmap_.size()) {
        std::memcpy(bitmap_.bits(), other.bitmap_.constBits(), size_t(bitmap_.sizeInBytes()));
        return;
    }
    bitmap_ = other.bitmap_;
}

void TPicture::PrepareBitmap(int w, int h)
{
    if (!bitmap_.isNull() && bitmap_.width() == w && bitmap_.height() == h) return;
    if (w <= 0 || h <= 0) {
        bitmap_ = QImage();
        return;
    }
    bitmap_ = QImage(w, h, QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
}

void TPicture::CopyRect(const QRect& destination, const TPicture& source, const QRect& from)
{
    if (bitmap_.isNull() || source.Empty() || destination.size() != from.size()) return;
    // Clip the pair of rectangles to both bitmaps, keeping them aligned.
    QRect src = from.intersected(source.bitmap_.rect());
    QRect dst = src.translated(destination.topLeft() - from.topLeft()).intersected(bitmap_.rect());
    src = dst.translated(from.topLeft() - destination.topLeft());
    if (dst.isEmpty()) return;
    const size_t rowBytes = size_t(dst.width()) * 4;
    for (int y = 0; y < dst.height(); ++y) {
        const uchar* in = source.bitmap_.constScanLine(src.y() + y) + size_t(src.x()) * 4;
        uchar* out = bitmap_.scanLine(dst.y() + y) + size_t(dst.x()) * 4;
        std::memcpy(out, in, rowBytes);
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
    if (!this->parentWidget()) return;
    this->setVisible(visible);
}

template <class Base>
void TControlOf<Base>::mousePressEvent(QMouseEvent* event)
{
    if (!ownClicks_) return Base::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
}

template <class Base>
void TControlOf<Base>::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click is a click of its own: players click tiles in rapid succession.
    if (!ownClicks_) return Base::mouseDoubleClickEvent(event);
    mousePressEvent(event);
}

template <class Base>
void TControlOf<Base>::mouseReleaseEvent(QMouseEvent* event)
{
    if (!ownClicks_) return Base::mouseReleaseEvent(event);
    event->accept();
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (this->rect().contains(event->position().toPoint())) Dispatch(OnClick);
}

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

void TImage::SetBitmap(const QImage& bitmap)
{
    TPicture picture;
    picture.SetBitmap(bitmap);
    SetPicture(picture);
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
    if (stretch_)
        painter.drawImage(rect(), picture_.Bitmap());
    else
        painter.drawImage(0, 0, picture_.Bitmap());
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget* parent) : TControlOf<QWidget>(parent, true)
{
    ownClicks_ = true;
    SetColor(QColor(240, 240, 240));
}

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
    setFont(font);
    AdjustSize();
}

void TLabel::SetFontColor(const QColor& color)
{
    fontColor_ = color;
    update();
}

void TLabel::AdjustSize()
{
    const QFontMetrics metrics(font());
    resize(qMax(1, metrics.horizontalAdvance(caption_)), metrics.height());
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QWidget* parent = parentWidget();
    painter.fillRect(rect(), parent ? parent->palette().color(QPalette::Window) : QColor(240, 240, 240));
    painter.setPen(fontColor_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

// ---------------------------------------------------------------- TEdit, TButton

namespace {
QSet<QKeyCombination>& MenuShortcuts()
{
    static QSet<QKeyCombination> shortcuts;
    return shortcuts;
}
}  // namespace

void RegisterMenuShortcut(const QKeySequence& shortcut)
{
    if (!shortcut.isEmpty()) MenuShortcuts().insert(shortcut[0]);
}

bool IsMenuShortcut(const QKeySequence& shortcut)
{
    return !shortcut.isEmpty() && MenuShortcuts().contains(shortcut[0]);
}

TEdit::TEdit(QWidget* parent) : TControlOf<QLineEdit>(parent, true) {}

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
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

TButton::TButton(QWidget* parent) : TControlOf<QPushButton>(parent, true)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick); });
}

}  // namespace tk
