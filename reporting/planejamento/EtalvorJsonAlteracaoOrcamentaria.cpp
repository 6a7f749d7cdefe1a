/*
 * Builds the JSON document that reports one budget-change decree, read from the database by its
 * primary key. MontaJson loads the decree, then has one routine per list query its rows, return a
 * JSON array and hand back the row count through a reference; the counts go into the document
 * beside the lists. The SQL text that classifies movements and finds new actions is shared at the
 * top. Problems with data are gathered in a message list instead of stopping the build, and the
 * document counts as good only when that list is empty. The build leaves the decree's key in
 * FChave, so it comes before the protocol is recorded.
 */
#include "reporting/planejamento/EtalvorJsonAlteracaoOrcamentaria.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/planejamento/SqlPlanejamento.h"

#include <QDate>

namespace {
// The argument has to be a string literal, because QStringLiteral pastes a prefix in front of it;
// text known only at run time is joined with + or arg. Adjacent literals merge into one, which is
// what lets the long SQL span several lines.
#define Q QStringLiteral
using namespace planejamento;

// Kind of change of one movement (A: DESALD, B: DESDIS), the first rule that holds.
const QString kTipoAlteracao = Q("CASE WHEN A.VALOR < 0 AND A.IE = 1 THEN '04'"
                                 " WHEN B.DOTAC = 0 AND B.CREDITO = 'ES' THEN '02'"
                                 " WHEN A.VALOR > 0 AND A.IE = 1 THEN '01'"
                                 " WHEN B.DOTAC = 0 AND B.CREDITO = 'EX' AND COALESCE(B.REABERTURA, 'N') = 'S' THEN '07'"
                                 " WHEN B.DOTAC = 0 AND B.CREDITO = 'EX' THEN '03'"
                                 " WHEN A.IE IN (2, 3, 4) AND B.DOTAC >= 0 AND B.CREDITO = 'OR' THEN '01'"
                                 " WHEN A.IE = 1 AND B.DOTAC >= 0 AND B.CREDITO = 'OR' THEN '04'"
                                 " ELSE '01' END");

// Credit source of one movement (A: DESALD, B: DESDIS, C: CADDECRETO), the first rule that holds.
const QString kFonte =
    Q("CASE WHEN B.DOTAC = 0 AND COALESCE(B.CREDITO, 'OR') = 'EX' AND COALESCE(B.REABERTURA, 'N') = 'S' THEN '07'"
      " WHEN A.IE = 1 AND A.VALOR >= 0 THEN '03'"
      " WHEN A.IE = 1 AND A.VALOR <= 0 THEN '04'"
      " WHEN B.DOTAC = 0 AND COALESCE(B.CREDITO, 'OR') = 'EX' THEN '03'"
      " WHEN A.IE = 2 AND B.DOTAC >= 0 AND COALESCE(B.CREDITO, 'OR') = 'OR' THEN '02'"
      " WHEN A.IE = 1 AND B.DOTAC >= 0 AND COALESCE(B.CREDITO, 'OR') = 'OR' THEN '03'"
      " WHEN A.IE = 3 AND COALESCE(B.REAB_SALDO, 'N') = 'N' AND COALESCE(C.ORIGEM, 'SU') <> 'EX'"
      " AND B.FONGRUPO = '540' THEN '09'"
      " WHEN A.IE = 3 AND COALESCE(B.REAB_SALDO, 'N') = 'N' AND COALESCE(C.ORIGEM, 'SU') <> 'EX' THEN '08'"
      " WHEN A.IE = 3 AND B.DOTAC = 0 AND COALESCE(B.CREDITO, 'OR') = 'ES' AND COALESCE(B.REABERTURA, 'N') = 'N' THEN '08'"
      " WHEN A.IE IN (1, 2, 4) AND B.DOTAC = 0 AND COALESCE(B.CREDITO, 'OR') = 'ES'"
      " AND COALESCE(B.REABERTURA, 'N') = 'N' THEN '02'"
      " WHEN B.DOTAC = 0 AND COALESCE(B.CREDITO, 'OR') = 'ES' AND COALESCE(B.REABERTURA, 'N') = 'S' THEN '07'"
      " ELSE '09' END");

// Movements of decree :CHAVE whose allocation (A: DESDIS, B: DESALD) is of an action that is new:
// never sent, not in the budget, and either in the plan and not yet sent with it or touched by no
// other decree already sent.
const QString kAcoesNovas =
    Q(" FROM DESDIS A JOIN DESALD B ON B.FK_DESDIS = A.PK_DESDIS"
      " JOIN TCEKV_TIPOACAO C ON C.PROGRAMA = A.PROGRAMA AND C.FUNCAO = A.FUNCAO AND C.SUBFUNCAO = A.SUBFUNCAO"
      " AND C.PROJATIV = A.PROJATIV AND C.EMPRESA = A.EMPRESA"
      " JOIN TABPROJATIV D ON A.PROJATIV = D.PROJATIV%1"
      " WHERE B.FK_DECRETO = :CHAVE AND COALESCE(D.ENVIADO_TCE, 'N') = 'N'"
      " AND NOT EXISTS(SELECT 1 FROM DESORC O WHERE O.PROJATIV = A.PROJATIV AND O.EMPRESA = A.EMPRESA"
      " AND O.PROGRAMA = A.PROGRAMA AND O.FUNCAO = A.FUNCAO AND O.SUBFUNCAO = A.SUBFUNCAO)"
      " AND (EXISTS(SELECT 1 FROM PPA_ACOES P JOIN PPA_PROGRAMA PP ON PP.CODPROG = P.CODPROG"
      " JOIN PPA_CADASTRO PC ON PC.CODLEI = P.CODLEI"
      " WHERE P.PROJATIV = A.PROJATIV AND PP.PROGRAMA = A.PROGRAMA AND P.FUNCAO = A.FUNCAO"
      " AND P.SUBFUNCAO = A.SUBFUNCAO AND P.EMPRESA = A.EMPRESA AND COALESCE(P.ENVIOTCE, 'N') = 'N')"
      " OR NOT EXISTS(SELECT 1 FROM DESALD B2 JOIN DESDIS A2 ON A2.PK_DESDIS = B2.FK_DESDIS"
      " JOIN TCE_PROTOCOLO X ON X.TABELA = 'CADDECRETO' AND X.CHAVE = CAST(B2.FK_DECRETO AS VARCHAR(30))"
      " AND X.ENVIOU = 'S'"
      " WHERE B2.FK_DECRETO <> :CHAVE AND A2.PROJATIV = A.PROJATIV AND A2.EMPRESA = A.EMPRESA"
      " AND A2.PROGRAMA = A.PROGRAMA AND A2.FUNCAO = A.FUNCAO AND A2.SUBFUNCAO = A.SUBFUNCAO))");

// The court's code of an action whose number (characters 2 to 4 of its code) is already cut.
QString codigoAcao(const TRegistroEtalvor& r, const QString& aColunaAcao)
{
    // May be one character long here; only the combined form below pads it.
    const QString tipo = r.Aparado(Q("TIPOACAO"));
    // Types marked APENAS_ACAO are identified by the type alone, so the action's number is dropped
    // and no padding is added.
    if (r.Aparado(Q("APENAS_ACAO")) == u"S")
        return tipo;
    // Two digits of type and four of number: type 1 with PROJATIV 2023, cut by the SQL to 023,
    // gives 01 and 0023, so 010023. Passing the uncut column would give a different code.
    return ZerosEsquerda(2, tipo) + ZerosEsquerda(4, r.Aparado(aColunaAcao));
}

// Takes the row the cursor stands on, so it belongs inside the loop, after First or Next. The
// label joins the list's name and the row number, as in "desdobramento 3", so that a row can be
// told from the others.
TRegistroEtalvor linha(TFDQuery& q, const QString& nome)
{
    return TRegistroEtalvor::DaLinhaAtual(q, nome + Q(" ") + QString::number(q.RecNo()));
}

} // namespace

