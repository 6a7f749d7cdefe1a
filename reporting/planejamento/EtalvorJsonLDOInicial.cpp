/*
 * Builds the JSON document of the budget-guidelines law and records its receipt. MontaJson sets
 * the exercise first, because the choice of law query, the action query and the plan-year column
 * depend on it. It then reads the law record and calls one builder per list. The builders of this
 * class open a query, set their row count through a reference and turn the rows into an array with
 * cadaLinha. Problems are gathered in one shared message list, and a non-empty list makes
 * MontaJson return false. The law's key is left in FChave at the end, for the receipt.
 */
#include "reporting/planejamento/EtalvorJsonLDOInicial.h"

#include "data/Interposers.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/planejamento/AnosPlanejamento.h"
#include "reporting/planejamento/SqlPlanejamento.h"

#include <QDate>

namespace {
#define Q QStringLiteral
using namespace planejamento;

// The aliases give this query the column names of kLeiLDOAnterior, so MontaJson reads either
// record with the same code. PROJETO stands in for PROTOCOLO only when PROTOCOLO is null.
const QString kLeiLDO = Q("SELECT A.DTAPROV, A.TIPOLEI AS MODULO, A.DTENVIO, EXTRACT(YEAR FROM A.DTVIG) AS ANOINI, A.LEI,"
                          " COALESCE(A.PROTOCOLO, A.PROJETO, '') AS PROTOCOLO, A.PK_AUTORCAM AS PK_PPA_CADASTRO"
                          " FROM AUTORCAM A WHERE A.TIPOLEI = 'LDO' ORDER BY A.PK_AUTORCAM");
// The year comes from CADCLI, and since it is compared with "=", the subquery must give a single
// row.
const QString kLeiLDOAnterior = Q("SELECT CAST('N' AS VARCHAR(1)) AS ENVIAR, '' AS ENVIOU_TCE, ANOINI, ANOFIM, DTAPROV,"
                                  " PK_PPA_CADASTRO, DTENVIO, MODULO, LEI, PROTOCOLO FROM PPA_CADASTRO"
                                  " WHERE MODULO = 'LDO' AND ANOINI = (SELECT MEXER FROM CADCLI) ORDER BY PK_PPA_CADASTRO");

// %1 takes the comparison operator, so one text serves both lists: "<=" gives codes up to 6 and
// ">" gives codes from 7. A null in one of the three amounts makes the sum null, and the row then
// fails the "> 0" test.
const QString kAlienacoes = Q("SELECT A.COD, A.ANO, A.ESP, (A.VANO1 + A.VANO2 + A.VANO3) AS TOTAL FROM LDO_ALIENACAO A"
                              " WHERE A.TOT = '' AND (A.VANO1 + A.VANO2 + A.VANO3) > 0 AND A.COD %1 6 ORDER BY A.COD");
// Unlike the asset sales, nothing is filtered here: rows with a zero total are sent too.
const QString kRenuncias = Q("SELECT A.COD, A.ANO, A.TRIBUTO, A.VANO1 + A.VANO2 + A.VANO3 AS TOTAL FROM LDO_RENUNCIA A"
                             " ORDER BY A.COD");

// Fiscal targets: each type pairs the constant-value rows (A.COD) with the current-value rows
// (B.COD) of the same description.
QString metasFiscais()
{
    // Each entry gives one SELECT of the union. Type 1, for example, sums the A rows with codes 14
    // and 18 and the B rows with codes 1 and 5.
    const struct {
        int tipo;
        const char* codA;
        const char* codB;
    } tipos[] = {{1, "14, 18", "1, 5"}, {2, "16, 20", "3, 7"}, {3, "23", "10"}, {4, "26", "13"}, {5, "25", "12"}};
    QStringList partes;
    // The rows pair on equal ESP, so a description found on one side only drops out, and an A row
    // is summed once for each B row it matches. The first arg fills %1; the two-string arg then
    // fills %2 and %3 together.
    for (const auto& t : tipos)
        partes << Q("SELECT CAST(%1 AS INTEGER) AS TIPO_META, A.ANO, SUM(A.VANO1) AS VANO1, SUM(A.VANO2) AS VANO2,"
                    " SUM(A.VANO3) AS VANO3, SUM(A.VANO4) AS VANO4, SUM(A.VANO5) AS VANO5, SUM(A.VANO6) AS VANO6,"
                    " SUM(B.VANO4) AS VALOR_CORRENTE FROM LDO_COMPARADA A JOIN LDO_COMPARADA B ON B.ESP = A.ESP"
                    " WHERE A.COD IN (%2) AND B.COD IN (%3) GROUP BY A.ANO")
                      .arg(t.tipo)
                      .arg(QString::fromLatin1(t.codA), QString::fromLatin1(t.codB));
    // The ORDER BY applies to the whole union: by target type, then by year. Grouping by year
    // leaves one row per type and year.
    return partes.join(Q(" UNION ALL ")) + Q(" ORDER BY 1, 2");
}

// Amounts are summed per type, so two risks of type 3 with 100 and 50 give one entry of 150. Rows
// with a null or zero type are left out.
const QString kRiscos = Q("SELECT A.TIPO, SUM(A.VANO1) AS VALOR FROM LDO_RISCOS A"
                          " WHERE A.TIPO > 0 AND COALESCE(A.TOT, '') = '' GROUP BY A.TIPO ORDER BY A.TIPO");

// The fixed description of a contingent-liability type; none for another type.
std::optional<QString> descricaoPassivo(qint64 tipo)
{
    // The codes run from 1 to 8 and then jump to 99. A new type needs a case here, or its entry
    // goes out without a description.
    switch (tipo) {
    case 1: return Q("Intempérie");
    case 2: return Q("Surtos Epidêmicos");
    case 3: return Q("Decisões Judiciais");
    case 4: return Q("Fatos do príncipe");
    case 5: return Q("Garantias concedidas não cumpridas, inclusive fundos de aval");
    case 6: return Q("Indenização por rescisões contratuais ou de outra natureza");
    case 7: return Q("Redução de receitas por colapso econômico");
    case 8: return Q("Perda de depósitos judiciais em favor do Estado questionados no Judiciário");
    case 99: return Q("Outros passivos contingentes");
    default: return std::nullopt;
    }
}

// Walks every row of a query opened by the caller, with its progress text.
template <class F>
Json::Value cadaLinha(TFDQuery& q, const QString& nome, const std::function<void(int, int)>& progresso, F&& faz)
{
    // The query must already be open. Each row is wrapped in a record labelled with the given name
    // and the row number, such as "risco fiscal da LDO 3", and progress is reported after the row
    // is converted. A query without rows gives an empty array, not null.
    Json::Value lista = Json::Value::array();
    for (q.First(); !q.Eof(); q.Next()) {
        lista.push_back(faz(TRegistroEtalvor::DaLinhaAtual(q, nome + Q(" ") + QString::number(q.RecNo()))));
        progresso(q.RecordCount(), q.RecNo());
    }
    return lista;
}

} // namespace

