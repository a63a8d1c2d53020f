/*
 * Swaps the application's qtbase translator for the locale's, remembered between calls; the old
 * one goes first, so a failed load leaves none installed.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool LoadQtTranslations(const QLocale& locale)
{
    // Turns null by itself if the application deletes its child first.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    installed = translator;
    QCoreApplication::installTranslator(translator);
    return true;
}
