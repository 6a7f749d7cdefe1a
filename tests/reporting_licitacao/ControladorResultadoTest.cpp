// The legal-acts send run sends homologations, direct purchases, accreditations and occurrences
// through their registered builders to the court double: receipts in their protocol rows,
// accreditations answered in their supplier's folder, and the occurrence follow-up (type 21 opens
// the homologation just sent again, type 20 the pre-publication) with its lines in the log; the
// pre-publication so opened is sent again as a re-send ('REENV').
#include "AmbienteLicitacao.h"
#include "AmbienteResultado.h"

#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/EtalvorJsonPrePubLicitacao.h"

using namespace resultado_teste;

namespace {

#define Q QStringLiteral

class ControladorResultadoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteResultado amb{GetParam()};
    ControladorTeste ctl{amb};

    // A protocol row as the selection dialog leaves a ticked record.
    void Marca(const char* tabela, const char* chave, const char* tipo1, const char* tipo2 = "", qint64 desfor = 0)
    {
        amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, FK_DESFOR, EMPRESA, "
                           "ENVIOU, CANCELA) VALUES (-1, :T, :C, :T1, :T2, :D, 1, 'X', 'N')"),
                         {{Q("T"), QString::fromUtf8(tabela)}, {Q("C"), QString::fromUtf8(chave)}, {Q("T1"), QString::fromUtf8(tipo1)}, {Q("T2"), QString::fromUtf8(tipo2)},
                          {Q("D"), desfor ? QVariant(desfor) : QVariant()}});
    }
};

TEST_P(ControladorResultadoTest, TickedKindsSendTheirMarkedRecordsThroughTheRegisteredBuilders)
{
    for (const char* nome : {"TEtalvorJsonHomologacaoLicitacao", "TEtalvorJsonCompraDireta", "TEtalvorJsonOcorrencia"})
        EXPECT_TRUE(BuilderAtos(QString::fromLatin1(nome)).has_value()) << nome;

    amb.Exercicio(2025);
    amb.Executa(Q("UPDATE OCORRENCIALIC SET COD_OCORRENCIA_TCE = '20' WHERE PK_OCORRENCIALIC = 23803"));
    Marca("CADLIC", "23511", "HLIC");
    Marca("CADLIC", "23521", "DILIC");
    Marca("CADLIC", "23531", "DILIC", "CRED", 23553);
    Marca("CADLIC", "23531", "DILIC", "CRED", 23554);
    Marca("OCORRENCIALIC", "23802", "");
    Marca("OCORRENCIALIC", "23803", "");

    ctl.Envia({Q("Homologação de Licitação"), Q("Compras Diretas: Dispensa/Inexigibilidade"),
               Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)"), Q("Ocorrência Licitação")});
    EXPECT_TRUE(ctl.mensagens.Textos().isEmpty()) << ctl.mensagens.Textos().join(u'|').toStdString();

    // In the kind list's order: direct purchases, homologations, occurrences, accreditations.
    QStringList enviados;
    for (const CourtRequest& r : amb.Documentos()) {
        const Json::Value doc = Json::Parse(r.body).value();
        enviados << r.path.section(u'/', -2, -2) + u' '
                        + Json::ValueText(doc.contains("numeroProcessoTermo") ? doc["numeroProcessoTermo"] : doc["numeroEdital"]);
    }
    EXPECT_EQ(enviados, (QStringList{Q("comprasDiretasDispensaInexibilidadeLicitacao 2501010000021/25"),
                                     Q("homologacaoLicitacaoRatificacao 000011/25"), Q("ocorrenciaLicitacao 000011/25"),
                                     Q("ocorrenciaLicitacao 2026000123"),
                                     Q("comprasDiretasDispensaInexibilidadeLicitacao 2501010000031/25"),
                                     Q("comprasDiretasDispensaInexibilidadeLicitacao 2501020000031/25")}))
        << ctl.log.linhas.join(u'\n').toStdString();
    const auto registro = [&](int i) { return amb.court.registros().at(i).codigoRegistroInformacao; };

    // Receipts. The homologation of 23511 was opened again by the type-21 occurrence sent after it,
    // and the pre-publication of 23512 by the type-20 one.
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23521")), QStringList{Q("DILIC - S ") + registro(0)});
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23511")), (QStringList{Q("PPUB - S REG-PPUB-23511"), Q("HLIC - N -")}));
    EXPECT_EQ(Linhas(amb, Q("OCORRENCIALIC"), Q("23802")), QStringList{Q("- - S ") + registro(2)});
    EXPECT_EQ(Linhas(amb, Q("OCORRENCIALIC"), Q("23803")), QStringList{Q("- - S ") + registro(3)});
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23512")), QStringList{Q("PPUB - N -")});
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23531"), {"FK_DESFOR", "NUMERO_CRED"}),
              (QStringList{Q("DILIC CRED S ") + registro(4) + Q(" 23553 1"), Q("DILIC CRED S ") + registro(5) + Q(" 23554 2")}));

    // The follow-up lines inside the occurrences' blocks, and the accreditations' answer folders.
    const QString texto = ctl.log.linhas.join(u'\n');
    EXPECT_TRUE(texto.contains(Q("\rA ocorrência enviada é do Tipo 21 - Correção de homologação. Para prosseguir, reenvie a "
                                 "Homologação do processo 000011/25.")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("\rA ocorrência enviada é do Tipo 20 - Publicação de errata ou republicação. Para "
                                 "prosseguir, reenvie a pré-publicação do processo 000012/26.")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("\rCompra Direta/Processo 000031/25 armazenado com sucesso!"))) << texto.toStdString();
    ASSERT_FALSE(ctl.rotulo.textos.isEmpty());
    EXPECT_EQ(ctl.rotulo.textos.last(), Q("Compra Direta enviados com sucesso!"));
    for (const char* codif : {"23553", "23554"})
        EXPECT_TRUE(QFile::exists(PastaRespostaTipo(*TipoProtocolo(Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)")),
                                                    QString::fromUtf8(codif))
                                  + Q("23531.txt")))
            << codif;
}

