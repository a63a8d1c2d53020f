// The controls of our windowing layer: picture, panel, label, edit box and push button.
//
// Two kinds of control exist, as on the desktop toolkits the game was first written for:
// windowed controls (panels, edit boxes, buttons) and graphic controls (pictures, labels)
// that are painted on their parent's surface. A windowed control always covers the graphic
// controls of its parent; among graphic controls a later one is drawn over an earlier one.
#pragma once

#include "toolkit/picture.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

namespace tk {

using TNotifyEvent = std::function<void()>;

// Runs an event handler; a failure inside it goes to the default error report and the
// program goes on.
void Dispatch(const TNotifyEvent& handler);

// Marks the controls that are windows of their own.
class TWindowedControl {
public:
    virtual ~TWindowedControl() = default;
};

// Whether a press of the left button begins a click. `window` is the window that takes the
// press: the control itself when it is windowed, the window it is drawn on when it is a graphic
// control. A press that follows the one before it in the same window within the desktop's
// double-click time and distance is the second press of a double-click, which no control of
// the game handles: its release makes no click, whichever control lies under the pointer now
// (the tile that took the first press may have slid away meanwhile). Presses farther apart,
// such as quick presses on two tiles, stay presses of their own.
bool BeginsClick(const QWidget& window, const QMouseEvent& press);

// While it lives, the presses the program makes itself for the player (a screen reader's press
// action) go out: each is a click of its own, which no press before or after it pairs with.
class TClickOfItsOwn {
public:
    TClickOfItsOwn() : outer_(running_) { running_ = true; }
    ~TClickOfItsOwn() { running_ = outer_; }
    TClickOfItsOwn(const TClickOfItsOwn&) = delete;
    TClickOfItsOwn& operator=(const TClickOfItsOwn&) = delete;

private:
    friend bool BeginsClick(const QWidget&, const QMouseEvent&);
    static bool running_;
    bool outer_;
};

// Position, size, visibility, enabled state and the click event, shared by all controls.
template <class Base>
class TControlOf : public Base {
public:
    explicit TControlOf(QWidget* parent, bool windowed);

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetLeft(int left) { this->move(left, this->y()); }
    void SetTop(int top) { this->move(this->x(), top); }
    virtual void SetWidth(int width) { this->resize(width, this->height()); }
    virtual void SetHeight(int height) { this->resize(this->width(), height); }
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return !this->isHidden(); }
    // A control without a parent (the slide's swap buffer) would show as a window of its own:
    // it is never shown, and this does nothing for it.
    void SetVisible(bool visible);
    bool Enabled() const { return this->isEnabled(); }
    void SetEnabled(bool enabled) { this->setEnabled(enabled); }

    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void PlaceInStack();
    // The window that takes the control's presses: a graphic control's are its parent's.
    const QWidget& InputWindow() const
    {
        const QWidget* parent = this->parentWidget();
        return windowed_ || !parent ? static_cast<const QWidget&>(*this) : *parent;
    }
    bool windowed_;
    // Pictures, labels and panels take their clicks themselves: a click is a press and a
    // release of the left button inside the control. Edit boxes and buttons have their own.
    bool ownClicks_ = false;
    bool pressed_ = false;
};

// The picture control. An empty picture draws nothing, so the parent shows through.
class TImage : public TControlOf<QWidget> {
public:
    // Gives the control its picture, as SetBitmap or SetPicture would.
    using TPictureLoad = std::function<void(TImage&)>;

    explicit TImage(QWidget* parent = nullptr);

    TPicture& Picture()
    {
        LoadPicture();
        return picture_;
    }
    const TPicture& Picture() const
    {
        LoadPicture();
        return picture_;
    }
    // The control takes its picture from `load` when it is first shown, or as soon as anything
    // asks for its picture: a control that is never seen never reads one.
    void LoadWhenShown(TPictureLoad load);
    // Assignment of a picture, with AutoSize taking a non-empty picture's size.
    void SetPicture(const TPicture& picture);
    void SetBitmap(const QImage& bitmap, const QImage& highResolution = QImage());
    // A bitmap whose companion is read only when something first draws it.
    void SetBitmap(const QImage& bitmap, TPicture::TCompanionSource highResolution);
    bool AutoSize = false;
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;

private:
    void LoadPicture() const;
    TPicture picture_;
    TPictureLoad load_;
    bool stretch_ = false;
};

// A panel with a raised bevel of one pixel.
class TPanel : public TControlOf<QWidget>, public TWindowedControl {
public:
    explicit TPanel(QWidget* parent);
    void SetColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
};

// An opaque label that sizes itself to its text. Measuring the text loads its font, so a
// label that is not on the screen measures it when it is next shown.
class TLabel : public TControlOf<QWidget> {
public:
    explicit TLabel(QWidget* parent);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The label takes the font and sizes itself to the caption in it. Qt's own setFont would
    // leave the old size, so it is not to be called on a label.
    void SetFont(const QFont& font);
    void setFont(const QFont&) = delete;
    void SetFontColor(const QColor& color);
    void SetWidth(int) override { AdjustSize(); }
    void SetHeight(int) override { AdjustSize(); }
    // Measures now a text that waits for the label to be shown.
    void Settle();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;

private:
    void AdjustSize();
    QString caption_;
    QColor fontColor_ = Qt::black;
    bool unmeasured_ = false;
};

// A one-line edit box. The main menu's shortcuts win over its own keys. Like the button,
// it is drawn in one style on every desktop, in the colours of the surface it is on. Laying
// out its text in a font loads the font, so an edit box that is not on the screen takes a
// new font when it is next shown.
class TEdit : public TControlOf<QLineEdit>, public TWindowedControl {
public:
    explicit TEdit(QWidget* parent);
    QString Text() const { return this->text(); }
    void SetText(const QString& text) { this->setText(text); }
    void SetFont(const QFont& font);
    void SetFontColor(const QColor& color);
    // Takes now a font that waits for the edit box to be shown.
    void Settle();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QFont> unsetFont_;
};

// A push button; it never acts as the default button.
class TButton : public TControlOf<QPushButton>, public TWindowedControl {
public:
    explicit TButton(QWidget* parent);
    QString Caption() const { return this->text(); }
    void SetCaption(const QString& caption) { this->setText(caption); }
};

// What the labels and edit boxes inside `root` put off while they are not on the screen,
// done now: once a window's first frame is up, its hidden controls are made ready, so that
// showing them later costs no more than it would have.
void SettleHiddenControls(QWidget* root);

}  // namespace tk
