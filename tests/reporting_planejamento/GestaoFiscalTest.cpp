// Fiscal-management report documents: the components per entity type and bimester, golden
// documents through the court double with their receipts, the publicity acts, equal register rows,
// the path in every exercise and the errors that stop the building.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonGestaoFiscal.h"

using namespace planejamento_teste;

namespace {

#define Q QStringLiteral

const QStringList kScriptsGestaoFiscal{Q("schema/gestao_fiscal.sql"), Q("data/gestao_fiscal.sql")};

class GestaoFiscalTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam(), 2025, kScriptsGestaoFiscal};
    QStringList mensagens;

    // The document of an entity and bimester as built (null when refused, with the messages).
    Json::Value Documento(int entidade, int bimestre)
    {
        auto b = amb.Builder<TEtalvorJsonGestaoFiscal>();
        Json::Value doc = Json::Value::object();
        mensagens.clear();
        if (!b->MontaJson(entidade, QString::number(bimestre), mensagens, doc))
            return Json::Value();
        return doc;
    }
    static QStringList Codigos(const Json::Value& doc)
    {
        QStringList r;
        for (const auto& c : doc["componentesFiscais"])
            r << Json::ValueText(c["codigoComponente"]);
        return r;
    }
};

// The table of components: which codes a report carries for each entity type and bimester, with
// every register row present (the extraordinary sessions hold amounts in the even months only, the
// councillors' thirteenth salary is 0).
TEST_P(GestaoFiscalTest, ComponentsOfEachEntityTypeAndBimester)
{
    struct Caso {
        int entidade; // 1 executive, 2 legislative
        int bimestre;
        const char* codigos;
    };
    const Caso casos[] = {
        {1, 1, "6027 6028 6029 6030 6031 6032 6099 6100 6111 6112"},
        {1, 2, "6040 6101 6102 6113 6114"},
        {1, 3, "6103 6104 6115 6116"},
        {1, 4, "6040 6105 6106 6117 6118"},
        {1, 5, "6107 6108 6119 6120"},
        {1, 6, "6040 6094 6095 6096 6097 6098 6109 6110 6121 6122 6123 6124 6809 6810"},
        {2, 1, "6053 6054 6055 6071 6126 6127"},
        {2, 2, "6053 6056 6057 6073 6128 6129"},
        {2, 3, "6053 6058 6059 6075 6130 6131"},
        {2, 4, "6053 6060 6061 6077 6132 6133"},
        {2, 5, "6053 6062 6063 6079 6134 6135"},
        {2, 6, "6053 6064 6065 6081 6125 6136 6137"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "entity " << c.entidade << " bimester " << c.bimestre);
        const Json::Value doc = Documento(c.entidade, c.bimestre);
        ASSERT_FALSE(doc.is_null()) << mensagens.join(u'|').toStdString();
        const QStringList esperados = QString::fromLatin1(c.codigos).split(u' ');
        EXPECT_EQ(Codigos(doc), esperados);
        EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosComponenteFiscal"]), QString::number(esperados.size()));
        EXPECT_EQ(Json::ValueText(doc["bimestre"]), QString::number(c.bimestre));
    }
    // Where every register row is present the table of the builder gives the same codes.
    EXPECT_EQ(TEtalvorJsonGestaoFiscal::ComponentesDoBimestre(1, 3), (QList<int>{6103, 6104, 6115, 6116}));
    EXPECT_EQ(TEtalvorJsonGestaoFiscal::ComponentesDoBimestre(2, 4),
              (QList<int>{6053, 6060, 6061, 6076, 6077, 6132, 6133}));

    // An entity whose type is neither 1 nor 2 is an executive one; a month without register rows
    // gives no component; a report without components or acts still has its lists, empty.
    amb.Executa(Q("UPDATE TABEMPRESA SET TIPO = 3 WHERE EMPRESA = 2"));
    EXPECT_EQ(Codigos(Documento(2, 3)), QString::fromLatin1("6103 6104 6115 6116").split(u' '));
    amb.Executa(Q("DELETE FROM ETALVOR_REMUNERACAO WHERE CARGO = 1 AND MES = 6"));
    EXPECT_EQ(Codigos(Documento(1, 3)), QString::fromLatin1("6103 6115 6116").split(u' '));
    amb.Executa(Q("DELETE FROM ETALVOR_REMUNERACAO"));
    const Json::Value vazio = Documento(1, 5);
    EXPECT_EQ(vazio["componentesFiscais"].size(), 0u);
    EXPECT_EQ(Json::ValueText(vazio["quantidadeRegistrosComponenteFiscal"]), Q("0"));
    EXPECT_EQ(vazio["publicidades"].size(), 0u);
    EXPECT_EQ(Json::ValueText(vazio["quantidadeRegistrosPublicidadeRelatorioFiscal"]), Q("0"));
}

