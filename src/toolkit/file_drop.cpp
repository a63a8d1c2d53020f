#include "toolkit/file_drop.h"

#include <QApplication>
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
    TFileDropTarget(QWidget& window, std::function<bool(const QString&)> onDrop)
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
            // A drag's data stays what it was as it moves over the window: it is read once.
            if (event->type() == QEvent::DragEnter)
                dragged_ = drag->mimeData() ? DroppedFile(*drag->mimeData()) : QString();
            if (Takes())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            dragged_.clear();
            return false;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = dragged_;
            dragged_.clear();
            if (Takes(file) && onDrop_(file))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool Takes() const { return Takes(dragged_); }
    static bool Takes(const QString& file) { return !QApplication::activeModalWidget() && !file.isEmpty(); }

    QWidget& window_;
    std::function<bool(const QString&)> onDrop_;
    QString dragged_;
};

}  // namespace

void AcceptFileDrops(QWidget& window, std::function<bool(const QString&)> onDrop)
{
    new TFileDropTarget(window, std::move(onDrop));
}

}  // namespace tk
