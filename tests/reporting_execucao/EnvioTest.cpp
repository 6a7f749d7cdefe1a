// Send runs end to end: ticked records through the builders to the court double and back into
// the protocol ledger, the screen's log and the entity log of the automatic mode.
#include "platform/rtl/Format.h"
#include "reporting/core/ProtocoloTCE.h"
#include "tests/reporting_execucao/ControleApoio.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace execucao_teste;

namespace {
// Groups the data module with recorders for what a user would see: log, JSON pane, dialogs,
// progress bar, label and active tab. Tests drive the module and then compare these recordings
// with the ledger and the court double.
class EnvioTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteControle a{GetParam()};

    QString Recibo(const QString& tabela, const QString& chave, const QString& tipo1 = QString())
    {
        return a.Protocolo(tabela, chave, QStringLiteral("RETORNO_REGINF"), tipo1);
    }
    QString Enviou(const QString& tabela, const QString& chave, const QString& tipo1 = QString())
    {
        return a.Protocolo(tabela, chave, QStringLiteral("ENVIOU"), tipo1);
    }
    // A body that is no valid JSON object becomes an empty object, whose missing keys read as 0.
    // Such a document fails the number checks instead of stopping the program.
    QJsonObject Corpo(const CourtRequest& r) { return QJsonDocument::fromJson(r.body).object(); }
    // Returns an empty text when the file cannot be opened, so a run without failures reads like
    // an empty log. The file is opened without text translation, which keeps the \r\n pairs that
    // the automatic-mode test matches.
    QString LogEntidade(const QString& empresa)
    {
        QFile f(TDMExecucaoOrcamentaria::ArquivoLog(empresa));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// The entity log frames its entries with 110 asterisks, while the block-style screen log uses 113.
// They are separate constants because the comparisons are exact.
const QString kS110 = QString(110, u'*');
const QString kS113 = QString(113, u'*');
// Ending shared by the summary dialogs of runs with failures. The leading space belongs to it, as
// it is appended directly to the sentence.
const QString kR = QStringLiteral(" Verifique a aba \"Retorno e-Talvor\"");
} // namespace

// Follows three records through every output of a manual run. Keys 5001 to 5003 stand for
// commitments 101 to 103, so index i links a key, a commitment number and a registration.
TEST_P(EnvioTest, ThreeTickedCommitmentsGetThreeReceiptsAndTheirLog)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    a.Marca(*dm.qryEmpenho, QStringLiteral("PK_DESPES"), {5001, 5002, 5003});
    dm.EnviaEmpenho();

    // Filtered by address and kept in order of arrival, which lets the number list below prove
    // that the records went out in the order 101, 102, 103.
    const auto postados = a.Postados(kCaminhoEmpenho);
    ASSERT_EQ(postados.size(), 3);
    const auto registros = a.amb.court.registros();
    ASSERT_EQ(registros.size(), 3);
    QStringList numeros;
    for (const CourtRequest& r : postados)
        numeros.append(QString::number(Corpo(r).value(QStringLiteral("numeroEmpenho")).toInt()));
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
    for (int i = 0; i < 3; ++i) {
        const QString chave = QString::number(5001 + i);
        // Ticking has already created a ledger row with ENVIOU at X. A count of 1 shows that the
        // receipt updated that row instead of adding another.
        EXPECT_EQ(a.Linhas(QStringLiteral("DESPES"), chave), 1);
        EXPECT_EQ(Enviou(QStringLiteral("DESPES"), chave), QStringLiteral("S"));
        // Pairs the i-th registration with the i-th key, so receipts exchanged between two
        // commitments would be caught even though all three exist.
        EXPECT_EQ(Recibo(QStringLiteral("DESPES"), chave), registros[i].codigoRegistroInformacao);
        EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), chave, QStringLiteral("USUARIO")), QStringLiteral("MARIA"));
        // The court's answer is also kept on disk, one text file per record, named after the
        // record key in the folder of its kind.
        EXPECT_TRUE(QFile::exists(PastaRespostaTipo(*TipoProtocolo(QStringLiteral("Empenhos"))) + chave + QStringLiteral(".txt")));
    }
    // The contract of 102 is recorded with its receipt.
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5002"), QStringLiteral("CONTRATO")), QStringLiteral("S"));

    const QList<QStringList> blocos = Blocos(a.log.linhas);
    ASSERT_EQ(blocos.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(blocos[i].value(0), QStringLiteral("Empenho %1 enviado com sucesso!").arg(101 + i));
    // Each block adds three log entries to those Blocos returns for it. With one-line blocks the
    // total would be 3 * (1 + 3) = 12. The formula relies on the three blocks having equal length.
    EXPECT_EQ(a.log.linhas.size(), 3 * (blocos[0].size() + 3));
    EXPECT_TRUE(a.json.linhas.isEmpty());
    EXPECT_TRUE(a.mensagens.mensagens.isEmpty());
    EXPECT_EQ(a.barra.total, 3);
    EXPECT_EQ(a.barra.completas, 3);
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Empenhos enviados com sucesso!"));

    // Nothing is ticked any more: a second run says so and sends nothing.
    dm.EnviaEmpenho();
    EXPECT_EQ(a.mensagens.Textos(),
              QStringList{QStringLiteral("Nenhum empenho foi marcado para envio!\r\rOperação cancelada.")});
    // Still the three documents of the first run. A successful send turns X into S, so the second
    // run finds no ticked record.
    EXPECT_EQ(a.Postados(kCaminhoEmpenho).size(), 3);
}

