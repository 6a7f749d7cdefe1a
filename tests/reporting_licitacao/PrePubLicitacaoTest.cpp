// Bid pre-publications: golden documents of a 2025 bid in 2025 and in 2026 and of a 2026 bid,
// receipts and the re-send mark, the guests of an invitation and a notice kept in the
// document-flow service, and every refusal with nothing posted.
#include "AmbienteLicitacao.h"

#include "reporting/atos/EtalvorJsonPrePubLicitacao.h"
#include "reporting/atos/Quadro1.h"

using namespace licitacao_teste;

namespace {

#define Q QStringLiteral

class PrePubLicitacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteLicitacao amb{GetParam()};
};

TEST_P(PrePubLicitacaoTest, GoldenDocumentsOfBothExercisesReceiptsAndTheResend)
{
    // 2025: no "/v2", none of the keys of the second layout; items by breakdown, the one without
    // an estimate taking its item's; the stored notice named without its "/".
    amb.Exercicio(2025);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonPrePubLicitacao>(), Q("23001"), Q("prepub_2025"),
                  Q("/atosjuridicos/prepublicacao/enviar"));
    EXPECT_EQ(Recibo(amb, Q("CADLIC"), Q("23001"), Q("PPUB")), UltimoRecibo(amb));
    EXPECT_EQ(amb.Valor(Q("SELECT USUARIO || '/' || FK_CADLIC FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' AND CHAVE = '23001'")),
              Q("MARIA/23001"));

    // The same bid sent again in 2026: "/v2", the empty lists with their counters, its items
    // still from the breakdown and outside the plan; the receipt now marks the re-send.
    amb.Exercicio(2026);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonPrePubLicitacao>(), Q("23001"), Q("prepub_2025_em_2026"),
                  Q("/v2/atosjuridicos/prepublicacao/enviar"));
    EXPECT_EQ(Recibo(amb, Q("CADLIC"), Q("23001"), Q("PPUB")), UltimoRecibo(amb, Q("REENV")));

    // A bid of 2026: items by lot with their place in the plan, the branch of its works, the
    // court's notice number is not this document's.
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonPrePubLicitacao>(), Q("23002"), Q("prepub_2026"),
                  Q("/v2/atosjuridicos/prepublicacao/enviar"));
    EXPECT_EQ(Recibo(amb, Q("CADLIC"), Q("23002"), Q("PPUB")), UltimoRecibo(amb));
}

// The quotation and bid types as the documents carry them, from the bid's first lot and criterion.
TEST_P(PrePubLicitacaoTest, QuotationAndBidTypesOfTheDocument)
{
    auto b = amb.Builder<TEtalvorJsonPrePubLicitacao>();
    const struct {
        const char* nome;
        const char* chave;
        QStringList sql;
        int cotacao;
        int tipo;
    } casos[] = {
        {"no lot, global", "23001", {}, 3, 1},
        {"no lot, by item", "23001", {Q("UPDATE CADLIC SET DISCR7 = 'Menor Preço por Item' WHERE PK_CADLIC = 23001")}, 1, 1},
        {"lots 1 and 2", "23002", {}, 2, 1},
        {"only lot 2", "23002", {Q("UPDATE CADPROLIC SET LOTELIC = 2 WHERE FK_CADLIC = 23002")}, 2, 1},
        {"works object 3, lowest price", "23002",
         {Q("UPDATE CADLIC SET TIPOOBJETOTCE = '3', NATUREZATCE = '50', CODMOD = 2302 WHERE PK_CADLIC = 23002")}, 2, 21},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        amb.cnx->startTransaction();
        for (const QString& sql : c.sql)
            amb.cnx->execute(sql);
        QString erro;
        const Json::Value doc = Monta(*b, QString::fromLatin1(c.chave), erro);
        amb.cnx->rollback();
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        EXPECT_EQ(doc["tipoCotacao"], Json::Int(c.cotacao));
        EXPECT_EQ(doc["tipoLicitacao"], Json::Int(c.tipo));
    }
}

