/*
 * Builds the JSON document of the annual budget law and checks beforehand that budget and
 * execution agree on the revenue entries. ValidaDados compares the unit code of each FICHA in
 * RECORC with the one in RECDIS. MontaJson reads the law record, then calls one builder per list;
 * each walks a query, returns an array and gives its count through a reference. A unit without
 * CODETALVOR does not stop the building: the entry goes in without its unit code and a message is
 * added. A non-empty message list makes MontaJson return false, and FChave keeps the law's key for
 * the receipt.
 */
#include "reporting/planejamento/EtalvorJsonLOA.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/planejamento/AnosPlanejamento.h"
#include "reporting/planejamento/SqlPlanejamento.h"

#include <QHash>

namespace {
#define Q QStringLiteral
using namespace planejamento;

// Shared ending of the messages about a unit without CODETALVOR; it tells the user which screen to
// open.
const QString kVerifiqueUnidades =
    Q("\r    -- Verifique em  -> Modulo e-Talvor -> Configurações Iniciais -> Unidades Orçamentarias ");

const QString kLeiLOA = Q("SELECT (SELECT MEXER FROM CADCLI) AS ANO_ORCAMENTO, DTLEI, DTPUB, DTVIG, TIPOLEI, LEI, ARTIGO,"
                          " PK_AUTORCAM, (SELECT SUM(DOTAC) FROM DESORC) * (AUTPERC / 100) AS VALOR"
                          " FROM AUTORCAM WHERE LEI_ORCAMENTO = 'S' ORDER BY PK_AUTORCAM");

// Gives the expense query, either per element or only down to MODALIDADE.
QString fontesRecursos(bool ateModalidade)
{
    // Down to MODALIDADE, the element becomes the constant 0 and leaves the GROUP BY, so rows that
    // differ only in element merge: elements 30 and 39 with 100 and 50 give one row of 150 with
    // element 0. The SELECT and the GROUP BY must change together.
    const QString elemento = ateModalidade ? Q("0") : Q("A.ELEMENTO");
    // The LEFT JOIN keeps expense items that have no row in TCEKV_TIPOACAO. It must match at most
    // one row per item, or DOTAC is counted more than once. The ORDER BY goes by column position
    // (10 is CODACAO, 2 CATEGORIA, 8 GRUPO), so a column inserted in the SELECT shifts it.
    return Q("SELECT (SELECT MEXER FROM CADCLI) AS ANOORCAMENTO, A.CATEGORIA, B.CODLO, B.CODETALVOR, A.FONINDUSO,"
             " A.FONGRUPO, %1 AS ELEMENTO, A.GRUPO, A.MODALIDADE, A.PROJATIV AS CODACAO, D.TIPOACAO, D.APENAS_ACAO,"
             " 9 AS TIPO_DOTACAO, A.EMPRESA, SUM(A.DOTAC) AS DOTAC"
             " FROM DESORC A JOIN TABUNIDADE B ON B.PK_TABUNIDADE = A.FK_TABUNIDADE"
             " LEFT JOIN TCEKV_TIPOACAO D ON D.PROGRAMA = A.PROGRAMA AND D.FUNCAO = A.FUNCAO"
             " AND D.SUBFUNCAO = A.SUBFUNCAO AND A.PROJATIV = D.PROJATIV AND D.EMPRESA = A.EMPRESA"
             " GROUP BY A.CATEGORIA, B.CODLO, B.CODETALVOR, A.FONINDUSO, A.FONGRUPO, %2A.GRUPO, A.MODALIDADE,"
             " A.PROJATIV, D.TIPOACAO, D.APENAS_ACAO, A.EMPRESA"
             " ORDER BY 10, 2, 8, 9, 7, 5, 6, 3")
        .arg(elemento, ateModalidade ? QString() : Q("A.ELEMENTO, "));
}

// The first half takes the revenues whose code does not start with 9. The second takes the
// deductions, which borrow unit and funding source from the revenue they refer to and carry the
// first two characters of its code as the deduction type. Codes lose their dots before being cut
// to eight characters: "1.1.1.2.50.0.1.00" gives "11125001".
const QString kPrevisaoReceitas =
    Q("SELECT SUBSTRING(REPLACE(A.CODRE, '.', '') FROM 1 FOR 8) AS CODRE, B.CODETALVOR, A.FONINDUSO, A.FONGRUPO,"
      " CAST('' AS VARCHAR(2)) AS TIPO_DEDUCAO, A.CODLOREC, SUM(A.TOTOR) AS TOTOR"
      " FROM RECORC A JOIN TABUNIDADE B ON B.PK_TABUNIDADE = A.FK_TABUNIDADE WHERE A.CODRE NOT LIKE '9%'"
      " GROUP BY SUBSTRING(REPLACE(A.CODRE, '.', '') FROM 1 FOR 8), B.CODETALVOR, A.FONINDUSO, A.FONGRUPO, A.CODLOREC"
      " UNION"
      " SELECT SUBSTRING(REPLACE(A.CODRE, '.', '') FROM 1 FOR 8) AS CODRE, C.CODETALVOR, B.FONINDUSO, B.FONGRUPO,"
      " SUBSTRING(B.CODRE FROM 1 FOR 2) AS TIPO_DEDUCAO, B.CODLOREC, SUM(A.VALOR) AS TOTOR"
      " FROM RECORC_DEDUCOES A JOIN RECORC B ON A.CODRE_REF = B.CODRE"
      " JOIN TABUNIDADE C ON C.PK_TABUNIDADE = B.FK_TABUNIDADE"
      " GROUP BY SUBSTRING(REPLACE(A.CODRE, '.', '') FROM 1 FOR 8), C.CODETALVOR, B.FONINDUSO, B.FONGRUPO,"
      " SUBSTRING(B.CODRE FROM 1 FOR 2), B.CODLOREC"
      " ORDER BY 1");

// Projects and activities with their four plan-year values (V1 to V4).
const QString kProjetos =
    Q("SELECT D.PROJATIV, A.DB, D.PROJATIV AS ACAO, SUBSTRING(D.PROJATIV FROM 1 FOR 1) AS CODACAO,"
      " COALESCE(CAST(D.PROJATIV || ' - ' || E.NOME AS VARCHAR(5024)), E.NOME, 'Ação: ' || D.PROJATIV) AS DESCRICAO_ACAO,"
      " D.INDICADOR AS OBJ, G.FUNCAO, H.SUBFUNCAO, X.APENAS_ACAO, X.TIPOACAO, X.NATPOLITICA, X.PK_TCEKV_TIPOACAO, D.TIPO,"
      " SUM(A.VLR1_ATU) AS V1, SUM(A.VLR2_ATU) AS V2, SUM(A.VLR3_ATU) AS V3, SUM(A.VLR4_ATU) AS V4")
    + kAcoesPPA
    + Q(" GROUP BY D.PROJATIV, A.DB, SUBSTRING(D.PROJATIV FROM 1 FOR 1),"
        " COALESCE(CAST(D.PROJATIV || ' - ' || E.NOME AS VARCHAR(5024)), E.NOME, 'Ação: ' || D.PROJATIV), D.INDICADOR,"
        " G.FUNCAO, H.SUBFUNCAO, X.APENAS_ACAO, X.TIPOACAO, X.NATPOLITICA, X.PK_TCEKV_TIPOACAO, D.TIPO ORDER BY 4, 1");

// Up to 2025, from the plan of that time: the actions with an expense item in the budget, their
// court action code, breakdown type (TABPROJATIV.TIPO) and plan-year values (PPA_ACOES.ANO1 to 4).
const QString kProjetosAnterior =
    Q("SELECT A.PROJATIV, A.DB, A.PROJATIV AS ACAO, SUBSTRING(A.PROJATIV FROM 1 FOR 1) AS CODACAO,"
      " COALESCE(CAST(A.PROJATIV || ' - ' || B.NOME AS VARCHAR(5024)), B.NOME, 'Ação: ' || A.PROJATIV) AS DESCRICAO_ACAO,"
      " B.INDICADOR AS OBJ, A.FUNCAO, A.SUBFUNCAO, D.APENAS_ACAO, D.TIPOACAO, D.NATPOLITICA, D.PK_TCEKV_TIPOACAO, B.TIPO,"
      " SUM(A.ANO1) AS V1, SUM(A.ANO2) AS V2, SUM(A.ANO3) AS V3, SUM(A.ANO4) AS V4")
    + kAcoesPPAAnterior
    + Q(" WHERE E.PPA = 'S' AND EXISTS(SELECT 1 FROM DESORC O WHERE O.PROJATIV = A.PROJATIV AND O.PROGRAMA = E.PROGRAMA"
        " AND O.FUNCAO = A.FUNCAO AND O.SUBFUNCAO = A.SUBFUNCAO)"
        " GROUP BY A.PROJATIV, A.DB, SUBSTRING(A.PROJATIV FROM 1 FOR 1),"
        " COALESCE(CAST(A.PROJATIV || ' - ' || B.NOME AS VARCHAR(5024)), B.NOME, 'Ação: ' || A.PROJATIV), B.INDICADOR,"
        " A.FUNCAO, A.SUBFUNCAO, D.APENAS_ACAO, D.TIPOACAO, D.NATPOLITICA, D.PK_TCEKV_TIPOACAO, B.TIPO ORDER BY 1");

// UNION drops repeated rows, so a unit used by both expense and revenue appears once. A unit used
// by entities with different CODLO_TCE values gives one row for each value.
const QString kUnidades = Q("SELECT DISTINCT C.CODLO_TCE, A.CODLO, A.CODETALVOR, A.NOME FROM TABUNIDADE A"
                            " INNER JOIN DESORC B ON B.FK_TABUNIDADE = A.PK_TABUNIDADE"
                            " INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA"
                            " UNION"
                            " SELECT DISTINCT C.CODLO_TCE, A.CODLO, A.CODETALVOR, A.NOME FROM TABUNIDADE A"
                            " INNER JOIN RECORC B ON B.FK_TABUNIDADE = A.PK_TABUNIDADE"
                            " INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA ORDER BY 2");

// Wraps the current row in a record labelled with the row number, such as "fonte de recurso 12".
TRegistroEtalvor linha(TFDQuery& q, const QString& nome)
{
    return TRegistroEtalvor::DaLinhaAtual(q, nome + Q(" ") + QString::number(q.RecNo()));
}

} // namespace