TEST_P(EnvioTest, OnlyJsonShowsDocumentsAndSendsNothing)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    a.Marca(*dm.qryEmpenho, QStringLiteral("PK_DESPES"), {5001, 5004});
    // Switches the run from sending to showing. One record that builds and one that does not are
    // ticked, to cover both kinds of output.
    dm.FckApenasJson = true;
    dm.EnviaEmpenho();
    EXPECT_TRUE(a.amb.Documentos().isEmpty());
    EXPECT_TRUE(a.log.linhas.isEmpty());
    // Protects the reads of entries 0 to 2 below and requires at least one more entry for the
    // failure block.
    ASSERT_GE(a.json.linhas.size(), 4);
    // The blank after the colon is part of the match, so this also checks that the document is
    // shown in its indented form.
    EXPECT_TRUE(a.json.linhas[0].contains(QStringLiteral("\"numeroEmpenho\": 101"))) << a.json.linhas[0].toStdString();
    EXPECT_EQ(a.json.linhas[1], QString());
    // 104 does not build: its empty document, an empty line, then its block.
    EXPECT_EQ(a.json.linhas[2], QString());
    // In this mode the failure block goes to the JSON pane, after the empty document, while the
    // ordinary log stays untouched.
    const QList<QStringList> blocos = Blocos(a.json.linhas);
    ASSERT_EQ(blocos.size(), 1);
    EXPECT_EQ(blocos[0].value(0), QStringLiteral("Não foi possível gerar o JSON do Empenho 104!"));
    EXPECT_TRUE(blocos[0].contains(QStringLiteral("\rO Histórico do empenho deve ser preenchido!")));
    // Showing the document leaves the tick at X, so the same record can be sent afterwards without
    // being ticked again.
    EXPECT_EQ(Enviou(QStringLiteral("DESPES"), QStringLiteral("5001")), QStringLiteral("X"));
}

