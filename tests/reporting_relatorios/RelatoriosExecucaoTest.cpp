// The budget-execution reports rendered to PDF from the fixture records and read back as text:
// the monitor report, the automatic-send log, the six listings and the log listing, and the
// common print settings.
#include "reporting/execucao/DmExecucaoSql.h"
#include "reporting/execucao/RelatoriosExecucao.h"
#include "tests/reporting_execucao/ControleApoio.h"
#include "tests/support/MotorPDFTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QFile>
#include <QRegularExpression>

using namespace execucao_teste;

namespace {

// The lines of `linhas` that `esperadas` names, in the order found: equal to `esperadas` when each
// is there in that order.
QStringList NaOrdem(const QStringList& linhas, const QStringList& esperadas)
{
    // Each search starts after the previous match, so a line out of place is left out like a
    // missing one. With lines A, C, B and expected A, B, C, A is found at 0 and B at 2, C is then
    // sought from 3 and not found, and the result A, B differs from what was expected. Extra lines
    // in between are ignored.
    QStringList achadas;
    qsizetype de = 0;
    for (const QString& e : esperadas) {
        const qsizetype i = linhas.indexOf(e, de);
        // A text not found leaves the start position alone, so the texts after it can still match
        // and the failed comparison shows which ones are absent.
        if (i < 0)
            continue;
        achadas.append(e);
        de = i + 1;
    }
    return achadas;
}

// Every test runs once per database mode. The members are built in the order central, environment,
// PDF engine, and the constructor body registers the central only after all three exist.
class RelatoriosExecucaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    RelatoriosExecucaoTest()
    {
        SetDm(&central);
        ProcessaEventos(); // the application object of the widget tests draws the fonts
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while central is still alive.
    ~RelatoriosExecucaoTest() override { SetDm(nullptr); }

    Tdm central;
    AmbienteControle a{GetParam()};
    // Collects one entry in relatorios and one in arquivos per printed report. The tests call
    // Linhas() again after each print, because it then gives the text of the newest report.
    MotorPDFTeste motor;
};

} // namespace

