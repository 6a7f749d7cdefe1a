// Spending-limit and resource filters of the rules service: the category lists and their
// conditions, the unearmarked resources, the expense-nature LIKE condition and the movement test.
#include "pcasp/FiltrosLimites.h"
#include "pcasp/RegrasPCASP.h"
#include "pcasp/TPCASP.h"
#include "platform/db/MemDataSet.h"
#include "platform/rtl/Strings.h"

namespace {

// Removes the cache's filter when the search ends, also on failure.
class FiltroTemporario {
public:
    // The reference is kept, not the data set itself, so the cache must outlive this object.
    explicit FiltroTemporario(MemDataSet& ds) : m_ds(ds) {}
    ~FiltroTemporario() { m_ds.ClearFilter(); }
    // A copy would clear the filter in its own destructor while the first object is still
    // searching.
    FiltroTemporario(const FiltroTemporario&) = delete;
    FiltroTemporario& operator=(const FiltroTemporario&) = delete;

    // Whether a row has the first n of the values in the fields C, G, M, E, D.
    bool Existe(const QStringList& valores)
    {
        // The position in this table pairs each field with the value passed at the same position,
        // so callers must pass the values in this order and at most five of them.
        static const char* const campos[] = {"C", "G", "M", "E", "D"};
        // The values are captured by copy because the filter stays set on the data set after this
        // call returns, when the caller's list is already gone.
        m_ds.SetFilter([valores](DataSet& ds) {
            for (int i = 0; i < valores.size(); ++i)
                if (ds.FieldByName(QLatin1String(campos[i])).AsString() != valores.at(i))
                    return false;
            return true;
        });
        // The filter is still set here, so a non-empty data set means that a row has passed it.
        return !m_ds.IsEmpty();
    }

private:
    MemDataSet& m_ds;
};

// The prefix "3390" gives TABCATEC.CATEC LIKE '3390%', with a blank at both ends so that the text
// can be joined to others.
QString LikeCatec(const QString& prefixo)
{
    return QStringLiteral(" TABCATEC.CATEC LIKE ") + QuotedStr(prefixo + u'%') + u' ';
}

// The budget movements of a month, after the ledger: commitments, liquidations, payments and
// revenue, each with the allocation (b) that tells budget lines from extra-budgetary ones.
struct Movimento {
    const char* coluna;
    // Must give a table the alias a, because ExisteMovimento joins the allocation on a.ficha. That
    // is why the viewliq entry also joins despes.
    const char* origem;
    // Table joined as b. It must have the columns ficha, extra and empresa, which the statement
    // reads from it.
    const char* dotacao;
    const char* valor;
    const char* data;
};

const Movimento kMovimentos[] = {
    {"a.pkemp", "despes a", "desdis", "a.vadem", "a.datae"},
    {"v.pkemp", "viewliq v inner join despes a on a.pkemp = v.pkemp", "desdis", "v.vadem", "v.datae"},
    {"a.nlanc", "desald a", "desdis", "a.valor", "a.dtlan"},
    {"a.nlanc", "recalp a", "recdis", "a.valor", "a.dtlan"},
};

// The entity condition of ExisteMovimento over the column named.
QString CondicaoEmpresa(const QString& Empresa, const char* coluna)
{
    // A blank entity adds no condition, so movements of all entities count.
    if (Empresa.trimmed().isEmpty())
        return QString();
    // The text begins with "and", so it can only follow a condition that is already in the where
    // clause.
    return QStringLiteral("and %1  = ").arg(QLatin1String(coluna)) + QuotedStr(Empresa) + u' ';
}

} // namespace

QString DescricaoLimiteDetalhado(int codigo)
{
    return filtros::Legenda(filtros::Lista::LimitesDetalhado, codigo);
}

void TPCASP::GetFiltroRecursoLivre(const QString& Alias, QString& Filtro)
{
    Filtro = filtros::RecursoLivre(FEstado, Alias);
}

