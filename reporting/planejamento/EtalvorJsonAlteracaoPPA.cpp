/*
 * Builds the court's JSON for one change law of the plan and, after sending, closes the change
 * flags it was built from. MontaJson reads the law's row first, has Acoes, Temas and Programas
 * fill their arrays and counts, takes documents and publicity acts from inherited helpers, and
 * writes the law's own fields from that row. Of the three lists built here only the programs are
 * selected by the law's key; actions and themes are picked by flags on their tables.
 * GravaProtocolo therefore belongs after a successful send: it turns those flags to 2, and a later
 * build no longer finds them.
 */
#include "reporting/planejamento/EtalvorJsonAlteracaoPPA.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/planejamento/AnosPlanejamento.h"
#include "reporting/planejamento/SqlPlanejamento.h"

namespace {
// Adjacent pieces inside one Q( ) join into a single literal, so each continued piece of SQL needs
// its own leading blank.
#define Q QStringLiteral
using namespace planejamento;

// The actions whose court action code is flagged changed, with their plan values and changes.
const QString kAcoes =
    Q("SELECT E.PROGRAMA, A.PROJATIV, A.DB, SUBSTRING(A.PROJATIV FROM 2 FOR 3) AS ACAO, B.NOME, X.CODLO_TCE, A.FUNCAO,"
      " A.SUBFUNCAO, C.SIGLA, C.DESCRICAO, D.TIPOACAO, D.NATPOLITICA, D.PK_TCEKV_TIPOACAO, D.TIPO,"
      " SUM(A.ANO1 + A.ANO2 + A.ANO3 + A.ANO4) + SUM(COALESCE(F.TOTAL_ANO, 0)) AS VALOR_GLOBAL")
    + kAcoesPPAAnterior
    + Q(" LEFT JOIN (SELECT CODPROG, CODACAO, SUM(ANO1 + ANO2 + ANO3 + ANO4) AS TOTAL_ANO FROM PPA_ACAOALT"
        " GROUP BY CODPROG, CODACAO) F ON F.CODPROG = A.CODPROG AND F.CODACAO = A.CODACAO"
        " WHERE COALESCE(D.ENVIOU_ALT, 0) = 1"
        " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 ORDER BY 4, 11, 1, 2");

// Binds no parameter: the flag alone selects the themes, whichever law is being built. The inner
// join supplies the action's type and number for codigoAcao, so a flagged theme whose action code
// row is gone drops out of both the list and its count.
const QString kTemas = Q(" SELECT A.PK_TCEKV_TEMA_TRANSVERSAIS, A.DB, A.FK_TCEKV_TIPOACAO,  A.CODTRANSVERSAL, B.TIPOACAO,"
                         " B.PROGRAMA, B.PROJATIV, A.TIPO   FROM TCEKV_TEMA_TRANSVERSAIS A "
                         " INNER JOIN TCEKV_TIPOACAO B ON B.PK_TCEKV_TIPOACAO = A.FK_TCEKV_TIPOACAO "
                         " WHERE COALESCE(A.ENVIOU_ALT,0) = 1  ORDER BY A.PK_TCEKV_TEMA_TRANSVERSAIS");

// The programs of the change law :CHAVE, one row per program and kind of change.
const QString kProgramas =
    Q("WITH X AS (SELECT B.PROGRAMA, A.DB, CAST(A.OBJETIVO AS VARCHAR(5024)) AS OBJETIVO, B.NOME,"
      " COALESCE(B.TCE_FONTEFINANCFISCAL, 'N') AS FINANCIAMENTO_FISC,"
      " COALESCE(B.TCE_FONTEFINANCSEGSOCIAL, 'N') AS SEGURIDADE_SOCIAL,"
      " CASE WHEN PPA.TIPO_LANC = 'IN' THEN 1"
      " WHEN (SELECT FIRST 1 T.SITUACAO FROM PPA_ACAOALT T WHERE T.CODPROG = PPA.CODPROG AND T.CODACAO = PPA.CODACAO"
      " ORDER BY T.PK_PPA_ACAOALT) = 'EX' THEN 3 ELSE 2 END AS TIPOATUALIZACAO,"
      " COALESCE(PPA.ANO1, 0) + COALESCE(PPA.ANO2, 0) + COALESCE(PPA.ANO3, 0) + COALESCE(PPA.ANO4, 0) AS VALORGLOBAL"
      " FROM PPA_PROGRAMA A JOIN TABPROGRAMA B ON B.PK_TABPROGRAMA = A.FK_TABPROGRAMA"
      " JOIN PPA_ACOES PPA ON PPA.FK_PPA_PROGRAMA = A.PK_PPA_PROGRAMA AND PPA.FK_PPA_CADASTRO = :CHAVE"
      " WHERE A.PPA = 'S')"
      " SELECT PROGRAMA, DB, OBJETIVO, NOME, FINANCIAMENTO_FISC, SEGURIDADE_SOCIAL, TIPOATUALIZACAO,"
      " SUM(VALORGLOBAL) AS VALORGLOBAL FROM X GROUP BY 1, 2, 3, 4, 5, 6, 7 ORDER BY 1, 7");

// Reads the current row under a label made of the list's name and the row's position, such as
// "programa 3", which tells one row from another within a list.
TRegistroEtalvor linha(TFDQuery& q, const QString& nome)
{
    return TRegistroEtalvor::DaLinhaAtual(q, nome + Q(" ") + QString::number(q.RecNo()));
}

} // namespace

