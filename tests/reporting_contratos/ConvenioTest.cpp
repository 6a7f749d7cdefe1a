// Agreement and agreement-amendment documents: golden documents of both exercises with their
// receipts, documents fetched through the document-flow facade, every validation and build
// refusal with nothing posted, the receipt of an agreement sent again after its cancellation.
#include "AmbienteContratos.h"

#include "attachments/FluxoZOMPIntegracao.h"
#include "attachments/PravenixConfig.h"
#include "reporting/atos/EtalvorJsonConvenioAditamento.h"
#include "tests/doubles/fluxo/FluxoDouble.h"


using namespace contratos_teste;

namespace {

// QStringLiteral takes only a literal, so texts with variable parts are filled with .arg or joined
// with +.
#define Q QStringLiteral

// Each test gets a fresh environment in one database mode, changes the fixture rows by SQL, then
// sends through a builder and looks at the posted documents, the messages and the protocol rows.
class ConvenioTest : public ::testing::TestWithParam<DbMode> {
protected:
    Ambiente amb{GetParam()};
    QString erro;
};

TEST_P(ConvenioTest, GoldenDocumentsOfBothKindsAndExercisesWithTheirReceipts)
{
    // The exercise is set before the builders are made. It decides the path: 2025 posts without
    // the /v2 prefix, 2026 with it.
    amb.Exercicio(2025);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonConvenio>(), Q("22301"), Q("convenio_2025"),
                  Q("/atosjuridicos/convenio/enviar"));
    ConfereRecibo(amb, Q("CADCONV"), Q("22301"), QString());
    // The receipt row of an agreement carries the key twice, as text in CHAVE and in FK_CADCONV.
    EXPECT_EQ(Campo(amb.Protocolos(Q("CADCONV"), Q("22301")).front(), "FK_CADCONV"), Q("22301"));
    // An amendment has its own key and protocol table but is posted to the same path as the
    // agreement.
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonConvenioAditamento>(), Q("22351"), Q("convenio_aditamento_2025"),
                  Q("/atosjuridicos/convenio/enviar"));
    ConfereRecibo(amb, Q("CADCONVADITAMENTO"), Q("22351"), QString(), QString(), QString());

    amb.Exercicio(2026);
    // The 2025 send left the agreement marked as sent, and the agreement builder refuses such a
    // record. The amendment's row may stay, since amendments have no such check.
    amb.Executa(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA = 'CADCONV'"));
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonConvenio>(), Q("22301"), Q("convenio_2026"),
                  Q("/v2/atosjuridicos/convenio/enviar"));
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonConvenioAditamento>(), Q("22351"), Q("convenio_aditamento_2026"),
                  Q("/v2/atosjuridicos/convenio/enviar"));
    ConfereRecibo(amb, Q("CADCONVADITAMENTO"), Q("22351"), QString(), QString(), QString());
}

// After a cancellation (ENVIOU 'N', CANCELA 'S') the agreement is sent again; its receipt shows it
// sent and no longer cancelled.
TEST_P(ConvenioTest, AgreementSentAgainAfterItsCancellationIsNoLongerCancelled)
{
    // The row is already marked for the new send: ENVIOU is 'X' while CANCELA is still 'S'. The
    // receipt therefore has to change both columns, not just ENVIOU.
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, FK_CADCONV, ENVIOU, CANCELA, DATA) "
                  "VALUES (-1, 'CADCONV', '22301', 22301, 'X', 'S', '2026-01-10')"));
    QStringList mensagens;
    ASSERT_TRUE(amb.Builder<TEtalvorJsonConvenio>()->EnviarDadosETALVOR(1, Q("22301"), mensagens))
        << mensagens.join(u'|').toStdString();
    ConfereRecibo(amb, Q("CADCONV"), Q("22301"), QString());
}