void TPCASP::CarregaFiltroCovidEmendas(const QString& Alias, quint8 Valor, QObject* Lista, QString& Filtro)
{
    filtros::Carrega(
        filtros::Lista::CovidEmendas, Valor, Lista,
        [&](int codigo) { return filtros::Condicao(filtros::Lista::CovidEmendas, codigo, Ano(), FEstado, Alias, {}); },
        Filtro);
}

void TPCASP::CarregaFiltroLimites(const QString& Alias, quint8 Valor, QObject* Lista, QString& Filtro)
{
    // The lambda holds references to this call's parameters and must not be used after the method
    // returns. The empty last argument is the second alias, which the detailed list below does
    // pass.
    filtros::Carrega(
        filtros::Lista::Limites, Valor, Lista,
        [&](int codigo) { return filtros::Condicao(filtros::Lista::Limites, codigo, Ano(), FEstado, Alias, {}); },
        Filtro);
}

void TPCASP::CarregaFiltroLimitesDetalhado(const QString& Alias, const QString& Alias2, quint8 Tipo, QObject* Lista,
                                           QString& Filtro)
{
    filtros::Carrega(
        filtros::Lista::LimitesDetalhado, Tipo, Lista,
        [&](int codigo) {
            return filtros::Condicao(filtros::Lista::LimitesDetalhado, codigo, Ano(), FEstado, Alias, Alias2);
        },
        Filtro);
}

void TPCASP::GetFiltroCatec(const QString& Catec, const QString& Opcao, QString& Filtro)
{
    // Cleared first, so that an empty cache returns no condition at all. A nature that is merely
    // not found gets a LIKE on "-1" instead.
    Filtro.clear();
    MemDataSet& nmsc = CarregaNMSC();
    if (nmsc.IsEmpty())
        return;
    QString s = Catec;
    // Without the dots the parts lie at fixed positions: "3.3.90.39.00" becomes "33903900", which
    // gives C = 3, G = 3, M = 90 and EL = 39.
    s.remove(u'.');
    const QString C = s.mid(0, 1);
    QString G = s.mid(1, 1);
    const QString M = s.mid(2, 2);
    const QString EL = s.mid(4, 2);
    // T is the code tested by the rules from 2021 on. A given Opcao replaces whatever follows the
    // sixth digit. It is built before the GO change below and so keeps the group that the caller
    // passed.
    const QString T = Opcao.trimmed().isEmpty() ? s : C + G + M + EL + Opcao;

    // GO keeps these natures in another group of the national structure.
    if (FEstado == QLatin1String("GO")) {
        // Joined before G changes, so both tests see the original group. 339094 is then searched
        // as 319094, and 319034 as 339034.
        const QString cgme = C + G + M + EL;
        if (regras::EstaEm("339094 339001 339003", cgme))
            G = QStringLiteral("1");
        else if (cgme == QLatin1String("319034"))
            G = QStringLiteral("3");
    }

    QString F;
    {
        // The block ends the filter's life as soon as the search is over, before the rest of the
        // method runs.
        FiltroTemporario busca(nmsc);
        // The search goes from the longest key to the shortest, and the first level with a row
        // fixes the prefix. If 3, 3, 90, 39 has no row but 3, 3, 90 has one, the condition is LIKE
        // '3390%'. Category 7 without a row of its own falls back on 99999999 when the cache has
        // that entry. Otherwise the prefix is "-1", which no code made of digits begins with.
        if (busca.Existe({C, G, M, EL}))
            F = LikeCatec(C + G + M + EL);
        else if (busca.Existe({C, G, M}))
            F = LikeCatec(C + G + M);
        else if (busca.Existe({C, G}))
            F = LikeCatec(C + G);
        else if (busca.Existe({C}))
            F = LikeCatec(C);
        else if (C == QLatin1String("7")
                 && busca.Existe({QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("99"), QStringLiteral("99"),
                                  QStringLiteral("99")}))
            F = LikeCatec(QStringLiteral("99999999"));
        else
            F = LikeCatec(QStringLiteral("-1"));
    }

    // From 2021 some charts also take the indemnities and restitutions of these natures.
    if (Ano() >= 2021) {
        // This is the state whose expense chart is in use, which can be SP for a client of another
        // state. The GO rule above looks at the client's own state instead.
        const QString uf = F_UF_DESPESA;
        // Whole codes are compared, so the first group of states needs all eight digits:
        // "33200101" matches and "332001" does not. AL looks at the first six digits only.
        const bool restituicao =
            (regras::EstaEm("AC AM CE PB RN RS RO", uf) && regras::EstaEm("33200101 33200301", T.left(8)))
            || (uf == QLatin1String("AL") && regras::EstaEm("332001 332003", T.left(6)))
            || (uf == QLatin1String("RR") && T.left(8) == QLatin1String("33200101"));
        // The outer parentheses keep the OR terms together when the caller joins the result to
        // other conditions with AND.
        if (restituicao)
            F = QStringLiteral(" ((") + F
                + QStringLiteral(") OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')) ");
        else if (uf == QLatin1String("SP") && T.left(8) == QLatin1String("33909398"))
            F = QStringLiteral(" ((") + F + QStringLiteral(") OR (TABCATEC.CATEC LIKE '339098%')) ");
    }
    Filtro = F;
}

