// Account and code look-ups of the rules service: event version, the accounts of an expense
// nature or a revenue code, revenue levels and masks, sub-detail widths, the counterpart account of
// the year-end event, auxiliary files and the national expense-nature structure.
#include "pcasp/DadosPCASP.h"
#include "pcasp/PCASPValores.h"
#include "pcasp/RegrasPCASP.h"
#include "pcasp/TPCASP.h"
#include "pcasp/contacorrente/CamposContaCorrente.h"
#include "platform/db/MemDataSet.h"
#include "platform/rtl/Strings.h"

using regras::EstaEm;
using regras::kAnoMax;
using regras::kAnoMin;

namespace {

// Levels of the revenue code: the first row that applies answers. `porUFReceita` compares the
// revenue state instead of the client's own.
struct RegraNiveis {
    bool natureza2018;   // the row serves when UtilizaNaturezaReceita2018 answers this
    const char* estados; // nullptr: any state
    bool porUFReceita;
    int anoDe;
    int niveis;
};

// Order matters, since the first match wins: rows for named states come before the nullptr row
// that closes each structure. With the 2018 structure, MS gets 10 levels from 2021; in 2020 its
// row is skipped and the search goes on down the table.
const RegraNiveis kNiveis[] = {
    {true, "RS MT TO RO PR AL", false, kAnoMin, 11},
    {true, "BA", false, kAnoMin, 10},
    {true, "MS", false, 2021, 10},
    {true, "AC CE PA RN", false, kAnoMin, 9},
    {true, "SP RJ ES MA", true, 2019, 9},
    {true, nullptr, false, kAnoMin, 8},
    {false, "TO AL", false, kAnoMin, 11},
    {false, "RO RS", false, kAnoMin, 10},
    {false, "PR", false, kAnoMin, 9},
    {false, "MT PA AC", false, kAnoMin, 8},
    {false, nullptr, false, kAnoMin, 7},
};

// Edit masks of the revenue code by level count; the 2018 structure has no 7-level mask (it takes
// the 8-level one for any count but 9, 10 and 11).
struct Mascara {
    int niveis;
    const char* natureza2018;
    const char* anterior;
};

// One level fewer drops the last two-digit group of the mask, in both columns. The nullptr is kept
// out of reach by GetMascaraReceita, which turns 7 into 8 for the 2018 structure.
const Mascara kMascaras[] = {
    {11, "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_", "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
    {10, "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_", "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
    {9, "0000\\.00\\.0\\.0\\.00\\.00;1;_", "0000\\.00\\.00\\.00\\.00\\.00;1;_"},
    {8, "0000\\.00\\.0\\.0\\.00;1;_", "0000\\.00\\.00\\.00\\.00;1;_"},
    {7, nullptr, "0000\\.00\\.00\\.00;1;_"},
};

// Edit mask of the resource source by exercise.
struct MascaraFonte {
    int anoDe;
    int anoAte;
    const char* mascara;
};

// The open-ended row must stay last, because the first range that contains the year answers: 2021
// takes the longer mask, 2022 falls through to the short one.
const MascaraFonte kMascarasFonte[] = {
    {2019, 2021, "9.999.9999;1;"},
    {kAnoMin, kAnoMax, "9.999;1;"},
};

// Charts whose sources carry the national source code from 2022.
constexpr int kAnoFonteSTN = 2022;
// Matched against F_UF_PLANO, unlike the detailed-chart list below, which is matched against the
// client's FEstado.
const char* const kUFsFonteSTN = "AL CE ES GO MA MG MS MT PA PB PI PR RJ RO RR RS SP TO";

// States of the detailed chart.
const char* const kUFsPcaspDetalhado = "PR TO RO MT AL RS PA";

const QString kMarcaConta = QStringLiteral("/*CONTA*/");
const QString kColunaConta = QStringLiteral("BALCO");

QString ComConta(const QString& condicao)
{
    QString s = condicao;
    return s.replace(kMarcaConta, kColunaConta);
}

QString SemPontos(const QString& codigo)
{
    QString s = codigo;
    s.remove(u'.');
    return s;
}

} // namespace

// Every query of this file goes through here, so a service without data access fails with a
// readable EPCASP instead of a null dereference.
IPCASPDataAccess& TPCASP::Acesso() const
{
    if (!FDataAccess)
        throw EPCASP(QStringLiteral("O serviço PCASP não tem acesso a dados."));
    return *FDataAccess;
}

int TPCASP::Ano() const
{
    return contacorrente::ExercicioInteiro(FExercicio);
}

// An FEstado that is not a known state code throws, so the expense and revenue keys are never
// formatted for a guessed state.
TPCASPUF TPCASP::UFCliente() const
{
    const std::optional<TPCASPUF> uf = StrToPCASPUF(FEstado);
    if (!uf)
        throw EPCASP(QStringLiteral("Estado do cliente inválido para o PCASP: \"%1\".").arg(FEstado));
    return *uf;
}

// Loads the national structure (uf 'ZZ') on first use and keeps it open, so repeated CatecExiste
// calls share one query. The column aliases are the field names that CatecExiste searches.
MemDataSet& TPCASP::CarregaNMSC()
{
    if (!_CdsNMSC)
        _CdsNMSC = std::make_unique<MemDataSet>();
    if (!_CdsNMSC->Active())
        Acesso().ConsultaPCASP(QStringLiteral("select categoria c, grupo g, modalidade m, elemento e, desdobro d, tipo "
                                              "from tabcatec where uf = 'ZZ' and ano = ")
                                   + QuotedStr(FExercicio) + u' ',
                               *_CdsNMSC);
    return *_CdsNMSC;
}

// A NULL version becomes 0 in the SQL, and a table without rows gives 0 here; exceptions from the
// query pass to the caller.
int TPCASP::GetVersaoEvento()
{
    MemDataSet ds;
    Acesso().ConsultaPCASP(QStringLiteral("SELECT FIRST 1 COALESCE(NROVERSAOEVENTO,0) VERSAO FROM VERSAO"), ds);
    if (!ds.Active() || ds.IsEmpty())
        return 0;
    ds.First();
    return ds.FieldByName(QStringLiteral("VERSAO")).AsInteger();
}

// Any exception counts as "not met": without data access even VersaoEventoMinima(0) is false,
// while an empty version table satisfies it.
bool TPCASP::VersaoEventoMinima(int Versao)
{
    try {
        return GetVersaoEvento() >= Versao;
    } catch (...) {
        return false;
    }
}

void TPCASP::GetContasDespesa(const QString& Catec, std::shared_ptr<IPCASPDespesaResult>& Resultado)
{
    // Handed over before the state check and the queries, so the caller holds a fresh result even
    // if one of them throws.
    auto r = std::make_shared<TPCASPDespesaResult>();
    Resultado = r;
    // The key's format follows the client's state, while the row is looked up under F_UF_DESPESA.
    const QString chave = TCatec(Catec).ToString(UFCliente(), FExercicio);
    MemDataSet ds;
    Acesso().ConsultaPCASP(QStringLiteral("select * from TABCATEC where CATEC = ") + QuotedStr(chave)
                               + QStringLiteral(" and uf = ") + QuotedStr(F_UF_DESPESA)
                               + QStringLiteral(" and ano = ") + QuotedStr(FExercicio) + u' ',
                           ds);
    // RS can fall back to tabcatec_sub in the main accounting database. The search there uses
    // Catec as the caller passed it, not the formatted key, and it fills the same ds, so the reads
    // below serve both sources.
    if (FEstado == QLatin1String("RS") && ds.IsEmpty())
        Acesso().Consulta(QStringLiteral("select * from tabcatec_sub where catecsub = ") + QuotedStr(Catec)
                              + QStringLiteral(" and valido = 'S' and importado = 'N' "),
                          ds);
    r->SetFiltroDebito(ComConta(TextoCampo(ds, QStringLiteral("EMPENHO_DEBITO"))));
    r->SetFiltroCredito(ComConta(TextoCampo(ds, QStringLiteral("EMPENHO_CREDITO"))));
    r->SetContaDebito(TextoCampo(ds, QStringLiteral("CONTA_VARIACAO")));
    r->SetContaCredito(TextoCampo(ds, QStringLiteral("CONTA_COMPETEN")));
}

// Works like GetContasDespesa but has no fallback query, and the formatted code loses its dots
// before it is compared with codre.
void TPCASP::GetContasReceita(const QString& Codre, std::shared_ptr<IPCASPReceitaResult>& Resultado)
{
    auto r = std::make_shared<TPCASPReceitaResult>();
    Resultado = r;
    const QString chave = SemPontos(TCodre(Codre).ToString(UFCliente(), FExercicio));
    MemDataSet ds;
    Acesso().ConsultaPCASP(QStringLiteral("select * from tabreceita where codre = ") + QuotedStr(chave)
                               + QStringLiteral(" and uf = ") + QuotedStr(F_UF_RECEITA)
                               + QStringLiteral(" and ano = ") + QuotedStr(FExercicio) + u' ',
                           ds);
    r->SetFILTRO_BALCO_PATRIM_V(ComConta(TextoCampo(ds, QStringLiteral("FILTRO_VARIACAO"))));
    r->SetFILTRO_BALCO_PATRIM_C(ComConta(TextoCampo(ds, QStringLiteral("FILTRO_COMPETEN"))));
    r->SetCONTA_BALCO_PATRIM_V(TextoCampo(ds, QStringLiteral("CONTA_VARIACAO")));
    r->SetCONTA_BALCO_PATRIM_C(TextoCampo(ds, QStringLiteral("CONTA_COMPETEN")));
}

bool TPCASP::UtilizaPcaspDetalhado()
{
    return UtilizaPcasp() && EstaEm(kUFsPcaspDetalhado, FEstado);
}

// For a client in SP whose F_UF_RECEITA is also SP, the 2018 structure gives 9 levels from 2019
// and 8 before that.
int TPCASP::GetNiveisReceita()
{
    const bool natureza2018 = UtilizaNaturezaReceita2018();
    for (const RegraNiveis& r : kNiveis) {
        if (r.natureza2018 != natureza2018)
            continue;
        if (!EstaEm(r.estados, r.porUFReceita ? F_UF_RECEITA : FEstado))
            continue;
        if (r.anoDe != kAnoMin && Ano() < r.anoDe)
            continue;
        return r.niveis;
    }
    return 0; // not reached: each structure ends with a row for any state
}

QString TPCASP::GetMascaraReceita()
{
    int niveis = GetNiveisReceita();
    const bool natureza2018 = UtilizaNaturezaReceita2018();
    if (natureza2018 && niveis != 9 && niveis != 10 && niveis != 11)
        niveis = 8;
    for (const Mascara& m : kMascaras)
        if (m.niveis == niveis)
            return QString::fromLatin1(natureza2018 ? m.natureza2018 : m.anterior);
    return QString();
}

QString TPCASP::GetMascaraFonte()
{
    const int ano = Ano();
    for (const MascaraFonte& m : kMascarasFonte)
        if (ano >= m.anoDe && ano <= m.anoAte)
            return QString::fromLatin1(m.mascara);
    return QString();
}

// The width is the length of the state's default sub-detail text. The state is the argument, not
// the client's, and an unknown one throws.
int TPCASP::GetTamanhoSubdesdobro(const QString& UF)
{
    const std::optional<TPCASPUF> uf = StrToPCASPUF(UF);
    if (!uf)
        throw EPCASP(QStringLiteral("Estado inválido para o PCASP: \"%1\".").arg(UF));
    return static_cast<int>(TCatec::SubdesdobroPadrao(*uf).size());
}

// Reads the groups of the previous exercise and relies on row order: the row after a debit row is
// taken as its counterpart. With rows 211 D and 218 C, Conta 211 gives 218, while 218 itself, not
// being a debit, gives the empty text. The first row with the account decides; later ones are not
// looked at.
QString TPCASP::GetContaContrapartida(const QString& Conta)
{
    MemDataSet ds;
    Acesso().ConsultaPCASP(QStringLiteral("select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' "
                                          "AND ANO=")
                               + QuotedStr(QString::number(Ano() - 1)) + QStringLiteral(" AND UF = ")
                               + QuotedStr(F_UF_PLANO) + QStringLiteral(" ORDER BY GRUPO"),
                           ds);
    if (!ds.Active())
        return QString();
    Field& conta = ds.FieldByName(QStringLiteral("CONTA"));
    Field& dc = ds.FieldByName(QStringLiteral("D_C"));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (conta.AsString() != Conta)
            continue;
        if (dc.AsString() != QLatin1String("D"))
            return QString();
        ds.Next();
        // The debit row of the last line of the event has no counterpart.
        return ds.Eof() ? QString() : conta.AsString();
    }
    return QString();
}

void TPCASP::GetArqAux(const QString& NomeArq, QVariant& Dados)
{
    MemDataSet ds;
    Acesso().ConsultaPCASP(QStringLiteral("select codigo,dados from arq_aux where nomearq = ") + QuotedStr(NomeArq.toUpper()),
                           ds);
    if (!ds.Active() || ds.IsEmpty()) {
        Dados = QVariant();
        return;
    }
    ds.First();
    Dados = ds.FieldByName(QStringLiteral("DADOS")).Value();
}

// Cuts the undotted code into 1, 1, 2, 2 and 2 digits: "3.1.90.11.00" is searched as 3, 1, 90, 11
// and 00. A shorter code leaves the trailing parts empty. Rows of TIPO S count only when
// SomenteAnalitica is false; rows of TIPO A count either way.
bool TPCASP::CatecExiste(const QString& Catec, bool SomenteAnalitica)
{
    MemDataSet& nmsc = CarregaNMSC();
    if (nmsc.IsEmpty())
        return false;
    const QString s = SemPontos(Catec);
    const QStringList campos = {QStringLiteral("C"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("E"),
                                QStringLiteral("D"), QStringLiteral("TIPO")};
    auto existe = [&](const char* tipo) {
        return nmsc.Locate(campos, {s.mid(0, 1), s.mid(1, 1), s.mid(2, 2), s.mid(4, 2), s.mid(6, 2),
                                    QString::fromLatin1(tipo)});
    };
    if (!SomenteAnalitica && existe("S"))
        return true;
    return existe("A");
}

// Fills the caller's own row set with a new query on each call and leaves the cached _CdsNMSC
// alone.
void TPCASP::GetListaCatec(MemDataSet& Dados)
{
    Acesso().ConsultaPCASP(QStringLiteral("select CATEC,DESCRICAO,TIPO FROM TABCATEC WHERE UF = 'ZZ' AND ANO = ")
                               + QuotedStr(FExercicio) + u' ',
                           Dados);
}

bool TPCASP::TestaModalidadeElemento(const QString& Catec)
{
    const QString s = SemPontos(Catec);
    const QString modalidade = s.mid(2, 2);
    const QString elemento = s.mid(4, 2);
    if (elemento == QLatin1String("32") && modalidade != QLatin1String("71"))
        return FEstado == QLatin1String("MT") && Ano() >= 2020;
    return elemento == QLatin1String("30") && modalidade != QLatin1String("71") && modalidade != QLatin1String("50");
}

bool TPCASP::UtilizaFonteSTN()
{
    return Ano() >= kAnoFonteSTN && EstaEm(kUFsFonteSTN, F_UF_PLANO);
}
