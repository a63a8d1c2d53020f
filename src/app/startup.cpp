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
#include <functional>

namespace {

// A window that is never painted, such as one that starts minimised, still gets its icon,
// the rest of its tiles and its size panel's fonts this long after start-up.
constexpr int kLatestAfterStartMs = 500;

// Runs work that has no part in the window's first frame once that frame is up. A zero timer
// alone would run before the frame, as the first message pass comes before the window is
// exposed.
class TAfterFirstFrame : public QObject {
public:
    TAfterFirstFrame(QWidget* window, QObject* owner, std::function<void()> work)
        : QObject(owner), work_(std::move(work))
    {
        if (window) window->installEventFilter(this);
        QTimer::singleShot(kLatestAfterStartMs, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Handled after the paint, once the frame it drew has gone to the screen.
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Run(); });
        return false;
    }

private:
    void Run()
    {
        if (done_) return;
        done_ = true;
        work_();
        deleteLater();
    }

    std::function<void()> work_;
    bool done_ = false;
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
    // The tiles and the tile size panel go with their window; the icon is the application's.
    new TAfterFirstFrame(Form1, Form1, [] {
        CreateRemainingTiles();
        tk::SettleHiddenControls(Form1);
    });
    new TAfterFirstFrame(Form1, QCoreApplication::instance(), [] { QApplication::setWindowIcon(JogakWindowIcon()); });
}