// Amounts: the revenue forecast summed over its rows, the annex line of the four-month period, the
// value register's columns, null as 0; equal register rows each give their component.
TEST_P(GestaoFiscalTest, AmountsAndEqualRegisterRows)
{
    amb.Executa(Q("INSERT INTO ETALVOR_REMUNERACAO (PK_ETALVOR_REMUNERACAO, DB, CARGO, MES, VALOR) VALUES (-1, 1, 1, 5, 20500)"));
    const Json::Value doc = Documento(1, 3);
    EXPECT_EQ(Textos(doc["componentesFiscais"], {"codigoComponente", "valorComponente"}),
              (QStringList{Q("6103 20500.00"), Q("6103 20500.00"), Q("6104 20600.00"), Q("6115 10050.50"),
                           Q("6116 10060.50")}));
    EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosComponenteFiscal"]), Q("5"));

    const Json::Value primeiro = Documento(1, 1);
    EXPECT_EQ(Textos(primeiro["componentesFiscais"], {"codigoComponente", "valorComponente"}).mid(0, 6),
              (QStringList{Q("6027 3300.30"), Q("6028 7700.00"), Q("6029 12100.00"), Q("6030 16500.00"),
                           Q("6031 20900.00"), Q("6032 25300.99")}));
    const Json::Value quarto = Documento(1, 4);
    EXPECT_EQ(Textos(quarto["componentesFiscais"], {"codigoComponente", "valorComponente"}).first(), Q("6040 802000.80"));
    const Json::Value sexto = Documento(1, 6);
    const QStringList s = Textos(sexto["componentesFiscais"], {"codigoComponente", "valorComponente"});
    EXPECT_TRUE(s.contains(Q("6040 1203000.99"))) << s.join(u'|').toStdString();
    EXPECT_TRUE(s.contains(Q("6098 1500.50")));
    EXPECT_TRUE(s.contains(Q("6809 78000.78")));
    EXPECT_TRUE(s.contains(Q("6810 0.00")));
    const Json::Value legislativo = Documento(2, 6);
    EXPECT_EQ(Textos(legislativo["componentesFiscais"], {"codigoComponente", "valorComponente"}).first(), Q("6053 0.00"));
    EXPECT_TRUE(Textos(legislativo["componentesFiscais"], {"codigoComponente", "valorComponente"}).contains(Q("6125 0.00")));
}

// Every register value the layout reads "null as 0" (the additional values, the personnel-expense and
// balance annexes, the remunerations) goes out as 0.00 when null; the components stay the same.
TEST_P(GestaoFiscalTest, NullRegisterValuesGoOutAsZero)
{
    amb.Executa(Q("UPDATE ETALVOR_LRF SET VALOR1 = NULL, VALOR2 = NULL, VALOR3 = NULL, VALOR4 = NULL, VALOR5 = NULL,"
                  " VALOR6 = NULL"));
    amb.Executa(Q("UPDATE ANEXO_RGF_02 SET QUAD_1 = NULL, QUAD_2 = NULL, QUAD_3 = NULL"));
    amb.Executa(Q("UPDATE ANEXO_RREO_06 SET SALDO_BIM = NULL"));
    amb.Executa(Q("UPDATE ETALVOR_REMUNERACAO SET VALOR = NULL"));
    const struct {
        int entidade, bimestre;
        const char* codigos;
    } casos[] = {
        {1, 4, "6040 6105 6106 6117 6118"},
        {1, 6, "6040 6094 6095 6096 6097 6098 6109 6110 6121 6122 6123 6124 6809 6810"},
        // The extraordinary sessions take rows above 0 only: a null one is not listed.
        {2, 1, "6053 6054 6055 6126 6127"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.entidade) + "/" + std::to_string(c.bimestre));
        const Json::Value doc = Documento(c.entidade, c.bimestre);
        ASSERT_FALSE(doc.is_null()) << mensagens.join(u'|').toStdString();
        QStringList codigos;
        for (const auto& comp : doc["componentesFiscais"]) {
            codigos << Json::ValueText(comp["codigoComponente"]);
            EXPECT_EQ(Json::ValueText(comp["valorComponente"]), Q("0.00")) << codigos.last().toStdString();
        }
        codigos.removeDuplicates();
        EXPECT_EQ(codigos.join(u' '), QString::fromLatin1(c.codigos));
    }
}

