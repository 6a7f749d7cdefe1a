// The send and cancel runs end to end against the court double with the builders of test: the
// dispatch in list order, the member's settings, answer files and texts, the two groups after an
// exception, only-JSON mode, the occurrence follow-up and the cancellation with its reason.
#include "data/Caminhos.h"
#include "tests/reporting_atos/AmbienteAtos.h"
#include "tests/support/RespostaPerdidaTeste.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace atos_teste;

namespace {
// Runs the sending and cancelling of legal acts against a local double of the court and checks
// each effect they leave. A test usually marks records in a kind's query, ticks kinds in the list
// of the active tab and starts the run, either through EnviaInformacoes or through the method of
// one kind. The builders of test echo the filter and settings they were given into the document,
// so the posted bodies show which records went, in what order and how the builder was set up. The
// rest is read from the ledger, the answer files and the captured messages, log lines and labels.
// Failures are staged by filter through the static sets of TBuilderTeste, which the builders of
// all kinds share.
class EnvioTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteAtos a{GetParam()};

    // A body that is not a JSON object gives an empty one, so a wrong document shows up as a
    // failed comparison of values.
    QJsonObject Corpo(const CourtRequest& r) { return QJsonDocument::fromJson(r.body).object(); }
    // The filters of the documents that were posted, in the order Postados gives them. Records
    // that were refused or raised never reach the court and are therefore absent.
    QStringList Filtros()
    {
        QStringList r;
        for (const CourtRequest& q : a.Postados(kCaminhoTeste))
            r << Corpo(q).value(QStringLiteral("filtro")).toString();
        return r;
    }
    // Opens the active tab's kind list for entity 1 and ticks the kinds.
    void Tica(TListaAtos& lista, const QStringList& tipos)
    {
        // Closing first lets the same list be used again, since the entity takes effect at the
        // next opening.
        lista.Close();
        lista.ParamByName(QStringLiteral("EMPRESA")).SetValue(1);
        lista.Open();
        AmbienteAtos::MarcaTipos(lista, tipos);
    }
    // Kinds that share a table need their sub-kind: bid 101 has separate CADLIC rows for PPUB and
    // HLIC. The empty defaults serve kinds without one.
    QString Enviou(const QString& tabela, const QString& chave, const QString& tipo1 = QString(),
                   const QString& tipo2 = QString())
    {
        return a.Protocolo(tabela, chave, tipo1, tipo2, QStringLiteral("ENVIOU"));
    }
    // The two parts are joined as they are, so the base path has to end in a separator.
    static QString Pasta(const char* sub) { return RetornaCaminho(QStringLiteral("TD")) + QString::fromUtf8(sub); }
};

// The rule of asterisks that opens and closes the block of a record in the log.
const QString kS = QStringLiteral("\r") + QString(113, u'*');
} // namespace

