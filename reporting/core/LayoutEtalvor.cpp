/*
 * Picks service paths by exercise and builds two-digit key prefixes.
 */
#include "reporting/core/LayoutEtalvor.h"

QString CaminhoEtalvor(int aExercicio, const QString& aCaminho)
{
    return CaminhoEtalvor(aExercicio, aCaminho, QStringLiteral("/v2") + aCaminho);
}

QString CaminhoEtalvor(int aExercicio, const QString& aCaminhoV1, const QString& aCaminhoV2)
{
    return LayoutV2(aExercicio) ? aCaminhoV2 : aCaminhoV1;
}

QString PrefixoChaveExercicio(int aExercicio)
{
    // The second modulo keeps negatives within 0 to 99: -1 gives "99", 2005 gives "05".
    return QStringLiteral("%1").arg(((aExercicio % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}