bool TPCASP::ExisteMovimento(quint8 Mes, const QString& Empresa)
{
    // Each statement asks for one row at most, since only its existence matters. A query that
    // leaves the data set inactive counts as no movement.
    auto existe = [this](const QString& sql) {
        MemDataSet ds;
        Acesso().Consulta(sql, ds);
        return ds.Active() && !ds.IsEmpty();
    };
    // Month 0 looks at the entities instead of the movements. It asks for one whose
    // abertura_diario is 'S' or null and whose dates, where filled in, include 1 January of the
    // year.
    if (Mes == 0) {
        const QString y = QString::number(Ano());
        // The year is put in before the entity condition is appended, so a percent sign in the
        // entity text is not taken for a placeholder.
        return existe(QStringLiteral("select first 1 a.empresa from tabempresa a where coalesce(a.abertura_diario, 'S') = 'S' "
                                     " and (cast(a.data_ext as date) >= '01.01.%1' or a.data_ext is null) "
                                     "and (cast(a.data_inicio as date) <= '01.01.%1' or a.data_inicio is null)")
                          .arg(y)
                      + CondicaoEmpresa(Empresa, "a.empresa"));
    }
    if (Mes > 12)
        return false;
    const QString y = QString::number(Ano());
    // Padded to two digits, so March is written as '03'.
    const QString mm = QStringLiteral("%1").arg(Mes, 2, 10, QLatin1Char('0'));
    // The date test is strict, so an entry dated exactly 1 January does not count. Debit and
    // credit are cast to two decimals first, so 0.004 becomes zero and is no movement.
    const QString lancamentos =
        QStringLiteral("select first 1 a.reg from ordcai a inner join descon_detalhe b on b.conta = a.conta and "
                       "b.contad = a.contad inner join descon c on c.conta = a.conta where a.dtlan > '01.01.%1' ")
            .arg(y)
        + CondicaoEmpresa(Empresa, "c.empresa")
        + QStringLiteral("and (cast(a.debit as numeric(14,2)) > 0  or cast(a.credi as numeric(14,2)) > 0) "
                         "and extract(month from a.dtlan) = '%1'")
              .arg(mm);
    if (existe(lancamentos))
        return true;
    for (const Movimento& m : kMovimentos) {
        // One table entry and the month fill all six placeholders at once. The last entry reads
        // a.nlanc from recalp a, joined to recdis b, and tests a.valor and the month of a.dtlan.
        const QString sql = QStringLiteral("select first 1 %1 from %2 inner join %3 b on b.ficha = a.ficha where b.extra = "
                                           "'N' and cast(%4 as numeric(14,2)) > 0 and extract(month from %5) = '%6' ")
                                .arg(QLatin1String(m.coluna), QLatin1String(m.origem), QLatin1String(m.dotacao),
                                     QLatin1String(m.valor), QLatin1String(m.data), mm)
                            + CondicaoEmpresa(Empresa, "b.empresa");
        if (existe(sql))
            return true;
    }
    return false;
}
