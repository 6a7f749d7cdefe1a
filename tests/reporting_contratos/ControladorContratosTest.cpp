// The legal-acts send controller runs the builders of the contract family as registered: a ticked
// kind sends its marked records through the real builder to the court double and the receipts
// land in their protocol rows.
#include "AmbienteContratos.h"

using namespace contratos_teste;

namespace {

#define Q QStringLiteral

// The test runs once per database mode. Data goes from protocol rows marked by SQL, through the
// controller and the registered builders, to the court double held by the environment, and back as
// receipts in the same rows.
class ControladorContratosTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};
    // Declared after amb because members are built in declaration order and the controller takes
    // the environment; it is also destroyed first.
    ControladorTeste ct{amb};
};

TEST_P(ControladorContratosTest, TickedKindsSendTheirMarkedRecordsThroughTheRegisteredBuilders)
{
    // All seven names are looked up, although the send below ticks only four kinds. EXPECT lets
    // one run report every name that is missing.
    for (const char* nome : {"TEtalvorJsonContrato", "TEtalvorJsonContratoAditamento", "TEtalvorJsonConvenio",
                             "TEtalvorJsonConvenioAditamento", "TEtalvorJsonSituacaoObra", "TEtalvorJsonContratoMedicao",
                             "TEtalvorJsonNovaPublicacaoContrato"})
        EXPECT_TRUE(BuilderAtos(QString::fromLatin1(nome)).has_value()) << nome;

    // Marked as the selection dialog leaves them: contract 15, its amendment, agreement 12, the
    // measurement.
    for (const auto& [tabela, chave, fk] :
         {std::tuple{Q("CONTRATOS"), Q("22001"), Q("FK_CONTRATOS")}, {Q("CONTRATOSADITAMENTO"), Q("22101"), QString()},
          {Q("CADCONV"), Q("22301"), QString()}, {Q("CADOBRAMEDICAO"), Q("22431"), QString()}}) {
        // Any earlier row of the record goes first, so that exactly one row per key is left for
        // the size check further down.
        amb.cnx->execute(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"), {{Q("T"), tabela}, {Q("C"), chave}});
        // ENVIOU 'X' is the mark for sending; the receipt must later turn it into 'S'.
        amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, CANCELA) "
                           "VALUES (-1, :T, :C, '', 1, 'X', 'N')"),
                         {{Q("T"), tabela}, {Q("C"), chave}});
    }
    ct.Envia({Q("Contratos"), Q("Aditamentos do Contrato"), Q("Convênios"), Q("Medição Contrato")});

    QStringList caminhos;
    for (const CourtRequest& r : amb.Documentos())
        caminhos << r.path;
    // The contract and its amendment share one path, so four records give the contrato path twice.
    // The comparison also fixes the order of the posts.
    EXPECT_EQ(caminhos, (QStringList{Q("/v2/atosjuridicos/contrato/enviar"), Q("/v2/atosjuridicos/contrato/enviar"),
                                     Q("/v2/atosjuridicos/convenio/enviar"), Q("/v2/atosjuridicos/medicaoContrato/enviar")}))
        << ct.log.linhas.join(u'\n').toStdString();
    for (const auto& [tabela, chave] : {std::pair{Q("CONTRATOS"), Q("22001")}, {Q("CONTRATOSADITAMENTO"), Q("22101")},
                                        {Q("CADCONV"), Q("22301")}, {Q("CADOBRAMEDICAO"), Q("22431")}}) {
        SCOPED_TRACE(tabela.toStdString());
        const auto linhas = amb.Protocolos(tabela, chave);
        // ASSERT, because front() on an empty result would be undefined.
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(Campo(linhas.front(), "ENVIOU"), Q("S"));
        EXPECT_FALSE(Campo(linhas.front(), "RETORNO_REGINF").isEmpty());
    }
    // A refusal or build error would surface as a message, so the list must stay empty.
    EXPECT_TRUE(ct.mensagens.Textos().isEmpty()) << ct.mensagens.Textos().join(u'|').toStdString();
}

// The lambda appends the mode's name to each test, so a failure shows which database mode it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Modos, ControladorContratosTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
