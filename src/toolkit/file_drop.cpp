#include "toolkit/file_drop.h"

#include "toolkit/application.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace tk {

QString DroppedFile(const QMimeData& data)
{
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return QString();
}

namespace {

class TFileDropTarget : public QObject {
public:
    TFileDropTarget(QWidget& window, std::function<void(const QString&)> onDrop)
        : QObject(&window), window_(window), onDrop_(std::move(onDrop))
    {
        window.setAcceptDrops(true);
        window.installEventFilter(this);
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) edit->setAcceptDrops(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_) return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (Takes(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!Takes(drop->mimeData())) {
                drop->ignore();
                return true;
            }
            const QString file = DroppedFile(*drop->mimeData());
            drop->acceptProposedAction();
            // The drag's source waits for the answer to its drop; the file is opened once
            // it has that, so that a report or a long rebuild does not hold it up.
            QMetaObject::invokeMethod(
                this, [this, file] { onDrop_(file); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool Takes(const QMimeData* data) { return data && !InputRefused() && !DroppedFile(*data).isEmpty(); }

    QWidget& window_;
    std::function<void(const QString&)> onDrop_;
};

}  // namespace

void AcceptFileDrops(QWidget& window, std::function<void(const QString&)> onDrop)
{
    new TFileDropTarget(window, std::move(onDrop));
}

}  // namespace tk
