// The program entry: the main window, the hidden picture window, then the message loop.
#include "application.h"
#include "jogak_resources.h"
#include "main.h"
#include "view_unit.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    JogakInitResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/jogak.png")));
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(ViewIng);
    return tk::Application->Run();
}
