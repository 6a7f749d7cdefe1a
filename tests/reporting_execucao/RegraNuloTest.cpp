// What a null column gives in the budget-execution documents, field by field: each row sets one
// column of its data set to null (inside a transaction rolled back afterwards), builds the record's
// document through MontaJson and reads the key the null reaches. Where the layout gives a null no
// value of its own, the build is refused with a message naming the record and the column.
#include "AmbienteExecucao.h"

#include "reporting/execucao/EtalvorJsonEmpenho.h"
#include "reporting/execucao/EtalvorJsonEmpenhoPosterior.h"
#include "reporting/execucao/EtalvorJsonEstornoEmpenho.h"
#include "reporting/execucao/EtalvorJsonEstornoLiquidacao.h"
#include "reporting/execucao/EtalvorJsonEstornoPagamento.h"
#include "reporting/execucao/EtalvorJsonLiquidacao.h"
#include "reporting/execucao/EtalvorJsonPagamento.h"

#include <functional>
#include <map>
#include <memory>

using namespace execucao_teste;

namespace {

#define Q QStringLiteral

using envio_teste::ConfereNulo;
using envio_teste::kSemChave;
using envio_teste::ValorNaChave;

using Criacao = std::function<std::unique_ptr<TEtalvorJsonPadrao>(Ambiente&)>;

template <class B>
Criacao Cria(std::function<void(B&)> ajusta = {})
{
    return [ajusta](Ambiente& a) -> std::unique_ptr<TEtalvorJsonPadrao> {
        auto b = a.Builder<B>();
        if (ajusta)
            ajusta(*b);
        return b;
    };
}

struct Caso {
    const char* builder; // names the row in a failure
    const char* dados;   // the data set of the record
    Criacao cria;
    const char* filtro;
    QStringList preparo; // applied to both builds: gives the column a value to lose
    QStringList sql;     // sets the column to null
    const char* chave;   // JSON pointer of the key the null reaches
    QString esperado;    // its text, or kSemChave
    QString mensagem;    // a message the build adds (empty: none)
};

class RegraNuloTest : public ::testing::TestWithParam<DbMode> {
protected:
    std::map<QString, std::unique_ptr<Ambiente>> ambientes;

    Ambiente& AmbienteDe(const char* dados)
    {
        auto& a = ambientes[QString::fromLatin1(dados)];
        if (!a)
            a = std::make_unique<Ambiente>(GetParam(), QString::fromLatin1(dados));
        return *a;
    }

