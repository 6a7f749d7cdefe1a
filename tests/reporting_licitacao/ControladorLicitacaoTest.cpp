// The legal-acts send run of the controller sends marked pre-publications, publications and new
// publications through the registered builders to the court double, writes their receipts and
// answer files, and a marked record the builder refuses keeps its mark.
#include "AmbienteLicitacao.h"

#include "data/Caminhos.h"

#include <QDir>

using namespace licitacao_teste;

namespace {

#define Q QStringLiteral

class ControladorLicitacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteLicitacao amb{GetParam(), 2025};
    ControladorTeste ct{amb};

    void Marca(const QString& tabela, const QString& chave, const QString& tipo1)
    {
        amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA) "
                           "VALUES (-1, :T, :C, :T1, '', 1, 'X', 'N')"),
                         {{Q("T"), tabela}, {Q("C"), chave}, {Q("T1"), tipo1}});
    }
};

TEST_P(ControladorLicitacaoTest, MarkedBidActsAreSentInListOrderWithTheirReceipts)
{
    for (const char* nome : {"TEtalvorJsonPrePubLicitacao", "TEtalvorJsonPubLicitacao", "TEtalvorJsonNovaPublicacaoLicitacao"})
        EXPECT_TRUE(BuilderAtos(QString::fromLatin1(nome)).has_value()) << nome;

    // Ticked in reverse; the publication needs the pre-publication the same dispatch sends first,
    // the new publication its bid's.
    Marca(Q("CADLIC"), Q("23001"), Q("PPUB"));
    Marca(Q("PUBLICLIC"), Q("24001"), Q("PUB"));
    Marca(Q("PUBLICLIC"), Q("24002"), Q("NPUB"));
    ct.Envia({Q("Nova Publicação de Homologação de Licitação"), Q("Publicação Licitação"), Q("Pré Publicação Licitação")});

    QStringList caminhos;
    for (const CourtRequest& r : amb.Documentos())
        caminhos << r.path;
    EXPECT_EQ(caminhos, (QStringList{Q("/atosjuridicos/prepublicacao/enviar"), Q("/atosjuridicos/publicacaoProcessoLicitatorio/enviar"),
                                     Q("/atosjuridicos/homologacaoNovaPublicacao/enviar")}))
        << ct.log.linhas.join(u'\n').toStdString();
    const auto registros = amb.court.registros();
    ASSERT_EQ(registros.size(), 3);
    const struct {
        const char* tabela;
        const char* chave;
        const char* tipo1;
        const char* pasta;
    } recibos[] = {{"CADLIC", "23001", "PPUB", "ETALVOR/CADLIC/PPUB/"},
                   {"PUBLICLIC", "24001", "PUB", "ETALVOR/PUBLICLIC/PUB/"},
                   {"PUBLICLIC", "24002", "NPUB", "ETALVOR/PUBLICLIC/NPUB/"}};
    for (int i = 0; i < 3; ++i) {
        const auto& r = recibos[i];
        SCOPED_TRACE(r.chave);
        EXPECT_EQ(Recibo(amb, QString::fromLatin1(r.tabela), QString::fromLatin1(r.chave), QString::fromLatin1(r.tipo1)),
                  QStringList({Q("S"), Q("-"), registros[i].codigoRegistroInformacao, registros[i].idRemessaOnline}).join(u' '));
        const QString resposta = RetornaCaminho(Q("TD")) + QString::fromLatin1(r.pasta).replace(u'/', QDir::separator())
            + QString::fromLatin1(r.chave) + Q(".txt");
        EXPECT_TRUE(QFile::exists(resposta)) << resposta.toStdString();
    }
    EXPECT_TRUE(ct.log.Text().contains(Q("Pré Publicação da Licitação 000001/2025 enviado com sucesso!"))) << ct.log.Text().toStdString();
    EXPECT_TRUE(ct.mensagens.Textos().isEmpty()) << ct.mensagens.Textos().join(u'|').toStdString();
}

// A pre-publication the builder refuses is not posted: its messages reach the log and the mark
// stays 'X'; the next marked bid is still sent.
TEST_P(ControladorLicitacaoTest, ARefusedBidKeepsItsMarkAndTheRunGoesOn)
{
    amb.Executa(Q("UPDATE CADLIC SET NATUREZATCE = '3' WHERE PK_CADLIC = 23001"));
    Marca(Q("CADLIC"), Q("23001"), Q("PPUB"));
    Marca(Q("CADLIC"), Q("23003"), Q("PPUB"));
    amb.Executa(Q("DELETE FROM TCEKV_DOCUMENTO"));
    amb.Executa(Q("INSERT INTO DOCUMENTOS_RTF (PK_DOCUMENTOS_RTF, DB, ID_DOC, FK_CADLIC, TIPO, ARQDIGITAL, TPARQDIGITAL) "
                  "VALUES (23009, 1, 23009, 23003, 2301, 'CARTA', 'pdf')"));
    ct.Envia({Q("Pré Publicação Licitação")});
    EXPECT_EQ(amb.Documentos().size(), 1);
    EXPECT_EQ(amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' AND CHAVE = '23001'")), Q("X"));
    EXPECT_EQ(amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' AND CHAVE = '23003'")), Q("S"));
    EXPECT_TRUE(ct.log.Text().contains(Q("Modalidade invalida para Natureza de acordo com o Quadro 1 do e-Talvor")))
        << ct.log.Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modos, ControladorLicitacaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