// Homologation 101 is already marked in the seeded data, so marking the two occurrences is enough
// to give two kinds work. The direct purchases are ticked on purpose with nothing to send.
TEST_P(EnvioTest, TickedKindsRunInListOrderWithTheirFollowUp)
{
    TDmAtosJuridicos& dm = *a.dm;
    a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {301, 302});
    // Ticked in another order than the list's; the direct purchases have no marked record.
    Tica(*dm.qryEnviaAtosJuridicos, {QStringLiteral("Ocorrência Licitação"), QStringLiteral("Homologação de Licitação"),
                                     QStringLiteral("Compras Diretas: Dispensa/Inexigibilidade")});
    dm.EnviaInformacoes();

    // A ticked kind without marked records gives its message and the run goes on: the direct
    // purchases come before the other two kinds in the list, and those are still sent.
    EXPECT_EQ(a.mensagens.Textos(),
              QStringList{QStringLiteral("Nenhuma Compra Direta foi marcado para envio!\r\rOperação cancelada.")});
    // The homologation goes first although the occurrences were ticked first.
    EXPECT_EQ(Filtros(), (QStringList{QStringLiteral("101"), QStringLiteral("301"), QStringLiteral("302")}));
    EXPECT_EQ(Enviou(QStringLiteral("CADLIC"), QStringLiteral("101"), QStringLiteral("HLIC")), QStringLiteral("S"));
    EXPECT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("301")), QStringLiteral("S"));
    EXPECT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302")), QStringLiteral("S"));
    // The user reaches the ledger through the receipt, which the builder fills from its
    // FZomp_Usuario.
    EXPECT_EQ(a.Protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("301"), QString(), QString(),
                          QStringLiteral("USUARIO")),
              QStringLiteral("MARIA"));
    EXPECT_TRUE(QFile::exists(Pasta("ETALVOR/OCORRENCIALIC/301.txt")));
    // The sub-kind is part of the folder, because the key 101 alone would give several kinds of
    // the same bid the same file name.
    EXPECT_TRUE(QFile::exists(Pasta("ETALVOR/CADLIC/HLIC/101.txt")));

    // Type 20 opens the bid's pre-publication again; type 21 its homologation (none was sent).
    EXPECT_EQ(Enviou(QStringLiteral("CADLIC"), QStringLiteral("101"), QStringLiteral("PPUB")), QStringLiteral("N"));
    // The stored answer of the earlier sending is emptied together with the mark, so the row no
    // longer looks answered.
    EXPECT_EQ(a.Protocolo(QStringLiteral("CADLIC"), QStringLiteral("101"), QStringLiteral("PPUB"), QString(),
                          QStringLiteral("RETORNO_REGINF")),
              QString());
    const QStringList& l = a.log.linhas;
    const qsizetype i = l.indexOf(QStringLiteral("\rOcorrencia da Licitação 000101/25 enviado com sucesso!"));
    // indexOf gives -1 when the line is missing, and the next check reads the line before it, so
    // the index must be at least 1.
    ASSERT_GE(i, 1);
    EXPECT_EQ(l[i - 1], kS);
    // Only the beginning is compared, because the rest is the answer of the court double.
    EXPECT_TRUE(l[i + 1].startsWith(QStringLiteral("\rRetorno do e-Talvor:\r{")));
    EXPECT_EQ(l[i + 2], QStringLiteral("\rA ocorrência enviada é do Tipo 20 - Publicação de errata ou republicação. "
                                       "Para prosseguir, reenvie a pré-publicação do processo 000101/25."));
    EXPECT_TRUE(l[i + 3].startsWith(QStringLiteral("\rApós o reenvio da pré-publicação")));
    EXPECT_EQ(l[i + 4], kS);
    // Occurrence 302 is of type 21 and belongs to bid 102, so the text names another bid and asks
    // for the homologation instead.
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rA ocorrência enviada é do Tipo 21 - Correção de homologação. Para "
                                            "prosseguir, reenvie a Homologação do processo 000102/25.")));
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rHomologação do Processo 000101/25 enviado com sucesso!")));
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Ocorrencias enviados com sucesso!"));
    // The bar is restarted for each kind: three documents were posted in all, but the total left
    // at the end is the two occurrences of the last kind.
    EXPECT_EQ(a.barra.total, 2);
    EXPECT_EQ(a.barra.completas, 2);
}