QString TEtalvorJsonLDOInicial::GetURI()
{
    // The path depends on LExercicio, which MontaJson sets from GetExercicio.
    return CaminhoEtalvor(LExercicio, Q("/planejamento/leidiretrizesanual/enviar"));
}

bool TEtalvorJsonLDOInicial::MontaJson(int aEntidade, const QString&, QStringList& aMensagensRetorno,
                                       Json::Value& aJson)
{
    // A std::exception from any step below ends in the catch, so aJson can be left partly filled
    // when the result is false.
    try {
        // Both years must be set before anything else: LExercicio picks the law query and the
        // layout of the actions, mExercicio the plan-year column of the goals.
        LExercicio = GetExercicio();
        mExercicio = LExercicio;
        const TRegistroEtalvor lei =
            AbreRegistro(LayoutV2(LExercicio) ? kLeiLDO : kLeiLDOAnterior, {}, Q("lei da LDO"));
        // The builders fill these through references, so a count may be written to the document
        // only after its builder has run.
        int acoes = 0, alienacoes = 0, aplicacoes = 0, audiencias = 0, compensacoes = 0, documentos = 0, metas = 0,
            passivos = 0, publicidades = 0, renuncias = 0;

        aJson["acoes"] = Acoes(acoes);
        aJson["alienacoes"] = Alienacoes(false, alienacoes);
        // In the AUTORCAM query this is the year of DTVIG; in the older query it is the stored
        // ANOINI.
        aJson["anoLDO"] = Json::Text(lei.Texto(Q("ANOINI")));
        // Same method as "alienacoes", but with true it reads the codes above 6 and writes the
        // keys of the use of proceeds.
        aJson["aplicacoesAlienacoes"] = Alienacoes(true, aplicacoes);
        aJson["audiencias"] = Audiencias(TLeiPlanejamento::LDO, aMensagensRetorno, audiencias);
        // The waiver rows also serve as the compensation list. They are read again further down
        // for the second key, with a separate counter.
        aJson["compensacaoRenunciaReceitaAumentoDespesas"] = Renuncias(compensacoes);
        aJson["dataDevolucaoLegislativo"] = Json::Text(lei.Data(Q("DTAPROV")));
        aJson["dataEnvioLegislativo"] = Json::Text(lei.Data(Q("DTENVIO")));
        aJson["descricaoEmenta"] = Json::Text(lei.Texto(Q("MODULO")));
        aJson["documentos"] = Documentos(TLeiPlanejamento::LDO, aEntidade, aMensagensRetorno, documentos);
        aJson["metasFiscais"] = MetasFiscais(metas);
        // Without a protocol the key is left out and a message is added, which makes the result
        // false. Building still goes on, so one run can report several gaps.
        if (lei.Vazio(Q("PROTOCOLO")))
            aMensagensRetorno.append(Q("Protocolo da lei LDO não informado!!\r    -- Informe o n° do Protocolo em  -> "
                                       "Modulo PPA -> Programas LDO > Lei LDO "));
        else
            aJson["numeroProtocoloLegislativo"] = Json::Text(lei.Texto(Q("PROTOCOLO")));
        if (lei.Vazio(Q("LEI")))
            aMensagensRetorno.append(Q("Numero da lei LDO não informado!!\r    -- Informe o numero da lei em  -> Modulo "
                                       "PPA -> Programas LDO > Lei LDO "));
        else
            aJson["numeroTextoJuridico"] = Json::Text(lei.Texto(Q("LEI")));
        aJson["passivoContingenteOutrosRiscosFiscais"] = PassivosContingentes(aMensagensRetorno, passivos);
        aJson["publicidades"] = Publicidades(TLeiPlanejamento::LDO, QVariant(), aMensagensRetorno, publicidades);

        aJson["quantidadeRegistrosAcao"] = Json::Int(acoes);
        aJson["quantidadeRegistrosAlienacaoAtivo"] = Json::Int(alienacoes);
        aJson["quantidadeRegistrosAplicacaoAlienacaoAtivo"] = Json::Int(aplicacoes);
        aJson["quantidadeRegistrosAudiencia"] = Json::Int(audiencias);
        aJson["quantidadeRegistrosCompensacaoRenuncia"] = Json::Int(compensacoes);
        aJson["quantidadeRegistrosDocumentos"] = Json::Int(documentos);
        aJson["quantidadeRegistrosMetaFiscal"] = Json::Int(metas);
        // Same count as the actions, because each action carries exactly one priority goal.
        aJson["quantidadeRegistrosMetaPrioridade"] = Json::Int(acoes);
        aJson["quantidadeRegistrosPassivoContingente"] = Json::Int(passivos);
        aJson["quantidadeRegistrosPublicidades"] = Json::Int(publicidades);
        // Held in a local variable because the count is written before the list, and the count is
        // known only after this call.
        Json::Value renunciasReceita = Renuncias(renuncias);
        aJson["quantidadeRegistrosRenunciaReceita"] = Json::Int(renuncias);
        aJson["renunciaReceitasAumentoDespesas"] = std::move(renunciasReceita);

        ProgressoEnvio();
        // The key is stored even when messages were added; only the return value tells whether the
        // document is complete.
        FChave = lei.Aparado(Q("PK_PPA_CADASTRO"));
        // The whole list is tested, so a message already in it when the method was called also
        // gives false.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro LDO Inicial: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

Json::Value TEtalvorJsonLDOInicial::Acoes(int& aQuantidade)
{
    // The layout decides both the query and the way the action code is built below, and the two
    // must stay matched: only the newer query returns APENAS_ACAO.
    const bool novo = LayoutV2(LExercicio);
    // The plan-year number completes the name of the goal column: 2 reads META2_ATU in the newer
    // plan and META2 in the older one.
    const int coluna = ColunaAnoPlano(mExercicio);
    TFDQuery q;
    // The action name is not sent, but it takes part in DISTINCT, so rows that differ only in the
    // name stay separate. "ORDER BY 4, 1" means TIPOACAO, then CODACAO, in both queries; a column
    // added before these would change the order. The older query cuts the action code to three
    // characters from the second on: "2015" gives "015".
    if (novo)
        AbreQuery(q, Q("SELECT DISTINCT D.PROJATIV AS CODACAO,"
                       " COALESCE(CAST(D.PROJATIV || ' - ' || E.NOME AS VARCHAR(5024)), E.NOME, 'Ação: ' || D.PROJATIV)"
                       " AS DESCRICAO_ACAO, J.DESCRICAO, X.TIPOACAO, X.APENAS_ACAO, A.META%1_ATU AS METAGLOBAL")
                             .arg(coluna)
                         + kAcoesPPA + Q(" ORDER BY 4, 1"));
    else
        AbreQuery(q,
                  Q("SELECT DISTINCT SUBSTRING(A.PROJATIV FROM 2 FOR 3) AS CODACAO,"
                    " COALESCE(CAST(A.PROJATIV || ' - ' || B.DESCR AS VARCHAR(5024)), B.NOME, 'Ação: ' || A.PROJATIV)"
                    " AS DESCRICAO_ACAO, C.DESCRICAO, D.TIPOACAO, ")
                      + MetaGlobalAnterior(Q("P.META%1").arg(coluna)) + Q(" AS METAGLOBAL") + kAcoesPPAAnterior
                      + Q(" WHERE ") + LeiEmVigor(Q("A.CODLEI"), Q("DTENVIO")) + Q(" ORDER BY 4, 1"),
                  {{Q("INICIO_EXERCICIO"), QDate(LExercicio, 1, 1)}});
    aQuantidade = q.RecordCount();
    return cadaLinha(q, Q("ação da LDO"),
                     [this](int total, int atual) { Progresso(total, atual, Q("Exportando Ações...")); },
                     [&](const TRegistroEtalvor& r) {
                         const QString tipoAcao = r.Aparado(Q("TIPOACAO"));
                         Json::Value a = Json::Value::object();
                         a["codigoAcao"] =
                             Json::Text(novo ? CodigoAcao(tipoAcao, r.Aparado(Q("APENAS_ACAO")), r.Texto(Q("CODACAO")))
                                             : CodigoAcaoNumero(tipoAcao, r.Texto(Q("CODACAO"))));
                         // The unit of measure is read from DESCRICAO; DESCRICAO_ACAO is the
                         // action's own name.
                         Json::Value meta = Json::Value::object();
                         meta["descricaoUnidadeMedida"] = Json::Text(r.Texto(Q("DESCRICAO")));
                         meta["quantidadeUnidadePrevista"] = Json::Amount(r.Valor(Q("METAGLOBAL")));
                         a["metasPrioridade"] = Json::Value::array({std::move(meta)});
                         return a;
                     });
}

Json::Value TEtalvorJsonLDOInicial::Alienacoes(bool aAplicacoes, int& aQuantidade)
{
    TFDQuery q;
    // Code 6 still belongs to the sales and code 7 is the first of the uses, so no row falls into
    // both lists.
    AbreQuery(q, kAlienacoes.arg(aAplicacoes ? Q(">") : Q("<=")));
    aQuantidade = q.RecordCount();
    return cadaLinha(q, Q("alienação da LDO"),
                     [this](int total, int atual) { Progresso(total, atual, Q("Exportando Alenações...")); },
                     [&](const TRegistroEtalvor& r) {
                         Json::Value a = Json::Value::object();
                         // Both shapes come from the same columns, but the key names differ. COD
                         // is the sequence number in each of them, so numbering need not start at
                         // 1 or be without gaps.
                         if (aAplicacoes) {
                             a["anoAplicacaoAlienacao"] = Json::Text(r.Texto(Q("ANO")));
                             a["descricaoAplicacao"] = Json::Text(r.Texto(Q("ESP")));
                             a["numeroSequencial"] = Json::Int(r.Inteiro(Q("COD")));
                             a["valorAplicacao"] = Json::Amount(r.Valor(Q("TOTAL")));
                         } else {
                             a["anoAlienacao"] = Json::Text(r.Texto(Q("ANO")));
                             a["descricaoAlienacao"] = Json::Text(r.Aparado(Q("ESP")));
                             // The row's COD is sent as the appraisal number as well as the
                             // sequence number.
                             a["numeroLaudoAlienacao"] = Json::Int(r.Inteiro(Q("COD")));
                             a["numeroSequencial"] = Json::Int(r.Inteiro(Q("COD")));
                             a["valorAlienacao"] = Json::Amount(r.Valor(Q("TOTAL")));
                         }
                         return a;
                     });
}

Json::Value TEtalvorJsonLDOInicial::Renuncias(int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kRenuncias);
    aQuantidade = q.RecordCount();
    return cadaLinha(q, Q("renúncia da LDO"),
                     [this](int total, int atual) { Progresso(total, atual, Q("Exportando Renuncia...")); },
                     [&](const TRegistroEtalvor& r) {
                         // The tax name and the total fill both the waiver and the compensation
                         // side, which lets the same array serve both keys. A row of 300 is sent
                         // as a waiver of 300 and a compensation of 300.
                         Json::Value a = Json::Value::object();
                         a["descricaoCompensacao"] = Json::Text(r.Texto(Q("TRIBUTO")));
                         a["descricaoRenunciaAumentoDespesa"] = Json::Text(r.Texto(Q("TRIBUTO")));
                         a["numeroSequencial"] = Json::Int(r.Inteiro(Q("COD")));
                         a["valorRenunciaAumentoDespesa"] = Json::Amount(r.Valor(Q("TOTAL")));
                         a["valorCompensacao"] = Json::Amount(r.Valor(Q("TOTAL")));
                         return a;
                     });
}

Json::Value TEtalvorJsonLDOInicial::MetasFiscais(int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, metasFiscais());
    aQuantidade = q.RecordCount();
    return cadaLinha(q, Q("meta fiscal da LDO"),
                     [this](int total, int atual) { Progresso(total, atual, Q("Exportando Metas Fiscais...")); },
                     [&](const TRegistroEtalvor& r) {
                         // The constant and the current value are both VANO4 sums: the constant
                         // one from the A rows, the current one from the paired B rows. The
                         // realised amount is VANO3 of the A rows.
                         Json::Value m = Json::Value::object();
                         m["anoMetaFiscal"] = Json::Int(r.Inteiro(Q("ANO")));
                         m["tipoMetaFiscal"] = Json::Int(r.Inteiro(Q("TIPO_META")));
                         m["valorConstanteMetaFiscal"] = Json::Amount(r.Valor(Q("VANO4")));
                         m["valorMetaFiscal"] = Json::Amount(r.Valor(Q("VALOR_CORRENTE")));
                         m["valorRealizadoAnosAnteriores"] = Json::Amount(r.Valor(Q("VANO3")));
                         return m;
                     });
}

