#pragma once
// Helpers of the current-account column tests.
#include "pcasp/contacorrente/CamposContaCorrente.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// What a caller's variable holds before the call; an unanswered call must leave it so.
inline QVariant Antes() { return QVariant(QStringLiteral("<valor anterior>")); }

// FFiltroFonte of an MG client (not the one configured registration number) for the exercise.
inline QString FonteMG(int exercicio)
{
    if (exercicio > 2022)
        return QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
    return QStringLiteral("SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
                          "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
}

struct Chamada {
    bool respondeu;
    QVariant resultado;
};

// Asks the dispatcher, starting from Antes().
inline Chamada Pergunta(const QString& uf, const QString& exercicio, int tipo, const QString& modo)
{
    bool ok = false;
    int ano = exercicio.toInt(&ok);
    QVariant r = Antes();
    const bool respondeu = GetCamposContaCorrente(uf, exercicio, tipo, modo, r, FonteMG(ok ? ano : 0));
    return {respondeu, r};
}

inline QStringList Lista(const char* nomes) { return QString::fromLatin1(nomes).split(QStringLiteral(", ")); }