QString TEtalvorJsonLOA::GetURI()
{
    // The path depends on the exercise year held in LExercicio, which MontaJson sets.
    return CaminhoEtalvor(LExercicio, Q("/planejamento/leiorcamentariaanual/enviar"));
}

// Builds a lookup from FICHA to unit code out of the budget, then walks the execution rows against
// it. Neither the entity nor the record filter is used: the whole of both tables is compared.
bool TEtalvorJsonLOA::ValidaDados(int, const QString&, QStringList& aMensagensRetorno)
{
    Progresso(1, 1, Q("Comparando Fichas do planejamento e execução..."));
    // The result depends on growth from this size, so messages the caller already had do not make
    // the check fail.
    const qsizetype antes = aMensagensRetorno.size();
    TFDQuery orcamento;
    AbreQuery(orcamento, Q("SELECT FICHA, CODLOREC, TOTOR FROM RECORC ORDER BY FICHA"));
    QHash<QString, QString> unidadeDaFicha;
    for (orcamento.First(); !orcamento.Eof(); orcamento.Next()) {
        const QString ficha = orcamento.FieldByName(Q("FICHA")).AsString();
        // When a FICHA occurs more than once, the first row read sets the unit. The query sorts by
        // FICHA alone, so the order among equal ones is not fixed.
        if (!unidadeDaFicha.contains(ficha))
            unidadeDaFicha.insert(ficha, orcamento.FieldByName(Q("CODLOREC")).AsString());
    }
    TFDQuery execucao;
    // Entries that exist only in the execution are left out here: they have no budget unit to
    // compare with.
    AbreQuery(execucao, Q("SELECT FICHA, CODLOREC, TOTOR FROM RECDIS"
                          " WHERE EXISTS (SELECT 0 FROM RECORC WHERE RECDIS.FICHA = RECORC.FICHA) ORDER BY FICHA"));
    for (execucao.First(); !execucao.Eof(); execucao.Next()) {
        const QString ficha = execucao.FieldByName(Q("FICHA")).AsString();
        const auto unidade = unidadeDaFicha.constFind(ficha);
        // The database and the hash may compare values differently, for instance in trailing
        // blanks, so a FICHA not found in the lookup is passed over and the end iterator is never
        // read.
        if (unidade == unidadeDaFicha.constEnd())
            continue;
        // The codes are compared as text. A FICHA with 0201 in the budget and 0202 in the
        // execution adds a message, and it does so for each execution row that differs.
        if (*unidade != execucao.FieldByName(Q("CODLOREC")).AsString())
            aMensagensRetorno.append(Q("\rFicha:") + ficha
                                     + Q(", com o Codigo de Unidade Orçamentaria diferente entre o planejamento e execução")
                                     + Q("    -- Verifique o Poder, Orgão e Unidade de ambas as fichas no Modulo Contas e "
                                         "Orçamento -> Manutenção de ficha"));
        Progresso(execucao.RecordCount(), execucao.RecNo(), Q("Comparando Fichas do planejamento e execução(Receita)..."));
    }
    // The token request empties the list when it succeeds: a mismatch stops the send here.
    return aMensagensRetorno.size() == antes;
}