// The occurrences belong to the group that goes on with the next record after an exception, the
// amendments to the group that stops. In both cases the kinds that follow still run.
TEST_P(EnvioTest, FirstGroupGoesOnAfterAnExceptionSecondGroupEndsItsRun)
{
    TDmAtosJuridicos& dm = *a.dm;
    // The sets are keyed by the filter the builder receives, which for these kinds is the record's
    // key. An entry in `excecoes` raises, one in `recusados` makes MontaJson return false with a
    // message.
    TBuilderTeste::excecoes = {QStringLiteral("301"), QStringLiteral("412")};
    TBuilderTeste::recusados = {QStringLiteral("411")};
    a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {301, 302});
    a.Marca(*dm.qryContratoAditamento, QStringLiteral("PK_CONTRATOSADITAMENTO"), {411, 412});
    Tica(*dm.qryEnviaAtosJuridicos,
         {QStringLiteral("Ocorrência Licitação"), QStringLiteral("Aditamentos do Contrato"),
          QStringLiteral("Situação da Obra ou Serviço de Engenharia")});
    dm.EnviaInformacoes();

    // Only the exceptions open a dialog. The refused amendment 411 goes to the log.
    EXPECT_EQ(a.mensagens.Textos(),
              (QStringList{QStringLiteral("Houve um Erro durante o envio da Ocorrencia da Licitação\rfalha de leitura 301"),
                           QStringLiteral("Houve um Erro durante o envio do Aditamento do contrato\rfalha de leitura 412")}));
    // 302 after the failed 301; the amendments: 411 refused, 412 raised; the works situation still runs.
    EXPECT_EQ(Filtros(), (QStringList{QStringLiteral("302"), QStringLiteral("20253")}));
    // A failed record keeps its "X", so it is still marked for the next run.
    EXPECT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("301")), QStringLiteral("X"));
    EXPECT_EQ(Enviou(QStringLiteral("CONTRATOSADITAMENTO"), QStringLiteral("411")), QStringLiteral("X"));
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rNão foi possível gerar ou enviar o JSON do Aditamento 00001/25  do "
                                            "Contrato 0001/25!")));
    // The builder's own message is "\rRegistro 411 recusado"; the log puts one more "\r" before it
    // and "\r\n" after it.
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\r\rRegistro 411 recusado\r\n")));
    EXPECT_TRUE(a.rotulo.textos.contains(
        QStringLiteral("Alguns Ocorrencias não foram enviados! Verifique a aba \"Retorno e-Talvor\"")));
    // The exception on 412 ends the run of the amendments before its closing label is written,
    // while the occurrences above do reach theirs.
    EXPECT_FALSE(a.rotulo.textos.contains(
        QStringLiteral("Alguns Aditamentos de Contratos não foram enviados! Verifique a aba \"Retorno e-Talvor\"")));

    // The works situation of March: key the entity, year and month; file entity_yearmonth.
    EXPECT_EQ(Enviou(QStringLiteral("CADOBRA_SITUACAO"), QStringLiteral("1"), QStringLiteral("2025"), QStringLiteral("3")),
              QStringLiteral("S"));
    // The filter "20253" is the year followed by the month. The builder splits it after four
    // characters into TIPO1 "2025" and TIPO2 "3", and the file name puts the entity before it.
    EXPECT_TRUE(QFile::exists(Pasta("ETALVOR/CADOBRA_SITUACAO/1_20253.txt")));
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rPeriodo de Março armazenado com sucesso!")));
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Situação de Obras enviados com sucesso!"));
}

// Supplier 9001 is marked in the seeded data and 9002 is ticked here, so two accreditations of the
// same bid go in one run.
TEST_P(EnvioTest, AccreditationsGoToTheirSuppliersFolderWithTheBuildersSettings)
{
    TDmAtosJuridicos& dm = *a.dm;
    a.Marca(*dm.qryCompraDiretaCred, QStringLiteral("FK_DESFOR"), {9002});
    // Calls the kind's own method, so no tick in the kind list is needed.
    dm.EnviaCompraDiretaCredenciamento();

    const auto postados = a.Postados(kCaminhoTeste);
    ASSERT_EQ(postados.size(), 2);
    // The bid's number is the same in both documents, so the supplier's code is what tells them
    // apart. It must be set on the builder before each document is made.
    EXPECT_EQ(Corpo(postados[0]).value(QStringLiteral("codif")).toString(), QStringLiteral("501"));
    EXPECT_EQ(Corpo(postados[1]).value(QStringLiteral("codif")).toString(), QStringLiteral("502"));
    EXPECT_EQ(Corpo(postados[0]).value(QStringLiteral("credenciamento")).toString(), QStringLiteral("S"));
    // Both answers are named 104.txt after the bid. Without the supplier's folder the second would
    // overwrite the first.
    EXPECT_TRUE(QFile::exists(Pasta("ETALVOR/CADLIC/DILIC/CRED/501/104.txt")));
    EXPECT_TRUE(QFile::exists(Pasta("ETALVOR/CADLIC/DILIC/CRED/502/104.txt")));
    // The builder looks up FK_DESFOR from the bid number and the supplier's code, so two rows with
    // "S" show that each receipt found its own supplier.
    const auto linhas = a.cnx->selectAll(QStringLiteral("SELECT FK_DESFOR, ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = "
                                                        "'CADLIC' AND CHAVE = '104' AND TIPO2 = 'CRED' ORDER BY FK_DESFOR"));
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(dbvalue::toString(linhas[0].values.at(1)), QStringLiteral("S"));
    EXPECT_EQ(dbvalue::toString(linhas[1].values.at(1)), QStringLiteral("S"));
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rCompra Direta/Processo 000104/25 armazenado com sucesso!")));
    EXPECT_EQ(a.rotulo.textos.first(), QStringLiteral("Exportando Compras Diretas..."));
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Compra Direta enviados com sucesso!"));
}

