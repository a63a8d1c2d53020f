#include "app/startup.h"

#include "app/identity.h"
#include "jogak_resources.h"
#include "main/main.h"
#include "toolkit/application.h"
#include "toolkit/fonts.h"
#include "view_unit/view_unit.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// A window that is never painted, such as one that starts minimised, still gets its icon
// this long after start-up.
constexpr int kLatestIconMs = 500;

// Gives the application its icon once the main window's first frame is up: decoding every
// size of it has no part in that frame. A zero timer alone would run before the frame, as
// the first message pass comes before the window is exposed.
class TIconAfterFirstFrame : public QObject {
public:
    explicit TIconAfterFirstFrame(QWidget* window) : QObject(QCoreApplication::instance())
    {
        if (window) window->installEventFilter(this);
        QTimer::singleShot(kLatestIconMs, this, [this] { SetIcon(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Handled after the paint, once the frame it drew has gone to the screen.
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { SetIcon(); });
        return false;
    }

private:
    void SetIcon()
    {
        if (set_) return;
        set_ = true;
        QApplication::setWindowIcon(JogakWindowIcon());
        deleteLater();
    }

    bool set_ = false;
};

}  // namespace

void StartUp()
{
    SetUpApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(tk::ClassicFont(QStringLiteral("Sans Serif"), 12));
    JogakInitResources();
    BoardGuard.Reset();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(ViewIng);
    new TIconAfterFirstFrame(Form1);
}