// The filter argument is ignored because the key travels as :CHAVE; the caller must also bind :ANO
// and :ANOINI. ANOINI is the first year of the earliest-keyed new plan covering the exercise: a
// plan of 2022 to 2025 gives 2022 for exercise 2024. Without such a plan the bound :ANOINI is
// used. A law with a null TIPO_LANC or DTINIALT is not returned, since the comparison with null is
// not true.
QString TEtalvorJsonAlteracaoPPA::MontaSQL(const QString&)
{
    return Q("SELECT DISTINCT P.PK_PPA_CADASTRO, P.CODLEI, P.LEI, P.DTLEI, P.DTAPROV, P.DTPUBL, P.VEICPUBL, P.JUSTIFICA,"
             " P.MODULO AS DESCRICAOEMENTA, COALESCE((SELECT FIRST 1 PPA.ANOINI FROM PPA_CADASTRO PPA"
             " WHERE PPA.MODULO = 'PPA' AND PPA.TIPO_LANC = 'NV' AND PPA.ANOINI <= :ANO AND PPA.ANOFIM >= :ANO"
             " ORDER BY PPA.PK_PPA_CADASTRO), :ANOINI) AS ANOINI"
             " FROM PPA_CADASTRO P WHERE P.TIPO_LANC <> 'NV' AND EXTRACT(YEAR FROM P.DTINIALT) = :ANO"
             " AND P.PK_PPA_CADASTRO = :CHAVE");
}

// Depends on LExercicio, which MontaJson sets, so the path follows the exercise of the document
// just built.
QString TEtalvorJsonAlteracaoPPA::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/planejamento/alteracaoplanoplurianual/enviar"));
}