// An erratum (type 20) of an auction whose pre-publication the court registered: the run that sends
// it opens the pre-publication again; marked and sent again, its receipt says it is a re-send.
class ReenvioTest : public ::testing::TestWithParam<DbMode> {
protected:
    licitacao_teste::AmbienteLicitacao amb{GetParam(), 2025};
    ControladorTeste ctl{amb};
};

TEST_P(ReenvioTest, AnErratumOpensThePrePublicationWhoseNextSendIsAResend)
{
    QStringList mensagens;
    ASSERT_TRUE(amb.Builder<TEtalvorJsonPrePubLicitacao>()->EnviarDadosETALVOR(1, Q("23001"), mensagens))
        << mensagens.join(u'|').toStdString();
    const QString idRemessa = amb.court.registros().last().idRemessaOnline;
    amb.Executa(Q("INSERT INTO OCORRENCIALIC (PK_OCORRENCIALIC, DB, NUMLIC, DT_OCORRENCIA, DESC_OCORRENCIA, COD_DECISAO_TCE, "
                  "COD_OCORRENCIA_TCE) SELECT 23901, DB, NUMLIC, '2025-03-01', 'Errata do edital', '1', '20' FROM CADLIC "
                  "WHERE PK_CADLIC = 23001"));
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA) "
                  "VALUES (-1, 'OCORRENCIALIC', '23901', '', '', 1, 'X', 'N')"));
    ctl.Envia({Q("Ocorrência Licitação")});
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23001"), {"RETORNO_IDREMESSA"}), QStringList{Q("PPUB - N - ") + idRemessa})
        << ctl.log.Text().toStdString();
    EXPECT_TRUE(ctl.log.Text().contains(Q("reenvie a pré-publicação do processo 000001/2025."))) << ctl.log.Text().toStdString();

    amb.Executa(Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'X' WHERE TABELA = 'CADLIC' AND CHAVE = '23001' AND TIPO1 = 'PPUB'"));
    ctl.Envia({Q("Pré Publicação Licitação")});
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23001")), QStringList{Q("PPUB REENV S ") + UltimoRegistro(amb)})
        << ctl.log.Text().toStdString();
    EXPECT_TRUE(ctl.mensagens.Textos().isEmpty()) << ctl.mensagens.Textos().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modos, ReenvioTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

INSTANTIATE_TEST_SUITE_P(Modos, ControladorResultadoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