// One good and one refused record are run, so both kinds of output in the JSON view are covered.
TEST_P(EnvioTest, OnlyJsonShowsTheDocumentsAndChangesNothing)
{
    TDmAtosJuridicos& dm = *a.dm;
    a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {301, 302});
    TBuilderTeste::recusados = {QStringLiteral("302")};
    const auto antes = a.cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO ORDER BY PK_TCE_PROTOCOLO"));
    // Has to be set before the run starts, as it decides whether the documents are posted or just
    // shown.
    dm.FckApenasJson = true;
    dm.EnviaOcorrencia();

    EXPECT_TRUE(a.Postados(kCaminhoTeste).isEmpty());
    EXPECT_EQ(a.cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO ORDER BY PK_TCE_PROTOCOLO")).size(),
              antes.size());
    // Occurrence 301 is of type 20, which on a real sending would open the pre-publication of bid
    // 101 again. Here both marks must stay as they were, so the follow-up is skipped along with
    // the sending.
    EXPECT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("301")), QStringLiteral("X"));
    EXPECT_EQ(Enviou(QStringLiteral("CADLIC"), QStringLiteral("101"), QStringLiteral("PPUB")), QStringLiteral("S"));
    EXPECT_FALSE(QFile::exists(Pasta("ETALVOR/OCORRENCIALIC/301.txt")));
    const QStringList& j = a.json.linhas;
    ASSERT_FALSE(j.isEmpty());
    // The first entry holds the address path and the document together, with the JSON written in
    // indented form.
    EXPECT_TRUE(j[0].contains(kCaminhoTeste));
    EXPECT_TRUE(j[0].contains(QStringLiteral("\"filtro\": \"301\"")));
    // After the document come an empty line and then the block of the refused 302 between two
    // rules. Its text says "gerar" and not "gerar ou enviar", since nothing is sent in this mode.
    EXPECT_EQ(j.mid(1), (QStringList{QString(), kS, QStringLiteral("\rNão foi possível gerar o JSON da Ocorrencia da "
                                                                 "Licitação 000102/25!"),
                                      QStringLiteral("\r\rRegistro 302 recusado\r\n"), kS}));
    // Refusals go to the JSON view in this mode, so the log of answers stays empty.
    EXPECT_TRUE(a.log.linhas.isEmpty());
    EXPECT_EQ(a.rotulo.textos.last(), QStringLiteral("Ocorrencias enviados com sucesso!"));
}

