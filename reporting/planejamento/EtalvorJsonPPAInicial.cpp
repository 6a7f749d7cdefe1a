/*
 * Assembles the multi-year plan document from the plan law, its hearings, documents and publicity,
 * and a tree of programs, actions and indicators. MontaJson reads the exercise first, because it
 * decides which of two sets of tables and which receipt key are used. Programas then opens the
 * detail queries once and, for each program, narrows them with filters that Acoes and
 * IndicadoresPrograma set on the shared TConsultas. Counts travel back in TContadores and are
 * written last. Missing data adds a message and the walk goes on; an exception ends it, and either
 * one makes MontaJson return false.
 */
#include "reporting/planejamento/EtalvorJsonPPAInicial.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/planejamento/AnosPlanejamento.h"
#include "reporting/planejamento/SqlPlanejamento.h"

#include <QDate>

#include <functional>

namespace {
// The macro ignores the namespace around it and holds to the end of the file. Its argument must be
// a string literal; adjacent literals join into one.
#define Q QStringLiteral
using namespace planejamento;

const QString kCR = Q("\r");
const QString kM1 = Q("\rProtocolo da lei do PPA não informado!!\r    -- Informe o n° do Protocolo em  -> Modulo PPA "
                      "-> Programas PPA > Lei do PPA ");
const QString kM2 = Q("\rNumero da lei do PPA não informado!!\r    -- Informe o numero da lei em  -> Modulo PPA -> "
                      "Programas PPA > Lei do PPA ");
const QString kCaminhoConfiguracoes = Q(" No seguinte caminho -> Modulo e-Talvor -> Configurações");

// The plan law, in AUTORCAM whatever the exercise.
const QString kLeiPPA = Q("SELECT A.DTAPROV, A.TIPOLEI AS MODULO, A.DTENVIO, A.LEI,"
                          " COALESCE(A.PROTOCOLO, A.PROJETO, '') AS PROTOCOLO, A.PK_AUTORCAM AS PK_PPA_CADASTRO"
                          " FROM AUTORCAM A WHERE A.TIPOLEI = 'PPA' ORDER BY A.PK_AUTORCAM");
// Up to 2025 the plan is marked for sending on its register in PPA_CADASTRO: its receipt goes there.
const QString kRegistroPPAAnterior = Q("SELECT FIRST 1 A.PK_PPA_CADASTRO FROM PPA_CADASTRO A"
                                       " WHERE A.MODULO = 'PPA' AND A.TIPO_LANC = 'NV' ORDER BY A.PK_PPA_CADASTRO");

// Takes the registers flagged PPA = 'S', sorted by program and then by key. The program total in
// the document is added up from the actions instead, so both levels agree.
const QString kProgramas = Q("SELECT A.PK_PLA_PPAPROG, A.DB, B.PROGRAMA, A.OBJETIVO, B.NOME,"
                             " COALESCE(B.TCE_FONTEFINANCFISCAL, 'N') AS FINANCIAMENTO_FISC,"
                             " COALESCE(B.TCE_FONTEFINANCSEGSOCIAL, 'N') AS SEGURIDADE_SOCIAL,"
                             " A.VLR1_ATU + A.VLR2_ATU + A.VLR3_ATU + A.VLR4_ATU AS VALORGLOBAL"
                             " FROM PLA_PPAPROG A JOIN TABPROGRAMA B ON B.PK_TABPROGRAMA = A.FK_TABPROGRAMA"
                             " WHERE A.PPA = 'S' ORDER BY B.PROGRAMA, A.PK_PLA_PPAPROG");

// Program query for the older tables. The inner part totals the actions of each register under the
// law in force; the outer part groups equal programs and adds those totals. Two registers of one
// program with the same texts, worth 100 and 50, come out as one row of 150. OBJETIVO is cast to
// VARCHAR before it serves as a grouping key.
QString programasAnterior()
{
    return Q("WITH P AS (SELECT B.PROGRAMA, A.DB, CAST(A.OBJETIVO AS VARCHAR(5024)) AS OBJETIVO, B.NOME,"
             " COALESCE(B.TCE_FONTEFINANCFISCAL, 'N') AS FINANCIAMENTO_FISC,"
             " COALESCE(B.TCE_FONTEFINANCSEGSOCIAL, 'N') AS SEGURIDADE_SOCIAL,"
             " (SELECT SUM(COALESCE(C.ANO1, 0) + COALESCE(C.ANO2, 0) + COALESCE(C.ANO3, 0) + COALESCE(C.ANO4, 0))"
             " FROM PPA_ACOES C WHERE C.CODPROG = A.CODPROG AND C.TIPO_LANC = 'NV' AND ")
        + LeiEmVigor(Q("C.CODLEI"))
        + Q(") AS VALORGLOBAL FROM PPA_PROGRAMA A JOIN TABPROGRAMA B ON B.PK_TABPROGRAMA = A.FK_TABPROGRAMA"
            " WHERE A.PPA = 'S')"
            " SELECT PROGRAMA, DB, OBJETIVO, NOME, FINANCIAMENTO_FISC, SEGURIDADE_SOCIAL, SUM(VALORGLOBAL) AS VALORGLOBAL"
            " FROM P GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 1");
}

// GROUP BY and ORDER BY go by column position: the first 14 columns are the keys, and the rows
// sort by ACAO, TIPOACAO and PROGRAMA. A column added or moved before the sums shifts those
// numbers.
const QString kAcoes = Q("SELECT C.PROGRAMA, D.PROJATIV, A.DB, D.PROJATIV AS ACAO, E.NOME AS DESCRICAO_ACAO,"
                         " F.CODLO_TCE, G.FUNCAO, H.SUBFUNCAO, J.SIGLA, J.DESCRICAO, X.TIPOACAO, X.APENAS_ACAO,"
                         " X.NATPOLITICA, X.PK_TCEKV_TIPOACAO,"
                         " SUM(A.META1_ATU + A.META2_ATU + A.META3_ATU + A.META4_ATU) AS METAGLOBAL,"
                         " SUM(A.VLR1_ATU + A.VLR2_ATU + A.VLR3_ATU + A.VLR4_ATU) AS VALORGLOBAL,"
                         " SUM(A.VLR1_ATU) AS INICIAL, SUM(A.VLR4_ATU) AS FINAL")
                       + kAcoesPPA + Q(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 ORDER BY 4, 11, 1");

// Action query for the older tables, with the column names of kAcoes except APENAS_ACAO, which
// Acoes reads only in the new layout. Alterations are summed per program and action before the
// join, so several of them cannot multiply the action's row. An action of 100 with alterations of
// 20 and -5 joins one row of 15 and gets a VALORGLOBAL of 115, while INICIAL and FINAL keep the
// unaltered first and fourth year.
QString acoesAnterior()
{
    return Q("SELECT E.PROGRAMA, A.PROJATIV, A.DB, SUBSTRING(A.PROJATIV FROM 2 FOR 3) AS ACAO, B.NOME AS DESCRICAO_ACAO,"
             " X.CODLO_TCE, A.FUNCAO, A.SUBFUNCAO, C.SIGLA, C.DESCRICAO, D.TIPOACAO, D.NATPOLITICA, D.PK_TCEKV_TIPOACAO, ")
        + MetaGlobalAnterior(Q("P.META1 + P.META2 + P.META3 + P.META4"))
        + Q(" AS METAGLOBAL, SUM(A.ANO1 + A.ANO2 + A.ANO3 + A.ANO4) + SUM(COALESCE(F.TOTAL_ANO, 0)) AS VALORGLOBAL,"
            " SUM(A.ANO1) AS INICIAL, SUM(A.ANO4) AS FINAL")
        + kAcoesPPAAnterior
        + Q(" LEFT JOIN (SELECT CODPROG, CODACAO, SUM(ANO1 + ANO2 + ANO3 + ANO4) AS TOTAL_ANO,"
            " SUM(META1 + META2 + META3 + META4) AS TOTAL_META FROM PPA_ACAOALT GROUP BY CODPROG, CODACAO) F"
            " ON F.CODPROG = A.CODPROG AND F.CODACAO = A.CODACAO"
            " WHERE E.PPA = 'S' AND ")
        + LeiEmVigor(Q("A.CODLEI"))
        + Q(" GROUP BY E.PROGRAMA, A.PROJATIV, A.DB, SUBSTRING(A.PROJATIV FROM 2 FOR 3), B.NOME, X.CODLO_TCE, A.FUNCAO,"
            " A.SUBFUNCAO, C.SIGLA, C.DESCRICAO, D.TIPOACAO, D.NATPOLITICA, D.PK_TCEKV_TIPOACAO ORDER BY 4, 11, 1");
}

// One select per plan year n (1 to 4), joined by UNION.
QString porAnoDoPlano(const std::function<QString(int)>& aSelect, const QString& aOrdem)
{
    // The ORDER BY comes after the last select and so sorts the whole union; aOrdem must therefore
    // give column positions. UNION drops equal rows, but each select carries its own year, so rows
    // of different years never merge.
    QStringList partes;
    for (int n = 1; n <= 4; ++n)
        partes << aSelect(n);
    return partes.join(Q(" UNION ")) + Q(" ORDER BY ") + aOrdem;
}

// Turns the four yearly column pairs of an action into one row per year. For n = 3 the year is
// kAnoInicioPPA + 2 and the columns are VLR3_ATU and META3_ATU. The order is action, type,
// program, year.
QString periodos()
{
    return porAnoDoPlano(
        [](int n) {
            return Q("SELECT C.PROGRAMA, D.PROJATIV AS ACAO, X.TIPOACAO, X.APENAS_ACAO, %1 AS ANO,"
                     " E.NOME AS DESCRICAO_ACAO, SUM(A.VLR%2_ATU) AS VALOR_ATUAL, SUM(A.META%2_ATU) AS QTD_ATUAL")
                       .arg(kAnoInicioPPA + n - 1)
                       .arg(n)
                   + kAcoesPPA + Q(" GROUP BY C.PROGRAMA, D.PROJATIV, X.TIPOACAO, X.APENAS_ACAO, E.NOME");
        },
        Q("2, 3, 1, 5"));
}

// Same idea for the older tables, except that the first year comes from PPA_CADASTRO: with ANOINI
// 2022, n = 3 gives 2024 and reads ANO3 and META3. Value and quantity both include that year's
// alterations, and COALESCE keeps an action without alterations from turning null.
QString periodosAnterior()
{
    return porAnoDoPlano(
        [](int n) {
            // Each arg call binds to the literal just before it, not to the whole concatenation.
            // The placeholders are thus numbered per literal, and the shared joins between them
            // are left untouched.
            return Q("SELECT DISTINCT E.PROGRAMA, SUBSTRING(A.PROJATIV FROM 2 FOR 3) AS ACAO, D.TIPOACAO,"
                     " (SELECT FIRST 1 K.ANOINI FROM PPA_CADASTRO K WHERE K.MODULO = 'PPA' ORDER BY K.PK_PPA_CADASTRO)"
                     " + %1 AS ANO, B.NOME AS DESCRICAO_ACAO,"
                     " COALESCE(SUM(A.ANO%2), 0) + COALESCE(SUM(F.TOTAL_ANO), 0) AS VALOR_ATUAL,"
                     " COALESCE(SUM(A.META%2), 0) + COALESCE(SUM(F.TOTAL_META), 0) AS QTD_ATUAL")
                       .arg(n - 1)
                       .arg(n)
                   + kAcoesPPAAnterior
                   + Q(" LEFT JOIN (SELECT CODPROG, CODACAO, SUM(ANO%1) AS TOTAL_ANO, SUM(META%1) AS TOTAL_META"
                       " FROM PPA_ACAOALT GROUP BY CODPROG, CODACAO) F ON F.CODPROG = A.CODPROG AND F.CODACAO = A.CODACAO"
                       " WHERE E.PPA = 'S' AND ")
                         .arg(n)
                   + LeiEmVigor(Q("A.CODLEI"))
                   + Q(" GROUP BY E.PROGRAMA, SUBSTRING(A.PROJATIV FROM 2 FOR 3), D.TIPOACAO, B.NOME");
        },
        Q("2, 3, 1, 4"));
}

// Serves only the count of themes; the themes written under an action come from a separate query
// in Acoes.
const QString kTodosTemas = Q("SELECT A.PK_TCEKV_TEMA_TRANSVERSAIS, A.DB, A.FK_TCEKV_TIPOACAO, A.CODTRANSVERSAL,"
                              " B.TIPOACAO, B.PROGRAMA, B.PROJATIV FROM TCEKV_TEMA_TRANSVERSAIS A"
                              " JOIN TCEKV_TIPOACAO B ON B.PK_TCEKV_TIPOACAO = A.FK_TCEKV_TIPOACAO");

// Programs are linked to targets (META_ODS), and several targets can belong to one objective.
// DISTINCT reduces them, so two targets of the same objective give the program a single entry.
const QString kODS = Q("SELECT DISTINCT C.PROGRAMA, E.CODIGO AS OBJETIVOODS, E.NOME AS OBJETIVOODSNOME, A.DB"
                       " FROM PLA_PPAPROGODS A JOIN PLA_PPAPROG B ON B.PK_PLA_PPAPROG = A.FK_PLA_PPAPROG"
                       " JOIN TABPROGRAMA C ON C.PK_TABPROGRAMA = B.FK_TABPROGRAMA"
                       " JOIN META_ODS D ON D.PK_META_ODS = A.FK_META_ODS"
                       " JOIN OBJETIVO_ODS E ON E.PK_OBJETIVO_ODS = D.FK_OBJETIVO_ODS ORDER BY 1, 2");

// Shared by the indicator query and the yearly query, which rely on its aliases A to D. The inner
// joins leave out an indicator that lacks its catalogue entry, program register or program.
const QString kIndicadoresJuncao = Q(" FROM PLA_PPAINDICADOR A"
                                     " JOIN PLA_PPACADINDICADOR B ON B.PK_PLA_PPACADINDICADOR = A.FK_PLA_PPACADINDICADOR"
                                     " JOIN PLA_PPAPROG C ON C.PK_PLA_PPAPROG = A.FK_PLA_PPAPROG"
                                     " JOIN TABPROGRAMA D ON D.PK_TABPROGRAMA = C.FK_TABPROGRAMA");

const QString kIndicadores = Q("SELECT A.PK_PLA_PPAINDICADOR, A.CODTCE, D.PROGRAMA, A.DB, E.SIGLA, B.DESCRICAO,"
                               " A.POLARIDADE, E.DESCRICAO AS DESCRICAO_SIGLA, A.INDICER_INI")
                             + kIndicadoresJuncao
                             + Q(" JOIN PPA_CADUNIMEDIDA E ON E.PK_PPA_CADUNIMEDIDA = B.FK_PPA_CADUNIMEDIDA"
                                 " ORDER BY A.PK_PLA_PPAINDICADOR");

// Spreads the four yearly indices over rows: n = 2 reads INDICE2_INI for the plan's second year.
// Sorting by program, indicator key and year puts the periods of an indicator in year order.
QString periodosIndicadores()
{
    return porAnoDoPlano(
        [](int n) {
            return Q("SELECT D.PROGRAMA, A.PK_PLA_PPAINDICADOR, A.CODTCE, %1 AS ANO, A.INDICE%2_INI AS INDICE")
                       .arg(kAnoInicioPPA + n - 1)
                       .arg(n)
                   + kIndicadoresJuncao;
        },
        Q("1, 2, 4"));
}

// Trims the field, so padded columns compare equal to the keys; the filters below trim their own
// side for the same reason.
QString textoCampo(DataSet& d, const char* campo)
{
    return d.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// The row count of a whole query (0 when empty), before any filter.
int quantidade(TFDQuery& q)
{
    return q.RecordCount();
}

// Works on the row the query stands on, so call it after First or Next has placed the cursor. The
// name labels that row.
TRegistroEtalvor linha(TFDQuery& q, const QString& nome)
{
    return TRegistroEtalvor::DaLinhaAtual(q, nome);
}

} // namespace

// Starts at zero and is passed by reference, so a section that finds nothing reports 0. MontaJson
// may read the values only after the sections have run.
struct TEtalvorJsonPPAInicial::TContadores {
    int acoes = 0, audiencia = 0, documentos = 0, indicadores = 0, periodosIndicadores = 0, ods = 0,
        periodosMetas = 0, programas = 0, publicidades = 0, temas = 0;
};

// Opened once per document and then narrowed by filters in memory instead of being queried again
// for each program. A filter stays on its query until the next one replaces it, so each loop sets
// its own before calling First.
struct TEtalvorJsonPPAInicial::TConsultas {
    TFDQuery programas, acoes, periodos, temas, ods, indicadores, periodosIndicadores;
};

QString TEtalvorJsonPPAInicial::GetURI()
{
    return CaminhoEtalvor(LExercicio, Q("/planejamento/planoplurianual/enviar"));
}

// The record filter is left unnamed and unread. True needs an empty message list, and messages
// already in the list on entry count too.
bool TEtalvorJsonPPAInicial::MontaJson(int aEntidade, const QString&, QStringList& aMensagensRetorno,
                                       Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        const TRegistroEtalvor lei = AbreRegistro(kLeiPPA, {}, Q("lei do PPA"));
        // The receipt key depends on the layout. In the new one it is the law's PK_AUTORCAM, which
        // kLeiPPA returns under the alias PK_PPA_CADASTRO; in the older one it is the real key of
        // the PPA_CADASTRO register.
        FChave = LayoutV2(LExercicio) ? lei.Aparado(Q("PK_PPA_CADASTRO"))
                                      : AbreRegistro(kRegistroPPAAnterior, {}, Q("cadastro do PPA"))
                                            .Aparado(Q("PK_PPA_CADASTRO"));
        TContadores n;

        aJson["anoFimPPA"] = Json::Int(kAnoFimPPA);
        aJson["anoInicioPPA"] = Json::Int(kAnoInicioPPA);
        aJson["audiencias"] = Audiencias(TLeiPlanejamento::PPA, aMensagensRetorno, n.audiencia);
        aJson["dataDevolucaoExecutivo"] = Json::Text(lei.Data(Q("DTAPROV")));
        aJson["dataEnvioLegislativo"] = Json::Text(lei.Data(Q("DTENVIO")));
        // MODULO is an alias of TIPOLEI, which the query fixes to 'PPA', so that is the text sent.
        aJson["descricaoEmenta"] = Json::Text(lei.Texto(Q("MODULO")));
        aJson["documentos"] = Documentos(TLeiPlanejamento::PPA, aEntidade, aMensagensRetorno, n.documentos);
        // The query has already put PROJETO in place of a null PROTOCOLO, so the message appears
        // only when the result of that fallback is empty.
        if (lei.Vazio(Q("PROTOCOLO")))
            aMensagensRetorno.append(kM1);
        else
            aJson["numeroProtocoloLegislativo"] = Json::Text(lei.Texto(Q("PROTOCOLO")));
        if (lei.Vazio(Q("LEI")))
            aMensagensRetorno.append(kM2);
        else
            aJson["numeroTextoJuridico"] = Json::Int(lei.Inteiro(Q("LEI")));
        // Fills seven of the counters in n, so it has to run before the quantities are written.
        aJson["programas"] = Programas(aMensagensRetorno, n);
        aJson["publicidades"] = Publicidades(TLeiPlanejamento::PPA, QVariant(), aMensagensRetorno, n.publicidades);

        aJson["quantidadeRegistrosAcoes"] = Json::Int(n.acoes);
        aJson["quantidadeRegistrosAudiencia"] = Json::Int(n.audiencia);
        aJson["quantidadeRegistrosDocumentos"] = Json::Int(n.documentos);
        aJson["quantidadeRegistrosIndicadorPrograma"] = Json::Int(n.indicadores);
        aJson["quantidadeRegistrosIndicadorProgramaPeriodos"] = Json::Int(n.periodosIndicadores);
        // Acoes writes exactly one physical goal per action, so the action count holds for the
        // goals as well.
        aJson["quantidadeRegistrosMetasFisicasAcoes"] = Json::Int(n.acoes);
        aJson["quantidadeRegistrosObjetivosOds"] = Json::Int(n.ods);
        aJson["quantidadeRegistrosPeriodosMetasFisicasAcoes"] = Json::Int(n.periodosMetas);
        aJson["quantidadeRegistrosPrograma"] = Json::Int(n.programas);
        aJson["quantidadeRegistrosPublicidades"] = Json::Int(n.publicidades);
        aJson["quantidadeRegistrosTemasTransversais"] = Json::Int(n.temas);
        ProgressoEnvio();
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        // Whatever was put into aJson before the exception stays there; the false result is what
        // tells the caller not to use it.
        aMensagensRetorno.append(Q("\rErro PPA Inicial: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Reads LExercicio itself because the choice of queries here and the code format in Acoes depend
// on it. The order is fixed: open the queries, count them, then filter them program by program.
Json::Value TEtalvorJsonPPAInicial::Programas(QStringList& aMensagens, TContadores& n)
{
    LExercicio = GetExercicio();
    const bool novo = LayoutV2(LExercicio);
    // The older queries take the first day of the exercise as INICIO_EXERCICIO, for example 1
    // January 2025; the new ones are opened without parameters.
    const ParamList inicio{{Q("INICIO_EXERCICIO"), QDate(LExercicio, 1, 1)}};
    TConsultas c;
    AbreQuery(c.programas, novo ? kProgramas : programasAnterior(), novo ? ParamList{} : inicio);
    AbreQuery(c.acoes, novo ? kAcoes : acoesAnterior(), novo ? ParamList{} : inicio);
    AbreQuery(c.periodos, novo ? periodos() : periodosAnterior(), novo ? ParamList{} : inicio);
    AbreQuery(c.temas, kTodosTemas);
    AbreQuery(c.ods, kODS);
    AbreQuery(c.indicadores, kIndicadores);
    AbreQuery(c.periodosIndicadores, periodosIndicadores());
    // Count before the loop: once a filter is set, RecordCount covers just the rows of the current
    // program.
    n.programas = quantidade(c.programas);
    n.acoes = quantidade(c.acoes);
    n.periodosMetas = quantidade(c.periodos);
    n.temas = quantidade(c.temas);
    n.ods = quantidade(c.ods);
    n.indicadores = quantidade(c.indicadores);
    n.periodosIndicadores = quantidade(c.periodosIndicadores);

    Json::Value programas = Json::Value::array();
    for (c.programas.First(); !c.programas.Eof(); c.programas.Next()) {
        const TRegistroEtalvor r = linha(c.programas, Q("programa ") + textoCampo(c.programas, "PROGRAMA"));
        const QString programa = r.Texto(Q("PROGRAMA"));
        const QString db = r.Texto(Q("DB"));
        // The program number alone does not identify the rows; DB has to match too. The keys are
        // captured as trimmed copies, so the filter holds no reference to the locals of this pass.
        const auto doPrograma = [programa = programa.trimmed(), db = db.trimmed()](DataSet& d) {
            return textoCampo(d, "PROGRAMA") == programa && textoCampo(d, "DB") == db;
        };
        Decimal soma = Decimal::fromInt(0);
        Json::Value p = Json::Value::object();
        // Acoes adds the value of each action to soma, so valorGlobalPrograma further down must be
        // written after this call. Actions of 100 and 50 give 150.
        p["acoes"] = Acoes(c, programa, db, soma, aMensagens);

        c.ods.SetFilter(doPrograma);
        p["objetivosODS"] = Json::Value::array();
        for (c.ods.First(); !c.ods.Eof(); c.ods.Next()) {
            Json::Value o = Json::Value::object();
            o["codigoODS"] = Json::Int(linha(c.ods, Q("ODS do programa ") + programa).Inteiro(Q("OBJETIVOODS")));
            p["objetivosODS"].push_back(std::move(o));
            Progresso(c.ods.RecordCount(), c.ods.RecNo(), Q("Exportando Ações..."));
        }
        p["indicadorProgramas"] = IndicadoresPrograma(c, programa, db, aMensagens);
        p["codigoPrograma"] = Json::Int(r.Inteiro(Q("PROGRAMA")));
        // Cut to the first 250 characters; a shorter text passes whole.
        p["descricaoObjetivo"] = Json::Text(r.Texto(Q("OBJETIVO")).left(250));
        p["descricaoPrograma"] = Json::Text(r.Texto(Q("NOME")).left(250));
        p["indicativoFonteFinanciamentoFiscal"] = Json::Text(r.Texto(Q("FINANCIAMENTO_FISC")));
        p["indicativoFonteFinanciamentoSeguridadeSocial"] = Json::Text(r.Texto(Q("SEGURIDADE_SOCIAL")));
        p["valorGlobalPrograma"] = Json::Amount(soma);
        programas.push_back(std::move(p));
        Progresso(n.programas, c.programas.RecNo(), Q("Exportando Programas..."));
    }
    return programas;
}

// Returns the actions of one program and adds their values to aSomaPrograma. Incomplete data
// leaves the field out and adds a message naming the program or action, yet the action is still
// listed and its value still counted.
Json::Value TEtalvorJsonPPAInicial::Acoes(TConsultas& c, const QString& aPrograma, const QString& aDB,
                                          Decimal& aSomaPrograma, QStringList& aMensagens)
{
    const bool novo = LayoutV2(LExercicio);
    c.acoes.SetFilter([programa = aPrograma.trimmed(), db = aDB.trimmed()](DataSet& d) {
        return textoCampo(d, "PROGRAMA") == programa && textoCampo(d, "DB") == db;
    });
    Json::Value acoes = Json::Value::array();
    // The filter is already in place, so zero means that this program has no action. The list is
    // then empty and the loop does not run.
    if (c.acoes.RecordCount() == 0)
        aMensagens.append(Q("\rNão foi encontrado nenhuma Ação para o programa:") + aPrograma);
    for (c.acoes.First(); !c.acoes.Eof(); c.acoes.Next()) {
        const TRegistroEtalvor r = linha(c.acoes, Q("ação ") + textoCampo(c.acoes, "PROJATIV") + Q(" do programa ") + aPrograma);
        const QString projativ = r.Texto(Q("PROJATIV"));
        const QString acao = r.Texto(Q("ACAO"));
        const QString tipoAcao = r.Aparado(Q("TIPOACAO"));
        const QString verifique = Q("\r    --Verifique o Programa: ") + aPrograma + Q(", e a Ação: ") + projativ + Q(" ");
        Json::Value a = Json::Value::object();

        // The new layout builds the code from type, APENAS_ACAO and action, the older one from
        // type and action alone. APENAS_ACAO is read only in the new branch, as the older query
        // has no such column.
        if (tipoAcao.isEmpty())
            aMensagens.append(Q("\rTipo Ação Vazio!!\r    --Verifique a Projativ ") + projativ
                              + Q(" No seguinte caminho -> Modulo e-Talvor -> Configurações Iniciais -> Tipo Ações"));
        else
            a["codigoAcao"] = Json::Text(novo ? CodigoAcao(tipoAcao, r.Aparado(Q("APENAS_ACAO")), acao)
                                              : CodigoAcaoNumero(tipoAcao, acao));
        a["codigoUnidadeGestoraResponsavel"] =
            Json::Int(r.InteiroDe(r.Aparado(Q("CODLO_TCE")), Q("codigoUnidadeGestoraResponsavel (CODLO_TCE)")));
        a["descricaoAcao"] = Json::Text(acao + Q(" - ") + r.Texto(Q("DESCRICAO_ACAO")));
        a["funcao"] = Json::Int(r.Inteiro(Q("FUNCAO")));

        Json::Value meta = Json::Value::object();
        meta["descricaoMeta"] = Json::Text(r.Texto(Q("DESCRICAO_ACAO")));
        if (r.Vazio(Q("DESCRICAO")))
            aMensagens.append(Q("\rDescrição da Unidade Vazia!\r    --Verifique o Programa : ") + aPrograma
                              + Q(" e a Projativ ") + projativ);
        else
            meta["descricaoUnidadeMedida"] = Json::Text(r.Texto(Q("DESCRICAO")));
        const Decimal valorGlobal = r.Valor(Q("VALORGLOBAL"));
        meta["metaFinalPretendida"] = Json::Amount(valorGlobal);
        aSomaPrograma = aSomaPrograma + valorGlobal;
        // Only a total that is present and equal to zero is reported; a null total adds no
        // message.
        if (const auto metaGlobal = r.ValorOpcional(Q("METAGLOBAL")); metaGlobal && metaGlobal->isZero())
            aMensagens.append(Q("\rQuantidade de Unidade Medida com o valor = 0") + verifique
                              + Q(" No seguinte caminho -> Modulo PPA -> Programas PPA -> Programas"));

        // Periods are matched by program, action and type. ACAO must be formed alike in the action
        // and period queries: the whole PROJATIV in the new layout, its characters 2 to 4 in the
        // older one. Otherwise no period is found.
        c.periodos.SetFilter([programa = aPrograma.trimmed(), acao = acao.trimmed(), tipoAcao](DataSet& d) {
            return textoCampo(d, "PROGRAMA") == programa && textoCampo(d, "ACAO") == acao
                   && textoCampo(d, "TIPOACAO") == tipoAcao;
        });
        if (c.periodos.RecordCount() == 0)
            aMensagens.append(Q("\rNão foi encontrado nenhum registro nas Ações!!\r    --Verifique o Programa : ")
                              + aPrograma + Q(" e a Projativ ") + projativ);
        meta["periodoMetaFisicaAcao"] = Json::Value::array();
        for (c.periodos.First(); !c.periodos.Eof(); c.periodos.Next()) {
            const TRegistroEtalvor per = linha(c.periodos, Q("período da ação ") + projativ);
            Json::Value pm = Json::Value::object();
            pm["anoAcao"] = Json::Int(per.Inteiro(Q("ANO")));
            pm["quantidadeMeta"] = Json::Amount(per.Valor(Q("QTD_ATUAL")));
            pm["valorMeta"] = Json::Amount(per.Valor(Q("VALOR_ATUAL")));
            meta["periodoMetaFisicaAcao"].push_back(std::move(pm));
        }
        meta["tipoMeta"] = Json::Int(2);
        // INICIAL is the value of the plan's first year alone, not the total over four years.
        meta["valorInicialApurado"] = Json::Amount(r.Valor(Q("INICIAL")));
        // The goal goes out as a list with one element. It is moved there, so meta must not be
        // used after this line.
        a["metasFisicasAcoes"] = Json::Value::array({std::move(meta)});

        const QString natureza = r.Aparado(Q("NATPOLITICA"));
        if (natureza.isEmpty())
            aMensagens.append(Q("\rNatureza Politica não informada") + verifique + kCaminhoConfiguracoes);
        else
            a["naturezaPoliticaPublica"] = Json::Int(r.Inteiro(Q("NATPOLITICA")));
        a["subFuncao"] = Json::Int(r.Inteiro(Q("SUBFUNCAO")));
        // The code is compared as text, so '03' skips the themes. Every other value requires at
        // least one theme, and an empty one does too: it adds its own message above and still
        // enters this branch.
        if (natureza != Q("03")) {
            a["temasTransversais"] = Json::Value::array();
            TFDQuery temas;
            // Runs once per action with the key of its action type. If no theme comes back, the
            // message is added and the list stays empty.
            AbreQuery(temas, kTemasTransversais, {{Q("TIPOACAO"), r.Parametro(Q("PK_TCEKV_TIPOACAO"))}});
            if (temas.IsEmpty())
                aMensagens.append(Q("\rNatureza Politica é diferente de Difusa, sendo assim é obrigatorio informar o "
                                    "Tema Transversal")
                                  + verifique + kCaminhoConfiguracoes);
            for (temas.First(); !temas.Eof(); temas.Next()) {
                Json::Value t = Json::Value::object();
                t["marcador"] = Json::Text(linha(temas, Q("tema da ação ") + projativ).Texto(Q("CODTRANSVERSAL")));
                a["temasTransversais"].push_back(std::move(t));
            }
        }
        a["valorGlobalAcao"] = Json::Amount(valorGlobal);
        acoes.push_back(std::move(a));
        Progresso(c.acoes.RecordCount(), c.acoes.RecNo(), Q("Exportando Ações..."));
    }
    return acoes;
}

// Lists the indicators of one program, each with its yearly indices. The outer loop walks the
// filtered indicators while the inner one filters the periods anew for each of them.
Json::Value TEtalvorJsonPPAInicial::IndicadoresPrograma(TConsultas& c, const QString& aPrograma, const QString& aDB,
                                                        QStringList& aMensagens)
{
    c.indicadores.SetFilter([programa = aPrograma.trimmed(), db = aDB.trimmed()](DataSet& d) {
        return textoCampo(d, "PROGRAMA") == programa && textoCampo(d, "DB") == db;
    });
    Json::Value indicadores = Json::Value::array();
    for (c.indicadores.First(); !c.indicadores.Eof(); c.indicadores.Next()) {
        const TRegistroEtalvor r =
            linha(c.indicadores, Q("PK_PLA_PPAINDICADOR ") + textoCampo(c.indicadores, "PK_PLA_PPAINDICADOR"));
        const QString codigo = r.Aparado(Q("CODTCE"));
        Json::Value i = Json::Value::object();
        i["codigoIndicador"] = Json::Int(r.Inteiro(Q("CODTCE")));
        i["siglaIndicador"] = Json::Text(r.Texto(Q("SIGLA")));
        i["unidadeMedida"] = Json::Text(r.Texto(Q("DESCRICAO_SIGLA")));
        // 1, 2 and 3 become A, D and N. With any other value, or none, the field is left out and a
        // message is added.
        const QString polaridade = r.Aparado(Q("POLARIDADE"));
        if (polaridade == u"1")
            i["polaridade"] = Json::Text(Q("A"));
        else if (polaridade == u"2")
            i["polaridade"] = Json::Text(Q("D"));
        else if (polaridade == u"3")
            i["polaridade"] = Json::Text(Q("N"));
        else
            aMensagens.append(Q("\rPolaridade do indicador não informada não informada\r    --Verifique o Programa: ")
                              + aPrograma + Q(" "));
        i["descricaoIndicador"] = Json::Text(r.Texto(Q("DESCRICAO")));
        i["indiceAtual"] = Json::Amount(r.Valor(Q("INDICER_INI")));
        i["indicadorProgramaPeriodo"] = Json::Value::array();
        // Periods are found by CODTCE, trimmed on both sides, and not by the key of the
        // indicator's row.
        c.periodosIndicadores.SetFilter([codigo](DataSet& d) { return textoCampo(d, "CODTCE") == codigo; });
        for (c.periodosIndicadores.First(); !c.periodosIndicadores.Eof(); c.periodosIndicadores.Next()) {
            const TRegistroEtalvor p = linha(c.periodosIndicadores, Q("período do indicador ") + codigo);
            Json::Value ip = Json::Value::object();
            // The year goes out as text here, whereas anoAcao in the periods of an action is a
            // number.
            ip["ano"] = Json::Text(p.Texto(Q("ANO")));
            ip["indicePretendido"] = Json::Amount(p.Valor(Q("INDICE")));
            i["indicadorProgramaPeriodo"].push_back(std::move(ip));
            Progresso(c.periodosIndicadores.RecordCount(), c.periodosIndicadores.RecNo(),
                      Q("Exportando Indicadores..."));
        }
        indicadores.push_back(std::move(i));
        Progresso(c.indicadores.RecordCount(), c.indicadores.RecNo(), Q("Exportando Indicadores..."));
    }
    return indicadores;
}

// Comes after MontaJson, which has put into FChave the key that suits the layout of the exercise.
void TEtalvorJsonPPAInicial::GravaProtocolo()
{
    GravaReciboLei(Q("PPA - Plano Plurianual"));
}
