/*
 * Sets up and keeps the client's context for the rules: state, year, database number, data access
 * and the states whose charts apply. The constructor stores the plain values first, because the
 * queries after them are built from those fields. Whether the client uses the PCASP is worked out
 * at the first question and then remembered. Assign hands the whole context to another object,
 * except for the cached table.
 */
#include "pcasp/TPCASP.h"

#include "pcasp/DadosPCASP.h"
#include "pcasp/PCASPTexto.h"
#include "platform/rtl/Strings.h"
#include "pcasp/contacorrente/CamposContaCorrente.h"
#include "platform/db/MemDataSet.h"

namespace {

const QString kUF_SP = QStringLiteral("SP");

} // namespace

// Leaves the object without data access. Assign creates its target this way and then fills in the
// fields.
TPCASP::TPCASP() = default;

TPCASP::TPCASP(const QString& Estado, const QString& Exercicio, std::shared_ptr<IPCASPDataAccess> DataAccess,
               int _DB, const QString& CNPJFonteMG)
{
    FEstado = Estado;
    FExercicio = Exercicio;
    FDB = _DB;
    FDataAccess = std::move(DataAccess);
    FCunsultaUtilizaPcasp = true;
    _CdsNMSC = std::make_unique<MemDataSet>();

    // Must come before the first query, since each step below goes through this pointer.
    if (!FDataAccess)
        throw EPCASP(QStringLiteral("O serviço PCASP precisa de um acesso a dados."));

    // Without a number FiltraDB adds no condition, and the queries below would read the rows of
    // several clients. One client is no problem, so the error is raised from two on.
    if (_DB < 0) {
        MemDataSet ds;
        FDataAccess->Consulta(QStringLiteral("select count(CGC) from cadcli "), ds);
        // The comma expression moves to the first row before the count is read.
        if (ds.Active() && !ds.IsEmpty() && (ds.First(), ds.Fields(0).AsInteger() >= 2))
            throw EPCASP(QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"));
    }

    {
        MemDataSet ds;
        FDataAccess->Consulta(QStringLiteral("select pcasp from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")),
                              ds);
        FPCASPAtivo = PrimeiroTexto(ds) == QLatin1String("S");
    }

    // CarregaUFPadrao ends with Desconecta, so it runs after the other start-up queries.
    DefineFiltroFonte(CNPJFonteMG);
    CarregaUFPadrao();
}

TPCASP::~TPCASP()
{
    if (_CdsNMSC)
        _CdsNMSC->Close();
}

QString TPCASP::FiltraDB(const QString& Alias, const QString& Prefixo) const
{
    return FiltraDBTexto(FDB, Alias, Prefixo);
}

void TPCASP::DefineFiltroFonte(const QString& CNPJFonteMG)
{
    FFiltroFonte.clear();
    if (FEstado != QLatin1String("MG"))
        return;
    MemDataSet ds;
    FDataAccess->Consulta(QStringLiteral("select cgc from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")), ds);
    const QString cgc = TextoCampo(ds, QStringLiteral("CGC"));
    const int ano = contacorrente::ExercicioInteiro(FExercicio);
    // The first form needs both the matching CNPJ, compared as stored, and a year up to 2017.
    // Years after 2022 take the second, and all other cases the last. That one pads and cuts the
    // two codes: foncodigo '5' becomes '05' and yields '5', vingrupo '12' becomes '012' and yields
    // '12', together '512'. An empty code turns into null and makes the whole expression null.
    if (!CNPJFonteMG.isEmpty() && cgc == CNPJFonteMG && ano <= 2017)
        FFiltroFonte = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
    else if (ano > 2022)
        FFiltroFonte = QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
    else
        FFiltroFonte = QStringLiteral("SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
                                      "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
}

