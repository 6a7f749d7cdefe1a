/*
 * Sets the default locale on each call, even if the translations then fail to load, and keeps at
 * most one live translator.
 */
#include "platform/ui/Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

QLocale LocalePortugues()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

bool UsaPortuguesDoBrasil(QCoreApplication& app)
{
    QLocale::setDefault(LocalePortugues());
    // Cleared when the application deletes its translator, so a later application loads it again.
    static QPointer<QTranslator> traducao;
    if (traducao)
        return true;
    auto* t = new QTranslator(&app);
    if (!t->load(LocalePortugues(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traducao = t;
    return true;
}
