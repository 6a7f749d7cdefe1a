#include "reporting/core/LayoutEtalvor.h"

QString CaminhoEtalvor(int aExercicio, const QString& aCaminho)
{
    return CaminhoEtalvor(aExercicio, aCaminho, QStringLiteral("/v2") + aCaminho);
}

QString CaminhoEtalvor(int aExercicio, const QString& aCaminhoV1, const QString& aCaminhoV2)
{
    return LayoutV2(aExercicio) ? aCaminhoV2 : aCaminhoV1;
}
