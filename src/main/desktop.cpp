#include "desktop.h"

#include "file_drop.h"
#include "main.h"

#include <QEvent>
#include <QPointer>

namespace {

// A failure goes to the error report, as it does for the file chosen in the dialog.
void Open(const QString& fileName)
{
    if (Form1) tk::Dispatch([fileName] { Form1->OpenPicture(fileName); });
}

// Waits for the window's first paint; the file is opened on the pass after it, once that
// frame is on the screen.
class TOpenAfterFirstPaint : public QObject {
public:
    TOpenAfterFirstPaint(QWidget& window, const QString& fileName) : QObject(&window), fileName_(fileName)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || opening_) return false;
        opening_ = true;
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QString fileName = fileName_;
                deleteLater();
                Open(fileName);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QString fileName_;
    bool opening_ = false;
};

}  // namespace

void AcceptPictureDrops(TForm1& form) { tk::AcceptFileDrops(form, Open); }

void OpenPictureOnceShown(const QString& fileName)
{
    if (Form1) new TOpenAfterFirstPaint(*Form1, fileName);
}
