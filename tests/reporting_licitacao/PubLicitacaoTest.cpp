// Bid publications and new publications of homologations: golden documents of both exercises
// and of a 2025 bid sent in 2026, the media codes, the notice numbers (the court's, the process,
// the composed number of a direct purchase), the receipts (a re-sent publication marked
// 'REENV', a new publication not) and the refusals with nothing posted.
#include "AmbienteLicitacao.h"

#include "reporting/atos/EtalvorJsonNovaPublicacaoLicitacao.h"
#include "reporting/atos/EtalvorJsonPubLicitacao.h"

using namespace licitacao_teste;

namespace {

#define Q QStringLiteral

class PubLicitacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteLicitacao amb{GetParam()};
};

TEST_P(PubLicitacaoTest, PublicationGoldenDocumentsAndTheResend)
{
    amb.Exercicio(2025);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonPubLicitacao>(), Q("24001"), Q("pub_2025"),
                  Q("/atosjuridicos/publicacaoProcessoLicitatorio/enviar"));
    EXPECT_EQ(Recibo(amb, Q("PUBLICLIC"), Q("24001"), Q("PUB")), UltimoRecibo(amb));
    EXPECT_EQ(amb.Valor(Q("SELECT COALESCE(USUARIO, '-') || '/' || FK_PUBLICLIC FROM TCE_PROTOCOLO WHERE TABELA = 'PUBLICLIC'")),
              Q("-/24001"));

    amb.Exercicio(2026);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonPubLicitacao>(), Q("24001"), Q("pub_2025_em_2026"),
                  Q("/v2/atosjuridicos/publicacaoProcessoLicitatorio/enviar"));
    EXPECT_EQ(Recibo(amb, Q("PUBLICLIC"), Q("24001"), Q("PUB")), UltimoRecibo(amb, Q("REENV")));

    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonPubLicitacao>(), Q("24003"), Q("pub_2026"),
                  Q("/v2/atosjuridicos/publicacaoProcessoLicitatorio/enviar"));
    EXPECT_EQ(Recibo(amb, Q("PUBLICLIC"), Q("24003"), Q("PUB")), UltimoRecibo(amb));
}

TEST_P(PubLicitacaoTest, NewPublicationGoldenDocumentsAndNoResendMark)
{
    amb.Exercicio(2025);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonNovaPublicacaoLicitacao>(), Q("24002"), Q("nova_pub_2025"),
                  Q("/atosjuridicos/homologacaoNovaPublicacao/enviar"));
    EXPECT_EQ(Recibo(amb, Q("PUBLICLIC"), Q("24002"), Q("NPUB")), UltimoRecibo(amb));

    amb.Exercicio(2026);
    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonNovaPublicacaoLicitacao>(), Q("24002"), Q("nova_pub_2025_em_2026"),
                  Q("/v2/atosjuridicos/homologacaoNovaPublicacao/enviar"));
    EXPECT_EQ(Recibo(amb, Q("PUBLICLIC"), Q("24002"), Q("NPUB")), UltimoRecibo(amb));

    EnviaEConfere(amb, *amb.Builder<TEtalvorJsonNovaPublicacaoLicitacao>(), Q("24003"), Q("nova_pub_2026"),
                  Q("/v2/atosjuridicos/homologacaoNovaPublicacao/enviar"));
    EXPECT_EQ(Recibo(amb, Q("PUBLICLIC"), Q("24003"), Q("NPUB")), UltimoRecibo(amb));
}