// Order 7001 has three parts, 7101 to 7103. The middle one already has a receipt, so the run must
// post the first and third and still treat the order as complete.
TEST_P(EnvioTest, PaymentOrderSendsItsPartsInSequenceAndIsMarkedSent)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    a.Marca(*dm.qryPagamento, QStringLiteral("PK_ORDPAG"), {7001});
    dm.EnviaPagamento();

    const auto postados = a.Postados(kCaminhoPagamento);
    ASSERT_EQ(postados.size(), 2) << a.log.linhas.join(u'|').toStdString() << a.mensagens.Textos().join(u'|').toStdString();
    EXPECT_EQ(Corpo(postados[0]).value(QStringLiteral("numeroEmpenho")).toInt(), 101);
    // The sequence joins payment and position: for payment 15 the first part gets 15 * 100000 + 1
    // = 1500001. The third gets 1500003, not 1500002, because a skipped part keeps its position.
    EXPECT_EQ(Corpo(postados[0]).value(QStringLiteral("sequencialPagamentoEmpenho")).toInteger(), 1500001);
    EXPECT_EQ(Corpo(postados[1]).value(QStringLiteral("numeroEmpenho")).toInt(), 103);
    EXPECT_EQ(Corpo(postados[1]).value(QStringLiteral("sequencialPagamentoEmpenho")).toInteger(), 1500003);
    // The position within the order is stored in TIPO2 with the receipt, here 1 and 3, matching
    // the ends of the posted sequence numbers.
    EXPECT_EQ(a.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("7101"), QStringLiteral("TIPO2")), QStringLiteral("1"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("SUBORD"), QStringLiteral("7103"), QStringLiteral("TIPO2")), QStringLiteral("3"));
    EXPECT_EQ(Enviou(QStringLiteral("SUBORD"), QStringLiteral("7101")), QStringLiteral("S"));
    EXPECT_EQ(Enviou(QStringLiteral("SUBORD"), QStringLiteral("7103")), QStringLiteral("S"));
    // The part sent earlier keeps its old receipt code, which shows that it was neither posted nor
    // written again.
    EXPECT_EQ(Recibo(QStringLiteral("SUBORD"), QStringLiteral("7102")), QStringLiteral("REG-ANTERIOR"));
    // The order has a ledger row of its own besides those of its parts. An already sent part
    // counts as done, so it does not keep the order from being marked.
    EXPECT_EQ(Enviou(QStringLiteral("ORDPAG"), QStringLiteral("7001")), QStringLiteral("S"));

    const QList<QStringList> blocos = Blocos(a.log.linhas);
    ASSERT_EQ(blocos.size(), 3);
    EXPECT_EQ(blocos[0].value(0), QStringLiteral("Empenho/Parcela 101/1 do Pagamento 15 enviada com sucesso!"));
    // Compared as a complete block: an already sent part logs this one line only. For the parts
    // sent now just the first line is checked, as more may follow it.
    EXPECT_EQ(blocos[1], QStringList{QStringLiteral("Empenho/Parcela 102/1 do Pagamento 15 Já foi enviado!")});
    EXPECT_EQ(blocos[2].value(0), QStringLiteral("Empenho/Parcela 103/1 do Pagamento 15 enviada com sucesso!"));
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Pagamentos enviados com sucesso!"));
    EXPECT_TRUE(a.mensagens.mensagens.isEmpty());
}

// One carried-over record stands for two commitments. A single document is posted under key 9001,
// and the sent mark is then spread to 5101 and 5102, all under TIPO1 RESTO.
TEST_P(EnvioTest, CarriedOverCommitmentMarksEachOfItsCommitmentsSent)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    a.Marca(*dm.qryEmpenhoRestos, QStringLiteral("PKEMPR"), {9001});
    ASSERT_EQ(dm.qryEmpenhoRestos->RecordCount(), 1);
    dm.EnviaEmpenhoRestos();

    ASSERT_EQ(a.Postados(kCaminhoEmpenho).size(), 1);
    EXPECT_EQ(Enviou(QStringLiteral("DESPES"), QStringLiteral("9001"), QStringLiteral("RESTO")), QStringLiteral("S"));
    // value(0) gives an empty registration if the court received nothing, so a failure shows as a
    // mismatch instead of an invalid list access.
    EXPECT_EQ(Recibo(QStringLiteral("DESPES"), QStringLiteral("9001"), QStringLiteral("RESTO")),
              a.amb.court.registros().value(0).codigoRegistroInformacao);
    for (const char* chave : {"5101", "5102"}) {
        SCOPED_TRACE(chave);
        EXPECT_EQ(Enviou(QStringLiteral("DESPES"), QLatin1String(chave), QStringLiteral("RESTO")), QStringLiteral("S"));
        EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QLatin1String(chave), QStringLiteral("CANCELA"), QStringLiteral("RESTO")),
                  QStringLiteral("N"));
        EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QLatin1String(chave), QStringLiteral("EMPRESA"), QStringLiteral("RESTO")),
                  QStringLiteral("1"));
    }
    // This run uses the block style: exactly three entries, with carriage returns around the
    // message and after the closing line but none on the opening line. The whole list is compared,
    // so nothing else may be logged.
    EXPECT_EQ(a.log.linhas, (QStringList{kS113, QStringLiteral("\rEmpenho 201 enviado com sucesso!\r"), kS113 + u'\r'}));
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Empenhos enviados com sucesso!"));
}

