#pragma once
// Helpers of the member tests: expected answers written as the tables write them, and one sweep
// that asks a member every type, mode and exercise and compares with the expected cases.
#include "tests/pcasp_cc/TesteComum.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <climits>
#include <initializer_list>
#include <vector>

using Membro = bool (*)(const QString&, int, const QString&, QVariant&);

constexpr int kSempre = INT_MIN;   // open band start
constexpr int kDiante = INT_MAX;   // open band end

inline const QString kIsf = QStringLiteral("COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF");
inline const QString kIsfSemAlias = QStringLiteral("COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)");

// "UG, BALCO" -> "CONDIA_TCE.UG, CONDIA_TCE.BALCO".
QString Col(const char* nomes);
// Items joined by ", " (the members' separator).
QString J(std::initializer_list<QString> itens);
// A field-name list: "UG, BALCO" -> {"UG", "BALCO"}.
QVariant L(const char* nomes);
inline QVariant L(const QStringList& nomes) { return QVariant(nomes); }
// A text answer.
inline QVariant T(const QString& texto) { return QVariant(texto); }

struct Caso {
    int anoDe;
    int anoAte;
    int tipoDe;
    int tipoAte;
    const char* modo;
    QVariant esperado;
};

// Modes asked by the sweep: the known ones and near misses.
const QStringList& ModosVarridos();

// Asks the member every type from -2 to tipoAte + 2, every mode of ModosVarridos() and every
// exercise of anos: a combination that a case covers must answer exactly that (and return true);
// any other must return false and leave the variable as it was. Every case must be reached.
void VarreMembro(Membro membro, const std::vector<int>& anos, int tipoAte, const std::vector<Caso>& casos);

// One call of the member starting from Antes().
Chamada Chama(Membro membro, const QString& exercicio, int tipo, const QString& modo);
