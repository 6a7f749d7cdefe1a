/*
 * Reads an entity's two lock dates from TABEMPRESA and judges from them whether a month may be
 * renumbered. Both date readers share one look-up that turns every failure (a code that is no
 * number, no such row, a null date) into an empty text, so the lock check only has to test for
 * emptiness. Errors of the database itself are not caught here and reach the caller.
 */
#include "reporting/contabil/DmNumContabil.h"

#include "data/Tdm.h"
#include "platform/db/Connection.h"
#include "platform/rtl/Format.h"

namespace {
#define Q QStringLiteral

// Gives 0 for an empty or unreadable text, because an invalid QDate has month 0; such a date
// counts as earlier than January.
int mesDe(const QString& data)
{
    return QDate::fromString(data, Q("dd/MM/yyyy")).month();
}
} // namespace

TDmNumContabil::TDmNumContabil(std::function<void(const QString&)> AAtualizaLabel,
                               std::function<void(int, int)> AProgress, int AExercicio, Connection* aCnx)
    : _FProgress(std::move(AProgress))
    , _FAtualizaLabel(std::move(AAtualizaLabel))
    , _FExercicio(AExercicio)
    , FCnx(aCnx)
{
}

Connection& TDmNumContabil::Conexao() const
{
    return FCnx ? *FCnx : *dm().Conexao;
}

// aColuna goes into the SQL text itself and is not bound, so it must stay a fixed column name, as
// both callers pass.
QString TDmNumContabil::DataDaEntidade(const QString& aColuna, const QString& Ug)
{
    const auto empresa = TryStrToInt(Ug.trimmed());
    if (!empresa)
        return QString();
    const Row r = Conexao().selectOne(Q("SELECT %1 FROM TABEMPRESA WHERE EMPRESA = :EMPRESA").arg(aColuna),
                                      {{Q("EMPRESA"), *empresa}});
    if (r.isEmpty() || r.values.at(0).isNull())
        return QString();
    return r.values.at(0).toDate().toString(Q("dd/MM/yyyy"));
}

QString TDmNumContabil::RetornaTravaContabil(const QString& Ug)
{
    return DataDaEntidade(Q("TRAVA"), Ug);
}

QString TDmNumContabil::RetornaTravaDiario(const QString& Ug)
{
    return DataDaEntidade(Q("TRAVADIARIO"), Ug);
}

// Example for Mes "05": a ledger date of 30/04 refuses (4 < 5), one of 31/05 goes on to the diary;
// there a lock of 30/04 passes (4 < 5) and one of 31/05 refuses. The ledger test comes first and
// holds for December too, since aDezembroLivre lifts only the diary test.
std::optional<QString> TDmNumContabil::VerificaTravas(const QString& Ug, const QString& Mes, bool aDezembroLivre)
{
    const int mes = StrToIntDef(Mes.trimmed(), 0);
    const QString contabil = RetornaTravaContabil(Ug);
    if (contabil.isEmpty())
        return Q("Diário/Razão não lançado para a entidade selecionada.");
    if (mesDe(contabil) < mes)
        return Q("Não existe lançamento no Diário/Razão para o mês selecionado.");
    const QString diario = RetornaTravaDiario(Ug);
    if (diario.isEmpty() || (aDezembroLivre && mes == 12) || mesDe(diario) < mes)
        return std::nullopt;
    return Q("Não é possível executar a rotina de acerto sequencial contábil para o mês selecionado pois o Diário "
             "já está travado até ")
           + diario;
}

std::optional<QString> TDmNumContabil::NomeEmpresa(const QString& aEmpresa)
{
    const auto empresa = TryStrToInt(aEmpresa.trimmed());
    if (!empresa)
        return std::nullopt;
    const Row r = Conexao().selectOne(Q("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                      {{Q("EMPRESA"), *empresa}});
    if (r.isEmpty())
        return std::nullopt;
    return dbvalue::toString(r.value(Q("NOME")));
}

QString TDmNumContabil::SqlPesquisaEntidade()
{
    return Q("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA ");
}
