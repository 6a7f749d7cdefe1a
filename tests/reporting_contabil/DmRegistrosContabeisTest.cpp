// The accounting data module's lists: debts and bank accounts whose ticks mark their protocol
// rows, and the data of the monitor report.
#include "tests/reporting_contabil/AmbienteContabil.h"

#include "reporting/contabil/DmRegistrosContabeis.h"

using namespace contabil_teste;

namespace {
#define Q QStringLiteral

class DmRegistrosContabeisTest : public ::testing::TestWithParam<DbMode> {};

struct Mensagens : IMensagens {
    QStringList textos;
    void Mensagem(const QString& t, TTipoMensagem) override { textos << t; }
    bool Pergunta(const QString&) override { return false; }
};

} // namespace

TEST_P(DmRegistrosContabeisTest, TicksOfDebtsAndAccountsMarkTheirProtocolRows)
{
    Ambiente amb(GetParam());
    TdmRegistrosContabeis dm(amb.cnx.get(), [&amb]() -> TCadCli& { return *amb.cadcli; });

    Abre(*dm.qryDivida);
    ASSERT_EQ(dm.qryDivida->RecordCount(), 3);
    ASSERT_TRUE(dm.qryDivida->Locate({Q("PK_DIVIDA")}, {1}));
    EXPECT_EQ(dm.qryDivida->FieldByName(Q("CONTRATO")).AsString(), Q("15/25"));
    EXPECT_EQ(dm.qryDivida->FieldByName(Q("TIPO")).AsString(), Q("05"));
    EXPECT_EQ(dm.qryDivida->FieldByName(Q("ENVIAR")).AsString(), Q("N"));

    // A tick appends the row with the entity and today's date; an untick of a record never sent
    // writes "N".
    Marca(*dm.qryDivida, Q("PK_DIVIDA"), 1, Q("ENVIAR"), Q("S"));
    EXPECT_EQ(Marcas(amb, Q("DIVIDA"), Q("1")), Q(":XN"));
    EXPECT_EQ(amb.Valor(Q("SELECT EMPRESA FROM TCE_PROTOCOLO WHERE TABELA = 'DIVIDA' AND CHAVE = '1'")), Q("1"));
    EXPECT_EQ(amb.Valor(Q("SELECT DATA FROM TCE_PROTOCOLO WHERE TABELA = 'DIVIDA' AND CHAVE = '1'")),
              QDate::currentDate().toString(Q("dd/MM/yyyy")));
    Marca(*dm.qryDivida, Q("PK_DIVIDA"), 2, Q("ENVIAR"), Q("N"));
    EXPECT_EQ(Marcas(amb, Q("DIVIDA"), Q("2")), Q(":NN"));

    // A debt already sent keeps its "S"; ticking it for cancelling writes only the cancel mark.
    amb.cnx->execute(Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'S' WHERE TABELA = 'DIVIDA' AND CHAVE = '1'"));
    Marca(*dm.qryDivida, Q("PK_DIVIDA"), 1, Q("CANCELAR"), Q("S"));
    EXPECT_EQ(Marcas(amb, Q("DIVIDA"), Q("1")), Q(":SX"));
    EXPECT_EQ(dm.qryDivida->FieldByName(Q("ENVIOU_TCE")).AsString(), Q("S"));
    Abre(*dm.qryDivida);
    ASSERT_TRUE(dm.qryDivida->Locate({Q("PK_DIVIDA")}, {1}));
    EXPECT_EQ(dm.qryDivida->FieldByName(Q("CANCELAR")).AsString(), Q("S"));
    EXPECT_EQ(dm.qryDivida->FieldByName(Q("ENVIOU_TCE")).AsString(), Q("S"));

    // Accounts: the open ones "ATIV" (the cash account is not listed), the closed one "ENCE"; the
    // same open account ticked again finds its row.
    Abre(*dm.qryConta);
    EXPECT_EQ(dm.qryConta->RecordCount(), 5);
    EXPECT_FALSE(dm.qryConta->Locate({Q("PK_DESCON")}, {3}));
    Marca(*dm.qryConta, Q("PK_DESCON"), 1, Q("ENVIAR"), Q("S"), Q("ATIV"));
    Marca(*dm.qryConta, Q("PK_DESCON"), 1, Q("ENVIAR"), Q("N"), Q("ATIV"));
    EXPECT_EQ(Marcas(amb, Q("DESCON"), Q("1")), Q("ATIV:NN"));
    Marca(*dm.qryConta, Q("PK_DESCON"), 6, Q("ENVIAR"), Q("S"), Q("ENCE"));
    EXPECT_EQ(Marcas(amb, Q("DESCON"), Q("6")), Q("ENCE:XN"));
    ASSERT_TRUE(dm.qryConta->Locate({Q("PK_DESCON")}, {6}));
    EXPECT_EQ(dm.qryConta->FieldByName(Q("ANO_ENCERRA")).AsString(), Q("2025"));
    EXPECT_EQ(dm.qryConta->FieldByName(Q("IBGE")).AsString(), Q("5007901"));
}

TEST_P(DmRegistrosContabeisTest, TheMonitorListsEveryEntityAndMonthByItsFilters)
{
    Ambiente amb(GetParam());
    amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, EMPRESA, TIPO1, TIPO2, ENVIOU, "
                       "RETORNO_REGINF, DATA) VALUES (-1, 'CONTABIL', '1', 1, '2025', '01', 'S', 'REG-1', '2025-02-10')"));
    amb.cnx->execute(Q("INSERT INTO TABEMPREL (PK_TABEMPREL, GRUPO, EMPRESA) VALUES (1, 7, 2)"));
    TdmRegistrosContabeis dm(amb.cnx.get(), [&amb]() -> TCadCli& { return *amb.cadcli; });
    Mensagens mensagens;
    dm.FMensagens = &mensagens;
    QStringList impressos;
    dm.ImprimeMonitor = [&impressos](const TRelatorioMonitorContabil& r, DataSet& d) {
        QStringList linhas;
        for (d.First(); !d.Eof(); d.Next())
            linhas << Q("%1 %2 %3 %4 %5")
                          .arg(d.FieldByName(Q("EMPRESA")).AsString(), d.FieldByName(Q("PERIODO")).AsString(),
                               d.FieldByName(Q("ENVIOU")).AsString(), d.FieldByName(Q("PROTOCOLO_TCE")).AsString(),
                               d.FieldByName(Q("EMPRESANOME")).AsString());
        impressos << r.lblPeriodo + u'/' + r.lblSituacao + u'/' + r.lblPrefeitura + u':' + linhas.join(u';');
    };

    // Every month, not sent, no entity nor group: both entities, each month without a receipt.
    dm.FcbPeriodoTexto = Q("Todos");
    dm.FrgSituacao = 2;
    dm.PreparaImpressao();
    EXPECT_EQ(dm.qryMonitorContabil->RecordCount(), 23);
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(impressos[0].startsWith(Q("Todos/Não Enviados/Consolidado:1 Fevereiro Não  PREFEITURA MUNICIPAL;")))
        << impressos[0].toStdString();

    // Sent, entity 1.
    dm.FrgSituacao = 1;
    dm.FedtEmpresa = Q("1");
    dm.PreparaImpressao();
    EXPECT_EQ(impressos.last(), Q("Todos/Enviados/Consolidado:1 Janeiro Sim REG-1 PREFEITURA MUNICIPAL"));

    // March of the group's entities; an extinct entity is left out.
    dm.FedtEmpresa.clear();
    dm.FedtGrupo = Q("7");
    dm.FrgSituacao = 0;
    dm.FcbPeriodo = 3;
    dm.FcbPeriodoTexto = Q("03 Março");
    dm.PreparaImpressao();
    EXPECT_EQ(impressos.last(), Q("03 Março/Todos/Consolidado:2 Março Não  CÂMARA MUNICIPAL"));
    amb.cnx->execute(Q("UPDATE TABEMPRESA SET DATA_EXT = '2025-06-30' WHERE EMPRESA = 2"));
    dm.PreparaImpressao();
    EXPECT_EQ(impressos.size(), 3);
    EXPECT_EQ(mensagens.textos, QStringList{Q("Nenhum registro encontrado para os filtros informados.")});
}

INSTANTIATE_TEST_SUITE_P(Modos, DmRegistrosContabeisTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
