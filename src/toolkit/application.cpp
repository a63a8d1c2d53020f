#include "toolkit/application.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <thread>

namespace tk {

namespace {
TApplication theApplication;
std::chrono::microseconds stepPeriod = kAnimationStepPeriod;
}  // namespace

TApplication* Application = &theApplication;

namespace {
bool (*inputRefusal)() = nullptr;
}  // namespace

bool InputRefused() { return inputRefusal && inputRefusal(); }

void SetInputRefusal(bool (*refused)()) { inputRefusal = refused; }

void TApplication::Adopt(TAdopted form)
{
    if (forms_.empty()) terminated_ = false;
    forms_.push_back(std::move(form));
}

int TApplication::Run()
{
    if (QWidget* main = MainWindow()) main->show();
    int result = 0;
    if (!terminated_) result = QApplication::exec();
    DestroyForms();
    return result;
}

namespace {

// Counts the events delivered to any object of the thread while it is installed.
class TDeliveryCounter : public QObject {
public:
    TDeliveryCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~TDeliveryCounter() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    int delivered = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++delivered;
        return false;
    }
};

// Enough passes for a chain of messages that post the next (a shown control asks for a
// later update, which posts the repaint), and few enough that a source that never stops
// posting cannot hold the handler for long.
constexpr int kMaxMessagePasses = 8;

}  // namespace

void TApplication::ProcessMessages()
{
    // One pass delivers the messages that were pending when it began; those they post wait
    // for the next pass. Passes go on until one delivers nothing. A message that cannot be
    // delivered here, such as a deletion deferred to the outer loop, is not counted, so it
    // never keeps the passes going.
    if (!QCoreApplication::instance()) return;
    TDeliveryCounter counter;
    for (int pass = 0; pass < kMaxMessagePasses; ++pass) {
        counter.delivered = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.delivered == 0) break;
    }
}

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::quit();
}

QString TApplication::Title() const
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

void TApplication::DestroyForms()
{
    // The main form goes last, as its destruction is what ends the program.
    while (!forms_.empty()) {
        const TAdopted form = std::move(forms_.back());
        forms_.pop_back();
        form.destroy();
    }
}

namespace {

class TAfterFirstFrame : public QObject {
public:
    TAfterFirstFrame(QWidget& window, QObject* owner, std::chrono::milliseconds latest, std::function<void()> work)
        : QObject(owner), window_(&window), work_(std::move(work))
    {
        window.installEventFilter(this);
        QTimer::singleShot(latest, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run()
    {
        if (done_) return;
        done_ = true;
        if (window_) window_->removeEventFilter(this);
        // Deleted by the outer message loop only: the work may run a nested one (a dialog)
        // and still has its own function to finish.
        deleteLater();
        work_();
    }

    // The work may outlive the window, when its owner is another.
    QPointer<QWidget> window_;
    std::function<void()> work_;
    bool done_ = false;
};

}  // namespace

void AfterFirstFrame(QWidget& window, QObject* owner, std::chrono::milliseconds latest, std::function<void()> work)
{
    new TAfterFirstFrame(window, owner, latest, std::move(work));
}

TAnimationPacer::TAnimationPacer() : due_(std::chrono::steady_clock::now()) {}

void TAnimationPacer::Step()
{
    Application->ProcessMessages();
    if (stepPeriod.count() <= 0) return;
    due_ += stepPeriod;
    const auto now = std::chrono::steady_clock::now();
    // A step that comes late (a modal dialog, a slow repaint) does not make the next ones hurry.
    if (due_ < now - stepPeriod)
        due_ = now;
    else
        std::this_thread::sleep_until(due_);
}

void SetAnimationStepPeriod(std::chrono::microseconds period) { stepPeriod = period; }

}  // namespace tk