// The occurrence is first sent for real, so that there is a sent record to cancel.
TEST_P(EnvioTest, CancellationSendsTheTrimmedReasonAndMarksTheRowCancelled)
{
    TDmAtosJuridicos& dm = *a.dm;
    a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {302});
    dm.EnviaOcorrencia();
    ASSERT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302")), QStringLiteral("S"));
    a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {302}, QStringLiteral("CANCELAR"));
    // Tab 1 makes EnviaInformacoes work on the cancel list instead of the send list.
    a.abas.aba = 1;

    // Closed without OK, then blanks only: nothing is sent, no message, the marks stay.
    Tica(*dm.qryCancelaAtosJuridicos, {QStringLiteral("Ocorrência Licitação")});
    // nullopt stands for the dialog closed without OK, which is a different case from an OK with
    // blanks below.
    a.motivo.respostas = {std::nullopt};
    dm.EnviaInformacoes();
    a.motivo.respostas = {QStringLiteral("   ")};
    dm.EnviaInformacoes();
    EXPECT_TRUE(a.Postados(CourtDouble::kCancelPath).isEmpty());
    EXPECT_TRUE(a.mensagens.mensagens.isEmpty());
    EXPECT_EQ(a.Protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"), QString(), QString(),
                          QStringLiteral("CANCELA")),
              QStringLiteral("X"));
    // The reason is asked once in each of the two runs, so giving up the first time does not stop
    // a later try.
    EXPECT_EQ(a.motivo.titulos, (QStringList{QStringLiteral("Informe a Justificativa(Ocorrencia)"),
                                             QStringLiteral("Informe a Justificativa(Ocorrencia)")}));
    EXPECT_EQ(a.motivo.tamanhos.first(), 1024);

    // A reason longer than 1024 characters is trimmed, cut and trimmed again.
    const QString motivo = QStringLiteral("  ") + QString(1023, u'a') + QStringLiteral(" bcd  ");
    // Without its outer blanks the text has 1027 characters: 1023 letters, a space and "bcd". Cut
    // to 1024 it ends in that space, and the second trim leaves the 1023 letters expected below.
    a.motivo.respostas = {motivo};
    dm.EnviaInformacoes();
    const auto pedidos = a.Postados(CourtDouble::kCancelPath);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(Corpo(pedidos[0]).value(QStringLiteral("justificativa")).toString(), QString(1023, u'a'));
    // The column argument is an SQL expression that reads both marks at once: "NS" is ENVIOU "N"
    // and CANCELA "S", so a cancelled record no longer counts as sent.
    EXPECT_EQ(a.Protocolo(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302"), QString(), QString(),
                          QStringLiteral("ENVIOU || CANCELA")),
              QStringLiteral("NS"));
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rOcorrencia Cancelado com Sucesso: ")));
    EXPECT_TRUE(a.rotulo.textos.contains(QStringLiteral("Enviando Solicitação de acesso para o e-Talvor!")));
    EXPECT_TRUE(a.rotulo.textos.contains(QStringLiteral("Iniciando Geração do JSON!")));

    // Nothing marked for cancelling any more: the member's text.
    a.motivo.respostas = {QStringLiteral("outra")};
    // The kind is still ticked, but its record now has CANCELA "S" and not "X", so it must not be
    // cancelled a second time.
    dm.EnviaInformacoes();
    EXPECT_EQ(a.mensagens.Textos(),
              QStringList{QStringLiteral("Nenhuma Ocorrencia foi marcada para Cancelamento!\r\rOperação cancelada.")});
}