    // Builds the row's document with its statements applied, then undoes them.
    Json::Value Documento(const Caso& c, QStringList& aMensagens, bool aplica)
    {
        Ambiente& a = AmbienteDe(c.dados);
        a.cnx->startTransaction();
        for (const QString& sql : c.preparo)
            a.cnx->execute(sql);
        if (aplica)
            for (const QString& sql : c.sql)
                a.cnx->execute(sql);
        auto b = c.cria(a);
        Json::Value doc = Json::Value::object();
        b->MontaJson(1, QString::fromLatin1(c.filtro), aMensagens, doc);
        a.cnx->rollback();
        return doc;
    }
};

const char* const kA = "data/execucao_a.sql";
const char* const kB = "data/execucao_b.sql";
const char* const kC = "data/execucao_c.sql";

TEST_P(RegraNuloTest, EachNullGivesTheValueOfItsLayout)
{
    const QString kSemValorPagamento = Q("O Valor do pagamento deve ser preenchido!");
    const auto resto = [](TEtalvorJsonEmpenho& b) {
        b.FRESTO = true;
        b.FEntidade = Q("1");
    };
    const auto padrao = [](TEtalvorJsonEstornoPagamento& b) {
        b.FSequencia = 1;
        b.FPadraoBrantova = true;
    };
    const Caso casos[] = {
        // Commitment: a null action type or budget-unit code leaves its pair out, with its message
        // (current year); a remaining balance without action type takes characters 13-16 of its
        // former classification instead, without message.
        {"Empenho", kA, Cria<TEtalvorJsonEmpenho>(), "1001", {}, {Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = NULL")},
         "/codigoAcao", kSemChave, Q("Tipo Ação Vazio!!")},
        {"Empenho", kA, Cria<TEtalvorJsonEmpenho>(), "1001", {}, {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL")},
         "/unidadeOrcamentaria", kSemChave, kSemUnidade},
        {"Empenho (resto)", kA, Cria<TEtalvorJsonEmpenho>(resto), "900", {},
         {Q("UPDATE TCEKV_TIPOACAO SET TIPOACAO = NULL")}, "/codigoAcao", Q("2001"), QString()},
        // Liquidation: an empty budget-unit code gives "00000".
        {"Liquidação", kB, Cria<TEtalvorJsonLiquidacao>(), "201", {}, {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL")},
         "/unidadeOrcamentaria", Q("00000"), QString()},
        // Payment: no budget-unit code, or no amount paid (a part wholly retained: the sum over no
        // rows of payment proper), leaves the pair out, with its message.
        {"Pagamento", kB, Cria<TEtalvorJsonPagamento>(), "301", {}, {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL")},
         "/unidadeOrcamentaria", kSemChave, kSemUnidade},
        {"Pagamento", kB, Cria<TEtalvorJsonPagamento>(), "301", {},
         {Q("DELETE FROM RATEIO_PAGAMENTO WHERE PK_RATEIO_PAGAMENTO = 1")}, "/valorPagamento",
         kSemChave, kSemValorPagamento},
        // Reversals: a null mark of the receipt gives the count of reversals; a null sequence of
        // the reversed liquidation's receipt gives the reversal's own part number; a null sequence
        // of the reversed payment gives its order number alone; a null unit code leaves the pair out.
        {"Estorno de empenho", kC, Cria<TEtalvorJsonEstornoEmpenho>(), "102", {},
         {Q("UPDATE TCE_PROTOCOLO SET TIPO2 = NULL WHERE TABELA = 'DESPES' AND CHAVE = '102'")}, "/numeroEstorno", Q("2"),
         QString()},
        {"Estorno de liquidação", kC, Cria<TEtalvorJsonEstornoLiquidacao>(), "201",
         {Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA)"
            " VALUES (-1, 1, 'VIEWLIQ', '201', 'AN', '7', 1, 'X', 'N')")},
         {Q("UPDATE TCE_PROTOCOLO SET TIPO2 = NULL WHERE TABELA = 'VIEWLIQ' AND CHAVE = '201'")},
         "/sequencialEstornoLiquidacao", Q("5"), QString()},
        {"Estorno de pagamento", kC, Cria<TEtalvorJsonEstornoPagamento>(padrao), "501", {},
         {Q("UPDATE TCE_PROTOCOLO SET TIPO2 = NULL WHERE TABELA = 'SUBORD' AND CHAVE = '500'")}, "/sequencialPagamento",
         Q("12"), QString()},
        {"Estorno de pagamento", kC, Cria<TEtalvorJsonEstornoPagamento>(padrao), "501", {},
         {Q("UPDATE TABUNIDADE SET CODETALVOR = NULL")}, "/unidadeOrcamentaria", kSemChave, kSemUnidade},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.builder) + " " + c.filtro + " " + c.chave);
        ConfereNulo(
            [&](bool aplica, QStringList& mensagens) {
                return ValorNaChave(Documento(c, mensagens, aplica), QString::fromLatin1(c.chave));
            },
            c.esperado, c.mensagem);
    }
}

// A null the layout gives no value for is refused, never sent as a made-up figure: a commitment
// reversal's budget unit is not "00000" when its unit has no court code.
TEST_P(RegraNuloTest, NullWithoutRuleIsRefusedNamingItsColumn)
{
    Ambiente& a = AmbienteDe(kC);
    a.Executa(Q("UPDATE TABUNIDADE SET CODETALVOR = NULL"));
    auto b = a.Builder<TEtalvorJsonEstornoEmpenho>();
    QStringList mensagens;
    Json::Value doc = Json::Value::object();
    EXPECT_FALSE(b->MontaJson(1, Q("101"), mensagens, doc));
    EXPECT_EQ(mensagens, QStringList{Q("Erro ao enviar estorno de empenho: Registro PK_DESPES 101: a coluna CODUNDORC não tem valor")});
}

INSTANTIATE_TEST_SUITE_P(Modos, RegraNuloTest, ::testing::Values(DbMode::Embedded),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