// The argument is ignored: the key is bound as :CHAVE by the caller, not written into the text.
// PK_CADDECRETO must stay in the select list, since MontaJson identifies the record by it.
QString TEtalvorJsonAlteracaoOrcamentaria::MontaSQL(const QString&)
{
    // TIPOLEI comes from the lowest-numbered LOA row of AUTORCAM for the decree's law. The
    // COALESCE is inside the subselect, so it turns a null TIPOCREDITO into 0, but with no
    // matching row at all TIPOLEI is still null.
    return Q("SELECT DISTINCT CADDECRETO.PK_CADDECRETO, CADDECRETO.DECRETONUM, CADDECRETO.HISTORICO, CADDECRETO.DECRETO,"
             " CADDECRETO.LEI, CADDECRETO.DTLEI, CADDECRETO.DTLAN, EXTRACT(YEAR FROM CADDECRETO.DTLAN) AS ANO,"
             " COALESCE(CADDECRETO.TIPO_DECRETO, '') AS TIPO_DECRETO,"
             " (SELECT FIRST 1 COALESCE(B.TIPOCREDITO, 0) FROM AUTORCAM B"
             " WHERE CAST(CADDECRETO.LEI AS VARCHAR(25)) = B.LEI AND B.TIPOLEI = 'LOA' ORDER BY B.PK_AUTORCAM) AS TIPOLEI"
             " FROM CADDECRETO WHERE CADDECRETO.PK_CADDECRETO = :CHAVE ORDER BY CADDECRETO.DTLAN");
}