// Documents registered in the document-flow service are downloaded through the session's facade
// (the temporary copy removed); the others come from the stored file; a download that gives no
// file leaves the element empty, says so and stops the send.
TEST_P(ConvenioTest, DocumentsOfTheDocumentFlowComeThroughTheFacade)
{
    // f holds both the service double and the facade, and the two references point into it. It
    // must outlive the builder below, which is given the facade's address; declaring it first
    // ensures that.
    FluxoTeste f(amb);
    FluxoDouble& fluxo = f.fluxo;
    TFluxoZOMPIntegracao& facade = *f.facade;
    // Without an integrated facade the checks below would say nothing about downloads, so the test
    // stops here.
    ASSERT_TRUE(facade.Integrado());

    const std::int64_t termo = fluxo.addArquivo(1, Q("termo.pdf"), "%PDF-1.7 termo de convenio");
    // The row has the service's file id and also a stored text and a link. Only the downloaded
    // bytes may reach the document, so the stored text acts as a decoy that would show up if the
    // wrong source were taken.
    amb.Executa(Q("INSERT INTO TRANSP_CONVENIOS (ID_ANEXOS, DB, NUMCONV, EXERCICIO, ID_FX_ARQUIVO, ARQUIVO_TIPO, "
                  "ARQUIVO_DESCRICAO, ARQUIVO, LINKPDF, TIPO_TCE) VALUES (22313, 1, '12', 2025, '%1', 'pdf', 'PLANO DE "
                  "TRABALHO', 'BLOB QUE NÃO VAI', 'https://portal.exemplo/plano.pdf', 4)")
                      .arg(termo));
    auto b = amb.Builder<TEtalvorJsonConvenio>(&facade);
    QStringList mensagens;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("22301"), mensagens)) << mensagens.join(u'|').toStdString();
    const Json::Value doc = Json::Parse(amb.Documentos().last().body).value();
    // Textos gives one string per document with the named fields joined by blanks. The first comes
    // from the stored file. In the second the name is ARQUIVO_DESCRICAO plus the type, "PLANO DE
    // TRABALHO" and "pdf" giving "PLANO DE TRABALHO.pdf", and the 4 is TIPO_TCE.
    EXPECT_EQ(Textos(doc["documentos"], {"arquivo", "nomeArquivo", "codigoNaturezaArquivo"}),
              (QStringList{QString::fromLatin1(QByteArray("PDF CONVENIO 12").toBase64()) + Q(" TERMO DE CONVÊNIO 12.pdf 3"),
                           QString::fromLatin1(QByteArray("%PDF-1.7 termo de convenio").toBase64())
                               + Q(" PLANO DE TRABALHO.pdf 4")}));
    // One send may fetch the file only once.
    EXPECT_EQ(fluxo.requestsTo(Q("/api/files/arquivos/%1/download").arg(termo)).size(), 1);

    // A registered file with no bytes plays the download that gives nothing.
    const std::int64_t vazio = fluxo.addArquivo(1, Q("vazio.pdf"), QByteArray());
    amb.Executa(Q("UPDATE TRANSP_CONVENIOS SET ID_FX_ARQUIVO = '%1' WHERE ID_ANEXOS = 22313").arg(vazio));
    // Without this the second send would be refused as already sent and never reach the download.
    amb.Executa(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA = 'CADCONV'"));
    // The first send has already posted, so "nothing posted" is shown by an unchanged count, not
    // by an empty list.
    const auto enviados = amb.Documentos().size();
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, Q("22301"), mensagens));
    // The list was also passed to the successful send; the equality demands that it holds this
    // message and nothing else.
    EXPECT_EQ(mensagens, QStringList{Q("Api de Arquivos não retornou PDF do documento!")});
    EXPECT_EQ(amb.Documentos().size(), enviados);
    // Building without sending fails in the same way and gives a null document, not one with an
    // empty file element.
    const Json::Value semArquivo = Monta(*b, Q("22301"), erro);
    EXPECT_TRUE(semArquivo.is_null());
}