// Returns true only when the message list is empty at the end, so a message the caller left in it
// also gives false. Standard exceptions do not leave this method: they become a message and false,
// and aJson may then be partly filled.
bool TEtalvorJsonAlteracaoPPA::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                         Json::Value& aJson)
{
    try {
        // Must come before the law is read, since the exercise supplies both :ANO and the fallback
        // for :ANOINI.
        LExercicio = GetExercicio();
        const QString chave = aFiltroRegistro.trimmed();
        // Each law from its own row, never from a list a caller may have loaded.
        const TRegistroEtalvor lei =
            AbreRegistro(MontaSQL(chave),
                         {{Q("CHAVE"), chave}, {Q("ANO"), LExercicio}, {Q("ANOINI"), AnoInicioPlano(LExercicio)}},
                         Q("PK_PPA_CADASTRO ") + chave);
        // Reached for an unknown key and also for an existing law whose change starts in another
        // year. Stopping here keeps the lists from being built around a law that was not read.
        if (!lei.Encontrado())
            throw std::runtime_error(
                ("Alteração do PPA não encontrada no exercício: PK_PPA_CADASTRO " + chave).toStdString());
        // Each builder below writes its count through a reference, so the quantity fields must be
        // set after the lists.
        int acoes = 0, documentos = 0, temas = 0, programas = 0, publicidades = 0;

        aJson["alteracoesAcao"] = Acoes(acoes);
        aJson["alteracoesDocumentos"] =
            Documentos(TLeiPlanejamento::AlteracaoPPA, lei.Parametro(Q("PK_PPA_CADASTRO")), aMensagensRetorno, documentos);
        // Physical goals are sent as an empty array rather than left out, so the field is present
        // in the document.
        aJson["alteracoesMetaFisicaAcao"] = Json::Value::array();
        aJson["alteracoesMetaTransversal"] = Temas(lei, temas);
        aJson["alteracoesPeriodoMetaFisicaAcao"] = Json::Value::array();
        aJson["alteracoesProgramas"] = Programas(chave, programas);
        aJson["alteracoesPublicidades"] = Publicidades(TLeiPlanejamento::AlteracaoPPA, lei.Parametro(Q("PK_PPA_CADASTRO")),
                                                       aMensagensRetorno, publicidades);
        aJson["anoInicioPPA"] = Json::Int(lei.Inteiro(Q("ANOINI")));
        aJson["descricaoEmenta"] = Json::Text(lei.Texto(Q("DESCRICAOEMENTA")));
        aJson["numeroTextoJuridico"] = Json::Text(lei.Texto(Q("LEI")));
        aJson["quantidadeRegistrosAlteracaoAcao"] = Json::Int(acoes);
        aJson["quantidadeRegistrosAlteracaoDocumentos"] = Json::Int(documentos);
        aJson["quantidadeRegistrosAlteracaoMetaFisicaAcao"] = Json::Int(acoes);
        aJson["quantidadeRegistrosAlteracaoPrograma"] = Json::Int(programas);
        aJson["quantidadeRegistrosAlteracaoPublicidades"] = Json::Int(publicidades);
        aJson["quantidadeRegistrosAudiencia"] = Json::Int(0);
        aJson["quantidadeRegistrosMarcadorMetasTransversal"] = Json::Int(temas);
        aJson["quantidadeRegistrosPeriodosMetasFisicasAcoes"] = Json::Int(0);
        // This does not throw: the document is completed and the message alone makes the result
        // false, so other messages gathered on the way are reported together with it.
        if (publicidades == 0)
            aMensagensRetorno.append(Q("Erro ao enviar Alterações PPA:  É necessário Informar as Publicidades "));
        ProgressoEnvio();
        // Set last, so an exception above leaves the previous key in place. A build refused only
        // because of messages still sets it.
        FChave = lei.Aparado(Q("PK_PPA_CADASTRO"));
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro ao enviar Alterações PPA: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Lists the flagged actions, ordered by the three-character action part, then action type, program
// and PROJATIV. The value adds the plan's four years to the summed changes of the same program and
// action: one plan row of 100 a year with changes totalling -50 gives 350. An action without
// change rows adds 0.
Json::Value TEtalvorJsonAlteracaoPPA::Acoes(int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kAcoes);
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("ação alterada"));
        Json::Value a = Json::Value::object();
        // Temas derives codigoAcao with the same call and the same two columns, so a theme carries
        // the same code as its action. Change both together.
        a["codigoAcao"] = Json::Text(CodigoAcaoNumero(r.Aparado(Q("TIPOACAO")), r.Aparado(Q("PROJATIV"))));
        a["codigoPrograma"] = Json::Int(r.Inteiro(Q("PROGRAMA")));
        a["codigoUnidadeGestoraResponsavel"] = Json::Int(r.Inteiro(Q("CODLO_TCE")));
        a["descricaoAcao"] = Json::Text(r.Texto(Q("NOME")));
        a["funcao"] = Json::Int(r.Inteiro(Q("FUNCAO")));
        a["naturezaPoliticaPublica"] = Json::Int(r.Inteiro(Q("NATPOLITICA")));
        a["subFuncao"] = Json::Int(r.Inteiro(Q("SUBFUNCAO")));
        // The kind of change is stored on the action code's row, whereas Programas gets its kind
        // from a CASE in the query.
        a["tipoAtualizacao"] = Json::Int(r.Inteiro(Q("TIPO")));
        a["valorGlobalAcao"] = Json::Amount(r.Valor(Q("VALOR_GLOBAL")));
        lista.push_back(std::move(a));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Ações..."));
    }
    return lista;
}