// The expression only works in a query that names DESALD A and DESDIS B. The order of its rules
// decides: a movement with IE 1, VALOR 500, DOTAC 0 and CREDITO 'ES' gives '02', although the
// later rule for positive IE 1 values, '01', holds too. The reference is to a constant of this
// source file, so it must not be used by static initialisers elsewhere, which may run first.
const QString& TEtalvorJsonAlteracaoOrcamentaria::SqlTipoAlteracao()
{
    return kTipoAlteracao;
}

// Needs CADDECRETO under the alias C besides A and B. With IE 3, DOTAC 100 and CREDITO, REAB_SALDO
// and ORIGEM all null, the defaults OR, N and SU apply, and the result is '09' for FONGRUPO 540
// and '08' for another group. The 540 rule has to stay ahead of the general one or it would never
// be reached.
const QString& TEtalvorJsonAlteracaoOrcamentaria::SqlFonteRecurso()
{
    return kFonte;
}

// The path depends on LExercicio, which MontaJson refreshes; asked for earlier, it is made from
// whatever the field held.
QString TEtalvorJsonAlteracaoOrcamentaria::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/planejamento/alteracaoorcamentaria/enviar"));
}

// aFiltroRegistro is the decree's primary key. The message list should arrive empty, because a
// message already in it makes the result false even when this decree has no problem. On false,
// aJson may be partly or wholly filled and is not to be sent.
bool TEtalvorJsonAlteracaoOrcamentaria::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                                  Json::Value& aJson)
{
    try {
        // Set before anything else: the date bound to the themes query, the choice of layout and
        // the path all read it.
        LExercicio = GetExercicio();
        const QString chave = aFiltroRegistro.trimmed();
        const TRegistroEtalvor decreto = RegistroDoDocumento(TChaveRegistro{{Q("PK_CADDECRETO")}, {chave}},
                                                             MontaSQL(chave), {{Q("CHAVE"), chave}});
        // Caught at the end of this method, so an unknown key reaches the caller as a message and
        // false, not as an exception.
        if (!decreto.Encontrado())
            throw std::runtime_error(("Decreto não encontrado: PK_CADDECRETO " + chave).toStdString());

        // Stays open until TemasTransversais walks it near the end; only its count is needed
        // before that.
        TFDQuery temas;
        // Themes of the actions this decree touches, leaving out actions that belong to a plan law
        // in force, as judged by LeiEmVigor. A null ENVIOU_ALT is read as 2 and so excludes the
        // theme; only values below 2 pass. INICIO_EXERCICIO does not appear in the text written
        // here: it is bound for the condition LeiEmVigor supplies.
        AbreQuery(temas,
                  Q("SELECT DISTINCT A.CODTRANSVERSAL, B.APENAS_ACAO, B.TIPOACAO, B.PROGRAMA,"
                    " SUBSTRING(B.PROJATIV FROM 2 FOR 3) AS PROJATIV FROM TCEKV_TEMA_TRANSVERSAIS A"
                    " JOIN TCEKV_TIPOACAO B ON B.PK_TCEKV_TIPOACAO = A.FK_TCEKV_TIPOACAO"
                    " JOIN DESDIS C ON C.PROGRAMA = B.PROGRAMA AND C.FUNCAO = B.FUNCAO AND C.SUBFUNCAO = B.SUBFUNCAO"
                    " AND C.PROJATIV = B.PROJATIV AND C.EMPRESA = B.EMPRESA"
                    " JOIN DESALD D ON C.FICHA = D.FICHA JOIN CADDECRETO E ON D.DECRETO = E.DECRETO"
                    " WHERE NOT EXISTS(SELECT 1 FROM PPA_ACOES P JOIN PPA_PROGRAMA PP ON PP.CODPROG = P.CODPROG"
                    " WHERE P.PROJATIV = B.PROJATIV AND PP.PROGRAMA = B.PROGRAMA AND P.FUNCAO = B.FUNCAO"
                    " AND P.SUBFUNCAO = B.SUBFUNCAO AND P.EMPRESA = B.EMPRESA AND ")
                      + LeiEmVigor(Q("P.CODLEI"))
                      + Q(") AND COALESCE(A.ENVIOU_ALT, 2) < 2 AND E.PK_CADDECRETO = :CHAVE ORDER BY 4, 5, 1"),
                  {{Q("CHAVE"), chave}, {Q("INICIO_EXERCICIO"), QDate(LExercicio, 1, 1)}});
        const int quantidadeTemas = temas.RecordCount();
        // Each counter is filled by the call that builds its list, so a count field can be written
        // only after that call.
        int alteracoes = 0, desdobramentos = 0, documentos = 0, fontes = 0, projetos = 0, publicidades = 0,
            unidades = 0;

        aJson["alteracoesOrcamentarias"] = Alteracoes(chave, alteracoes);
        // The year of the decree's own date DTLAN, not LExercicio, which governs the layout and
        // the path.
        aJson["anoOrcamento"] = Json::Int(decreto.Inteiro(Q("ANO")));
        aJson["dataLeiAutorizativa"] = Json::Text(decreto.Data(Q("DTLEI")));
        aJson["descricaoEmenta"] = Json::Text(decreto.Texto(Q("HISTORICO")));
        aJson["desdobramentoAcoes"] = Desdobramentos(chave, desdobramentos);
        aJson["documentos"] =
            Documentos(TLeiPlanejamento::AlteracaoOrcamentaria, decreto.Parametro(Q("PK_CADDECRETO")), aMensagensRetorno,
                       documentos);
        aJson["fontesRecursos"] = FontesRecursos(chave, fontes);
        aJson["indicativoLeiOriginal"] = Json::Text(Q("S"));
        aJson["numeroLeiAutorizativa"] = Json::Int(decreto.Inteiro(Q("LEI")));

        // The legal text is the law when the decree says so (type 5), or, for a decree without a
        // type, when its budget law's credit type is 2; otherwise the decree itself.
        const bool semTipo = decreto.Vazio(Q("TIPO_DECRETO"));
        // With no LOA row for the law TIPOLEI is null, which does not equal 2, so a decree without
        // a type then counts as its own legal text.
        const bool leiCredito = decreto.InteiroOpcional(Q("TIPOLEI")) == 2;
        // A filled TIPO_DECRETO wins over TIPOLEI: type 3 with TIPOLEI 2 still uses the decree,
        // while an empty type with TIPOLEI 2 uses the law.
        const bool usaLei = semTipo ? leiCredito : decreto.Inteiro(Q("TIPO_DECRETO")) == 5;
        // The V2 layout takes text: a law number goes as stored, a decree number gets a slash and
        // the exercise's prefix. The other layout takes a bare integer, so nothing can be appended
        // there.
        if (LayoutV2(LExercicio))
            aJson["numeroTextoJuridico"] = Json::Text(
                usaLei ? decreto.Texto(Q("LEI"))
                       : decreto.Aparado(Q("DECRETONUM")) + u'/' + PrefixoChaveExercicio(LExercicio));
        else
            aJson["numeroTextoJuridico"] = Json::Int(decreto.Inteiro(usaLei ? Q("LEI") : Q("DECRETONUM")));

        aJson["projetosAtividades"] = ProjetosAtividades(chave, aMensagensRetorno, projetos);
        aJson["publicidades"] = Publicidades(TLeiPlanejamento::AlteracaoOrcamentaria,
                                             decreto.Parametro(Q("PK_CADDECRETO")), aMensagensRetorno, publicidades);
        aJson["quantidadeRegistrosAlteracaoOrcamentaria"] = Json::Int(alteracoes);
        aJson["quantidadeRegistrosDesdobramentoAcoes"] = Json::Int(desdobramentos);
        aJson["quantidadeRegistrosDocumentoAlteracaoOrcamentaria"] = Json::Int(documentos);
        aJson["quantidadeRegistrosFonteRecursosCreditoAdicionalAlteracaoOrcamentaria"] = Json::Int(fontes);
        aJson["quantidadeRegistrosProjetoAtividadeAlteracaoOrcamentaria"] = Json::Int(projetos);
        aJson["quantidadeRegistrosPublicidadeAlteracaoOrcamentaria"] = Json::Int(publicidades);
        aJson["quantidadeRegistrosTemasTransversais"] = Json::Int(quantidadeTemas);
        // Called ahead of its place because it fills unidades, which the next field needs. The
        // list is held back and moved in last, which keeps the fields assigned in alphabetical
        // order.
        Json::Value listaUnidades = UnidadesOrcamentarias(chave, aMensagensRetorno, unidades);
        aJson["quantidadeRegistrosUnidadeOrcamentariaAlteracaoOrcamentaria"] = Json::Int(unidades);
        // Reads the query opened at the start, whose row count has already been written above.
        aJson["temasTransversais"] = TemasTransversais(temas);
        // Must agree with the choice of number above: an empty type becomes 5 when the law is used
        // and 1 when the decree is, and a filled type goes out unchanged.
        aJson["tipoTextoJuridico"] =
            Json::Int(semTipo ? (leiCredito ? 5 : 1) : decreto.Inteiro(Q("TIPO_DECRETO")));
        aJson["unidadesOrcamentarias"] = std::move(listaUnidades);

        // Reached only when no exception was thrown; after a failure by exception FChave still
        // holds its earlier value. Messages alone do not prevent the assignment.
        FChave = decreto.Aparado(Q("PK_CADDECRETO"));
        ProgressoEnvio();
        // Missing data found by the list routines did not stop the build, so one run reports all
        // such gaps together, and any of them rejects the document here.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        // what() is read as UTF-8, matching the toStdString used when the missing decree is
        // thrown, so accents survive.
        aMensagensRetorno.append(Q("Erro ao enviar Alterações Orçamentárias (Suplementações): ")
                                 + QString::fromUtf8(e.what()));
        return false;
    }
}

