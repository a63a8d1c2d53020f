#include "toolkit/file_drop.h"

#include "toolkit/application.h"

#include <QByteArrayView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace tk {

namespace {

// The longest address that can still name a local file: a path of PATH_MAX bytes, every one
// of them percent-encoded, after "file://localhost". A longer line is passed over unread.
constexpr qsizetype kLongestFileAddress = 3 * 4096 + 32;

bool StartsWithNoCase(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.data(), prefix.size(), prefix.data(), prefix.size()) == 0;
}

// The local file one address names, or "". A file address names a file of this machine when
// it has no host ("file:/path", "file:///path") or "localhost" for it; the file of another
// host is as far away as a web address. Only such an address is decoded, so that the others
// cost nothing.
QString LocalFile(QByteArrayView address)
{
    if (address.size() > kLongestFileAddress || !StartsWithNoCase(address, "file:")) return QString();
    QByteArrayView path = address.sliced(5);
    if (path.startsWith("//")) {
        path = path.sliced(2);
        const qsizetype hostEnd = path.indexOf('/');
        if (hostEnd < 0) return QString();
        const QByteArrayView host = path.first(hostEnd);
        if (!host.isEmpty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) return QString();
        path = path.sliced(hostEnd);
    }
    // A question mark or a hash in a file's name is percent-encoded; bare, they end its path.
    for (const char end : {'?', '#'})
        if (const qsizetype at = path.indexOf(end); at >= 0) path = path.first(at);
    if (!path.startsWith('/')) return QString();
    const QString file = QUrl::fromPercentEncoding(path.toByteArray());
    if (file.contains(QChar(0))) return QString();
    return file;
}

}  // namespace

QString DroppedFile(const QMimeData& data)
{
    static const QString kUriList = QStringLiteral("text/uri-list");
    if (!data.hasFormat(kUriList)) return QString();
    const QByteArray list = data.data(kUriList);
    // One address a line, lines ended by CR LF (or LF alone, as some senders write them), and
    // a line that begins with '#' a comment. Some senders end the list with a NUL, as a C
    // string; nothing after one is read.
    QByteArrayView rest(list);
    if (const qsizetype nul = rest.indexOf('\0'); nul >= 0) rest = rest.first(nul);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = (end < 0 ? rest : rest.first(end)).trimmed();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.startsWith('#')) continue;
        if (QString file = LocalFile(line); !file.isEmpty()) return file;
    }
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
    static bool Takes(const QString& file) { return !InputRefused() && !file.isEmpty(); }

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
