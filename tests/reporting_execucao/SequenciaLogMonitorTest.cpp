// Numbering of the parcelas of payment orders, the entity log of the automatic sending and the monitor data.
#include "tests/reporting_execucao/ControleApoio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace execucao_teste;

namespace {
// Covers three services of TDMExecucaoOrcamentaria that work beside the sending itself: numbering
// the parts of payment orders in the protocol, keeping a log file per entity, and collecting the
// rows of the monitor report. The numbering tests put protocol rows in place with Linha, run
// PreencheSequenciaPag and read the result with Parte. The log tests work on the real file named
// by ArquivoLog and steer the yes/no questions through a.mensagens.resposta. The monitor test
// replaces the printing step by a callback that records the rows it is handed.
class SequenciaLogMonitorTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteControle a{GetParam()};

    // Reads one column of a part's row; no TIPO1 is given, which matches the empty TIPO1 that
    // Linha writes.
    QString Parte(const char* chave, const char* coluna)
    {
        return a.Protocolo(QStringLiteral("SUBORD"), QLatin1String(chave), QLatin1String(coluna));
    }
    // Writes a protocol row directly, without going through a data set. If tipo2 is omitted, the
    // invalid QVariant stores a null, meaning a part not yet numbered.
    void Linha(const char* tabela, const char* chave, int empresa, const char* enviou, const QVariant& tipo2 = QVariant())
    {
        a.amb.cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, "
                                          "ENVIOU) VALUES (-1, :T, :C, '', :T2, :E, :S)"),
                           {{QStringLiteral("T"), QLatin1String(tabela)}, {QStringLiteral("C"), QLatin1String(chave)},
                            {QStringLiteral("T2"), tipo2}, {QStringLiteral("E"), empresa},
                            {QStringLiteral("S"), QLatin1String(enviou)}});
    }
};
} // namespace

// Three situations in turn, the last two starting from cleared ORDPAG and SUBORD rows: all parts
// have rows, some parts lack one, and a row sits under the wrong entity.
TEST_P(SequenciaLogMonitorTest, PaymentPartsGetRowsAndTheirPositionWithinTheOrder)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    dm.FEmpresa = QStringLiteral("1");
    // Every part has its row already: nothing changes, not even TIPO2.
    Linha("SUBORD", "7101", 1, "N", QStringLiteral("X9"));
    // X9, X8 and X7 are no positions, so a renumbering that touched these rows would show at once.
    Linha("SUBORD", "7103", 1, "N", QStringLiteral("X8"));
    Linha("SUBORD", "7201", 1, "N", QStringLiteral("X7"));
    Linha("ORDPAG", "7001", 1, "X");
    dm.PreencheSequenciaPag();
    EXPECT_EQ(Parte("7101", "TIPO2"), QStringLiteral("X9"));
    EXPECT_EQ(Parte("7102", "TIPO2"), QStringLiteral("2"));

    // Order 70 has no row of its own and its second part none either; order 71 has a row and a
    // part without one. The parts with rows are numbered in order: 101 -> 1, 103 -> 2.
    a.amb.cnx->execute(QStringLiteral("DELETE FROM TCE_PROTOCOLO WHERE TABELA IN ('ORDPAG', 'SUBORD')"));
    Linha("SUBORD", "7101", 1, "N");
    // Sent, and holding a position that is out of date: the run has to correct the 9 without
    // losing the S.
    Linha("SUBORD", "7103", 1, "S", QStringLiteral("9"));
    Linha("ORDPAG", "7002", 1, "X");
    dm.PreencheSequenciaPag();
    EXPECT_EQ(Parte("7101", "TIPO2"), QStringLiteral("1"));
    // 7102 has no row and is skipped in the count, so 7103 comes second here and its 9 becomes 2.
    EXPECT_EQ(Parte("7103", "TIPO2"), QStringLiteral("2"));
    EXPECT_EQ(Parte("7103", "ENVIOU"), QStringLiteral("S"));
    // Order 7001 has no ORDPAG row in this situation, so its missing part gets none either. 7201
    // does get one, because order 7002 has its row.
    EXPECT_EQ(a.Linhas(QStringLiteral("SUBORD"), QStringLiteral("7102")), 0);
    EXPECT_EQ(Parte("7201", "ENVIOU"), QStringLiteral("N"));
    EXPECT_EQ(Parte("7201", "TIPO2"), QStringLiteral("1"));

    // A part's row kept under another entity comes to the order's entity and stays sent.
    a.amb.cnx->execute(QStringLiteral("DELETE FROM TCE_PROTOCOLO WHERE TABELA IN ('ORDPAG', 'SUBORD')"));
    Linha("ORDPAG", "7001", 1, "X");
    // The only row of 7101 belongs to entity 2, while the run works for entity 1.
    Linha("SUBORD", "7101", 2, "S");
    dm.PreencheSequenciaPag();
    // Still one row: the existing one was moved to entity 1, not copied, which also keeps its sent
    // mark.
    EXPECT_EQ(a.Linhas(QStringLiteral("SUBORD"), QStringLiteral("7101")), 1);
    EXPECT_EQ(Parte("7101", "EMPRESA"), QStringLiteral("1"));
    EXPECT_EQ(Parte("7101", "ENVIOU"), QStringLiteral("S"));
    EXPECT_EQ(Parte("7102", "ENVIOU"), QStringLiteral("N"));
    // All three parts of the order have rows now, so 7103 is third, where it was second in the
    // situation above.
    EXPECT_EQ(Parte("7103", "TIPO2"), QStringLiteral("3"));
}

