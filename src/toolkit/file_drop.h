// Files dropped on a window from the desktop, as the classic desktops hand them to a
// window that accepts dropped files.
#pragma once

#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace tk {

// The local file a drop carries: the first address of its list (text/uri-list) that names a
// file on this machine, "file:///path" or "file://localhost/path", or "" when it carries none
// (text alone, web addresses, another host's files). The list is read one address at a time,
// only as far as that file: a long list of addresses costs no memory beyond its own bytes.
QString DroppedFile(const QMimeData& data);

// The window takes drops of local files. A drag that carries no local file, or comes while the
// program refuses input, is refused as it enters, and the desktop shows it cannot be dropped.
// A drop calls `onDrop` with the file's name at once, and `onDrop` says whether the window
// takes it (a busy board does not); the drag's source learns that answer. The window's own
// controls that would take a drop of text for themselves (an edit box) leave it to the window.
void AcceptFileDrops(QWidget& window, std::function<bool(const QString&)> onDrop);

}  // namespace tk