bool TEtalvorJsonLOA::MontaJson(int aEntidade, const QString&, QStringList& aMensagensRetorno, Json::Value& aJson)
{
    try {
        // Must come before the lists, because ProjetosAtividades picks its query and its value
        // column by LExercicio.
        LExercicio = GetExercicio();
        // One law query serves every exercise year here; only the projects depend on the layout.
        const TRegistroEtalvor lei = AbreRegistro(kLeiLOA, {}, Q("lei da LOA"));
        // Zero matters most for temas: ProjetosAtividades only adds to it, while the other
        // builders of this class assign their count.
        int audiencias = 0, documentos = 0, fontes = 0, previsoes = 0, projetos = 0, temas = 0, publicidades = 0,
            unidades = 0;

        aJson["anoOrcamento"] = Json::Int(lei.Inteiro(Q("ANO_ORCAMENTO")));
        aJson["audiencias"] = Audiencias(TLeiPlanejamento::LOA, aMensagensRetorno, audiencias);
        aJson["dataDevolucaoLegislativo"] = Json::Text(lei.Data(Q("DTPUB")));
        aJson["dataEnvioLegislativo"] = Json::Text(lei.Data(Q("DTPUB")));
        aJson["descricaoEmenta"] = Json::Text(lei.Texto(Q("TIPOLEI")));
        aJson["documentos"] = Documentos(TLeiPlanejamento::LOA, aEntidade, aMensagensRetorno, documentos);
        aJson["fontesRecursos"] = FontesRecursos(aMensagensRetorno, fontes);
        aJson["numeroProtocoloLegislativo"] = Json::Text(lei.Texto(Q("LEI")));
        aJson["numeroTextoJuridico"] = Json::Text(lei.Texto(Q("LEI")));
        aJson["previsaoReceitas"] = PrevisaoReceitas(aMensagensRetorno, previsoes);
        // Fills two counts at once: the projects, and the cross-cutting themes added up over all
        // projects.
        aJson["projetosAtividades"] = ProjetosAtividades(projetos, temas);
        aJson["publicidades"] = Publicidades(TLeiPlanejamento::LOA, QVariant(), aMensagensRetorno, publicidades);

        aJson["quantidadeRegistroTemasTransversais"] = Json::Int(temas);
        aJson["quantidadeRegistrosAudiencia"] = Json::Int(audiencias);
        aJson["quantidadeRegistrosDocumentos"] = Json::Int(documentos);
        aJson["quantidadeRegistrosFonteRecursos"] = Json::Int(fontes);
        aJson["quantidadeRegistrosPrevisaoReceita"] = Json::Int(previsoes);
        aJson["quantidadeRegistrosProjetoAtividade"] = Json::Int(projetos);
        // Same count as the projects, because each project carries exactly one breakdown entry.
        aJson["quantidadeRegistrosDesdobramentoAcoes"] = Json::Int(projetos);
        aJson["quantidadeRegistrosPublicidades"] = Json::Int(publicidades);
        // Built into a local variable first, since its count is written before the list itself.
        Json::Value listaUnidades = UnidadesOrcamentarias(aMensagensRetorno, unidades);
        aJson["quantidadeRegistrosUnidadeOrcamentaria"] = Json::Int(unidades);
        aJson["unidadesOrcamentarias"] = std::move(listaUnidades);
        aJson["valorAutorizadoCreditosSuplementares"] = Json::Amount(lei.Valor(Q("VALOR")));

        ProgressoEnvio();
        // Set even when messages were added; the return value alone tells whether the document can
        // go out.
        FChave = lei.Aparado(Q("PK_AUTORCAM"));
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        // A failure in any query or conversion above arrives here, leaving aJson incomplete and
        // the error's text at the end of the list.
        aMensagensRetorno.append(Q("Erro LOA: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

Json::Value TEtalvorJsonLOA::FontesRecursos(QStringList& aMensagens, int& aQuantidade)
{
    TFDQuery q;
    // FAteModalidade decides the level of detail: when true, each entry has element 0 and holds
    // the sum of its elements.
    AbreQuery(q, fontesRecursos(FAteModalidade));
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("fonte de recurso"));
        Json::Value f = Json::Value::object();
        // For an item without a match in TCEKV_TIPOACAO, the action type and APENAS_ACAO come from
        // a null column, and CODACAO is the only part known.
        f["codigoAcao"] = Json::Text(CodigoAcao(r.Aparado(Q("TIPOACAO")), r.Aparado(Q("APENAS_ACAO")), r.Texto(Q("CODACAO"))));
        f["anoOrcamento"] = Json::Int(r.Inteiro(Q("ANOORCAMENTO")));
        f["categoriaEconomica"] = Json::Int(r.Inteiro(Q("CATEGORIA")));
        // The entry stays in the list without the unit code and is still counted, but its message
        // makes MontaJson return false. Each affected row adds its own message, so the same unit
        // can be named several times.
        if (r.Vazio(Q("CODETALVOR")))
            aMensagens.append(Q("\rNão foi possivel gerar Registros da Fonte de Recurso, Unidade ") + r.Texto(Q("CODLO"))
                              + Q(" com o Cod. TCE Vazio!") + kVerifiqueUnidades);
        else
            f["codigoUnidadeOrcamentaria"] = Json::Int(r.Inteiro(Q("CODETALVOR")));
        f["elemento"] = Json::Int(r.Inteiro(Q("ELEMENTO")));
        // FONGRUPO feeds the specification key and FONINDUSO the group key. PrevisaoReceitas uses
        // the same pairing, so the two must change together.
        f["especificacaoDestinacaoRecursos"] = Json::Int(r.Inteiro(Q("FONGRUPO")));
        f["grupoDestinacaoRecursos"] = Json::Int(r.Inteiro(Q("FONINDUSO")));
        f["grupoNaturezaDespesa"] = Json::Int(r.Inteiro(Q("GRUPO")));
        f["modalidadeAplicacao"] = Json::Int(r.Inteiro(Q("MODALIDADE")));
        // The query gives the fixed value 9 for each row.
        f["tipoDotacao"] = Json::Int(r.Inteiro(Q("TIPO_DOTACAO")));
        f["valorOrcado"] = Json::Amount(r.Valor(Q("DOTAC")));
        lista.push_back(std::move(f));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Fontes de Recurso(fichas de despesa)..."));
    }
    return lista;
}

Json::Value TEtalvorJsonLOA::PrevisaoReceitas(QStringList& aMensagens, int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kPrevisaoReceitas);
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("previsão de receita"));
        const QString codre = r.Aparado(Q("CODRE"));
        Json::Value p = Json::Value::object();
        // A code that starts with 9 loses that digit and keeps the seven that follow: "91112500"
        // is sent as 1112500. Other codes are sent with up to eight digits, so "11125001" stays as
        // it is.
        p["codigoEspecificacaoReceita"] = Json::Int(
            r.InteiroDe(codre.startsWith(u'9') ? codre.mid(1, 7) : codre, Q("codigoEspecificacaoReceita (CODRE)")));
        // The message names the unit by CODLOREC, because this query does not return CODLO.
        if (r.Vazio(Q("CODETALVOR")))
            aMensagens.append(Q("\rNão foi possivel gerar Registros da Previsão de Receita, Unidade ")
                              + r.Texto(Q("CODLOREC")) + Q(" com o Cod. TCE Vazio!") + kVerifiqueUnidades);
        else
            p["codigoUnidadeOrcamentaria"] = Json::Int(r.Inteiro(Q("CODETALVOR")));
        p["especificacaoDestinacaoRecursos"] = Json::Int(r.Inteiro(Q("FONGRUPO")));
        p["grupoDestinacaoRecursos"] = Json::Int(r.Inteiro(Q("FONINDUSO")));
        // The key is written only for rows that carry a deduction type; for the others it is left
        // out instead of being sent as zero.
        if (!r.Vazio(Q("TIPO_DEDUCAO")))
            p["tipoDeducaoReceita"] = Json::Int(r.Inteiro(Q("TIPO_DEDUCAO")));
        p["valorOrcado"] = Json::Amount(r.Valor(Q("TOTOR")));
        lista.push_back(std::move(p));
        Progresso(aQuantidade, q.RecNo(), Q("Exportand Previsões de receita..."));
    }
    return lista;
}