// One entry per kind of change, unit, action and expense classification, with the movements
// netted. For example, two movements of IE 2 and ordinary credit, 300 and -100, share kind '01'
// and give 200; 300 and -300 cancel out and HAVING drops the entry.
Json::Value TEtalvorJsonAlteracaoOrcamentaria::Alteracoes(const QString& aChave, int& aQuantidade)
{
    // When the budget is kept only down to the modality, the element becomes a constant '0', so
    // amounts that differ only by element merge: 100 under 30 and 50 under 39 give one entry of
    // 150.
    const QString elemento = FAteModalidade ? Q("CAST('0' AS VARCHAR(2))") : Q("B.ELEMENTO");
    TFDQuery q;
    // GROUP BY and ORDER BY refer to columns by position, with ELEMENTO as number 11, so adding or
    // moving a selected column means renumbering both variants. The left joins keep movements that
    // have no unit or action type; inner joins would silently lose their value.
    AbreQuery(q,
              Q("SELECT ") + kTipoAlteracao
                  + Q(" AS TIPO_ALTERACAO, T.CODETALVOR AS CODUNDORC, I.APENAS_ACAO, I.TIPOACAO,"
                      " SUBSTRING(B.PROJATIV FROM 2 FOR 3) AS PROJATIV, B.CATEGORIA, B.GRUPO, B.MODALIDADE, B.FONINDUSO,"
                      " B.FONGRUPO, ")
                  + elemento
                  + Q(" AS ELEMENTO, SUM(A.VALOR) AS VALOR, ABS(SUM(A.VALOR)) AS VALOR_ALTERACAO"
                      " FROM DESALD A JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS"
                      " LEFT JOIN TABUNIDADE T ON T.PK_TABUNIDADE = B.FK_TABUNIDADE"
                      " LEFT JOIN TCEKV_TIPOACAO I ON I.PROGRAMA = B.PROGRAMA AND I.FUNCAO = B.FUNCAO"
                      " AND I.SUBFUNCAO = B.SUBFUNCAO AND I.PROJATIV = B.PROJATIV AND I.EMPRESA = B.EMPRESA"
                      " WHERE A.FK_DECRETO = :CHAVE")
                  + (FAteModalidade ? Q(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10")
                                    : Q(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11"))
                  + Q(" HAVING SUM(A.VALOR) <> 0 ORDER BY 6, 7, 8, ")
                  + (FAteModalidade ? Q("2, 1, 5, 4, 9, 10") : Q("11, 2, 1, 5, 4, 9, 10")),
              {{Q("CHAVE"), aChave}});
    // Set before the loop because Progresso takes it as the total.
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("alteração orçamentária"));
        Json::Value a = Json::Value::object();
        a["categoriaEconomica"] = Json::Text(r.Texto(Q("CATEGORIA")));
        a["codigoAcao"] = Json::Text(codigoAcao(r, Q("PROJATIV")));
        a["elemento"] = Json::Text(r.Aparado(Q("ELEMENTO")));
        a["especificacaoFontesRecursos"] = Json::Text(r.Texto(Q("FONGRUPO")));
        a["grupoFontesRecursos"] = Json::Text(r.Texto(Q("FONINDUSO")));
        a["grupoNaturezaDespesa"] = Json::Text(r.Texto(Q("GRUPO")));
        a["modalidadeAplicacao"] = Json::Text(r.Texto(Q("MODALIDADE")));
        a["tipoAlteracao"] = Json::Text(r.Texto(Q("TIPO_ALTERACAO")));
        a["unidadeOrcamentaria"] = Json::Text(r.Texto(Q("CODUNDORC")));
        // Always above zero, since zero sums are filtered out and the sign is removed; the
        // direction of the change is told only by tipoAlteracao.
        a["valorAlteracao"] = Json::Amount(r.Valor(Q("VALOR_ALTERACAO")));
        lista.push_back(std::move(a));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Alterações Orçamentarias..."));
    }
    return lista;
}

// Totals the decree by credit source. The sign is removed from each movement before adding, so 300
// and -100 of one source count as 400, unlike the netted amounts of Alteracoes.
Json::Value TEtalvorJsonAlteracaoOrcamentaria::FontesRecursos(const QString& aChave, int& aQuantidade)
{
    TFDQuery q;
    // The NOT condition leaves out reductions of ordinary credit (IE 1, VALOR zero or less,
    // CREDITO 'OR' or null). Without it they would be added as positive amounts under source '04'.
    AbreQuery(q,
              Q("SELECT ") + kFonte
                  + Q(" AS TIPO_ALTERACAO, SUM(IIF(A.VALOR < 0, A.VALOR * -1, A.VALOR)) AS VALOR"
                      " FROM DESALD A JOIN CADDECRETO C ON C.PK_CADDECRETO = A.FK_DECRETO"
                      " JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS"
                      " WHERE A.FK_DECRETO = :CHAVE AND NOT (A.IE = 1 AND A.VALOR <= 0 AND COALESCE(B.CREDITO, 'OR') = 'OR')"
                      " GROUP BY 1 ORDER BY 1"),
              {{Q("CHAVE"), aChave}});
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("fonte de recurso"));
        Json::Value f = Json::Value::object();
        // Despite the column's alias, this is the source code computed by kFonte, not the kind of
        // change.
        f["codigoFonteRecursos"] = Json::Text(r.Texto(Q("TIPO_ALTERACAO")));
        f["valorFonteRecurso"] = Json::Amount(r.Valor(Q("VALOR")));
        lista.push_back(std::move(f));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Fonte de Recurso..."));
    }
    return lista;
}

