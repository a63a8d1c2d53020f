#include "main/desktop.h"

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

}  // namespace

void AcceptPictureDrops(TForm1& form) { tk::AcceptFileDrops(form, Open); }

void OpenPictureOnceShown(const QString& fileName)
{
    if (Form1) tk::AfterFirstFrame(*Form1, Form1, kLatestOpen, [fileName] { Open(fileName); });
}