Json::Value TEtalvorJsonLOA::ProjetosAtividades(int& aQuantidade, int& aTemas)
{
    TFDQuery q;
    // Both queries return the same column names, including V1 to V4, so the loop below does not
    // depend on the layout.
    AbreQuery(q, LayoutV2(LExercicio) ? kProjetos : kProjetosAnterior);
    aQuantidade = q.RecordCount();
    // From 2026 the value of the plan's first year (V1); up to 2025 that of the exercise's plan year.
    const QString valorDoAno = LayoutV2(LExercicio) ? Q("V1") : Q("V%1").arg(ColunaAnoPlano(LExercicio));
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("projeto/atividade"));
        const QString descricao = r.Texto(Q("DESCRICAO_ACAO"));
        const QString tipo = r.Aparado(Q("TIPO"));
        Json::Value p = Json::Value::object();
        // The code is built from ACAO, the full PROJATIV; CODACAO holds only its first character
        // and is used for the breakdown.
        p["codigoAcao"] = Json::Text(CodigoAcao(r.Aparado(Q("TIPOACAO")), r.Aparado(Q("APENAS_ACAO")), r.Texto(Q("ACAO"))));
        p["descricaoAcao"] = Json::Text(descricao);
        // The plan has no separate breakdown text, so the action's description fills both the
        // description and the objective.
        Json::Value desdobramento = Json::Value::object();
        desdobramento["codigoDesdobramentoAcao"] = Json::Text(r.Texto(Q("CODACAO")));
        // Only "1" and "2" pass through; any other type, an empty one included, is sent as "9".
        desdobramento["tipoDesdobramentoAcao"] = Json::Text(tipo == u"1" || tipo == u"2" ? tipo : Q("9"));
        desdobramento["descricaoDesdobramentoAcao"] = Json::Text(descricao);
        desdobramento["descricaoObjetivoDesdobramentoAcao"] = Json::Text(descricao);
        p["desdobramentoAcoes"] = Json::Value::array({std::move(desdobramento)});
        p["funcao"] = Json::Int(r.Inteiro(Q("FUNCAO")));
        p["naturezaPoliticaPublica"] = Json::Int(r.Inteiro(Q("NATPOLITICA")));
        p["subFuncao"] = Json::Int(r.Inteiro(Q("SUBFUNCAO")));
        // With policy nature 03 the themes key is left out altogether; otherwise it is present,
        // even as an empty array. The comparison is on trimmed text, so "3" would not count as
        // "03".
        if (r.Aparado(Q("NATPOLITICA")) != u"03") {
            p["temasTransversais"] = Json::Value::array();
            TFDQuery temas;
            // Runs once per project, using the key of its TCEKV_TIPOACAO row as the parameter.
            AbreQuery(temas, kTemasTransversais, {{Q("TIPOACAO"), r.Parametro(Q("PK_TCEKV_TIPOACAO"))}});
            for (temas.First(); !temas.Eof(); temas.Next()) {
                Json::Value t = Json::Value::object();
                t["marcador"] = Json::Text(linha(temas, Q("tema transversal")).Texto(Q("CODTRANSVERSAL")));
                p["temasTransversais"].push_back(std::move(t));
                // Not reset between projects, so the caller receives the total for the document:
                // projects with 2 and 3 themes give 5.
                ++aTemas;
            }
        }
        // The column name was chosen once before the loop; the other plan years are read by the
        // query but not sent.
        p["valorAcao"] = Json::Amount(r.Valor(valorDoAno));
        lista.push_back(std::move(p));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Projeto Atividade..."));
    }
    return lista;
}