// The court registers (or cancels) and its answer is lost: the record keeps the marks of a failed
// send; its log lines, the closing label and a warning dialog say that the court may hold it.
TEST_P(EnvioTest, LostAnswerIsReportedAsMaybeHeldByTheCourt)
{
    const TempoLeituraCurto tempo;
    TDmAtosJuridicos& dm = *a.dm;
    // The same occurrence is used for each way of losing the answer, which works because a failed
    // sending leaves it marked.
    for (const auto perda : kPerdas) {
        SCOPED_TRACE(NomePerda(perda));
        a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {302});
        // Dialogs and log are emptied in each round, so the counts of one below belong to this
        // loss alone.
        a.mensagens.mensagens.clear();
        a.log.Clear();
        const int antes = a.court.registros().size();
        a.court.loseAnswers(kCaminhoTeste, perda);
        dm.EnviaOcorrencia();
        // The court did register the document although its answer never arrived. This is why the
        // user must be told that it may hold it.
        EXPECT_EQ(a.court.registros().size(), antes + 1);
        EXPECT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302")), QStringLiteral("X"));
        // Exactly one line may carry the warning; the whole log is printed when the count differs.
        EXPECT_EQ(QuantosDizem(a.log.linhas), 1) << a.log.Text().toStdString();
        EXPECT_TRUE(a.rotulo.textos.last().startsWith(QStringLiteral("Alguns Ocorrencias não foram enviados!")));
        EXPECT_TRUE(DizQueOTribunalPodeTer(a.rotulo.textos.last()));
        ASSERT_EQ(a.mensagens.mensagens.size(), 1);
        EXPECT_TRUE(DizQueOTribunalPodeTer(a.mensagens.mensagens[0].texto));
    }

    // No new loss is armed here, so the same record now goes through and gives the cancellation
    // below something to cancel.
    dm.EnviaOcorrencia();
    ASSERT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302")), QStringLiteral("S"));
    a.Marca(*dm.qryOcorrencia, QStringLiteral("PK_OCORRENCIALIC"), {302}, QStringLiteral("CANCELAR"));
    a.motivo.respostas = {QStringLiteral("Ocorrência em duplicidade")};
    a.mensagens.mensagens.clear();
    a.log.Clear();
    a.court.loseAnswers(CourtDouble::kCancelPath, LoopbackDouble::AnswerLoss::Stall);
    dm.CancelaOcorrencia();
    EXPECT_EQ(a.court.cancelados().size(), 1);
    // The court has cancelled, but without its answer the ledger cannot know that, so the record
    // stays sent.
    EXPECT_EQ(Enviou(QStringLiteral("OCORRENCIALIC"), QStringLiteral("302")), QStringLiteral("S"));
    EXPECT_TRUE(a.log.Contem(QStringLiteral("\rErro ao cancelar o envio da Ocorrencia: ")));
    // The extra argument is passed in both cancellation checks and in none of the sending ones.
    EXPECT_EQ(QuantosDizem(a.log.linhas, true), 1) << a.log.Text().toStdString();
    ASSERT_EQ(a.mensagens.mensagens.size(), 1);
    EXPECT_TRUE(DizQueOTribunalPodeTer(a.mensagens.mensagens[0].texto, true));
}

TEST_P(EnvioTest, DispatchOutsideTheTwoListsAndUnregisteredBuilders)
{
    TDmAtosJuridicos& dm = *a.dm;
    // Tab 2 is neither the send nor the cancel list, so there is nothing to dispatch and the user
    // is asked to choose a tab.
    a.abas.aba = 2;
    EXPECT_FALSE(dm.TemArquivos());
    dm.EnviaInformacoes();
    EXPECT_EQ(a.mensagens.Textos(), QStringList{QStringLiteral("Selecione Alguma das abas de envio de dados!!!")});

    // A kind whose builder is not registered fails loudly, nothing is sent.
    a.abas.aba = 0;
    a.Marca(*dm.qryConvenio, QStringLiteral("PK_CADCONV"), {431});
    Tica(*dm.qryEnviaAtosJuridicos, {QStringLiteral("Convênios")});
    // With the send tab active and a kind ticked, the same question is now answered with true.
    EXPECT_TRUE(dm.TemArquivos());
    // The builders of test replace five names on top of whatever the families registered. The
    // exception is expected only while this name has no builder, so the check is conditional.
    if (!BuilderAtos(QStringLiteral("TEtalvorJsonConvenio")))
        EXPECT_THROW(dm.EnviaInformacoes(), std::logic_error);
    // An entity text that is no number reaches the caller.
    dm.FEmpresa = QStringLiteral("1a");
    // Comes last because it leaves the data module with an unusable entity. The type of the
    // exception is left open; what counts is that it is not swallowed.
    EXPECT_ANY_THROW(dm.EnviaInformacoes());
}

// The end-to-end runs are repeated in each database mode, since the marks and receipts they check
// are written and read through SQL.
INSTANTIATE_TEST_SUITE_P(Modos, EnvioTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });
