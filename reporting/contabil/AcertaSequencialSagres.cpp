/*
 * Gives the entries of CONDIA_TCE in a date range new SEQ_SAGRES numbers, one number per
 * accounting event, by a rule chosen from the client's state. AcertaSequencialSagres picks the
 * rule, lifts the diary locks of incorporated entities, runs renumera and puts the locks back
 * whether it succeeds or fails. The numbering rests on sorted reading: entries of one event must
 * be neighbours, so the ORDER BY of each query and the columns of chaveDoGrupo have to change
 * together. Batches commit separately, so an error leaves the earlier batches written.
 */
#include "reporting/contabil/AcertaSequencialSagres.h"

#include "data/CadCli.h"
#include "data/LogDB.h"
#include "data/Tdm.h"
#include "platform/db/Connection.h"
#include "platform/rtl/Format.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace {
#define Q QStringLiteral

// From this exercise on, MS continues after the highest number of the whole exercise.
constexpr int kPrimeiroExercicioSequenciaAnual = 2025;

// Used for the audit log only. The SQL texts spell the table name themselves, so changing this
// constant alone does not redirect them.
const QString kTabelaLancamentos = Q("CONDIA_TCE");

// The entry kind as a number whatever the column's type.
const QString kIE = Q("CAST(A.IE AS INTEGER)");

// Geral serves AC, PI and RR. MT shares its query and generator but has other kind bands and the
// kind selector; MS has its own query and its own starting number.
enum class Regra { MS, Geral, MT };

// "A.UG IN (:E0, :E1, ...)" compared as numbers (UG may be text), with the parameters.
QString filtroEntidades(const QList<int>& entidades, ParamList& params)
{
    // Entities 3 and 7 give "A.UG IN (CAST(:E0 AS INTEGER), CAST(:E1 AS INTEGER))" and add E0 = 3
    // and E1 = 7 to params. The list must not be empty, as "IN ()" is not valid SQL.
    QStringList itens;
    for (int i = 0; i < entidades.size(); ++i) {
        const QString nome = Q("E%1").arg(i);
        itens << Q("CAST(:%1 AS INTEGER)").arg(nome);
        params.emplace_back(nome, entidades[i]);
    }
    return Q("A.UG IN (%1)").arg(itens.join(Q(", ")));
}

QString sqlMS(const QString& entidades)
{
    // Kind 0 is read as 1, so both fall in the same group. ORDER BY goes by column position: 2 to
    // 6 are the group key and SEQUENCIA comes last to fix the order inside a group. Inserting a
    // column shifts these positions.
    return Q("SELECT A.SEQUENCIA, B.TIPO_TCE AS TIPOUNIDADE, "
             "CASE WHEN %1 = 0 THEN 1 ELSE %1 END AS IE, A.DATAE, A.EVENTO, A.CHAVE "
             "FROM CONDIA_TCE A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.UG "
             "WHERE %2 AND A.DATAE >= :INICIO AND A.DATAE <= :FIM "
             "ORDER BY 2, 3, 4, 5, 6, 1")
        .arg(kIE, entidades);
}

// The kind band of AC, PI and RR, and of MT.
QString tipoPorIE(Regra regra)
{
    // For MT, kind 2 gives '1', 29 gives '2' and 30 gives '3'; kind 3 and null fall to ELSE, '0'.
    // Under the other rule 3 gives '1', 31 gives '2', 32 gives '3' and null gives '0'.
    if (regra == Regra::MT)
        return Q("CASE WHEN %1 IN (0, 1) THEN '0' WHEN %1 = 2 THEN '1' WHEN %1 BETWEEN 4 AND 29 THEN '2' "
                 "WHEN %1 >= 30 THEN '3' ELSE '0' END")
            .arg(kIE);
    return Q("CASE WHEN %1 < 4 THEN '1' WHEN %1 BETWEEN 4 AND 31 THEN '2' WHEN %1 >= 32 THEN '3' ELSE '0' END")
        .arg(kIE);
}

