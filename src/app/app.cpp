// The program entry: the command line, the main window, the hidden picture window, then the
// message loop.
#include "app/command_line.h"
#include "app/no_display.h"
#include "app/startup.h"
#include "app/translations.h"
#include "main/desktop.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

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

    WatchPlatformStart();
    QApplication app(argc, argv);
    EndPlatformStartWatch();
    LoadQtTranslations(QLocale::system());
    StartUp();
    // Qt has taken its own options out of the arguments by now.
    const std::string picture = PictureArgument(argc, argv);
    // Named in full, as the file dialog names the file it returns.
    if (!picture.empty())
        OpenPictureOnceShown(QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(picture.c_str())).absoluteFilePath()));
    return tk::Application->Run();
}