Json::Value TEtalvorJsonLDOInicial::PassivosContingentes(QStringList& aMensagens, int& aQuantidade)
{
    TFDQuery q;
    AbreQuery(q, kRiscos);
    aQuantidade = q.RecordCount();
    // An empty result is treated as missing data: the message keeps MontaJson from returning true,
    // although an empty array is still returned.
    if (aQuantidade == 0)
        aMensagens.append(Q("Não foi encontrado nenhum Risco com o Tipo deifinido nos anexos da LDO!\r    -- Preencha em "
                            "Modulo PPA/LDO -> Digit. Anexos ->  11 - Riscos -> Tipo (F3)"));
    return cadaLinha(q, Q("risco fiscal da LDO"),
                     [this](int total, int atual) { Progresso(total, atual, Q("Exportando Riscos Fiscais...")); },
                     [&](const TRegistroEtalvor& r) {
                         const qint64 tipo = r.Inteiro(Q("TIPO"));
                         const std::optional<QString> descricao = descricaoPassivo(tipo);
                         Json::Value p = Json::Value::object();
                         // An unknown type gets a null description; its type and amount are still
                         // sent.
                         p["descricaoPassivoContingente"] = descricao ? Json::Text(*descricao) : Json::Value();
                         p["tipoPassivoContingente"] = Json::Int(tipo);
                         p["valorPassivoContingente"] = Json::Amount(r.Valor(Q("VALOR")));
                         return p;
                     });
}

void TEtalvorJsonLDOInicial::GravaProtocolo()
{
    // MontaJson must have run before this, since it is what puts the law's key in FChave.
    GravaReciboLei(Q("LDO - Lei de Diretrizes Orçamentárias"));
}
