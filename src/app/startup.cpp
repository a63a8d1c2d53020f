#include "startup.h"

#include "application.h"
#include "fonts.h"
#include "identity.h"
#include "jogak_resources.h"
#include "main.h"
#include "view_unit.h"

#include <QApplication>
#include <QTimer>

void StartUp()
{
    SetUpApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(tk::ClassicFont(QStringLiteral("Sans Serif"), 12));
    JogakInitResources();
    BoardGuard.Reset();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(ViewIng);
    // The icon is decoded once the first frame is up: it has no part in that frame.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(JogakWindowIcon()); });
}
