#include "main/desktop.h"

#include "main/board_guard.h"
#include "main/form1.h"
#include "toolkit/application.h"
#include "toolkit/file_drop.h"

namespace {

// A failure goes to the error report, as it does for the file chosen in the dialog.
void Open(const QString& fileName)
{
    if (Form1) tk::Dispatch([fileName] { Form1->OpenPicture(fileName); });
}

// A window that is never painted, such as one that starts minimised, still opens the file
// this long after start-up.
constexpr std::chrono::milliseconds kLatestOpen{1000};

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
    if (Form1) tk::AfterFirstFrame(*Form1, Form1, kLatestOpen, [fileName] { Open(fileName); });
}
