// Qt's own translations, so that the standard dialogs (the file dialog, the error report's
// button) speak the desktop's language. The game's own texts are written in the one language
// they are meant in and are never translated.
#pragma once

#include <QLocale>

// Installs Qt's translations for the first of the locale's languages that has them; false
// when none has. Replaces the ones an earlier call installed. The game's windows keep their
// designed left-to-right layout whatever the language writes.
bool LoadQtTranslations(const QLocale& locale);
