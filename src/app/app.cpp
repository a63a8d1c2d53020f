// The program entry: the main window, the hidden picture window, then the message loop.
#include "application.h"
#include "jogak_resources.h"
#include "main.h"
#include "view_unit.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "sysutils.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(tk::ClassicFont(QStringLiteral("Sans Serif"), 12));
    JogakInitResources();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(ViewIng);
    // The icon is decoded once the first frame is up: it has no part in that frame.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/jogak.png"))); });
    return tk::Application->Run();
}