// Lists the new actions of the decree, using the same selection as Desdobramentos; a change to
// kAcoesNovas therefore affects both lists. An action whose policy nature is missing is still
// listed, but its message makes MontaJson return false.
Json::Value TEtalvorJsonAlteracaoOrcamentaria::ProjetosAtividades(const QString& aChave, QStringList& aMensagens,
                                                                  int& aQuantidade)
{
    TFDQuery q;
    // The arg call must stay even with nothing to insert, or a literal %1 would remain in the SQL.
    // VALORGLOBAL adds the four updated plan values with nulls as 0, so 100, null, 50 and 0 give
    // 150, and an action without plan rows gives 0.
    AbreQuery(q,
              Q("SELECT DISTINCT A.PROGRAMA, A.FUNCAO, A.SUBFUNCAO, C.APENAS_ACAO, C.TIPOACAO, C.NATPOLITICA,"
                " SUBSTRING(A.PROJATIV FROM 2 FOR 3) AS ACAO, D.NOME AS DESCPROJATIV,"
                " (SELECT COALESCE(SUM(COALESCE(P.VLR1_ATU, 0) + COALESCE(P.VLR2_ATU, 0) + COALESCE(P.VLR3_ATU, 0)"
                " + COALESCE(P.VLR4_ATU, 0)), 0) FROM PLA_PPAACOES P"
                " JOIN TABPROJATIV PJ ON PJ.PK_TABPROJATIV = P.FK_TABPROJATIV"
                " JOIN TABFUNCAO PF ON PF.PK_TABFUNCAO = P.FK_TABFUNCAO"
                " JOIN TABSUBFUNCAO PS ON PS.PK_TABSUBFUNCAO = P.FK_TABSUBFUNCAO"
                " WHERE PJ.PROJATIV = A.PROJATIV AND P.FK_TABACAO = A.FK_TABACAO AND PF.FUNCAO = A.FUNCAO"
                " AND PS.SUBFUNCAO = A.SUBFUNCAO) AS VALORGLOBAL")
                  + kAcoesNovas.arg(QString()) + Q(" ORDER BY 1, 7, 2, 3"),
              {{Q("CHAVE"), aChave}});
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("projeto/atividade"));
        Json::Value p = Json::Value::object();
        // Carries no text: the action's name goes to descricaoProjetos whatever the action's type.
        p["descricaoAtividades"] = Json::Text(QString());
        p["codigoAcao"] = Json::Text(codigoAcao(r, Q("ACAO")));
        p["descricaoProjetos"] = Json::Text(r.Texto(Q("DESCPROJATIV")));
        p["funcao"] = Json::Text(r.Texto(Q("FUNCAO")));
        // The field is left out rather than filled with 0, and the loop goes on so that the
        // remaining actions are checked too.
        if (r.Vazio(Q("NATPOLITICA")))
            aMensagens.append(Q("\rNatureza Politica não informada\r    --Verifique o codigo de ação : ")
                              + r.Texto(Q("TIPOACAO")) + Q(", e a Ação: ") + r.Texto(Q("ACAO"))
                              + Q(" No seguinte caminho -> Modulo e-Talvor -> Configurações"));
        else
            p["naturezaPoliticaPublica"] = Json::Int(r.Inteiro(Q("NATPOLITICA")));
        p["subFuncao"] = Json::Text(r.Texto(Q("SUBFUNCAO")));
        p["valorAcao"] = Json::Amount(r.Valor(Q("VALORGLOBAL")));
        lista.push_back(std::move(p));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Projetos Atividade..."));
    }
    return lista;
}