// Lists the units that appear in the expense or revenue budget; a unit without budget rows is not
// sent.
Json::Value TEtalvorJsonLOA::UnidadesOrcamentarias(QStringList& aMensagens, int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kUnidades);
    aQuantidade = q.RecordCount();
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        const TRegistroEtalvor r = linha(q, Q("unidade orçamentária"));
        Json::Value u = Json::Value::object();
        u["codigoUnidadeGestora"] = Json::Int(r.Inteiro(Q("CODLO_TCE")));
        // As in the other lists, the unit stays in with its name and managing-unit code, and the
        // message makes MontaJson return false.
        if (r.Vazio(Q("CODETALVOR")))
            aMensagens.append(Q("\rNão foi possivel gerar Registros das Unidades Orçamentarias, Unidade ")
                              + r.Texto(Q("CODLO")) + Q(" com o Cod. TCE Vazio!") + kVerifiqueUnidades);
        else
            u["codigoUnidadeOrcamentaria"] = Json::Int(r.Inteiro(Q("CODETALVOR")));
        u["descricaoUnidadeOrcamentaria"] = Json::Text(r.Texto(Q("NOME")));
        lista.push_back(std::move(u));
        Progresso(aQuantidade, q.RecNo(), Q("Exportando Unidades Orçamentarias..."));
    }
    return lista;
}

void TEtalvorJsonLOA::GravaProtocolo()
{
    // Relies on FChave, so MontaJson must have run for this law first.
    GravaReciboLei(Q("LOA - Lei Orçamentária Anual"));
}
