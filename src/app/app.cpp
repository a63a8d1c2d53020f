// The program entry: the command line, the main window, the hidden picture window, then the
// message loop.
#include "application.h"
#include "command_line.h"
#include "identity.h"
#include "jogak_resources.h"
#include "main.h"
#include "view_unit.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "sysutils.h"

namespace {

int Print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt opens a display, so that they work on a console too.
    switch (ReadCommandLine(argc, argv)) {
    case CommandLineRequest::Help:
        return Print(HelpText());
    case CommandLineRequest::Version:
        return Print(VersionText());
    case CommandLineRequest::Play:
        break;
    }
    const std::string platform = ChoosePlatform(ReadPlatformEnvironment(), argc, argv);
    if (!platform.empty()) qputenv("QT_QPA_PLATFORM", platform.c_str());

    QApplication app(argc, argv);
    SetUpApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(tk::ClassicFont(QStringLiteral("Sans Serif"), 12));
    JogakInitResources();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(ViewIng);
    // The icon is decoded once the first frame is up: it has no part in that frame.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(JogakWindowIcon()); });
    return tk::Application->Run();
}