TEST_P(ConvenioTest, EveryRefusalGivesItsMessagesAndNothingIsPosted)
{
    // Shared by agreements and amendments. The carriage returns and the trailing blank are part of
    // the expected text.
    const QString semDocumento = Q("\rNão foi encontrado nenhum Documento para o Convenio!\r    -- Crie uma publicação com "
                                   "documento em  -> Modulo Transparencia Admin -> Repasses e Transferências ");
    // A case gives a name, the exercise, the record key, the SQL that spoils the fixture and the
    // full list of messages. The lists hold only if one case's changes do not reach the next.
    // Without a date no period of a responsible person can match, so that message comes along with
    // the one about the date. A missing value and a value of 0 have different messages.
    const CasoValidacao convenios[] = {
        {"not found", 2026, Q("999"), {}, {Q("Convênio não encontrado (999)")}},
        {"already sent", 2026, Q("22301"),
         {Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, ENVIOU) VALUES (-1, 'CADCONV', '22301', 'S')")},
         {Q("Este convênio já foi enviado!")}},
        {"responsible person's period does not cover the date", 2026, Q("22301"),
         {Q("UPDATE RESPONSAVEIS SET DATA_INICIO = '2025-06-01' WHERE PK_RESPONSAVEIS = 22201")},
         {Q("O Nome do responsável jurídico deve ser informado!")}},
        {"no date and no value", 2026, Q("22301"), {Q("UPDATE CADCONV SET DATA = NULL, VALOR = NULL WHERE PK_CADCONV = 22301")},
         {Q("O Nome do responsável jurídico deve ser informado!"), Q("A Data do convênio deve ser preenchida!"),
          Q("O Valor do convênio deve ser preenchido!")}},
        {"value 0", 2026, Q("22301"), {Q("UPDATE CADCONV SET VALOR = 0 WHERE PK_CADCONV = 22301")},
         {Q("Convenio com valor invalido para o e-talvor")}},
        {"no document", 2025, Q("22301"), {Q("DELETE FROM TRANSP_CONVENIOS WHERE NUMCONV = '12'")}, {semDocumento}},
        {"document type that is no number", 2025, Q("22301"),
         {Q("UPDATE TRANSP_CONVENIOS SET TIPO_TCE = NULL WHERE ID_ANEXOS = 22311")},
         {Q("Erro ao enviar convênio: Registro documento do convênio 1: a coluna TIPO_TCE não tem valor")}},
    };
    for (const CasoValidacao& c : convenios)
        ConfereValidacao<TEtalvorJsonConvenio>(amb, c);

    // The second case marks the parent agreement as sent and sets the value to 0; only the value
    // is reported, which shows that the sent mark is not looked at. The term '3/26' is refused
    // because number and year are read from fixed positions, so the number needs its padding, as
    // in '00003/26'.
    const CasoValidacao aditamentos[] = {
        {"not found", 2026, Q("999"), {}, {Q("Aditamento de convênio não encontrado (999)")}},
        {"already sent is no check of amendments, value 0 is", 2026, Q("22351"),
         {Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, ENVIOU) VALUES (-1, 'CADCONV', '22301', 'S')"),
          Q("UPDATE CADCONVADITAMENTO SET VALOR = 0 WHERE PK_CADCONVADITAMENTO = 22351")},
         {Q("Convenio com valor invalido para o e-talvor")}},
        {"no document", 2026, Q("22351"), {Q("DELETE FROM TRANSP_CONVENIOS WHERE FK_CADCONVADITAMENTO = 22351")},
         {semDocumento}},
        {"term without number and year", 2026, Q("22351"),
         {Q("UPDATE CADCONVADITAMENTO SET TERMO = '3/26' WHERE PK_CADCONVADITAMENTO = 22351")},
         {Q("Erro ao enviar convênio: Registro PK_CADCONVADITAMENTO 22351: a coluna TERMO (\"3/26\") não é um termo com "
            "número e ano")}},
    };
    // The same check as for agreements, with the amendment builder as the template argument.
    for (const CasoValidacao& c : aditamentos)
        ConfereValidacao<TEtalvorJsonConvenioAditamento>(amb, c);
}

// Every test above runs in each mode that TestDatabase::modes() returns.
INSTANTIATE_TEST_SUITE_P(Modos, ConvenioTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
