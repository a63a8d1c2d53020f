// Top-level windows. A form has a surface that carries its controls; the surface scrolls
// automatically whenever a visible control reaches past the client area.
#pragma once

#include "toolkit/controls.h"
#include "toolkit/menus.h"

#include <QWidget>
#include <memory>
#include <vector>

class QMenuBar;
class QScrollArea;

namespace tk {

enum class TBorderStyle { None, Sizeable };

// A key press: the key's code and the modifiers held with it. A handler that takes the key
// sets it to 0, and then nothing else sees it.
using TKeyEvent = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

class TFormSurface;

class TForm : public QWidget {
public:
    explicit TForm(TBorderStyle border = TBorderStyle::None, bool withMenu = false);
    ~TForm() override;

    // Makes the components from the design-time description, then runs OnCreate.
    virtual void Construct();
    // Raised once when the form is destroyed at the end of the run.
    void Destroy();

    // The surface on which the form's controls are placed.
    QWidget* Surface() const;
    TMainMenu* MainMenu() const { return menu_.get(); }

    // The window's design figures: the program's own, which its setters below set. The
    // design width is the client width of a borderless window; the design height includes
    // the menu bar. Where they would take the window past the available area of its screen,
    // the window is shown clamped to that area instead (Qt's width() and height() say how
    // large), and its scroll bars reach the rest; the figures stay as the program set them.
    int DesignWidth() const { return placed_.width(); }
    int DesignHeight() const { return placed_.height(); }
    int Left() const { return placed_.x(); }
    int Top() const { return placed_.y(); }
    void SetWidth(int width);
    void SetHeight(int height);
    void SetLeft(int left);
    void SetTop(int top);
    void SetBounds(int left, int top, int width, int height);
    void SetColor(const QColor& color);
    QColor Color() const;
    // The form's own caption, which the game never displays: the desktop's taskbar and window
    // list show the application's title for every form instead.
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    void SetFormFont(const QFont& font);

    void Show() { show(); }
    // Hides the form; closing the main form tells the application to end.
    void Close();
    // Whether the surface shows scroll bars now.
    bool HorizontalScrollBarShown() const;
    bool VerticalScrollBarShown() const;
    QScrollArea* ScrollArea() const { return scroll_; }
    // With key preview on, OnKeyDown sees every key pressed in the form before the focused
    // control does, but none while the program refuses input (InputRefused) or the menu bar
    // is worked from the keyboard.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool preview);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnClick;
    TNotifyEvent OnPaint;
    TKeyEvent OnKeyDown;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();
    QRect placed_;
    QMenuBar* bar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TFormSurface* surface_ = nullptr;
    std::unique_ptr<TMainMenu> menu_;
    QString caption_;
    bool destroyed_ = false;
    bool closing_ = false;
    bool keyPreview_ = false;
};

}  // namespace tk