// Breaks the same new actions down by their TABACAO record, whose name completes the description.
// Being an inner join, it drops an allocation without such a record, so this list need not match
// the actions one for one.
Json::Value TEtalvorJsonAlteracaoOrcamentaria::Desdobramentos(const QString& aChave, int& aQuantidade)
{
    TFDQuery q;
    // PROJATIV is split in two: 2023 gives CODACAO 2 and ACAO 023. In this selection A is DESDIS
    // and B is DESALD, the reverse of Alteracoes, so kTipoAlteracao and kFonte cannot be pasted in
    // as they are.
    AbreQuery(q,
              Q("SELECT DISTINCT A.PROGRAMA, A.FUNCAO, A.SUBFUNCAO, C.APENAS_ACAO, C.TIPOACAO, C.NATPOLITICA, D.TIPO,"
                " SUBSTRING(A.PROJATIV FROM 2 FOR 3) AS ACAO, SUBSTRING(A.PROJATIV FROM 1 FOR 1) AS CODACAO,"
                " CAST(A.PROJATIV || ' - ' || E.NOME AS VARCHAR(5024)) AS DESCRICAO_ACAO")
                  + kAcoesNovas.arg(Q(" JOIN TABACAO E ON E.PK_TABACAO = A.FK_TABACAO")) + Q(" ORDER BY 1, 8, 10"),
              {{Q("CHAVE"), aChave}});
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("desdobramento"));
        const QString tipo = r.Aparado(Q("TIPO"));
        const QString descricao = r.Texto(Q("DESCRICAO_ACAO"));
        Json::Value d = Json::Value::object();
        d["codigoAcao"] = Json::Text(codigoAcao(r, Q("ACAO")));
        d["codigoDesdobramentoAcao"] = Json::Text(r.Texto(Q("CODACAO")));
        // Only types 1 and 2 pass through; any other, an empty one included, becomes 9.
        d["tipoDesdobramentoAcao"] = Json::Text(tipo == u"1" || tipo == u"2" ? tipo : Q("9"));
        // Text here, while the field of the same name in the themes list is an integer.
        d["tipoAtualizacao"] = Json::Text(Q("1"));
        d["descricaoDesdobramentoAcao"] = Json::Text(descricao);
        d["descricaoObjetivoDesdobramentoAcao"] = Json::Text(descricao);
        lista.push_back(std::move(d));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Desdobramento acoes..."));
    }
    return lista;
}