// The MT kind selector's condition ("" keeps every entry).
QString filtroTipoMT(const QString& tipo)
{
    // The result starts with " AND" because sqlGeral appends it straight after the entity filter.
    // Letters other than these four filter nothing, just like an empty text.
    const QString t = tipo.trimmed().toUpper();
    if (t == u"A")
        return Q(" AND %1 IN (0, 1)").arg(kIE);
    if (t == u"O")
        return Q(" AND %1 = 2").arg(kIE);
    if (t == u"M")
        return Q(" AND %1 BETWEEN 4 AND 29").arg(kIE);
    if (t == u"F")
        return Q(" AND %1 >= 30").arg(kIE);
    return QString();
}

QString sqlGeral(Regra regra, const QString& entidades, const QString& tipo)
{
    // The first digit of the account decides CLASSE, which is null for digits outside 1 to 8.
    // Positions 2 to 8 of the ORDER BY are the group key; SINAL and ESPECIFIC only order entries
    // inside a group. Credit 40 and debit 100 give -60, hence 'N'. The join uses IS NOT DISTINCT
    // FROM so that two null DB values match.
    const QString digito = Q("SUBSTRING(A.BALCO FROM 1 FOR 1)");
    return Q("SELECT A.SEQUENCIA, COALESCE(A.ESTORNO, 'N') AS ESTORNO, "
             "CASE WHEN %1 IN ('1', '2', '3', '4') THEN 'P' WHEN %1 IN ('5', '6') THEN 'O' "
             "WHEN %1 IN ('7', '8') THEN 'C' END AS CLASSE, "
             "%2 AS TIPO, A.DATAE, A.EVENTO, A.CHAVE, "
             "CASE WHEN %1 IN ('5', '6') THEN COALESCE(A.CODLO, E.CODLO_TCE) ELSE E.CODLO_TCE END AS CODLO_TCE, "
             "CASE WHEN COALESCE(A.CREDI, 0) - COALESCE(A.DEBIT, 0) >= 0 THEN 'P' ELSE 'N' END AS SINAL, "
             "COALESCE(NULLIF(TRIM(SUBSTRING(B.ESPECIFIC FROM 1 FOR 4)), ''), '(0)') AS ESPECIFIC "
             "FROM CONDIA_TCE A "
             "INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO AND B.DB IS NOT DISTINCT FROM A.DB "
             "INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG "
             "WHERE A.DATAE >= :INICIO AND A.DATAE <= :FIM AND A.BALCO IS NOT NULL AND %3%4 "
             "ORDER BY 2, 3, 4, 5, 6, 7, 8, 9, 10, 1")
        .arg(digito, tipoPorIE(regra), entidades, regra == Regra::MT ? filtroTipoMT(tipo) : QString());
}

// The columns whose change starts a new event.
QStringList chaveDoGrupo(Regra regra)
{
    if (regra == Regra::MS)
        return {Q("IE"), Q("TIPOUNIDADE"), Q("DATAE"), Q("EVENTO"), Q("CHAVE")};
    // The order of names here is free, but the set must equal the leading sort columns of the
    // query. A key column missing from the sort would split one event into several numbers.
    return {Q("ESTORNO"), Q("TIPO"), Q("DATAE"), Q("EVENTO"), Q("CHAVE"), Q("CLASSE"), Q("CODLO_TCE")};
}

// Two nulls are equal; a null and a value are not.
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    // Key columns can be null, for example CLASSE, and such neighbours must stay in one group.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

// The diary locks of incorporated entities lifted for the run, restored by Restaura.
class TravasIncorporadas {
public:
    explicit TravasIncorporadas(Connection& cnx) : m_cnx(cnx) {}

    // Nothing is restored by a destructor, so the caller must call Restaura on both the normal and
    // the error path.
    void Levanta()
    {
        const std::vector<Row> linhas = m_cnx.selectAll(
            Q("SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA WHERE INCORPORADO = 'S' AND TRAVADIARIO IS NOT NULL "));
        for (const Row& r : linhas) {
            const QString empresa = dbvalue::toString(r.value(Q("EMPRESA")));
            const QString data = r.value(Q("TRAVADIARIO")).toDate().toString(Q("dd/MM/yyyy"));
            DestravaEntidade(m_cnx, Q("TDO"), empresa);
            // Saved only after the unlock returned, so if a later entity fails the list holds
            // exactly the locks already lifted.
            m_salvas.emplace_back(empresa, data);
        }
    }
    // Every saved lock back (a lock set meanwhile to a later date stays).
    void Restaura()
    {
        for (const auto& [empresa, data] : m_salvas)
            TravaEntidade(m_cnx, Q("TDO"), empresa, data);
        // Cleared once all locks are back; if one call throws, the list is kept.
        m_salvas.clear();
    }

private:
    Connection& m_cnx;
    std::vector<std::pair<QString, QString>> m_salvas;
};