void TPCASP::CarregaUFPadrao()
{
    QString flagReceita, flagDespesa, flagPlano;
    {
        MemDataSet ds;
        FDataAccess->ConsultaPCASP(
            QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from ESTADOS_PCASP where uf = ")
                + QuotedStr(FEstado),
            ds);
        flagReceita = TextoCampo(ds, QStringLiteral("UTILIZA_RECEITA_PADRAO"));
        flagDespesa = TextoCampo(ds, QStringLiteral("UTILIZA_DESPESA_PADRAO"));
        flagPlano = TextoCampo(ds, QStringLiteral("UTILIZA_PLANO_PADRAO"));
    }

    const QString& E = FEstado;
    // Sets the three chart states together, for the rules that ignore the flags of the table.
    auto todos = [this](const QString& uf, bool padrao) {
        F_UF_RECEITA = uf;
        F_UF_DESPESA = uf;
        F_UF_PLANO = uf;
        FUtilizaPlanoPadrao = padrao;
    };
    // Only an exact "S" selects the SP chart. Other text keeps the client's own state.
    auto porFlag = [&E](const QString& flag) { return flag == QLatin1String("S") ? kUF_SP : E; };

    // The year is converted only by the rules that depend on it.
    if (E == QLatin1String("MA")) {
        // 2019 still uses the SP charts, 2020 the state's own.
        if (contacorrente::ExercicioInteiro(FExercicio) >= 2020)
            todos(E, false);
        else
            todos(kUF_SP, true);
    } else if (E == QLatin1String("RJ")) {
        // The reverse test of MA: SP up to and including 2024, the state's own charts from 2025.
        if (contacorrente::ExercicioInteiro(FExercicio) <= 2024)
            todos(kUF_SP, true);
        else
            todos(E, false);
    } else if ((E == QLatin1String("RR") || E == QLatin1String("PI") || E == QLatin1String("PB"))
               && contacorrente::ExercicioInteiro(FExercicio) < 2014) {
        // From 2014 on these three states fail the year test and end in the general rule below.
        todos(kUF_SP, true);
    } else if (E == QLatin1String("PE") && contacorrente::ExercicioInteiro(FExercicio) < 2014) {
        // Before 2014 the flags still choose the revenue and expense charts of PE, but the plan is
        // fixed to SP whatever its flag says.
        F_UF_RECEITA = porFlag(flagReceita);
        F_UF_DESPESA = porFlag(flagDespesa);
        F_UF_PLANO = kUF_SP;
        FUtilizaPlanoPadrao = true;
    } else {
        // For CE with the flags S, N and S, revenue and plan come from SP and expense from CE.
        F_UF_RECEITA = porFlag(flagReceita);
        F_UF_DESPESA = porFlag(flagDespesa);
        FUtilizaPlanoPadrao = flagPlano == QLatin1String("S");
        F_UF_PLANO = FUtilizaPlanoPadrao ? kUF_SP : E;
    }

    FDataAccess->Desconecta();
}

bool TPCASP::ConsultaUtilizaPcasp()
{
    // For PA in 2014 the client's own flag is enough for a yes. If it is off, the starting year
    // below still decides.
    if (FExercicio == QLatin1String("2014") && FEstado == QLatin1String("PA") && FPCASPAtivo)
        return true;
    MemDataSet ds;
    FDataAccess->ConsultaPCASP(QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ") + QuotedStr(FEstado),
                               ds);
    // The years are compared as text, which gives the right order for four digits: "2013" comes
    // before "2014". An empty text sorts before them all and gives true.
    return QString::compare(PrimeiroTexto(ds), FExercicio, Qt::CaseSensitive) <= 0;
}

bool TPCASP::UtilizaPcasp()
{
    // The constructor sets this flag, so the query runs on the first call and later calls return
    // the stored answer.
    if (FCunsultaUtilizaPcasp) {
        FUtilizaPcasp = ConsultaUtilizaPcasp();
        FCunsultaUtilizaPcasp = false;
    }
    return FUtilizaPcasp;
}

bool TPCASP::UtilizaNaturezaReceita2018()
{
    const int ano = contacorrente::ExercicioInteiro(FExercicio);
    if (ano < 2018)
        return false;
    // TO begins one year later than the others, in 2019.
    if (FEstado == QLatin1String("TO") && ano == 2018)
        return false;
    return true;
}

bool TPCASP::GetCamposContaCorrente(int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The leading :: reaches the free function, as the plain name would find this method. The
    // state passed is the one of the plan in use, not the client's own.
    return ::GetCamposContaCorrente(F_UF_PLANO, FExercicio, TipoCC, Modo, Resultado, FFiltroFonte);
}

void TPCASP::Assign(std::shared_ptr<IPCASP>& pObj)
{
    if (!pObj)
        pObj = std::make_shared<TPCASP>();
    // A target of another class raises the error before a field is copied, so it stays unchanged.
    auto* alvo = dynamic_cast<TPCASP*>(pObj.get());
    if (!alvo)
        throw EPCASP(QStringLiteral("Conversão de tipo inválida: o objeto de destino não é um TPCASP."));
    // The pointer is shared, so both objects work through the same data access.
    alvo->FDataAccess = FDataAccess;
    alvo->FPCASPAtivo = FPCASPAtivo;
    alvo->FExercicio = FExercicio;
    alvo->FDB = FDB;
    alvo->FEstado = FEstado;
    alvo->FFiltroFonte = FFiltroFonte;
    alvo->FUtilizaPcasp = FUtilizaPcasp;
    alvo->FUtilizaPlanoPadrao = FUtilizaPlanoPadrao;
    // Copied together with the answer above, so a target does not repeat a query that the source
    // has already made.
    alvo->FCunsultaUtilizaPcasp = FCunsultaUtilizaPcasp;
    alvo->F_UF_RECEITA = F_UF_RECEITA;
    alvo->F_UF_DESPESA = F_UF_DESPESA;
    alvo->F_UF_PLANO = F_UF_PLANO;
    // The cache is never copied: the target loads its own on first use.
    alvo->_CdsNMSC = std::make_unique<MemDataSet>();
}
