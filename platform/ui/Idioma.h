#pragma once
// The program speaks Brazilian Portuguese whatever the machine's locale: dates, numbers, day and
// month names come from the pt-BR locale, and Qt's own texts (the buttons of the message boxes,
// the standard context menus) from Qt's Portuguese translations.
#include <QLocale>

class QCoreApplication;

// The locale of every screen.
QLocale LocalePortugues();
// Makes pt-BR the default locale and installs Qt's pt-BR translations from Qt's translations folder.
// False when they are not installed (the screens then keep Qt's English texts).
bool UsaPortuguesDoBrasil(QCoreApplication& app);