// Shows the wait window for the lifetime of the object, so it is hidden on return and on
// exceptions alike. A null pointer means no window.
class JanelaAguarde {
public:
    explicit JanelaAguarde(IAguarde* a) : m_a(a)
    {
        if (m_a)
            m_a->Mostra(Q("Aguarde...."));
    }
    ~JanelaAguarde()
    {
        if (m_a)
            m_a->Esconde();
    }
    JanelaAguarde(const JanelaAguarde&) = delete;
    JanelaAguarde& operator=(const JanelaAguarde&) = delete;

private:
    IAguarde* m_a;
};

// One batch of (SEQUENCIA, SEQ_SAGRES) in a transaction of its own, with CONDIA_TCE out of the
// audit log while it runs.
void gravaLote(Connection& cnx, const std::vector<std::pair<QVariant, qint64>>& lote)
{
    TLogDB::GetInstance(&cnx)->addTabelaIgnoraLog(kTabelaLancamentos);
    cnx.startTransaction();
    try {
        for (const auto& [sequencia, numero] : lote)
            cnx.execute(Q("UPDATE CONDIA_TCE A SET A.SEQ_SAGRES = :SEQ_SAGRES WHERE A.SEQUENCIA = :SEQUENCIA"),
                        {{Q("SEQ_SAGRES"), numero}, {Q("SEQUENCIA"), sequencia}});
        cnx.commit();
    } catch (...) {
        // The rollback is tried only while a transaction is still open, and its own error is
        // swallowed so that the final throw passes on the original one.
        if (cnx.inTransaction()) {
            try {
                cnx.rollback();
            } catch (...) {
            }
        }
        try {
            TLogDB::GetInstance(&cnx)->addTabelaIgnoraLog(QString());
        } catch (...) {
        }
        throw;
    }
    TLogDB::GetInstance(&cnx)->addTabelaIgnoraLog(QString());
}

// Steps 4 to 9: read, number, write, advance the generator.
void renumera(Connection& cnx, Regra regra, int exercicio, const QList<int>& entidades, const QString& tipo,
              IBarraProgresso* progresso, const QDate& inicio, const QDate& fim)
{
    ParamList params{{Q("INICIO"), inicio}, {Q("FIM"), fim}};
    // Has to run before the select, since it also appends the entity parameters to params.
    const QString filtro = filtroEntidades(entidades, params);
    const std::vector<Row> lancamentos =
        cnx.selectAll(regra == Regra::MS ? sqlMS(filtro) : sqlGeral(regra, filtro, tipo), params);
    if (progresso)
        progresso->SetTotalParts(static_cast<int>(lancamentos.size()));

    // n is the last number already used, so the first group gets n + 1. GEN_ID with step 0 reads
    // the generator without moving it.
    qint64 n = 0;
    if (regra == Regra::MS)
        n = UltimoSeqSagres(cnx, exercicio, inicio, entidades);
    else
        n = dbvalue::toInt64(cnx.selectOne(Q("SELECT CAST(GEN_ID(GEN_CONPLA_SAGRES_ID, 0) AS INTEGER) AS COD "
                                             "FROM RDB$DATABASE"))
                                 .values.at(0));
    const qint64 inicial = n;

    const QStringList colunas = chaveDoGrupo(regra);
    std::vector<QVariant> chaveAnterior;
    std::vector<std::pair<QVariant, qint64>> lote;
    lote.reserve(kLoteSequencialSagres);
    int feitos = 0;
    for (const Row& r : lancamentos) {
        std::vector<QVariant> chave;
        chave.reserve(colunas.size());
        for (const QString& c : colunas)
            chave.push_back(r.value(c));
        // An empty previous key marks the first entry, which always opens a group. Starting from
        // 10, entries with keys A, A, B get 11, 11, 12.
        bool novoGrupo = chaveAnterior.empty();
        for (size_t i = 0; !novoGrupo && i < chave.size(); ++i)
            novoGrupo = !mesmoValor(chave[i], chaveAnterior[i]);
        if (novoGrupo) {
            ++n;
            chaveAnterior = std::move(chave);
        }
        lote.emplace_back(r.value(Q("SEQUENCIA")), n);
        if (progresso)
            progresso->SetPartsComplete(++feitos);
        // A group may be split over two batches; its number is already fixed, so both parts carry
        // the same one.
        if (static_cast<int>(lote.size()) == kLoteSequencialSagres) {
            gravaLote(cnx, lote);
            lote.clear();
        }
    }
    if (!lote.empty())
        gravaLote(cnx, lote);

    // Runs after the last batch, so an error before it leaves the generator where it was. Going
    // from 10 to 12 advances it by 3, to 13, and the next run then starts at 14. MS does not use
    // the generator.
    if (regra != Regra::MS)
        cnx.selectOne(Q("SELECT CAST(GEN_ID(GEN_CONPLA_SAGRES_ID, CAST(:PASSO AS BIGINT)) AS INTEGER) AS COD FROM RDB$DATABASE"),
                      {{Q("PASSO"), n - inicial + 1}});
}

} // namespace