TEST_P(RelatoriosExecucaoTest, MonitorReportGroupsTheRecordsByEntityAndKind)
{
    // Commitment 103 sent on 02/06/2025; 105 carries its receipt from the fixture.
    a.amb.cnx->execute(QStringLiteral("UPDATE DESPES SET VADEM = 1234.50 WHERE PK_DESPES = 5003"));
    // The ledger row is tied to the record by TABELA and CHAVE: DESPES 5003 is commitment 103,
    // which turns its printed line into "Sim" with receipt REG-103 and the sending date.
    a.amb.cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU, "
                                      "RETORNO_REGINF, DATA) VALUES (-1, 'DESPES', '5003', '', 1, 'S', 'REG-103', "
                                      "'2025-06-02')"));
    // Payments are listed through their liquidation part (DESSUB): every part gets one.
    a.amb.cnx->execute(QStringLiteral("UPDATE SUBORD SET FK_DESSUB = 8001 WHERE FK_DESSUB IS NULL"));
    TDMExecucaoOrcamentaria& dm = *a.dm;
    dm.FchkEmpenho = dm.FchkEmpenhoAN = dm.FchkLiquidacao = dm.FchkLiquidacaoAN = dm.FchkPagamento =
        dm.FchkPagamentoAN = true;
    // An empty start date leaves the period open at the beginning, and the heading prints the
    // blank mask in its place.
    dm.FEditDataIni = QString();
    dm.FEditDataFim = QStringLiteral("31/12/2025");
    dm.PreparaImpressao();

    // An assertion rather than an expectation, since the next lines index the first report and
    // would read past the end of an empty list.
    ASSERT_EQ(motor.arquivos.size(), 1);
    EXPECT_EQ(motor.relatorios[0].papel, TPapel::Carta);
    const QStringList linhas = motor.Linhas();
    // Each kind's heading is followed by its own records, numbered by kind: a liquidation as
    // commitment|part (103|1), a payment with three parts (15|101|1). The list names only some of
    // the records, which NaOrdem allows, but a record printed under the wrong kind breaks the
    // order.
    const QStringList esperadas = {
        QStringLiteral("Consolidado"),
        QStringLiteral("Monitor de Registros(Execução Orçamentaria)"),
        QStringLiteral("De __\\__\\____ Até 31/12/2025 Situação: Todos"),
        QStringLiteral("Numero Data Empresa Protocolo Data Envio"),
        QStringLiteral("Entidade: PREFEITURA MUNICIPAL"),
        QStringLiteral("Tipo: Empenho"),
        QStringLiteral("101 03/03/2025 1 Não"),
        QStringLiteral("103 05/03/2025 1 Sim REG-103 02/06/2025"),
        QStringLiteral("Tipo: Estorno de Empenho"),
        QStringLiteral("301 15/03/2025 1 Não"),
        QStringLiteral("Tipo: Liquidação"),
        QStringLiteral("103|1 20/03/2025 1 Não"),
        QStringLiteral("Tipo: Estorno de Liquidação"),
        QStringLiteral("103|2 25/03/2025 1 Não"),
        QStringLiteral("Tipo: Pagamento"),
        QStringLiteral("15|101|1 10/04/2025 1 Não"),
        QStringLiteral("15|102|1 10/04/2025 1 Sim REG-ANTERIOR"),
        QStringLiteral("Tipo: Estorno de Pagamento"),
        QStringLiteral("16|101|1 20/04/2025 1 Não"),
    };
    EXPECT_EQ(NaOrdem(linhas, esperadas), esperadas) << linhas.join(u'\n').toStdString();
    // The six kinds share one entity group, so its heading must not be repeated for each kind.
    EXPECT_EQ(linhas.filter(QStringLiteral("Entidade:")).size(), 1);
    // The page footer is the last text extracted, after all the records.
    EXPECT_TRUE(linhas.last().startsWith(kPublicador)) << linhas.last().toStdString();
    EXPECT_TRUE(linhas.last().endsWith(QStringLiteral(" 1")));

    // One entity, sent records only, from March 5: the entity's name on top, the period as typed.
    dm.Monitor.lblPrefeitura = QStringLiteral("PREFEITURA MUNICIPAL");
    // With an entity chosen, the first line changes from "Consolidado" to the label set above.
    dm.FedtEmpresa = QStringLiteral("1");
    dm.FrgSituacao = 1;
    dm.FEditDataIni = QStringLiteral("05/03/2025");
    dm.PreparaImpressao();
    ASSERT_EQ(motor.arquivos.size(), 2);
    const QStringList enviados = motor.Linhas();
    // value() gives an empty string past the end, so a report that is too short fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(enviados.value(0), QStringLiteral("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(enviados.value(2), QStringLiteral("De 05/03/2025 Até 31/12/2025 Situação: Enviados"));
    // The receipt follows "Sim" on the line, hence the space on both sides; "Não" ends its line,
    // so the next check has only the leading one. The three lines fit commitments 103 and 105 and
    // payment 15|102|1. 103 is dated 05/03/2025, the start day itself, so a bound that left that
    // day out would give two.
    EXPECT_EQ(enviados.filter(QRegularExpression(QStringLiteral(" Sim "))).size(), 3);
    EXPECT_TRUE(enviados.filter(QStringLiteral(" Não")).isEmpty());

    // Nothing found and nothing ticked: the messages, no report.
    dm.FEditDataIni = QStringLiteral("01/12/2025");
    dm.PreparaImpressao();
    dm.FchkEmpenho = dm.FchkEmpenhoAN = dm.FchkLiquidacao = dm.FchkLiquidacaoAN = dm.FchkPagamento =
        dm.FchkPagamentoAN = false;
    dm.PreparaImpressao();
    EXPECT_EQ(motor.arquivos.size(), 2);
    // The whole list is compared, so this also proves that the two successful prints showed no
    // message.
    EXPECT_EQ(a.mensagens.Textos(), (QStringList{QStringLiteral("Nenhum registro encontrado para os filtros informados."),
                                                 QStringLiteral("Selecione algum Tipo!")}));
}

