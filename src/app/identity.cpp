/*
 * Sets the application's version and desktop id, and builds its icon from the compiled-in
 * resources, which must be registered before the icon is asked for.
 */
#include "app/identity.h"

#include "jogak_version.h"

#include <QDir>
#include <QGuiApplication>

void SetUpApplicationIdentity()
{
    QCoreApplication::setApplicationVersion(QStringLiteral(JOGAK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(JOGAK_APP_ID));
}

QIcon JogakWindowIcon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString& name : icons.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        // "48.png" is added as a 48 x 48 image.
        const int side = QFileInfo(name).completeBaseName().toInt();
        icon.addFile(icons.filePath(name), QSize(side, side));
    }
    return icon;
}