// numeroEdital: the court's number, else the process; a new publication of a waiver or
// inexigibility carries the composed process number of the direct purchase.
TEST_P(PubLicitacaoTest, NoticeNumbers)
{
    auto pub = amb.Builder<TEtalvorJsonPubLicitacao>();
    auto nova = amb.Builder<TEtalvorJsonNovaPublicacaoLicitacao>();
    const struct {
        const char* nome;
        TEtalvorJsonPadrao* b;
        const char* chave;
        QStringList sql;
        const char* edital;
    } casos[] = {
        {"publication, no court number", pub.get(), "24001", {}, "000001/2025"},
        {"publication, court number", pub.get(), "24003", {}, "PE-2026-0002"},
        {"new publication of an auction without court number", nova.get(), "24002", {}, "000001/2025"},
        {"new publication of a waiver", nova.get(), "24004", {}, "2507010000004/2025"},
        {"waiver without nature", nova.get(), "24004", {Q("UPDATE CADLIC SET NATUREZATCE = NULL WHERE PK_CADLIC = 23004")},
         "2500010000004/2025"},
        {"electronic waiver with a court number", nova.get(), "24004",
         {Q("UPDATE MODLIC SET DESCMODLEI = 'DISPENSA ELETRÔNICA' WHERE CODMOD = 2304"),
          Q("UPDATE CADLIC SET CODTCE = 'X-1' WHERE PK_CADLIC = 23004")},
         "2507010000004/2025"},
        {"electronic inexigibility: the notice number", nova.get(), "24004",
         {Q("UPDATE MODLIC SET DESCMODLEI = 'INEXIGIBILIDADE ELETRÔNICA' WHERE CODMOD = 2304"),
          Q("UPDATE CADLIC SET CODTCE = 'X-1' WHERE PK_CADLIC = 23004")},
         "X-1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        amb.cnx->startTransaction();
        for (const QString& sql : c.sql)
            amb.cnx->execute(sql);
        QString erro;
        const Json::Value doc = Monta(*c.b, QString::fromLatin1(c.chave), erro);
        amb.cnx->rollback();
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        EXPECT_EQ(doc["numeroEdital"], Json::Text(QString::fromUtf8(c.edital)));
    }
}

// The media code compares the text exactly ("Mural Público" without its asterisk is 1); the
// reopening flag is "S" only for situation 1.
TEST_P(PubLicitacaoTest, MediaCodesAndTheReopeningFlag)
{
    const struct {
        const char* texto;
        int codigo;
    } meios[] = {{"Jornal de Circulação Nacional", 1},
                 {"Jornal de Circulação Estadual", 2},
                 {"Jornal de Circulação Regional", 3},
                 {"Jornal de Circulação Municipal", 4},
                 {"Diário Oficial da União", 5},
                 {"Diário Oficial do Estado", 6},
                 {"Diário da Justiça", 7},
                 {"Mural Público*", 8},
                 {"Internet", 9},
                 {"Diário da Assembleia", 10},
                 {"Diário Oficial do Município", 11},
                 {"Diário Oficial Eletrônico do Tribunal de Contas do Estado", 12},
                 {"Portal Nacional de Contratações Públicas", 13},
                 {"Portal Siconfi", 14},
                 {"Mural Público", 1},
                 {"internet", 1},
                 {nullptr, 1}};
    auto b = amb.Builder<TEtalvorJsonPubLicitacao>();
    int situacao = 0;
    for (const auto& m : meios) {
        SCOPED_TRACE(m.texto ? m.texto : "null");
        amb.cnx->startTransaction();
        amb.cnx->execute(Q("UPDATE PUBLICLIC SET TIPOPUBL = :T, SITUACAOTCE = :S WHERE PK_PUBLICLIC = 24001"),
                         {{Q("T"), m.texto ? QVariant(QString::fromUtf8(m.texto)) : QVariant()},
                          {Q("S"), situacao % 3 == 2 ? QVariant() : QVariant(situacao % 3)}});
        QString erro;
        const Json::Value doc = Monta(*b, Q("24001"), erro);
        amb.cnx->rollback();
        ASSERT_FALSE(doc.is_null()) << erro.toStdString();
        EXPECT_EQ(doc["publicidadeEdital"][0]["tipoMeioComunicacao"], Json::Int(m.codigo));
        EXPECT_EQ(doc["publicidadeEdital"][0]["indicativoReaberturaPrazo"], Json::Text(situacao % 3 == 1 ? Q("S") : Q("N")));
        ++situacao;
    }
}

TEST_P(PubLicitacaoTest, PublicationsNotFoundOrWithoutDateAreRefused)
{
    for (const bool novaPublicacao : {false, true}) {
        const QString prefixo = novaPublicacao ? Q("new ") : QString();
        const CasoValidacao casos[] = {
            {"no publication", 2025, Q("99999"), {}, {Q("\r-Publicação de licitação não encontrada (PK_PUBLICLIC 99999)")}},
            {"no date", 2026, Q("24001"), {Q("UPDATE PUBLICLIC SET DTPUB = NULL WHERE PK_PUBLICLIC = 24001")},
             {Q("\rData da publicação 1 da Licitação 000001/2025 não informada!\r    -- Ajuste no cadastro de licitação")}},
        };
        for (const CasoValidacao& c : casos) {
            SCOPED_TRACE(prefixo.toStdString());
            if (novaPublicacao)
                ConfereValidacao<TEtalvorJsonNovaPublicacaoLicitacao>(amb, c);
            else
                ConfereValidacao<TEtalvorJsonPubLicitacao>(amb, c);
        }
    }
    EXPECT_EQ(amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA = 'PUBLICLIC'")), 0);
}

INSTANTIATE_TEST_SUITE_P(Modos, PubLicitacaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