TEST_P(RelatoriosExecucaoTest, ListingsOfEachKindShowTheRecordsAsTheDialogDoes)
{
    // Must come before the queries are opened. The amount is above one thousand so that the
    // printed text needs both separators: 1234.50 becomes 1.234,50.
    a.amb.cnx->execute(QStringLiteral("UPDATE DESPES SET VADEM = 1234.50 WHERE PK_DESPES = 5003"));
    TDMExecucaoOrcamentaria& dm = *a.dm;
    // One kind of listing: the text that Imprimir picks the layout by, the query that feeds it,
    // which stays owned by the data module, and the title expected on top.
    struct Caso {
        const char* tipo;
        TFDQuery* dados;
        const char* titulo;
        QStringList linhas; // lines of the first record's block
    };
    const QList<Caso> casos = {
        {"Empenhos", dm.qryEmpenho.get(), "Listagem dos Empenhos",
         {QStringLiteral("Cód. Unidade: 12 Empenho nº: 101"), QStringLiteral("Data: 03/03/2025 Valor: 100,00"),
          QStringLiteral("Tipo: 01 Fornecedor: FORNECEDOR ALFA LTDA"), QStringLiteral("CIC: 11222333000144 Enviado: N"),
          QStringLiteral("Protocolo de Envio: Contrato: Sem Contrato"),
          QStringLiteral("Licitação: Sem Licitação Convênio: Sem Convênio")}},
        {"Estorno de Empenhos", dm.qryEmpenhoAN.get(), "Listagem de Estorno dos Empenhos",
         {QStringLiteral("Cód. Unidade: 12 Anulação nº: 301"),
          QStringLiteral("Data da Anulação: 15/03/2025 Valor da Anulação: -50,00"),
          QStringLiteral("Empenho nº: 101 Enviado: N"), QStringLiteral("Protocolo de Envio:")}},
        {"Liquidações", dm.qryLiquidacao.get(), "Listagem das Liquidações",
         {QStringLiteral("Cód. Unidade: 12 Liquidação nº: 1"),
          QStringLiteral("Data da Liquidação: 20/03/2025 Valor da Liquidação: 300,00"),
          QStringLiteral("Empenho nº: 103 Enviado: N")}},
        {"Estorno de Liquidações", dm.qryLiquidacaoAN.get(), "Listagem de Estorno das Liquidações",
         {QStringLiteral("Cód. Unidade: 12 Anulação nº: 2"),
          QStringLiteral("Data da Anulação: 25/03/2025 Valor da Anulação: -10,00"),
          QStringLiteral("Empenho nº: 103 Liquidação nº: 1"), QStringLiteral("Enviado: N Protocolo de Envio:")}},
        {"Pagamentos", dm.qryPagamento.get(), "Listagem dos Pagamentos",
         {QStringLiteral("Data do Pagamento: 10/04/2025 Valor do Pagamento: 600,00")}},
        {"Estorno de Pagamentos", dm.qryPagamentoAN.get(), "Listagem de Estorno dos Pagamentos",
         {QStringLiteral("Data da Anulação: 20/04/2025 Valor da Anulação: -100,00")}},
    };
    TDmImprimir imprimir;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        imprimir.Imprimir(a.Abre(*c.dados), QStringLiteral("PREFEITURA MUNICIPAL"), QStringLiteral("01/01/2025"),
                          QString::fromUtf8(c.tipo));
        // The address difference gives the position of the case, so the third one expects 2 + 1 =
        // 3 reports. This needs c to be a reference into the list; a copy would make the
        // subtraction meaningless.
        ASSERT_EQ(motor.relatorios.size(), &c - &casos[0] + 1);
        EXPECT_EQ(motor.relatorios.last().papel, TPapel::A4);
        const QStringList linhas = motor.Linhas();
        EXPECT_EQ(linhas.mid(0, 3), (QStringList{QString::fromUtf8(c.titulo), QStringLiteral("Entidade: PREFEITURA MUNICIPAL"),
                                                 QStringLiteral("Data de Referência: 01/01/2025")}));
        // Searched in order instead of compared whole, because the blocks of other records follow
        // the first one.
        EXPECT_EQ(NaOrdem(linhas, c.linhas), c.linhas) << linhas.join(u'\n').toStdString();
    }
    // The commitment of 1.234,50 and every commitment of the period.
    imprimir.Imprimir(a.Abre(*dm.qryEmpenho), QStringLiteral("PREFEITURA MUNICIPAL"), QStringLiteral("01/01/2025"),
                      QStringLiteral("Empenhos"));
    EXPECT_TRUE(motor.Linhas().contains(QStringLiteral("Data: 05/03/2025 Valor: 1.234,50")));
    // Each commitment's block has one such line, so the five matches are five commitments.
    EXPECT_EQ(motor.Linhas().filter(QStringLiteral("Empenho nº:")).size(), 5);

    // Another kind prints nothing.
    imprimir.Imprimir(a.Abre(*dm.qryEmpenhoRestos), QStringLiteral("X"), QStringLiteral("01/01/2025"),
                      QStringLiteral("Empenhos Restos"));
    // Six kinds and the repeated commitment listing make seven; the unknown kind must leave the
    // count there.
    EXPECT_EQ(motor.relatorios.size(), casos.size() + 1);
}

