#pragma once
// Helpers of the budget-execution runs: "%s" filled in order, a message list as one text, the
// separator lines of the logs, the text of an error, the screen's date texts and a quiet walk over
// a data set.
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Format.h"
#include "reporting/core/TextosEnvio.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <exception>

namespace execucao {

// Each "%s" of the pattern replaced by the next argument, in order.
inline QString Formata(const QString& aPadrao, const QStringList& aArgumentos)
{
    QString r;
    int arg = 0;
    for (qsizetype i = 0; i < aPadrao.size(); ++i) {
        if (aPadrao[i] == u'%' && i + 1 < aPadrao.size() && aPadrao[i + 1] == u's') {
            r += arg < aArgumentos.size() ? aArgumentos[arg] : QString();
            ++arg;
            ++i;
        } else {
            r += aPadrao[i];
        }
    }
    return r;
}

using ::TextoLista;

// A line of n asterisks (110 in the per-record log blocks, 113 in the block-style and cancel logs).
inline QString Asteriscos(int n)
{
    return QString(n, u'*');
}

using ::TextoErro;

// A date text of the screen, "dd/mm/yyyy"; anything else raises the conversion error.
inline QDate DataTela(const QString& aTexto)
{
    const QDate d = QDate::fromString(aTexto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(aTexto));
    return d;
}

// A date text of a form counts when it is neither empty nor the empty mask.
inline bool DataPreenchida(const QString& aTexto)
{
    const QString t = aTexto.trimmed();
    return !t.isEmpty() && t != u"/ /" && t != u"/  /";
}

using ::SemRolagem;

} // namespace execucao
