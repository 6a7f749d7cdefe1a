// Contract new publications: golden documents of both exercises with their receipts; building the
// document, a preview too, marks the publication "X"; publications that are not of a sent contract
// of the entity are refused with nothing posted; null columns give the values of the layout.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonContrato.h"
#include "reporting/atos/EtalvorJsonConvenio.h"
#include "reporting/atos/EtalvorJsonNovaPublicacaoContrato.h"

using namespace contratos_teste;

namespace {

#define Q QStringLiteral

class NovaPublicacaoContratoTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};

    QString EnviaTce()
    {
        return amb.Valor(Q("SELECT COALESCE(ENVIA_TCE, '-') FROM CONTRATOS_PUBLICACOES WHERE PK_CONTRATOS_PUBLICACOES = 22043"));
    }
};

// The third publication by date of contract 15 of 2025: "15/25", sequence 3.
TEST_P(NovaPublicacaoContratoTest, GoldenDocumentsOfBothExercisesAndTheReceipt)
{
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonNovaPublicacaoContrato>();
    QStringList mensagens;
    EXPECT_FALSE(b->VisualizarJson(1, mensagens, Q("22043")).isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(EnviaTce(), Q("X"));
    EXPECT_EQ(amb.court.registros().size(), 0);

    // The receipt leaves the mark of the build: the publication stays in the selection list, shown
    // as sent by its protocol row.
    amb.Executa(Q("UPDATE CONTRATOS_PUBLICACOES SET ENVIA_TCE = NULL WHERE PK_CONTRATOS_PUBLICACOES = 22043"));
    EnviaEConfere(amb, *b, Q("22043"), Q("nova_publicacao_contrato_2025"),
                  Q("/atosjuridicos/contratoNovaPublicacao/enviar"));
    ConfereRecibo(amb, Q("CONTRATOS_PUBLICACOES"), Q("22043"), Q("NPUB"));
    EXPECT_EQ(EnviaTce(), Q("X"));

    amb.Exercicio(2026);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonNovaPublicacaoContrato>(), Q("22043"), Q("nova_publicacao_contrato_2026"),
                  Q("/v2/atosjuridicos/contratoNovaPublicacao/enviar"));
    ConfereRecibo(amb, Q("CONTRATOS_PUBLICACOES"), Q("22043"), Q("NPUB"));
}

TEST_P(NovaPublicacaoContratoTest, PublicationsNotOfASentContractOfTheEntityAreRefused)
{
    const QString naoEncontrada = Q("): a publicação deve ser do próprio contrato, da entidade, e o contrato já enviado ao e-Talvor");
    const CasoValidacao casos[] = {
        {"contract not sent", 2026, Q("22043"),
         {Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'X' WHERE TABELA = 'CONTRATOS' AND CHAVE = '22001'")},
         {Q("\r-Publicação de contrato não encontrada (22043") + naoEncontrada}},
        {"publication of a term", 2026, Q("22044"), {}, {Q("\r-Publicação de contrato não encontrada (22044") + naoEncontrada}},
        {"contract of another entity", 2026, Q("22043"), {Q("UPDATE CONTRATOS SET EMPRESA = 2 WHERE PK_CONTRATOS = 22001")},
         {Q("\r-Publicação de contrato não encontrada (22043") + naoEncontrada}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonNovaPublicacaoContrato>(amb, c);
}

// A null publication date is the zero date and a null medium the medium read as an integer, 0, in
// the contract's publicity and in the new publication's (whose position counts the publications
// dated up to its date: none); an agreement's document without court type carries 0. Each
// document is still built.
TEST_P(NovaPublicacaoContratoTest, NullColumnsGiveTheValuesOfTheLayout)
{
    const struct {
        const char* nome;
        const char* sql;
        std::function<std::unique_ptr<TEtalvorJsonPadrao>()> builder;
        const char* chave;
        const char* lista;
        QStringList chaves;
        const char* esperado; // the element of the publication or document changed
    } casos[] = {
        {"contract, publication without date", "UPDATE CONTRATOS_PUBLICACOES SET DTPUB = NULL WHERE PK_CONTRATOS_PUBLICACOES = 22042",
         [&] { return amb.Builder<TEtalvorJsonContrato>(); }, "22001", "publicidades",
         {Q("dataPublicacao"), Q("nomeVeiculoComunicacao"), Q("tipoMeioComunicacao")}, "1899-12-30 JORNAL DA CIDADE 3"},
        {"contract, publication without medium", "UPDATE CONTRATOS_PUBLICACOES SET VEICPUB = NULL WHERE PK_CONTRATOS_PUBLICACOES = 22042",
         [&] { return amb.Builder<TEtalvorJsonContrato>(); }, "22001", "publicidades",
         {Q("dataPublicacao"), Q("nomeVeiculoComunicacao"), Q("tipoMeioComunicacao")}, "2025-03-15 JORNAL DA CIDADE 0"},
        {"new publication without date", "UPDATE CONTRATOS_PUBLICACOES SET DTPUB = NULL WHERE PK_CONTRATOS_PUBLICACOES = 22043",
         [&] { return amb.Builder<TEtalvorJsonNovaPublicacaoContrato>(); }, "22043", "publicidades",
         {Q("dataPublicacao"), Q("numeroSequencial"), Q("tipoMeioComunicacao")}, "1899-12-30 0 2"},
        {"new publication without medium", "UPDATE CONTRATOS_PUBLICACOES SET VEICPUB = NULL WHERE PK_CONTRATOS_PUBLICACOES = 22043",
         [&] { return amb.Builder<TEtalvorJsonNovaPublicacaoContrato>(); }, "22043", "publicidades",
         {Q("dataPublicacao"), Q("numeroSequencial"), Q("tipoMeioComunicacao")}, "2025-06-01 3 0"},
        {"agreement document without court type", "UPDATE TRANSP_CONVENIOS SET TIPO_TCE = NULL WHERE ID_ANEXOS = 22311",
         [&] { return amb.Builder<TEtalvorJsonConvenio>(); }, "22301", "documentos",
         {Q("codigoNaturezaArquivo")}, "0"},
    };
    amb.Exercicio(2025);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        amb.cnx->startTransaction();
        amb.cnx->execute(QString::fromUtf8(c.sql));
        auto b = c.builder();
        QString erro;
        const Json::Value doc = Monta(*b, QString::fromUtf8(c.chave), erro);
        amb.cnx->rollback();
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        QStringList elementos;
        ASSERT_TRUE(doc.contains(c.lista));
        for (const auto& e : doc[c.lista]) {
            QStringList partes;
            for (const QString& k : c.chaves)
                partes << (e.contains(k.toStdString()) ? Json::ValueText(e[k.toStdString()]) : Q("-"));
            elementos << partes.join(u' ');
        }
        EXPECT_TRUE(elementos.contains(QString::fromUtf8(c.esperado))) << elementos.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, NovaPublicacaoContratoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
