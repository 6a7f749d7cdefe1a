/*
 * Builds the court's fiscal management document for one bimester and stores its receipt. The
 * figures are driven by a table: each row of Componentes() names a code, the bimesters it applies
 * to and its source, SelectDe turns a matching row into one SELECT, and ComponentesFiscais runs
 * them all as a single union. MontaJson must call ComponentesFiscais before PublicidadesLRF,
 * because the first sets FTipoEntidade and the second reads it. PublicidadesLRF in turn leaves the
 * company and the bimester in LEmpresa and FChave, from which GravaProtocolo makes the receipt's
 * key.
 */
#include "reporting/planejamento/EtalvorJsonGestaoFiscal.h"

#include "data/CadCli.h"
#include "data/Interposers.h"
#include "platform/rtl/Format.h"

#include <stdexcept>

namespace {
#define Q QStringLiteral

// Where the amount of a component comes from.
enum class TFonte {
    Previsao,     // PREREC, all rows summed into one: the two monthly columns of each row
    AnexoRGF,     // ANEXO_RGF_02, personnel line 25 of the four-month period of the bimester
    ValorLRF,     // ETALVOR_LRF of a branch: a fixed column, or VALOR<bimester> when none is given
    Remuneracao,  // ETALVOR_REMUNERACAO of an office and a month
    AnexoRREO,    // ANEXO_RREO_06, a line of the sixth bimester
};

// Month of a remuneration component.
enum class TMes { Primeiro, Segundo, DecimoTerceiro };

// A zero mask means no restriction, not "no bimester"; Aplica tests for it before looking at the
// bits.
constexpr unsigned kTodos = 0;
// Bit n stands for bimester n and bit 0 stays unused: B(1) is 2, B(6) is 64, and B(2) | B(4) |
// B(6) is 84.
constexpr unsigned B(int b)
{
    return 1u << b;
}

// One row of the component table. A pair code (Passo 2) advances by two codes per bimester: 6099
// in the first bimester, 6101 in the second, and so on.
struct TComponente {
    // The table uses designated initializers, which C++ requires in declaration order, so moving a
    // field here means reordering the rows that name it.
    int Tipo;                   // entity type
    int Codigo;                 // code in the first bimester
    // Zero keeps the same code in each bimester.
    int Passo = 0;
    unsigned Bimestres = kTodos; // B(n) | ...; kTodos: every bimester
    TFonte Fonte;
    const char* Coluna = nullptr;  // PREREC / ETALVOR_LRF column
    // Required with Coluna for Previsao, which adds the two columns; the other sources do not read
    // it.
    const char* Coluna2 = nullptr; // PREREC's second month
    // Not read for Previsao and AnexoRGF, whose rows need no further selector.
    int Argumento = 0;             // office (Remuneracao), branch (ValorLRF), line (AnexoRREO)
    TMes Mes = TMes::Primeiro;
    // Pasted after an AND in the Remuneracao SELECT only, so it must be a complete condition using
    // the alias R.
    const char* CondicaoValor = nullptr; // further condition on the register's VALOR
};

using E = TEtalvorJsonGestaoFiscal;

// The components of both entity types, in the document's order.
const std::vector<TComponente>& Componentes()
{
    // Row order is document order, so where a new row is inserted matters. Codes with Passo 2
    // occupy a whole range over the year: 6099 and 6100 reach 6109 and 6110 in the sixth bimester,
    // just before the next pair starts at 6111. A new code must stay clear of these ranges within
    // its entity type.
    static const std::vector<TComponente> tabela = {
        // Executive.
        {.Tipo = E::kExecutivo, .Codigo = 6027, .Bimestres = B(1), .Fonte = TFonte::Previsao, .Coluna = "VJANEIRO", .Coluna2 = "VFEVEREIRO"},
        {.Tipo = E::kExecutivo, .Codigo = 6028, .Bimestres = B(1), .Fonte = TFonte::Previsao, .Coluna = "VMARCO", .Coluna2 = "VABRIL"},
        {.Tipo = E::kExecutivo, .Codigo = 6029, .Bimestres = B(1), .Fonte = TFonte::Previsao, .Coluna = "VMAIO", .Coluna2 = "VJUNHO"},
        {.Tipo = E::kExecutivo, .Codigo = 6030, .Bimestres = B(1), .Fonte = TFonte::Previsao, .Coluna = "VJULHO", .Coluna2 = "VAGOSTO"},
        {.Tipo = E::kExecutivo, .Codigo = 6031, .Bimestres = B(1), .Fonte = TFonte::Previsao, .Coluna = "VSETEMBRO", .Coluna2 = "VOUTUBRO"},
        {.Tipo = E::kExecutivo, .Codigo = 6032, .Bimestres = B(1), .Fonte = TFonte::Previsao, .Coluna = "VNOVEMBRO", .Coluna2 = "VDEZEMBRO"},
        {.Tipo = E::kExecutivo, .Codigo = 6040, .Bimestres = B(2) | B(4) | B(6), .Fonte = TFonte::AnexoRGF},
        {.Tipo = E::kExecutivo, .Codigo = 6094, .Bimestres = B(6), .Fonte = TFonte::ValorLRF, .Coluna = "VALOR1", .Argumento = 1},
        {.Tipo = E::kExecutivo, .Codigo = 6095, .Bimestres = B(6), .Fonte = TFonte::ValorLRF, .Coluna = "VALOR2", .Argumento = 1},
        {.Tipo = E::kExecutivo, .Codigo = 6096, .Bimestres = B(6), .Fonte = TFonte::ValorLRF, .Coluna = "VALOR3", .Argumento = 1},
        {.Tipo = E::kExecutivo, .Codigo = 6097, .Bimestres = B(6), .Fonte = TFonte::ValorLRF, .Coluna = "VALOR4", .Argumento = 1},
        {.Tipo = E::kExecutivo, .Codigo = 6098, .Bimestres = B(6), .Fonte = TFonte::ValorLRF, .Coluna = "VALOR5", .Argumento = 1},
        {.Tipo = E::kExecutivo, .Codigo = 6099, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 1, .Mes = TMes::Primeiro},
        {.Tipo = E::kExecutivo, .Codigo = 6100, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 1, .Mes = TMes::Segundo},
        {.Tipo = E::kExecutivo, .Codigo = 6111, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 2, .Mes = TMes::Primeiro},
        {.Tipo = E::kExecutivo, .Codigo = 6112, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 2, .Mes = TMes::Segundo},
        {.Tipo = E::kExecutivo, .Codigo = 6123, .Bimestres = B(6), .Fonte = TFonte::Remuneracao, .Argumento = 1, .Mes = TMes::DecimoTerceiro},
        {.Tipo = E::kExecutivo, .Codigo = 6124, .Bimestres = B(6), .Fonte = TFonte::Remuneracao, .Argumento = 2, .Mes = TMes::DecimoTerceiro},
        {.Tipo = E::kExecutivo, .Codigo = 6809, .Bimestres = B(6), .Fonte = TFonte::AnexoRREO, .Argumento = 78},
        {.Tipo = E::kExecutivo, .Codigo = 6810, .Bimestres = B(6), .Fonte = TFonte::AnexoRREO, .Argumento = 77},
        // Legislative.
        {.Tipo = E::kLegislativo, .Codigo = 6053, .Fonte = TFonte::ValorLRF, .Argumento = 2},
        {.Tipo = E::kLegislativo, .Codigo = 6054, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 4, .Mes = TMes::Primeiro},
        {.Tipo = E::kLegislativo, .Codigo = 6055, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 4, .Mes = TMes::Segundo},
        {.Tipo = E::kLegislativo, .Codigo = 6070, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 5, .Mes = TMes::Primeiro,
         .CondicaoValor = "R.VALOR > 0"},
        {.Tipo = E::kLegislativo, .Codigo = 6071, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 5, .Mes = TMes::Segundo,
         .CondicaoValor = "R.VALOR > 0"},
        {.Tipo = E::kLegislativo, .Codigo = 6125, .Bimestres = B(6), .Fonte = TFonte::Remuneracao, .Argumento = 4,
         .Mes = TMes::DecimoTerceiro, .CondicaoValor = "R.VALOR >= 0"},
        {.Tipo = E::kLegislativo, .Codigo = 6126, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 3, .Mes = TMes::Primeiro},
        {.Tipo = E::kLegislativo, .Codigo = 6127, .Passo = 2, .Fonte = TFonte::Remuneracao, .Argumento = 3, .Mes = TMes::Segundo},
    };
    return tabela;
}

// For a row with mask 84, bimester 4 tests bit 16 and applies, while bimester 3 tests bit 8 and
// does not. The bimester must already be checked as 1 to 6, because it is used as a shift count.
bool Aplica(const TComponente& c, int tipo, int bimestre)
{
    return c.Tipo == tipo && (c.Bimestres == kTodos || (c.Bimestres & B(bimestre)));
}

// In bimester 4 the pair 6099 and 6100 becomes 6105 and 6106, three steps of two; a row with Passo
// 0 keeps its code.
int CodigoNoBimestre(const TComponente& c, int bimestre)
{
    return c.Codigo + c.Passo * (bimestre - 1);
}

// Bimester 4 covers months 7 and 8. The thirteenth salary is looked up as month 13, whatever the
// bimester.
int MesDe(TMes mes, int bimestre)
{
    switch (mes) {
    case TMes::Primeiro:
        return 2 * bimestre - 1;
    case TMes::Segundo:
        return 2 * bimestre;
    case TMes::DecimoTerceiro:
        return 13;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// The condition on the session's database number of a register row (alias a); none in a database
// of one client.
QString CondicaoDB(int db, const QString& alias)
{
    // A negative number means no filter, which is what ComponentesFiscais passes when there is no
    // Cadcli(). The alias must be the one the SELECT gives its table.
    return db < 0 ? QString() : Q(" AND %1.DB = %2").arg(alias).arg(db);
}

// One SELECT of the union: ORDEM (the component's place), CODIGO, VALOR and CHAVE (the source row's
// key, which orders equal components of one place). Every value put into the text is a number of
// this table, the bimester (1 to 6) or the database number.
QString SelectDe(const TComponente& c, int ordem, int bimestre, int db)
{
    // The SELECTs are joined by UNION ALL, so each branch must give the same four columns in the
    // same order; the casts to NUMERIC(14,2) and BIGINT keep their types alike.
    const QString inicio = Q("SELECT %1 AS ORDEM, %2 AS CODIGO, ").arg(ordem).arg(CodigoNoBimestre(c, bimestre));
    const auto valor = [](const QString& coluna) { return Q("CAST(COALESCE(%1, 0) AS NUMERIC(14,2))").arg(coluna); };
    switch (c.Fonte) {
    // An aggregate without GROUP BY returns one row even from an empty table, and the outer
    // COALESCE makes that 0, so these components are present whenever they apply. The other
    // sources return a row per match, and a component without a match is missing from the
    // document. CHAVE is a constant 0 because no single source row stands behind the sum.
    case TFonte::Previsao:
        return inicio
               + Q("COALESCE(SUM(CAST(P.%1 + P.%2 AS NUMERIC(14,2))), 0) AS VALOR, CAST(0 AS BIGINT) AS CHAVE FROM PREREC P")
                     .arg(QLatin1String(c.Coluna), QLatin1String(c.Coluna2));
    case TFonte::AnexoRGF: {
        // Bimesters 2, 4 and 6 give periods 1, 2 and 3. This relies on the table limiting the
        // component to even bimesters, since bimester 3 would round down to 1. The period picks
        // both the QUAD_ column and the row.
        const int quadrimestre = bimestre / 2;
        return inicio + valor(Q("A.QUAD_%1").arg(quadrimestre))
               + Q(" AS VALOR, CAST(A.PK_ANEXO_RGF_02 AS BIGINT) AS CHAVE FROM ANEXO_RGF_02 A WHERE A.QUADRIMESTRE = %1"
                   " AND SEMESTRAL = 'N' AND LAYOUT_STN = 'S' AND CODIGO = 25 ")
                     .arg(quadrimestre);
    }
    case TFonte::ValorLRF: {
        // Code 6053 names no column, so it reads VALOR3 in bimester 3. Codes 6094 to 6098 name
        // VALOR1 to VALOR5, which there tell components apart rather than bimesters.
        const QString coluna = c.Coluna ? QLatin1String(c.Coluna) : Q("VALOR%1").arg(bimestre);
        return inicio + valor(Q("L.") + coluna)
               + Q(" AS VALOR, CAST(L.PK_ETALVOR_LRF AS BIGINT) AS CHAVE FROM ETALVOR_LRF L WHERE L.ENTIDADE = %1")
                     .arg(c.Argumento)
               + CondicaoDB(db, Q("L"));
    }
    // The office and the month select the rows. A row whose VALOR is null is sent as 0 unless
    // CondicaoValor drops it, as "R.VALOR > 0" does for office 5.
    case TFonte::Remuneracao:
        return inicio + valor(Q("R.VALOR"))
               + Q(" AS VALOR, CAST(R.PK_ETALVOR_REMUNERACAO AS BIGINT) AS CHAVE FROM ETALVOR_REMUNERACAO R"
                   " WHERE R.CARGO = %1 AND R.MES = %2")
                     .arg(c.Argumento)
                     .arg(MesDe(c.Mes, bimestre))
               + (c.CondicaoValor ? Q(" AND ") + QLatin1String(c.CondicaoValor) : QString()) + CondicaoDB(db, Q("R"));
    // The sixth bimester is fixed in the text, in step with the B(6) mask of these rows; widening
    // the mask alone would still read the sixth.
    case TFonte::AnexoRREO:
        return inicio + valor(Q("A.SALDO_BIM"))
               + Q(" AS VALOR, CAST(A.PK_ANEXO_RREO_06 AS BIGINT) AS CHAVE FROM ANEXO_RREO_06 A"
                   " WHERE BIMESTRE = 6 AND LAYOUT_STN = 'S' AND CODIGO = %1 ")
                     .arg(c.Argumento);
    }
    // Only a source without a case above gets here. While building a document, MontaJson turns the
    // exception into a message.
    throw std::logic_error("fonte de componente desconhecida");
}

const QString kSemTipoRelatorio = Q("Informe o Tipo de Relatorio fiscal no modulo Transparencia Admin !!");

} // namespace

// Gives the expected codes in document order without touching the database. For the executive in
// bimester 1 these are 6027 to 6032, 6099, 6100, 6111 and 6112. The document itself can differ, as
// a source may have no row for a code or several.
QList<int> TEtalvorJsonGestaoFiscal::ComponentesDoBimestre(int aTipoEntidade, int aBimestre)
{
    QList<int> codigos;
    for (const TComponente& c : Componentes())
        if (Aplica(c, aTipoEntidade, aBimestre))
            codigos << CodigoNoBimestre(c, aBimestre);
    return codigos;
}

// A fixed path, independent of the exercise.
QString TEtalvorJsonGestaoFiscal::GetURI()
{
    return Q("/gestaofiscal/enviar");
}

// Reduces TABEMPRESA.TIPO to the two types the component table knows. A company that is not found
// counts as executive, like one with a null TIPO or one other than 2.
int TEtalvorJsonGestaoFiscal::TipoEntidade(int aEntidade)
{
    const TRegistroEtalvor r =
        AbreRegistro(Q("SELECT CASE WHEN TIPO = 2 THEN 2 ELSE 1 END AS TIPO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                     {{Q("EMPRESA"), aEntidade}}, Q("EMPRESA %1").arg(aEntidade));
    return r.Encontrado() && r.Inteiro(Q("TIPO")) == kLegislativo ? kLegislativo : kExecutivo;
}

// The record filter is the bimester as text, not a record key. Standard exceptions from any step
// end up as one "Erro Gestão Fiscal: " message and false.
bool TEtalvorJsonGestaoFiscal::MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                         Json::Value& aJson)
{
    try {
        // Surrounding blanks are accepted, so " 3 " is bimester 3, while "", "abc" and "7" are
        // refused. Later steps rely on this range for the bit mask, the month and the column
        // names.
        const std::optional<int> bimestre = TryStrToInt(aFiltroRegistro.trimmed());
        if (!bimestre || *bimestre < 1 || *bimestre > 6)
            throw std::runtime_error(Q("'%1' não é um bimestre (1 a 6)").arg(aFiltroRegistro).toStdString());
        LExercicio = GetExercicio();
        int componentes = 0, publicidades = 0;
        aJson["ano"] = Json::Int(LExercicio);
        aJson["bimestre"] = Json::Int(*bimestre);
        // Must stay ahead of the publicity acts, which read the entity type determined in here.
        aJson["componentesFiscais"] = ComponentesFiscais(aEntidade, *bimestre, componentes);
        aJson["publicidades"] = PublicidadesLRF(aEntidade, *bimestre, aMensagensRetorno, publicidades);
        aJson["quantidadeRegistrosComponenteFiscal"] = Json::Int(componentes);
        aJson["quantidadeRegistrosPublicidadeRelatorioFiscal"] = Json::Int(publicidades);
        return true;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro Gestão Fiscal: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

Json::Value TEtalvorJsonGestaoFiscal::ComponentesFiscais(int aEntidade, int aBimestre, int& aQuantidade)
{
    FTipoEntidade = TipoEntidade(aEntidade);
    const int db = Cadcli() ? Cadcli()->GetDB() : -1;
    QStringList selects;
    // Counts only the rows that apply, so ORDEM runs 1, 2, 3 without gaps and still follows the
    // table. The union is never empty for valid input: the executive has 6099 and the legislative
    // 6053 in each bimester.
    int ordem = 0;
    for (const TComponente& c : Componentes())
        if (Aplica(c, FTipoEntidade, aBimestre))
            selects << SelectDe(c, ++ordem, aBimestre, db);
    // Equal rows of the register are all kept (UNION ALL); the order is the table's.
    const QString sql = Q("SELECT X.CODIGO, X.VALOR, X.ORDEM, X.CHAVE FROM (") + selects.join(Q(" UNION ALL "))
                        + Q(") X ORDER BY X.ORDEM, X.CHAVE");
    Json::Value lista = Json::Value::array();
    // No parameters are bound because the numbers are already in the text. One entry is added per
    // row returned, so two register rows for one office and month give two entries with the same
    // code.
    aQuantidade = ParaCadaRegistro(sql, {}, Q("componente fiscal"), [&lista](const TRegistroEtalvor& r) {
        Json::Value c = Json::Value::object();
        c["codigoComponente"] = Json::Int(r.Inteiro(Q("CODIGO")));
        c["valorComponente"] = Json::Amount(r.Valor(Q("VALOR")));
        lista.push_back(std::move(c));
    });
    return lista;
}

Json::Value TEtalvorJsonGestaoFiscal::PublicidadesLRF(int aEntidade, int aBimestre, QStringList& aMensagensRetorno,
                                                      int& aQuantidade)
{
    // Kept for GravaProtocolo, which receives no arguments and uses them as the receipt's key.
    LEmpresa = QString::number(aEntidade);
    FChave = QString::number(aBimestre);
    const bool legislativo = FTipoEntidade == kLegislativo;
    Json::Value lista = Json::Value::array();
    aQuantidade = ParaCadaRegistro(
        Q("SELECT A.ID_ANEXOS, A.DATA_PUBLICACAO AS DT_PUBLICACAO, A.VEICULO_PUBLICACAO, A.TIPO_MEIO_COMUNICACAO, A.URL,"
          " A.TIPO_TCE FROM TRANSP_ATOS_PUBLICACOES A"
          " WHERE A.TIPO_PUBLICIDADE = 7 AND A.BIMESTRE_TCE = :BIMESTRE AND A.EMPRESA = :EMPRESA ORDER BY A.ID_ANEXOS"),
        {{Q("BIMESTRE"), aBimestre}, {Q("EMPRESA"), aEntidade}}, Q("publicidade"),
        [&](const TRegistroEtalvor& r) {
            // Runs once per act of the company and bimester; no act found gives an empty list.
            Json::Value p = Json::Value::object();
            p["dataPublicacao"] = Json::Text(r.Data(Q("DT_PUBLICACAO")));
            p["descricaoVeiculoComunicacao"] = Json::Text(r.Texto(Q("VEICULO_PUBLICACAO")));
            p["tipoMeioComunicacao"] = Json::Int(r.Inteiro(Q("TIPO_MEIO_COMUNICACAO")));
            // For a legislative entity the report type is fixed and TIPO_TCE is not looked at;
            // otherwise it comes from the act.
            qint64 tipoRelatorio = kLegislativo;
            if (!legislativo) {
                // The act stays in the list with type 0 and the message asks the user to fill the
                // type in. The message is added once for each such act.
                if (r.Vazio(Q("TIPO_TCE"))) {
                    aMensagensRetorno.append(kSemTipoRelatorio);
                    tipoRelatorio = 0;
                } else {
                    tipoRelatorio = r.Inteiro(Q("TIPO_TCE"));
                }
            }
            p["tipoRelatorioFiscal"] = Json::Int(tipoRelatorio);
            p["urlPublicidade"] = Json::Text(r.Texto(Q("URL")));
            lista.push_back(std::move(p));
        });
    return lista;
}

// Needs a MontaJson run on the same object first. It runs outside that method's try block, so
// errors here reach the caller.
void TEtalvorJsonGestaoFiscal::GravaProtocolo()
{
    // Looked up by its exact text, so renaming the protocol type elsewhere ends in the exception
    // below instead of a receipt under a wrong type.
    const TTipoProtocolo* tipo = TipoProtocolo(Q("LRF - Lei de Responsabilidade Fiscal"));
    if (!tipo)
        throw std::logic_error("tipo de protocolo LRF ausente");
    TReciboProtocolo recibo = ReciboDoEnvio();
    // The company goes into the key and the bimester into Tipo1, so bimester 3 of company 1 is
    // stored under "1" and "3", apart from the company's other bimesters.
    recibo.Chave = LEmpresa;
    recibo.Tipo1 = FChave;
    TProtocoloTCE(*Conexao()).GravaRecibo(*tipo, recibo);
}