TEST_P(SequenciaLogMonitorTest, EntityLogIsAppendedOfferedAndCleared)
{
    struct Caso {
        const char* entidade;
        const char* arquivo;
    };
    // The entity is trimmed and each character that a file name cannot hold becomes one
    // underscore: "1/2" gives 1_2 and " 7 " gives 7.
    for (const Caso& c : {Caso{"1/2", "LOG_EMPRESA_1_2.txt"}, Caso{" 7 ", "LOG_EMPRESA_7.txt"},
                          Caso{"a\\b:c*d?e\"f<g>h|i", "LOG_EMPRESA_a_b_c_d_e_f_g_h_i.txt"}}) {
        EXPECT_TRUE(TDMExecucaoOrcamentaria::ArquivoLog(QString::fromLatin1(c.entidade)).endsWith(
            QStringLiteral("/ETALVOR/") + QLatin1String(c.arquivo)))
            << c.entidade;
    }

    TDMExecucaoOrcamentaria& dm = *a.dm;
    MemoTeste verifica;
    EXPECT_FALSE(dm.VerificaRegistros(QStringLiteral("3"), &verifica));
    // With no log file the answer is false before any question is asked, and a null memo is
    // accepted.
    EXPECT_FALSE(dm.VerificaRegistros(QStringLiteral("3"), nullptr));
    EXPECT_TRUE(a.mensagens.perguntas.isEmpty());

    dm.SalvaLog(QStringLiteral("\r\nprimeira\r\n"), QStringLiteral("3"));
    // The second entry shows that the file is extended rather than replaced, and its accents show
    // the encoding.
    dm.SalvaLog(QStringLiteral("\r\nsegunda ação\r\n"), QStringLiteral("3"));
    QFile f(TDMExecucaoOrcamentaria::ArquivoLog(QStringLiteral("3")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Closed before LimpaLog has to delete the file, since Windows does not remove a file that is
    // still open.
    f.close();
    const QString texto = QString::fromUtf8(bytes);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // An entry is the time, the text as passed and one more line end. The text's own leading line
    // break ends the time line, and {2} with both anchors demands exactly the two entries.
    const QRegularExpression entrada(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d [ap]m\r\n[a-zçã ]+\r\n\r\n){2}$"));
    EXPECT_TRUE(entrada.match(texto).hasMatch()) << texto.toStdString();

    a.mensagens.resposta = false;
    // Old text in the memo shows that it is emptied even if the user declines to see the log.
    verifica.linhas = {QStringLiteral("antigo")};
    EXPECT_FALSE(dm.VerificaRegistros(QStringLiteral("3"), &verifica));
    EXPECT_TRUE(verifica.linhas.isEmpty());
    a.mensagens.resposta = true;
    EXPECT_TRUE(dm.VerificaRegistros(QStringLiteral("3"), &verifica));
    // On a yes the memo receives the file's whole text, the same that was read directly above.
    EXPECT_EQ(verifica.Text(), texto);
    EXPECT_EQ(a.mensagens.perguntas.value(0),
              QStringLiteral("Foi identificado um log de envio automático. Deseja visualizar?"));

    a.mensagens.resposta = false;
    // A declined question keeps the file and adds no message, which is why only two messages are
    // expected at the end.
    dm.LimpaLog(QStringLiteral("3"));
    EXPECT_TRUE(f.exists());
    a.mensagens.resposta = true;
    dm.LimpaLog(QStringLiteral("3"));
    EXPECT_FALSE(f.exists());
    // The file is already gone, so this call gives the "Nenhum log encontrado" message.
    dm.LimpaLog(QStringLiteral("3"));
    EXPECT_EQ(a.mensagens.perguntas.last(), QStringLiteral("Toda movimentação de log será apagada. Deseja continuar?"));
    EXPECT_EQ(a.mensagens.Textos(), (QStringList{QStringLiteral("Log da empresa \"3\" apagado com sucesso."),
                                                 QStringLiteral("Nenhum log encontrado para a empresa \"3\".")}));
    // Without the audit module nothing is written and nothing fails.
    dm.Log_Manual(QStringLiteral("MARIA"), QStringLiteral("EXCLOG"), QStringLiteral("3"), QString());
}

// The log folder may be shared: a link planted under an entity's log name is not written through.
TEST_P(SequenciaLogMonitorTest, EntityLogDoesNotFollowALink)
{
    QTemporaryDir fora;
    const QString vitima = fora.filePath(QStringLiteral("vitima.txt"));
    {
        // The inner scope closes the file, so its content is on disk before the link is used.
        QFile v(vitima);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("original");
    }
    const QString log = TDMExecucaoOrcamentaria::ArquivoLog(QStringLiteral("4"));
    // The log folder may not exist yet, and the link cannot be created without it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(log).absolutePath()));
    ASSERT_TRUE(QFile::link(vitima, log));
    try {
        a.dm->SalvaLog(QStringLiteral("\r\nfalhou\r\n"), QStringLiteral("4"));
        // Reached only if SalvaLog returns normally; the test wants a std::runtime_error whose
        // text starts with the log's path.
        ADD_FAILURE() << "written through the link";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não foi possível gravar o log ") + log)) << e.what();
    }
    QFile v(vitima);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    // The exception alone is not enough: the target must also still hold its first content.
    EXPECT_EQ(v.readAll(), QByteArray("original"));
    // Removes the link, not its target. A link left behind would make a later QFile::link to the
    // same name fail.
    QFile::remove(log);
}

TEST_P(SequenciaLogMonitorTest, MonitorDataFollowsTheFilters)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    QList<QStringList> impressos;
    // Called once per report, so the size of impressos counts the reports and each entry holds the
    // rows of one.
    dm.ImprimeMonitor = [&impressos](const TRelatorioMonitor&, DataSet& d) {
        QStringList linhas;
        for (d.First(); !d.Eof(); d.Next())
            linhas.append(d.FieldByName(QStringLiteral("NUMERO")).AsString() + u' '
                          + d.FieldByName(QStringLiteral("ENVIOU")).AsString() + u' '
                          + d.FieldByName(QStringLiteral("TIPO_DESCR")).AsString());
        impressos.append(linhas);
    };

    // No kind is chosen yet: the run stops with a message and never reaches the callback.
    dm.PreparaImpressao();
    EXPECT_EQ(a.mensagens.Textos(), QStringList{QStringLiteral("Selecione algum Tipo!")});

    // Payments only, no entity, no start date: one section over every entity, of the parts joined to
    // a liquidation part (DESSUB); the part 7101 of order 15 has none.
    a.amb.cnx->execute(QStringLiteral("UPDATE SUBORD SET FK_DESSUB = 8001 WHERE PK_SUBORD = 7102"));
    dm.FchkPagamento = true;
    // An edit mask with nothing typed in it counts as no start date.
    dm.FEditDataIni = QStringLiteral("  /  /    ");
    dm.FEditDataFim = QStringLiteral("30/04/2025");
    dm.PreparaImpressao();
    ASSERT_EQ(impressos.size(), 1);
    // 7102 appears because of the link set above; ENVIOU arrives as Sim or Não, not as the stored
    // letter.
    EXPECT_EQ(impressos[0], (QStringList{QStringLiteral("15|102|1 Sim Pagamento"), QStringLiteral("15|103|1 Não Pagamento")}));
    EXPECT_EQ(dm.Monitor.lblPrefeitura, QStringLiteral("Consolidado"));
    EXPECT_EQ(dm.Monitor.lblSituacao, QStringLiteral("Todos"));
    EXPECT_EQ(dm.Monitor.lbldata2, QStringLiteral("30/04/2025"));

    // Sent ones of entity 1, commitments and liquidations too; then a date that excludes them all.
    dm.FrgSituacao = 1;
    dm.FedtEmpresa = QStringLiteral("1");
    dm.FchkEmpenho = true;
    dm.FchkLiquidacao = true;
    dm.PreparaImpressao();
    ASSERT_EQ(impressos.size(), 2);
    // Liquidations are switched on too but add no row, and the kinds share one report: a single
    // callback for this run.
    EXPECT_EQ(impressos[1], (QStringList{QStringLiteral("105 Sim Empenho"), QStringLiteral("15|102|1 Sim Pagamento")}));
    EXPECT_EQ(dm.Monitor.lblSituacao, QStringLiteral("Enviados"));

    dm.FrgSituacao = 2;
    // The entity is cleared so that the group decides. Group 10 gets entity 2 as its only member
    // below, and no row fits that.
    dm.FedtEmpresa.clear();
    dm.FedtGrupo = QStringLiteral("10");
    a.amb.cnx->execute(QStringLiteral("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (10, 'G')"));
    a.amb.cnx->execute(QStringLiteral("INSERT INTO TABEMPREL (PK_TABEMPREL, GRUPO, EMPRESA) VALUES (1, 10, 2)"));
    dm.PreparaImpressao();
    // An empty result prints nothing: the count stays at 2 and the user gets a message instead.
    EXPECT_EQ(impressos.size(), 2);
    EXPECT_EQ(a.mensagens.Textos().last(), QStringLiteral("Nenhum registro encontrado para os filtros informados."));
}

// Every test above runs once per database mode, with the mode's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Modes, SequenciaLogMonitorTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