// aLei supplies only the plan's first year, repeated in each theme; the themes themselves are
// chosen by their flag.
Json::Value TEtalvorJsonAlteracaoPPA::Temas(const TRegistroEtalvor& aLei, int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kTemas);
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("tema transversal"));
        Json::Value t = Json::Value::object();
        t["anoInicioPPA"] = Json::Int(aLei.Inteiro(Q("ANOINI")));
        t["codigoAcao"] = Json::Text(CodigoAcaoNumero(r.Aparado(Q("TIPOACAO")), r.Aparado(Q("PROJATIV"))));
        t["marcador"] = Json::Text(r.Texto(Q("CODTRANSVERSAL")));
        t["tipoAtualizacao"] = Json::Int(r.Inteiro(Q("TIPO")));
        lista.push_back(std::move(t));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Programas..."));
    }
    return lista;
}

// Sums the law's actions per program and kind of change. An action entered as 'IN' counts as 1;
// otherwise its first PPA_ACAOALT row decides, 'EX' giving 3 and anything else, or no row, 2. A
// program with one included and one altered action thus yields two entries, and aQuantidade counts
// both. Null years count as 0 in the value.
Json::Value TEtalvorJsonAlteracaoPPA::Programas(const QString& aChave, int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kProgramas, {{Q("CHAVE"), aChave}});
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("programa"));
        Json::Value p = Json::Value::object();
        p["codigoPrograma"] = Json::Int(r.Inteiro(Q("PROGRAMA")));
        // The cut to 250 characters happens after grouping, which compares the objective as the
        // query casts it, up to 5024 characters.
        p["descricaoObjetivo"] = Json::Text(r.Texto(Q("OBJETIVO")).left(250));
        p["descricaoPrograma"] = Json::Text(r.Texto(Q("NOME")).left(250));
        p["indicativoFonteFinanciamentoFiscal"] = Json::Text(r.Texto(Q("FINANCIAMENTO_FISC")));
        p["indicativoFonteFinanciamentoSeguridadeSocial"] = Json::Text(r.Texto(Q("SEGURIDADE_SOCIAL")));
        p["tipoAtualizacao"] = Json::Int(r.Inteiro(Q("TIPOATUALIZACAO")));
        p["valorGlobalPrograma"] = Json::Amount(r.Valor(Q("VALORGLOBAL")));
        lista.push_back(std::move(p));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Programas..."));
    }
    return lista;
}

// Expects the key left by MontaJson. The receipt is written first, so no flag is closed if storing
// it throws.
void TEtalvorJsonAlteracaoPPA::GravaProtocolo()
{
    GravaReciboLei(Q("Alteração do PPA - Plano Plurianual"));
    // Not limited to the law just sent: flag 0 is closed along with 1, while null flags stay null.
    // The queries read null as 0, so such rows are not sent either. After this a row is listed
    // again only once its flag returns to 1.
    Conexao()->execute(Q("UPDATE TCEKV_TIPOACAO SET ENVIOU_ALT = 2 WHERE ENVIOU_ALT IN (0,1)"));
    Conexao()->execute(Q("UPDATE TCEKV_TEMA_TRANSVERSAIS SET ENVIOU_ALT = 2 WHERE ENVIOU_ALT IN (0,1)"));
}
