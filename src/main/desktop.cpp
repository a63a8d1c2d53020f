#include "main/desktop.h"

#include "main/board_guard.h"
#include "main/form1.h"
#include "toolkit/file_drop.h"

#include <QEvent>
#include <QTimer>

namespace {

// A failure goes to the error report, as it does for the file chosen in the dialog.
void Open(const QString& fileName)
{
    if (Form1) tk::Dispatch([fileName] { Form1->OpenPicture(fileName); });
}

// A window that is never painted, such as one that starts minimised, still opens the file
// this long after start-up.
constexpr int kLatestOpenMs = 1000;

// Waits for the window's first paint; the file is opened on the pass after it, once that
// frame is on the screen.
class TOpenAfterFirstPaint : public QObject {
public:
    TOpenAfterFirstPaint(QWidget& window, const QString& fileName)
        : QObject(&window), window_(window), fileName_(fileName)
    {
        window.installEventFilter(this);
        QTimer::singleShot(kLatestOpenMs, this, [this] { OpenSoon(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) OpenSoon();
        return false;
    }

private:
    void OpenSoon()
    {
        if (opening_) return;
        opening_ = true;
        window_.removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QString fileName = fileName_;
                deleteLater();
                Open(fileName);
            },
            Qt::QueuedConnection);
    }

    QWidget& window_;
    QString fileName_;
    bool opening_ = false;
};

}  // namespace

namespace {

// A drop on a busy board is refused with a beep as it comes, and the drag's source learns that
// it was refused. A file taken is opened once the source has its answer, so that a report or a
// long rebuild does not hold the source up.
bool TakeDrop(const QString& fileName)
{
    if (!Form1 || BoardGuard.RefuseWhileBusy()) return false;
    QMetaObject::invokeMethod(
        Form1, [fileName] { Open(fileName); }, Qt::QueuedConnection);
    return true;
}

}  // namespace

void AcceptPictureDrops(TForm1& form) { tk::AcceptFileDrops(form, TakeDrop); }

void OpenPictureOnceShown(const QString& fileName)
{
    if (Form1) new TOpenAfterFirstPaint(*Form1, fileName);
}
