/*
 * Builds the condition piece by piece, so number 3, alias "a" and prefix "WHERE" give WHERE a.DB =
 * 3 between blanks.
 */
#include "pcasp/PCASPTexto.h"

QString FiltraDBTexto(int db, const QString& Alias, const QString& Prefixo)
{
    if (db < 0)
        return QString();
    const QString a = Alias.trimmed();
    const QString p = Prefixo.trimmed();
    QString r = QStringLiteral(" ");
    if (!p.isEmpty())
        r += u' ' + p + u' ';
    if (!a.isEmpty())
        r += a + u'.';
    r += QStringLiteral("DB = ") + QString::number(db) + u' ';
    return r;
}
