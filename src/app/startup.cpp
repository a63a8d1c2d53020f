#include "app/startup.h"

#include "app/identity.h"
#include "jogak_resources.h"
#include "main/main.h"
#include "toolkit/application.h"
#include "toolkit/fonts.h"
#include "view_unit/view_unit.h"

#include <QApplication>

namespace {
// A window that is never painted, such as one that starts minimised, still gets its icon,
// the rest of its tiles and its size panel's fonts this long after start-up.
constexpr std::chrono::milliseconds kLatestAfterStart{500};
}  // namespace

void StartUp()
{
    SetUpApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(tk::ClassicFont(QStringLiteral("Sans Serif"), 12));
    JogakInitResources();
    BoardGuard.Reset();
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(ViewIng);
    // The tiles and the tile size panel go with their window; the icon is the application's.
    tk::AfterFirstFrame(*Form1, Form1, kLatestAfterStart, [] {
        CreateRemainingTiles();
        tk::SettleHiddenControls(Form1);
    });
    tk::AfterFirstFrame(*Form1, QCoreApplication::instance(), kLatestAfterStart,
                        [] { QApplication::setWindowIcon(JogakWindowIcon()); });
}