// Golden documents posted to "/gestaofiscal/enviar" (also in 2026), their receipt on the report's
// row ('LRF', entity, bimester), and a second send updating that same row.
TEST_P(GestaoFiscalTest, GoldenDocumentsAndReceipts)
{
    struct Caso {
        const char* golden;
        int entidade;
        int bimestre;
        int exercicio;
    };
    amb.cnx->execute(Q("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 2"),
                     {{Q("C"), kCodigoUg}, {Q("T"), kToken}});
    const Caso casos[] = {{"lrf_executivo_1", 1, 1, 2025}, {"lrf_executivo_3", 1, 3, 2025},
                          {"lrf_executivo_6", 1, 6, 2026}, {"lrf_legislativo_4", 2, 4, 2025}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        amb.Exercicio(c.exercicio);
        auto b = amb.Builder<TEtalvorJsonGestaoFiscal>();
        mensagens.clear();
        ASSERT_TRUE(b->EnviarDadosETALVOR(c.entidade, QString::number(c.bimestre), mensagens))
            << mensagens.join(u'|').toStdString();
        const auto docs = amb.Documentos();
        ASSERT_FALSE(docs.isEmpty());
        EXPECT_EQ(docs.last().path, Q("/gestaofiscal/enviar"));
        EXPECT_TRUE(ConfereGolden(QString::fromLatin1(c.golden), docs.last().body));
        std::vector<Row> linhas;
        for (const Row& r : amb.Protocolos(Q("LRF"), QString::number(c.bimestre)))
            if (Campo(r, "CHAVE") == QString::number(c.entidade))
                linhas.push_back(r);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(Campo(linhas[0], "ENVIOU"), Q("S"));
        EXPECT_EQ(Campo(linhas[0], "CANCELA"), Q("N"));
        EXPECT_EQ(Campo(linhas[0], "EMPRESA"), QString::number(c.entidade));
        EXPECT_EQ(Campo(linhas[0], "TIPO_ENVIO"), Q("0"));
        EXPECT_EQ(Campo(linhas[0], "RETORNO_REGINF"), amb.court.registros().last().codigoRegistroInformacao);
    }
    // The executive's sixth-bimester act without the report type: its message, and the document
    // was posted with tipoRelatorioFiscal 0 (in the golden document).
    amb.Exercicio(2026);
    auto b = amb.Builder<TEtalvorJsonGestaoFiscal>();
    mensagens.clear();
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("6"), mensagens));
    EXPECT_TRUE(mensagens.contains(Q("Informe o Tipo de Relatorio fiscal no modulo Transparencia Admin !!")));
    EXPECT_EQ(amb.Protocolos(Q("LRF"), Q("6")).size(), 1u);
    EXPECT_EQ(Campo(amb.Protocolos(Q("LRF"), Q("6"))[0], "RETORNO_REGINF"),
              amb.court.registros().last().codigoRegistroInformacao);

    // A send to the homologation environment writes that environment into the receipt.
    auto h = amb.Builder<TEtalvorJsonGestaoFiscal>();
    h->FHomologa = true;
    mensagens.clear();
    ASSERT_TRUE(h->EnviarDadosETALVOR(1, Q("6"), mensagens));
    EXPECT_EQ(Campo(amb.Protocolos(Q("LRF"), Q("6"))[0], "TIPO_ENVIO"), Q("1"));
}

TEST_P(GestaoFiscalTest, ErrorsEndTheBuildingAndNothingIsPosted)
{
    struct Caso {
        const char* nome;
        QString sql;
        QString bimestre;
        QString mensagem;
    };
    const Caso casos[] = {
        {"bimester out of range", QString(), Q("7"), Q("Erro Gestão Fiscal: '7' não é um bimestre (1 a 6)")},
        {"report type that is no number", Q("UPDATE TRANSP_ATOS_PUBLICACOES SET TIPO_TCE = 'X' WHERE ID_ANEXOS = 7001"),
         Q("3"), Q("Erro Gestão Fiscal: Registro publicidade: a coluna TIPO_TCE (\"X\") não é um número inteiro válido")},
        {"act without date", Q("UPDATE TRANSP_ATOS_PUBLICACOES SET DATA_PUBLICACAO = NULL WHERE ID_ANEXOS = 7002"),
         Q("3"), Q("Erro Gestão Fiscal: Registro publicidade: a coluna DT_PUBLICACAO não tem valor")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        amb.cnx->startTransaction();
        if (!c.sql.isEmpty())
            amb.cnx->execute(c.sql);
        auto b = amb.Builder<TEtalvorJsonGestaoFiscal>();
        mensagens.clear();
        EXPECT_FALSE(b->EnviarDadosETALVOR(1, c.bimestre, mensagens));
        EXPECT_EQ(mensagens, QStringList{c.mensagem});
        amb.cnx->rollback();
    }
    EXPECT_TRUE(amb.Documentos().isEmpty());
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA = 'LRF'")), 0);
}

INSTANTIATE_TEST_SUITE_P(Modos, GestaoFiscalTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