// Liquidation 6001 belongs to commitment 103, which has no receipt here. The refusal comes before
// any document is posted and leaves the row at X, so it can be tried again once the commitment is
// sent.
TEST_P(EnvioTest, LiquidationOfAnUnsentCommitmentIsRefused)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    a.Marca(*dm.qryLiquidacao, QStringLiteral("PK_VIEWLIQ"), {6001});
    dm.EnviaLiquidacao();
    EXPECT_TRUE(a.amb.Documentos().isEmpty());
    EXPECT_EQ(Enviou(QStringLiteral("VIEWLIQ"), QStringLiteral("6001")), QStringLiteral("X"));
    const QList<QStringList> blocos = Blocos(a.log.linhas);
    ASSERT_EQ(blocos.size(), 1);
    EXPECT_EQ(blocos[0],
              (QStringList{QStringLiteral("Falha ao enviar Empenho/Liquidação 103/1!"),
                           QStringLiteral("O Empenho deve ser enviado antes do envio da liquidação!")}));
    EXPECT_EQ(a.mensagens.Textos(), QStringList{QStringLiteral("Algumas liquidações não foram enviadas!") + kR});
    // The bar counts records handled, not records accepted: the refused liquidation still brings
    // it to 1 of 1.
    EXPECT_EQ(a.barra.total, 1);
    EXPECT_EQ(a.barra.completas, 1);
}

TEST_P(EnvioTest, DispatchRunsTheTickedKindsInListOrder)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    a.Marca(*dm.qryEmpenho, QStringLiteral("PK_DESPES"), {5003});
    a.Marca(*dm.qryLiquidacao, QStringLiteral("PK_VIEWLIQ"), {6001});
    // The list of kinds is read per entity, so the parameter has to be set before the query is
    // opened.
    dm.qryEnvio->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(1);
    dm.qryEnvio->Open();
    // Ticked in the opposite order to the list, so that the order of sending can only come from
    // the list and not from the order of ticking.
    for (const char* tipo : {"Liquidações", "Empenhos"}) {
        // Without a match the test ends here; otherwise the edit below would tick whichever kind
        // happened to be current.
        ASSERT_TRUE(dm.qryEnvio->Locate({QStringLiteral("TIPO")}, {QString::fromUtf8(tipo)}));
        dm.qryEnvio->Edit();
        dm.qryEnvio->FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
        dm.qryEnvio->Post();
    }
    // Plants an entry from an earlier run. It must be gone at the end, which shows that the
    // dispatch clears the log, and that it does so before the first kind and not between the two.
    a.log.linhas = {QStringLiteral("antes")};
    a.abas.aba = 0;
    dm.EnviaInformacoes();
    // The commitment goes first, so its liquidation is sent after it.
    const QList<QStringList> blocos = Blocos(a.log.linhas);
    // The same liquidation is refused when sent alone in the test above. Here it succeeds because
    // commitment 103 receives its receipt earlier in the same run.
    ASSERT_EQ(blocos.size(), 2);
    EXPECT_EQ(blocos[0].value(0), QStringLiteral("Empenho 103 enviado com sucesso!"));
    EXPECT_EQ(blocos[1].value(0), QStringLiteral("Liquidação 103/1 enviada com sucesso!"));
    EXPECT_FALSE(a.log.Contem(QStringLiteral("antes")));
    EXPECT_EQ(Enviou(QStringLiteral("VIEWLIQ"), QStringLiteral("6001")), QStringLiteral("S"));
    EXPECT_TRUE(a.rotulo.textos.contains(QStringLiteral("Empenhos enviados com sucesso!")));
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Liquidações enviadas com sucesso!"));

    // A tab without sends only produces the request to choose one. The log and ledger checks above
    // are already done, so this second call cannot disturb them.
    a.abas.aba = 5;
    dm.EnviaInformacoes();
    EXPECT_EQ(a.mensagens.Textos(), QStringList{QStringLiteral("Selecione Alguma das abas de envio de dados!!!")});
}