// Lists the units this decree brings in: those it uses that have neither expense nor revenue rows
// in the budget and were not used by another decree already sent.
Json::Value TEtalvorJsonAlteracaoOrcamentaria::UnidadesOrcamentarias(const QString& aChave, QStringList& aMensagens,
                                                                     int& aQuantidade)
{
    TFDQuery q;
    // The protocol test skips the decree itself, so its own earlier sending does not hide its
    // units when it is built again. TCE_PROTOCOLO keeps the key as text, hence the cast. CODLO is
    // selected for the ordering and for the message below, and does not go into the document.
    AbreQuery(q,
              Q("SELECT DISTINCT C.CODLO_TCE AS CODUNDGEST, A.CODETALVOR AS CODUNDORC, A.NOME AS DESCUNDORC, A.CODLO"
                " FROM TABUNIDADE A JOIN DESDIS B ON B.FK_TABUNIDADE = A.PK_TABUNIDADE"
                " JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA JOIN DESALD D ON D.FK_DESDIS = B.PK_DESDIS"
                " WHERE D.FK_DECRETO = :CHAVE"
                " AND NOT EXISTS(SELECT 1 FROM DESORC O WHERE O.FK_TABUNIDADE = A.PK_TABUNIDADE)"
                " AND NOT EXISTS(SELECT 1 FROM RECORC R WHERE R.CODLOREC = A.CODLO)"
                " AND NOT EXISTS(SELECT 1 FROM DESALD D2 JOIN DESDIS B2 ON B2.PK_DESDIS = D2.FK_DESDIS"
                " JOIN TCE_PROTOCOLO X ON X.TABELA = 'CADDECRETO' AND X.CHAVE = CAST(D2.FK_DECRETO AS VARCHAR(30))"
                " AND X.ENVIOU = 'S' WHERE D2.FK_DECRETO <> :CHAVE AND B2.FK_TABUNIDADE = A.PK_TABUNIDADE)"
                " ORDER BY 4, 1"),
              {{Q("CHAVE"), aChave}});
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("unidade orçamentária"));
        Json::Value u = Json::Value::object();
        u["codigoUnidadeGestora"] = Json::Text(r.Texto(Q("CODUNDGEST")));
        // A unit without the court's code stays in the list without that field, and the message,
        // which names it by CODLO, rejects the document.
        if (r.Vazio(Q("CODUNDORC")))
            aMensagens.append(Q("\rNão foi possivel gerar Registros das Unidades Orçamentarias, Unidade ")
                              + r.Texto(Q("CODLO")) + Q(" com o Cod. TCE Vazio!") + Q("\r")
                              + Q("    -- Verifique em  -> Modulo e-Talvor -> Configurações Iniciais -> Unidades "
                                  "Orçamentarias "));
        else
            u["codigoUnidadeOrcamentaria"] = Json::Text(r.UnidadeOrcamentaria(Q("CODUNDORC")));
        u["descricaoUnidadeOrcamentaria"] = Json::Text(r.Texto(Q("DESCUNDORC")));
        lista.push_back(std::move(u));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Unidades Orçamentarias..."));
    }
    return lista;
}

// Expects the query already open and rewinds it, so the cursor may stand anywhere on entry. An
// action with two themes gives two entries, one per marker.
Json::Value TEtalvorJsonAlteracaoOrcamentaria::TemasTransversais(TFDQuery& aTemas)
{
    Json::Value lista = Json::Value::array();
    for (aTemas.First(); !aTemas.Eof(); aTemas.Next()) {
        const TRegistroEtalvor r = linha(aTemas, Q("tema transversal"));
        Json::Value t = Json::Value::object();
        t["codigoAcao"] = Json::Text(codigoAcao(r, Q("PROJATIV")));
        t["marcador"] = Json::Text(r.Texto(Q("CODTRANSVERSAL")));
        t["tipoAtualizacao"] = Json::Int(1);
        lista.push_back(std::move(t));
    }
    return lista;
}

// Passes on only the caption; the decree's key is the one MontaJson left in FChave, so the
// document has to be built before this is called.
void TEtalvorJsonAlteracaoOrcamentaria::GravaProtocolo()
{
    GravaReciboLei(Q("Alterações Orçamentárias (Suplementações)"));
}