TEST_P(RelatoriosExecucaoTest, LogReportsPrintTheWholeText)
{
    // The log mixes CRLF line ends, empty lines and a lone CR before "O Histórico". That CR must
    // not end up in the printed line, and the 110 asterisks must fit the page width without
    // wrapping.
    const QString texto = QStringLiteral("09:15:02 am\r\n\r\n") + QString(110, u'*')
                          + QStringLiteral("\r\nFalha ao enviar Empenho 104!\r\n\rO Histórico do empenho deve ser "
                                           "preenchido!\r\n")
                          + QString(110, u'*') + QStringLiteral("\r\n\r\n");
    MemoTeste memo;
    memo.SetText(texto);
    TDMExecucaoOrcamentaria& dm = *a.dm;
    // A null memo is accepted and gives no report, which the count of one further down relies on.
    dm.ImprimeLogAut(nullptr);
    EXPECT_TRUE(motor.arquivos.isEmpty());
    dm.LogEnvioAut.lblEmpresa = QStringLiteral("PREFEITURA MUNICIPAL");
    dm.ImprimeLogAut(&memo);
    ASSERT_EQ(motor.arquivos.size(), 1);
    EXPECT_EQ(motor.relatorios[0].papel, TPapel::Carta);
    const QStringList linhas = motor.Linhas();
    // Linhas() leaves empty lines out: the asterisks come straight after the time here, although
    // the log has an empty line between them.
    EXPECT_EQ(linhas.mid(0, 6), (QStringList{QStringLiteral("Log De Envio Automatico"), QStringLiteral("PREFEITURA MUNICIPAL"),
                                             QStringLiteral("09:15:02 am"), QString(110, u'*'),
                                             QStringLiteral("Falha ao enviar Empenho 104!"),
                                             QStringLiteral("O Histórico do empenho deve ser preenchido!")}))
        << linhas.join(u'\n').toStdString();
    // The empty line between the time and the block is kept.
    EXPECT_TRUE(motor.Texto().contains(QRegularExpression(QStringLiteral("09:15:02 am\\n\\s*\\n\\s*\\*{110}"))));

    TDmImprimir().ImprimirLog(QStringLiteral("Linha um\r\nLinha dois"), QStringLiteral("CÂMARA MUNICIPAL"),
                              QStringLiteral("01/02/2025"));
    // Three heading lines come first, so the log's own text starts at index 3, one printed line
    // for each CRLF-separated line.
    EXPECT_EQ(motor.Linhas().mid(0, 5),
              (QStringList{QStringLiteral("Log da Geração das Informações do eTalvor"), QStringLiteral("Entidade: CÂMARA MUNICIPAL"),
                           QStringLiteral("Data de Referência: 01/02/2025"), QStringLiteral("Linha um"),
                           QStringLiteral("Linha dois")}));
    EXPECT_EQ(motor.relatorios.last().papel, TPapel::A4);
}

TEST_P(RelatoriosExecucaoTest, CommonPrintSettingsAndTheBlankReport)
{
    TRelatorio r = execucao::ppMonitorExecucao({QString(), QString(), QStringLiteral("Todos"), QStringLiteral("Consolidado")});
    TDMExecucaoOrcamentaria& dm = *a.dm;
    // The added condition is never true, so the query opens with its columns but without rows.
    dm.qryMonitorExecucao->SetSQL(execucao::sql::SecaoMonitor(1, QStringLiteral(" AND 1 = 0")));
    dm.qryMonitorExecucao->Open();
    central.RBPrint(r, dm.qryMonitorExecucao.get());

    ASSERT_EQ(motor.relatorios.size(), 1);
    // The settings are checked on the report that reached the engine through RBPrint, not on the
    // one built above.
    const TRelatorio& impresso = motor.relatorios[0];
    EXPECT_EQ(impresso.zoom, 100);
    EXPECT_EQ(impresso.autor, kPublicador);
    EXPECT_TRUE(impresso.pdfA);
    EXPECT_TRUE(impresso.exportaPlanilha);
    EXPECT_EQ(impresso.aplicacaoPlanilha, QStringLiteral("ZOMP 8.0"));
    EXPECT_TRUE(impresso.abreAposExportar);
    // No rows: a blank report, one page with the header and the footer only.
    EXPECT_EQ(PaginasPDF(motor.arquivos[0]), 1);
    const QStringList linhas = motor.Linhas();
    EXPECT_EQ(linhas.value(0), QStringLiteral("Consolidado"));
    EXPECT_EQ(linhas.value(3), QStringLiteral("Numero Data Empresa Protocolo Data Envio"));
    // Heading, title, period, column titles and footer make five; a sixth line would mean that a
    // record was printed.
    EXPECT_EQ(linhas.size(), 5);
    QFile pdf(motor.arquivos[0]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The search is on the raw file bytes, so it finds the PDF/A identification only while the
    // metadata is stored uncompressed.
    EXPECT_TRUE(bytes.contains("pdfaid:part")) << "PDF/A metadata";
    EXPECT_TRUE(bytes.contains(kPublicador.toUtf8()) || bytes.contains("Brantova"));
}

// The mode's name becomes the suffix of each test name, so DbModeName must give distinct names of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Modes, RelatoriosExecucaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