// An invitation lists its guests (people 1, companies 2) with the notice's date-time; another
// modality with the same rows lists none. A notice kept in the document-flow service is
// downloaded through the facade and keeps the "/" of its title; one the service gives back empty
// stops the send.
TEST_P(PrePubLicitacaoTest, GuestsOfAnInvitationAndANoticeOfTheDocumentFlow)
{
    FluxoTeste f(amb);
    ASSERT_TRUE(f.facade->Integrado());
    const std::int64_t carta = f.fluxo.addArquivo(1, Q("carta.pdf"), "%PDF-1.7 carta convite");
    amb.cnx->execute(Q("UPDATE TCEKV_DOCUMENTO SET ID_FX_ARQUIVO = :I WHERE PK_TCEKV_DOCUMENTO = 23001"),
                     {{Q("I"), QString::number(carta)}});
    amb.Exercicio(2025);
    auto b = amb.Builder<TEtalvorJsonPrePubLicitacao>(f.facade.get());
    EnviaEConfere(amb, *b, Q("23003"), Q("prepub_convite_2025"), Q("/atosjuridicos/prepublicacao/enviar"));
    const Json::Value doc = Json::Parse(amb.Documentos().last().body).value();
    EXPECT_EQ(Textos(doc["arquivosFisicoTexto"], {"arquivo", "nomeArquivo", "codigoNaturezaArquivo"}),
              QStringList{QString::fromLatin1(QByteArray("%PDF-1.7 carta convite").toBase64())
                          + Q(" Carta Convite 02/2025.pdf -")});
    EXPECT_EQ(f.fluxo.requestsTo(Q("/api/files/arquivos/%1/download").arg(carta)).size(), 1);
    EXPECT_EQ(Textos(doc["convidadosLicitacao"], {"codigoCICConvidado", "dataEnvioConvite", "tipoPessoa"}),
              (QStringList{Q("11222333000144 2024-12-12T10:00:00.000Z 2"), Q("32165498700 2024-12-12T10:00:00.000Z 1")}));

    // Not an invitation: no guest, count 0.
    QString erro;
    amb.cnx->startTransaction();
    amb.Executa(Q("UPDATE CADLIC SET CODMOD = 2302 WHERE PK_CADLIC = 23003"));
    const Json::Value outra = Monta(*b, Q("23003"), erro);
    amb.cnx->rollback();
    ASSERT_FALSE(outra.is_null()) << erro.toStdString();
    EXPECT_EQ(outra["convidadosLicitacao"], Json::Value::array());
    EXPECT_EQ(outra["quantidadeRegistrosConvidadoLicitacao"], Json::Int(0));

    // A guest's notice without date or time: both messages, once per guest.
    amb.cnx->startTransaction();
    amb.Executa(Q("UPDATE CADLIC SET DATAE = NULL, HORABE = NULL WHERE PK_CADLIC = 23003"));
    EXPECT_TRUE(Monta(*b, Q("23003"), erro).is_null());
    amb.cnx->rollback();
    const QString data = Q("\r Data do Edital / Ratificação para envio esta vazia!    -- Ajuste no cadastro de licitação");
    const QString hora = Q("\rHora do Edital / Ratificação  vinculada para envio esta vazia!    -- Ajuste no cadastro de licitação");
    const QString gestor = Q("\rNão foi encontrado nemhum responsavel do tipo \"1 - Gestor/Ordenador Despesa\" no periodo "
                             "da licitação 000003/2025!\r    -- Veirifique o cadastro de responsaveis nas Configurações Iniciais");
    EXPECT_EQ(erro, QStringList({data, hora, data, hora, gestor}).join(u'|'));

    // A file the service gives back empty: its message, and nothing is posted.
    const std::int64_t vazio = f.fluxo.addArquivo(1, Q("vazio.pdf"), QByteArray());
    amb.cnx->execute(Q("UPDATE TCEKV_DOCUMENTO SET ID_FX_ARQUIVO = :I WHERE PK_TCEKV_DOCUMENTO = 23001"),
                     {{Q("I"), QString::number(vazio)}});
    const auto enviados = amb.Documentos().size();
    QStringList mensagens;
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, Q("23003"), mensagens));
    EXPECT_EQ(mensagens, QStringList{Q("Api de Arquivos não retornou PDF do documento!")});
    EXPECT_EQ(amb.Documentos().size(), enviados);
}

