#include "toolkit/controls.h"

#include "toolkit/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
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

namespace {

constexpr int kHighResolutionScale = 2;

// Takes `from` into `into`. An image of the same size that nobody else shares is drawn
// into again rather than replaced, so a slide's exchange of pictures allocates nothing.
void AssignImage(QImage& into, const QImage& from)
{
    if (from.isNull()) {
        into = QImage();
        return;
    }
    if (!into.isNull() && into.isDetached() && into.size() == from.size() && into.format() == from.format()) {
        std::memcpy(into.bits(), from.constBits(), size_t(into.sizeInBytes()));
        return;
    }
    into = from;
}

// Copies rows of 32-bit pixels; both rectangles lie inside their images and are of one size.
void CopyPixels(QImage& into, const QRect& to, const QImage& from, const QRect& source)
{
    const size_t rowBytes = size_t(to.width()) * 4;
    for (int y = 0; y < to.height(); ++y) {
        const uchar* in = from.constScanLine(source.y() + y) + size_t(source.x()) * 4;
        uchar* out = into.scanLine(to.y() + y) + size_t(to.x()) * 4;
        std::memcpy(out, in, rowBytes);
    }
}

QRect Scaled(const QRect& r) { return QRect(r.topLeft() * kHighResolutionScale, r.size() * kHighResolutionScale); }

}  // namespace

void TPicture::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    bitmap_.setDevicePixelRatio(1);
    highResolution_ = QImage();
}

void TPicture::SetHighResolution(const QImage& companion)
{
    if (bitmap_.isNull() || companion.size() != bitmap_.size() * kHighResolutionScale) {
        highResolution_ = QImage();
        return;
    }
    highResolution_ = companion.convertToFormat(QImage::Format_RGB32);
    highResolution_.setDevicePixelRatio(kHighResolutionScale);
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this) return;
    AssignImage(bitmap_, other.bitmap_);
    AssignImage(highResolution_, other.highResolution_);
}

void TPicture::Clear()
{
    bitmap_ = QImage();
    highResolution_ = QImage();
}

void TPicture::PrepareBitmap(int w, int h)
{
    if (!bitmap_.isNull() && bitmap_.width() == w && bitmap_.height() == h) return;
    highResolution_ = QImage();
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
    CopyPixels(bitmap_, dst, source.bitmap_, src);
    if (source.highResolution_.isNull()) {
        // Part of the picture finely drawn and part in blocks would look patched: without
        // the source's finer pixels, the picture shows its own everywhere.
        highResolution_ = QImage();
        return;
    }
    const QSize fine = bitmap_.size() * kHighResolutionScale;
    if (highResolution_.size() != fine) {
        // Outside the copied rectangle the picture keeps the pixels it has, each drawn as a
        // block of four.
        highResolution_ = dst == bitmap_.rect() ? QImage(fine, QImage::Format_RGB32)
                                                : bitmap_.scaled(fine, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        highResolution_.setDevicePixelRatio(kHighResolutionScale);
    }
    CopyPixels(highResolution_, Scaled(dst), source.highResolution_, Scaled(src));
}

// ---------------------------------------------------------------- the classic look

const QPalette& ClassicPalette()
{
    static const QPalette palette = [] {
        const QColor face(kClassicFace), text(Qt::black), window(Qt::white), grey(109, 109, 109);
        QPalette p;
        for (int role = 0; role < QPalette::NColorRoles; ++role) p.setColor(QPalette::ColorRole(role), face);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Base, window);
        p.setColor(QPalette::AlternateBase, QColor(246, 246, 246));
        p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(QPalette::ToolTipText, text);
        p.setColor(QPalette::PlaceholderText, grey);
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::BrightText, window);
        p.setColor(QPalette::Light, window);
        p.setColor(QPalette::Midlight, QColor(227, 227, 227));
        p.setColor(QPalette::Mid, QColor(160, 160, 160));
        p.setColor(QPalette::Dark, QColor(160, 160, 160));
        p.setColor(QPalette::Shadow, QColor(105, 105, 105));
        p.setColor(QPalette::Highlight, QColor(0, 120, 215));
        p.setColor(QPalette::HighlightedText, window);
        p.setColor(QPalette::Link, QColor(0, 0, 255));
        p.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, grey);
        p.setColor(QPalette::Disabled, QPalette::Base, face);
        return p;
    }();
    return palette;
}

namespace {

// The style the edit box and the button are drawn in, the same on every desktop. It lives
// as long as the application that uses it.
QStyle* ClassicStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style) style->setParent(QCoreApplication::instance());
    }
    return style;
}

void TakeClassicStyle(QWidget* control)
{
    if (QStyle* style = ClassicStyle()) control->setStyle(style);
}

}  // namespace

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

void TImage::SetBitmap(const QImage& bitmap, const QImage& highResolution)
{
    TPicture picture;
    picture.SetBitmap(bitmap);
    picture.SetHighResolution(highResolution);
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
    // From one and a half device pixels to the pixel up, the finer companion looks better
    // than each pixel drawn as a block; a bitmap without one keeps its own pixels.
    const qreal ratio = devicePixelRatioF();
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
    QWidget::setFont(font);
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
    painter.fillRect(rect(),
                     parent ? parent->palette().color(QPalette::Window) : ClassicPalette().color(QPalette::Window));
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

TEdit::TEdit(QWidget* parent) : TControlOf<QLineEdit>(parent, true) { TakeClassicStyle(this); }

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
    TakeClassicStyle(this);
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick); });
}

}  // namespace tk
