/*
 * Looks up names for the codes typed in a filter form and builds the text of the entity search.
 * Typed codes pass through Numero first, so text that is no number ends without a query. The
 * look-up by code and the search share EntidadesAtivas, which keeps both to the same set of
 * entities.
 */
#include "reporting/execucao/FiltrosMonitor.h"

#include "data/CadCli.h"
#include "data/Tdm.h"
#include "platform/db/Connection.h"

#include <QDate>

namespace {
#define Q QStringLiteral

// Spaces around the number are accepted, so " 12 " gives 12, while "12a" and an empty text give
// none.
std::optional<qint64> Numero(const QString& codigo)
{
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Leaves :HOJE open: NomeEntidadeMonitor binds it, SqlPesquisaEntidadeMonitor replaces it.
QString EntidadesAtivas()
{
    return Q("FROM TABEMPRESA WHERE (TABEMPRESA.DATA_EXT IS NULL OR TABEMPRESA.DATA_EXT >= :HOJE) ")
           + dm().GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND"));
}
} // namespace

namespace execucao {

std::optional<QString> NomeEntidadeMonitor(Connection& c, const QString& codigo)
{
    const std::optional<qint64> n = Numero(codigo);
    if (!n)
        return std::nullopt;
    const Row r = c.selectOne(Q("SELECT TABEMPRESA.NOME ") + EntidadesAtivas() + Q(" AND TABEMPRESA.EMPRESA = :EMPRESA"),
                              {{Q("HOJE"), QDate::currentDate()}, {Q("EMPRESA"), *n}});
    if (r.isEmpty())
        return std::nullopt;
    return dbvalue::toString(r.values.at(0));
}

QString SqlPesquisaEntidadeMonitor()
{
    // The search form runs the text as it is: today's date goes in as a literal.
    return Q("SELECT TABEMPRESA.EMPRESA, TABEMPRESA.NOME ")
           + EntidadesAtivas().replace(Q(":HOJE"), Q("'") + QDate::currentDate().toString(Qt::ISODate) + Q("'"))
           + Q(" ORDER BY TABEMPRESA.EMPRESA");
}

std::optional<QString> DescricaoGrupoMonitor(Connection& c, const QString& codigo)
{
    const std::optional<qint64> n = Numero(codigo);
    if (!n)
        return std::nullopt;
    // Without a CadCli object the query runs with no database condition.
    const QString db = dm().CadCli ? dm().CadCli->FiltraDB(Q("Z"), Q("AND")) : QString();
    const Row r = c.selectOne(Q("SELECT Z.DESCRICAO FROM TABEMPGRUPO Z WHERE Z.GRUPO = :GRUPO") + db, {{Q("GRUPO"), *n}});
    if (r.isEmpty())
        return std::nullopt;
    return dbvalue::toString(r.values.at(0));
}

} // namespace execucao