TEST_P(PrePubLicitacaoTest, EveryRefusalGivesItsMessagesAndNothingIsPosted)
{
    const QString ajuste = Q("    -- Ajuste no cadastro de licitação");
    const QString menu = Q("\r    -- Preencha em Modulo Compras -> Cadastro Licitação ->  9. Tribunal de Contas -> ");
    const QString naoEncontrada = Q("): dispensas e inexigibilidades são enviadas como Compras Diretas");
    const CasoValidacao casos[] = {
        {"no bid", 2025, Q("99999"), {}, {Q("\r-Licitação não encontrada para a Pré Publicação (PK_CADLIC 99999") + naoEncontrada}},
        {"a dispensation", 2025, Q("23004"), {}, {Q("\r-Licitação não encontrada para a Pré Publicação (PK_CADLIC 23004") + naoEncontrada}},
        {"no nature", 2025, Q("23001"), {Q("UPDATE CADLIC SET NATUREZATCE = ' ' WHERE PK_CADLIC = 23001")},
         {Q("\rTipo Natureza(TCE) da Licitação 000001/2025 não informado!") + menu + Q("Tipo Natureza Licitação(TCE)")}},
        {"modality refused for the nature", 2025, Q("23001"), {Q("UPDATE CADLIC SET NATUREZATCE = '3' WHERE PK_CADLIC = 23001")},
         {quadro1::kModalidadeInvalida}},
        {"object refused, messages before it kept", 2025, Q("23001"),
         {Q("UPDATE CADLIC SET TIPOOBJETOTCE = '1', NATUREZATCE = '1' WHERE PK_CADLIC = 23001")}, {quadro1::kObjetoInvalido}},
        {"no opening date nor time", 2025, Q("23001"), {Q("UPDATE CADLIC SET DTENV = NULL, HORENV = NULL WHERE PK_CADLIC = 23001")},
         {Q("\r Data de Abertura dos Envelopes para envio esta vazia!") + ajuste,
          Q("\r Hora de Abertura dos Envelopes vinculada para envio esta vazia!") + ajuste}},
        {"no opening time", 2026, Q("23001"), {Q("UPDATE CADLIC SET HORENV = NULL WHERE PK_CADLIC = 23001")},
         {Q("\r Hora de Abertura dos Envelopes vinculada para envio esta vazia!") + ajuste}},
        {"no documents, no items, no manager", 2025, Q("23001"),
         {Q("DELETE FROM DOCUMENTOS_RTF WHERE FK_CADLIC = 23001"), Q("DELETE FROM CADPROLIC_DETALHE WHERE FK_CADLIC = 23001"),
          Q("UPDATE CADLIC SET DATAE = '2025-01-10' WHERE PK_CADLIC = 23001")},
         {Q("\rNão foi encontrado nenhum documento vinculado a Licitação!\r    -- Crie um Modelo de documento em  -> "
            "Modulo Compras -> Cadastro Licitação -> Documentos -> Imprimir documentos para Licitação"),
          Q("\r-- É necessario que a licitação esteja com Itens Cadastro"),
          Q("\rNão foi encontrado nemhum responsavel do tipo \"1 - Gestor/Ordenador Despesa\" no periodo da licitação "
            "000001/2025!\r    -- Veirifique o cadastro de responsaveis nas Configurações Iniciais")}},
        {"works without their branch", 2026, Q("23002"), {Q("UPDATE CADLIC SET EXECUCAO_OBRA = NULL WHERE PK_CADLIC = 23002")},
         {Q("\rEspecificação Obras/Serviços(TCE) da Licitação 000002/2026 não informado!") + menu
          + Q("Especificação Obras/Serviços(TCE)")}},
        {"object 2 without its works branch", 2025, Q("23001"),
         {Q("UPDATE CADLIC SET TIPOOBJETOTCE = '2' WHERE PK_CADLIC = 23001")},
         {Q("\rEspecificação Obras/Serviços(TCE) da Licitação 000001/2025 não informado!") + menu
          + Q("Especificação Obras/Serviços(TCE)")}},
        {"no pre-publication date nor time", 2025, Q("23001"),
         {Q("UPDATE CADLIC SET DTAUDIENCIAPUBLIC_TCE = NULL, HORREAL = NULL WHERE PK_CADLIC = 23001")},
         {Q("\rHora de realização vinculada para envio esta vazia!") + ajuste,
          Q("\rData Pré Publicação(TCE)da Licitação 000001/2025 não informado!") + menu + Q("Data Pré Publicação(TCE)")}},
        {"document model with a control character as court type", 2025, Q("23001"),
         {Q("UPDATE MODELO_RTF SET CODIGO_TCE = ASCII_CHAR(9) WHERE CODIGO = 2301")},
         {Q("\rModelo de documento: Edital 01/2024 sem Tipo de Documento(TCE) informado!\r    -- Informe o Tipo de "
            "documento em -> Modulo Compras -> Modelos Doc. -> 4.Tribunal de contas -> Tipo de Documento")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonPrePubLicitacao>(amb, c);

    // Nothing found in a preview either: no document.
    QStringList mensagens;
    EXPECT_TRUE(amb.Builder<TEtalvorJsonPrePubLicitacao>()->VisualizarJson(1, mensagens, Q("23004")).isEmpty());
    EXPECT_FALSE(mensagens.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modos, PrePubLicitacaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
