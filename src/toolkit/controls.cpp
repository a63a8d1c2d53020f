#include "controls.h"

#include "application.h"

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

// The companion of a picture that pieces are cut from, read once by the first piece (or the
// picture itself) that needs it.
struct TPicture::TUnreadCompanion {
    TCompanionSource source;
    QSize bitmapSize;  // the size of the picture it belongs to
    bool read = false;
    QImage image;  // once read: null when there was none of the right size

    const QImage& Read()
    {
        if (read) return image;
        read = true;
        QImage companion;
        try {
            if (source) companion = source();
        } catch (const std::exception&) {
            // Read while painting, where nothing could report it: a companion that cannot
            // be read leaves the bitmap drawn in its own pixels.
        }
        source = nullptr;
        if (companion.size() == bitmapSize * kHighResolutionScale) {
            image = companion.convertToFormat(QImage::Format_RGB32);
            image.setDevicePixelRatio(kHighResolutionScale);
        }
        return image;
    }
};

bool TPicture::CompanionUnread() const { return unread_ && !unread_->read; }

void TPicture::ReadCompanion() const
{
    if (!unread_) return;
    const std::shared_ptr<TUnreadCompanion> unread = std::move(unread_);
    unread_.reset();
    const QImage& whole = unread->Read();
    const QRect mine(unreadAt_ * kHighResolutionScale, bitmap_.size() * kHighResolutionScale);
    if (whole.isNull() || !whole.rect().contains(mine)) {
        highResolution_ = QImage();
    } else if (mine == whole.rect()) {
        highResolution_ = whole;
    } else {
        // A piece drawn into again keeps its own pixel buffer.
        if (highResolution_.size() != mine.size() || !highResolution_.isDetached()) {
            highResolution_ = QImage(mine.size(), QImage::Format_RGB32);
            highResolution_.setDevicePixelRatio(kHighResolutionScale);
        }
        CopyPixels(highResolution_, QRect(QPoint(0, 0), mine.size()), whole, mine);
    }
}

const QImage& TPicture::HighResolution() const
{
    ReadCompanion();
    return highResolution_;
}

void TPicture::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    bitmap_.setDevicePixelRatio(1);
    highResolution_ = QImage();
    unread_.reset();
}

void TPicture::SetHighResolution(const QImage& companion)
{
    unread_.reset();
    if (bitmap_.isNull() || companion.size() != bitmap_.size() * kHighResolutionScale) {
        highResolution_ = QImage();
        return;
    }
    highResolution_ = companion.convertToFormat(QImage::Format_RGB32);
    highResolution_.setDevicePixelRatio(kHighResolutionScale);
}

void TPicture::SetHighResolutionSource(TCompanionSource source)
{
    highResolution_ = QImage();
    unread_.reset();
    if (bitmap_.isNull() || !source) return;
    unread_ = std::make_shared<TUnreadCompanion>();
    unread_->source = std::move(source);
    unread_->bitmapSize = bitmap_.size();
    unreadAt_ = QPoint(0, 0);
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this) return;
    AssignImage(bitmap_, other.bitmap_);
    // A companion not read yet goes along unread; this picture keeps its pixel buffer for it.
    unread_ = other.unread_;
    unreadAt_ = other.unreadAt_;
    if (!unread_) AssignImage(highResolution_, other.highResolution_);
}

void TPicture::Clear()
{
    bitmap_ = QImage();
    highResolution_ = QImage();
    unread_.reset();
}

void TPicture::PrepareBitmap(int w, int h)
{
    if (!bitmap_.isNull() && bitmap_.width() == w && bitmap_.height() == h) return;
    highResolution_ = QImage();
    unread_.reset();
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
    if (dst != bitmap_.rect()) {
        // What is not copied keeps the finer pixels it has.
        ReadCompanion();
    } else if (source.CompanionUnread()) {
        // The whole picture is a piece of the source: its finer pixels are that piece of the
        // source's, to be read if ever they are drawn.
        unread_ = source.unread_;
        unreadAt_ = source.unreadAt_ + src.topLeft();
        return;
    } else {
        unread_.reset();
    }
    const QImage& sourceFine = source.HighResolution();
    if (sourceFine.isNull()) {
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
    CopyPixels(highResolution_, Scaled(dst), sourceFine, Scaled(src));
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

void TImage::LoadPicture() const
{
    if (!load_) return;
    // What is read is the picture the control has had all along; only the reading waited.
    auto* self = const_cast<TImage*>(this);
    const TPictureLoad load = std::move(self->load_);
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
    unmeasured_ = true;
    if (isVisible()) Settle();
}

void TLabel::Settle()
{
    if (!unmeasured_) return;
    unmeasured_ = false;
    const QFontMetrics metrics(font());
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