QList<int> ListaEntidades(const QString& aEntidades)
{
    QList<int> r;
    // "1, 3" gives 1 and 3: blanks around an item are dropped, and repeated entities are kept,
    // which does no harm in an IN list.
    for (const QString& item : aEntidades.split(u','))
        r.append(StrToInt(item.trimmed()));
    return r;
}

qint64 UltimoSeqSagres(Connection& aCnx, int aExercicio, const QDate& aInicio, const QList<int>& aEntidades)
{
    // A range starting in January begins the sequence anew, so its first number is 1.
    if (aInicio.month() == 1)
        return 0;
    ParamList params;
    // Blank texts become null, which MAX ignores, and the cast compares numbers: as text, "9"
    // would rank above "10".
    QString sql = Q("SELECT MAX(CAST(NULLIF(TRIM(A.SEQ_SAGRES), '') AS BIGINT)) AS COD FROM CONDIA_TCE A WHERE ")
                  + filtroEntidades(aEntidades, params);
    if (aExercicio < kPrimeiroExercicioSequenciaAnual) {
        // Before 2025 only the month preceding the start counts: a start in April looks at month
        // 3. January has already returned, so the month is never 0.
        sql += Q(" AND EXTRACT(MONTH FROM A.DATAE) = :MES");
        params.emplace_back(Q("MES"), aInicio.month() - 1);
    }
    const Row r = aCnx.selectOne(sql, params);
    return r.isEmpty() || r.values.at(0).isNull() ? 0 : dbvalue::toInt64(r.values.at(0));
}

void AcertaSequencialSagres(Connection& aCnx, TCadCli& aCadCli, const QString& aEntidades, const QString& aTipo,
                            IBarraProgresso* aProgresso, const QDate& aInicio, const QDate& aFim, IAguarde* aAguarde)
{
    // Any other state returns here, before the window, the locks or the data are touched.
    const QString estado = aCadCli.Estado().trimmed().toUpper();
    Regra regra;
    if (estado == u"MS")
        regra = Regra::MS;
    else if (estado == u"MT")
        regra = Regra::MT;
    else if (estado == u"AC" || estado == u"PI" || estado == u"RR")
        regra = Regra::Geral;
    else
        return;
    const QList<int> entidades = ListaEntidades(aEntidades);
    const int exercicio = StrToInt(aCadCli.Exercicio().trimmed());

    // Declared before the try, so the window stays up until the locks have been restored.
    const JanelaAguarde aguarde(aAguarde);
    if (aProgresso) {
        aProgresso->SetTotalParts(0);
        aProgresso->SetPartsComplete(0);
    }
    TravasIncorporadas travas(aCnx);
    try {
        // Inside the try because it can fail halfway, with some locks already lifted.
        travas.Levanta();
        renumera(aCnx, regra, exercicio, entidades, aTipo, aProgresso, aInicio, aFim);
    } catch (...) {
        try {
            travas.Restaura();
        } catch (...) {
            // the first error is the one reported
        }
        throw;
    }
    // Outside the try, so after a successful run an error while restoring the locks does reach the
    // caller.
    travas.Restaura();
}