TEST_P(EnvioTest, AutomaticModeSendsWhatIsUnsentAndLogsFailuresToTheEntityFile)
{
    // A separate module with none of the screen recorders handed to it. Entity and automatic mode
    // are set before the run, and failures are read back from the entity's file.
    auto dm = std::make_unique<TDMExecucaoOrcamentaria>(a.amb.cnx.get(), a.amb.cadcli.get());
    dm->FEmpresa = QStringLiteral("1");
    dm->FEnvioAutomatico = true;
    dm->FIntervalo = 0;
    dm->EnviaEmpenho();

    // 101 to 103 were never ticked and are sent; 104 fails; 105 was sent before.
    EXPECT_EQ(a.Postados(kCaminhoEmpenho).size(), 3);
    for (const char* chave : {"5001", "5002", "5003"})
        EXPECT_EQ(Enviou(QStringLiteral("DESPES"), QLatin1String(chave)), QStringLiteral("S")) << chave;
    // Nothing was ticked beforehand, so no row exists for 104, and its failure does not create
    // one. It thus remains unsent for the next automatic run.
    EXPECT_EQ(a.Linhas(QStringLiteral("DESPES"), QStringLiteral("5004")), 0);
    const QString log = LogEntidade(QStringLiteral("1"));
    // Only the time of day is left open; the remaining text is escaped and matched literally. The
    // anchors at both ends mean the log holds this one failure and no entries for the three
    // successful sends.
    const QRegularExpression entrada(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d [ap]m")
        + QRegularExpression::escape(QStringLiteral("\r\n") + kS110
                                     + QStringLiteral("\r\nFalha ao enviar Empenho 104!\r\n\rO Histórico do empenho deve "
                                                      "ser preenchido!\r\n")
                                     + kS110 + QStringLiteral("\r\n\r\n"))
        + QStringLiteral("$"));
    EXPECT_TRUE(entrada.match(log).hasMatch()) << log.toStdString();

    // A record that raises is logged like any failure, once; the run goes on.
    dm.reset();
    // Puts 103 back among the unsent while 101 and 102 keep their S. With the column dropped next,
    // the second run meets just two failing records: 103, which raises, and 104, which fails
    // validation.
    a.amb.cnx->execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET ENVIOU = 'N' WHERE TABELA = 'DESPES' AND CHAVE = '5003'"));
    a.amb.cnx->execute(QStringLiteral("ALTER TABLE DESFOR DROP INSMF"));
    dm = std::make_unique<TDMExecucaoOrcamentaria>(a.amb.cnx.get(), a.amb.cadcli.get());
    dm->FEmpresa = QStringLiteral("1");
    dm->FEnvioAutomatico = true;
    dm->EnviaEmpenho();
    // The log is appended to, so cutting off the length read after the first run leaves only the
    // entries of the second.
    const QString depois = LogEntidade(QStringLiteral("1")).mid(log.size());
    EXPECT_EQ(depois.count(QStringLiteral("Falha ao enviar Empenho 103!")), 1) << depois.toStdString();
    EXPECT_EQ(depois.count(QStringLiteral("Falha ao enviar Empenho 104!")), 1);
    // Two time stamps for two failures: the record that raised did not get one entry for the error
    // and another for the failed send.
    EXPECT_EQ(depois.count(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d [ap]m\r\n"))), 2);
    EXPECT_TRUE(depois.contains(QStringLiteral("\r\nErro: "))) << depois.toStdString();
    EXPECT_EQ(a.Postados(kCaminhoEmpenho).size(), 3);

    // The same error in the manual mode is a dialog.
    a.Marca(*a.dm->qryEmpenho, QStringLiteral("PK_DESPES"), {5003});
    a.dm->EnviaEmpenho();
    // The raised error gives one dialog of its own, and the closing summary gives the second, so
    // the manual run also continues to its end.
    ASSERT_EQ(a.mensagens.mensagens.size(), 2);
    EXPECT_TRUE(a.mensagens.mensagens[0].texto.startsWith(QStringLiteral("Houve um durante o envio do empenho\r\rErro: ")));
    EXPECT_EQ(a.mensagens.mensagens[0].tipo, TTipoMensagem::Erro);
    EXPECT_EQ(a.mensagens.mensagens[1].texto, QStringLiteral("Alguns empenhos não foram enviados!") + kR);
}

// The automatic mode starts one month before the lock date and includes that day. With a lock on
// 05/04 the range opens on 05/03, which takes in 103 of March 5 but not 102 of March 4.
TEST_P(EnvioTest, AutomaticStartDateFollowsTheLockDate)
{
    // Locked up to 15/04: from 15/03 on; 101 to 103 (March 3 to 5) are left out.
    a.amb.cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2025-04-15' WHERE EMPRESA = 1"));
    auto dm = std::make_unique<TDMExecucaoOrcamentaria>(a.amb.cnx.get(), a.amb.cadcli.get());
    dm->FEmpresa = QStringLiteral("1");
    dm->FEnvioAutomatico = true;
    dm->EnviaEmpenho();
    EXPECT_TRUE(a.amb.Documentos().isEmpty());
    // With no record in range, not even 104 is attempted, and without a failure the log file is
    // not created.
    EXPECT_FALSE(QFile::exists(TDMExecucaoOrcamentaria::ArquivoLog(QStringLiteral("1"))));

    // Locked up to 05/04: from 05/03 on, 103 is sent and 104 fails; 101 and 102 stay out.
    a.amb.cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2025-04-05' WHERE EMPRESA = 1"));
    // The same module is used again after the table changed, so the lock date must be read for
    // each run and not kept from the first.
    dm->EnviaEmpenho();
    EXPECT_EQ(a.Postados(kCaminhoEmpenho).size(), 1);
    EXPECT_EQ(Enviou(QStringLiteral("DESPES"), QStringLiteral("5003")), QStringLiteral("S"));
}

TEST_P(EnvioTest, OriginBalanceAndDevolutionRunInBlockStyle)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    a.Marca(*dm.qryEmpenhoOrigem, QStringLiteral("PK_DESPES_RETENCAO_SALDO"), {9701});
    dm.EnviaEmpenhoOrigem();
    ASSERT_EQ(a.Postados(kCaminhoEmpenho).size(), 1);
    EXPECT_EQ(Enviou(QStringLiteral("DESPES_RETENCAO_SALDO"), QStringLiteral("9701")), QStringLiteral("S"));
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES_RETENCAO_SALDO"), QStringLiteral("9701"), QStringLiteral("EMPRESA")),
              QStringLiteral("1"));
    EXPECT_EQ(a.log.linhas, (QStringList{kS113, QStringLiteral("\rSaldo de Origem Extra(Empenho) 501 enviado com sucesso!\r"),
                                         kS113 + u'\r'}));

    // The next comparison covers the complete log, so the entries of the origin run have to go
    // first.
    a.log.linhas.clear();
    a.Marca(*dm.qryPagamentoDA, QStringLiteral("PK_ORDCRE"), {8501});
    dm.EnviaPagamentoDA();
    ASSERT_EQ(a.Postados(QStringLiteral("/execucaoorcamentaria/estornopagamento/enviar")).size(), 1);
    EXPECT_EQ(a.Protocolo(QStringLiteral("ORDCRE"), QStringLiteral("8501"), QStringLiteral("TIPO2")), QStringLiteral("1"));
    // The devolution run places its carriage returns differently: each separator begins with one
    // and the message does not end with one. The two block layouts are therefore not
    // interchangeable.
    EXPECT_EQ(a.log.linhas,
              (QStringList{u'\r' + kS113,
                           QStringLiteral("\rDevolução do Empenho/Parcela: 401/1, da Ordem de Credito 900 enviado com sucesso!"),
                           u'\r' + kS113}));
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Pagamentos enviados com sucesso!"));

    // A typed entity that is no number stops the run before any record is read.
    dm.FEmpresa = QStringLiteral("1a");
    // The conversion error reaches the caller instead of becoming a dialog or a log entry, so code
    // that starts a run has to expect it.
    EXPECT_THROW(dm.EnviaEmpenho(), ConvertError);
    // The one document is that of the origin balance sent at the start of this test, which uses
    // the same address as ordinary commitments.
    EXPECT_EQ(a.Postados(kCaminhoEmpenho).size(), 1);
}

// The prefix becomes part of the full test name, as in Modes/EnvioTest, followed by the test and
// the mode name, which is what a test filter has to match.
INSTANTIATE_TEST_SUITE_P(Modes, EnvioTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
