// The month's package sent in parts against the court double: the division into parts of 5000,
// the package key, the closing call and the ledger rows; a time-out, another error and a refused
// closing; the 2026 layout with a cancellation; only-JSON mode; the refusals before any part; a
// run on a worker thread with its own attachment, stopped between parts.
#include "tests/reporting_contabil/ControleContabil.h"
#include "tests/support/RespostaPerdidaTeste.h"

#include <algorithm>

#include <limits>
#include <thread>

using namespace contabil_teste;

namespace {
// Drives whole runs of the sending control against a court double and checks the requests
// received, the rows in TCE_PROTOCOLO and the texts shown or logged. A run cuts the month into
// parts, posts them under one package key and closes the package. Its progress lives in
// TCE_PROTOCOLO: CHAVE_CONTABIL holds the key, CONTABIL_PARTE_n a part sent and CONTABIL the
// month, so a later run can resume. Several tests step in through the log callback, which fires
// when a part is logged as sent and before the next one is posted.
#define Q QStringLiteral

class PartesTest : public ::testing::TestWithParam<DbMode> {};

// Logged when the court refuses the closing. After it the part rows and the key are gone, so the
// next run starts from part 1.
const QString kEncerramentoRecusado = Q("Erro ao fazer o encerramento Contabil no e-Talvor, faça os ajustes e reenvie as partes");

// The values of the parts list, row by row: name, number, first and last sequence, total, table.
QStringList ListaPartes(MemDataSet& p)
{
    QStringList r;
    // The walk leaves the list at its end, so a caller that needs a current row afterwards has to
    // position it again.
    for (p.First(); !p.Eof(); p.Next())
        r << Q("%1|%2|%3|%4|%5|%6")
                 .arg(p.FieldByName(Q("parte_nome")).AsString(), p.FieldByName(Q("parte")).AsString(),
                      p.FieldByName(Q("primeira_sequencia")).AsString(), p.FieldByName(Q("ultima_sequencia")).AsString(),
                      p.FieldByName(Q("total_registros")).AsString(), p.FieldByName(Q("TIPO")).AsString());
    return r;
}

// Counts the updates of ledger entries from now on.
void ContaAtualizacoes(Connection& cnx)
{
    // The trigger adds one to the sequence for each updated row. Sequences are not rolled back, so
    // updates that were later undone count too. It creates database objects, so it can be called
    // once per database.
    cnx.execute(Q("CREATE SEQUENCE G_ATUALIZACOES_TESTE"));
    cnx.execute(Q("CREATE TRIGGER CONDIA_TCE_AU_TESTE FOR CONDIA_TCE ACTIVE AFTER UPDATE POSITION 99 AS "
                  "DECLARE X BIGINT; BEGIN X = GEN_ID(G_ATUALIZACOES_TESTE, 1); END"));
}
long long Atualizacoes(Ambiente& amb)
{
    // Step 0 reads the count without adding to it.
    return amb.Conta(Q("SELECT GEN_ID(G_ATUALIZACOES_TESTE, 0) FROM RDB$DATABASE"));
}

} // namespace

TEST_P(PartesTest, AMonthOf12001EntriesGoesInThreePartsUnderOneKeyAndIsClosed)
{
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 12001, 100000);
    ASSERT_TRUE(a.Envia(*a.c, 3)) << a.log.Text().toStdString() << a.mensagens.textos.join(u'|').toStdString();

    // Parts of 5000 in SEQUENCIA order; the last is final.
    EXPECT_EQ(ListaPartes(*a.c->qryEnvioP),
              (QStringList{Q("Parte(1)|1|100000|104999|5000|CONTABIL_PARTE_1"),
                           Q("Parte(2)|2|105000|109999|5000|CONTABIL_PARTE_2"),
                           Q("Parte Final|3|110000|112000||CONTABIL_PARTE_3")}));
    // The entries had no control number: they were renumbered before part 1, one number per event.
    EXPECT_EQ(a.amb.Conta(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL AND SEQUENCIA >= 100000")), 0);
    EXPECT_EQ(a.amb.Conta(Q("SELECT COUNT(DISTINCT SEQ_SAGRES) FROM CONDIA_TCE WHERE SEQUENCIA >= 100000")), 6001);
    EXPECT_TRUE(a.aguarde.titulos.contains(Q("Aguarde....")));

    // Three posts of one-element arrays under the one key; part 1 with every array, the others
    // with the entries only; the package key asked before each part (the open package's key comes
    // back with a 400 and is used again).
    const QList<CourtRequest> partes = a.Partes();
    // The closing call has its own path and is not among these.
    ASSERT_EQ(partes.size(), 3);
    const QString chave = partes[0].param(Q("chavePacote"));
    ASSERT_FALSE(chave.isEmpty());
    const int esperadas[] = {5000, 5000, 2001};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(partes[i].param(Q("chavePacote")), chave);
        EXPECT_EQ(AmbienteControle::Corpo(partes[i]).size(), 1);
        EXPECT_EQ(AmbienteControle::Lancamentos(partes[i]), esperadas[i]);
        // Six is the number of arrays in the 2025 layout. Accounts, debts and balances go once,
        // with part 1, and would be repeated if later parts carried them.
        EXPECT_EQ(AmbienteControle::Corpo(partes[i]).at(0).toObject().keys().size(), i == 0 ? 6 : 1);
    }
    const QList<CourtRequest> chaves = a.amb.court.requestsTo(CaminhoPacote(2025, Q("iniciarEnvio")));
    ASSERT_EQ(chaves.size(), 3);
    for (const CourtRequest& r : chaves)
        EXPECT_EQ(r.param(Q("anoMes")), Q("202503"));

    // The closing call with the eight counts of 2025.
    const QList<CourtRequest> fechamento = a.amb.court.requestsTo(CaminhoPacote(2025, Q("finalizarEnvio")));
    ASSERT_EQ(fechamento.size(), 1);
    // The count is the month's 12001, not the 2001 entries of the final part that triggers the
    // closing.
    EXPECT_EQ(QString::fromUtf8(fechamento[0].body),
              Q(R"({"chavePacote":"%1","quantidadeAplicacaoFinanceiraPU":0,"quantidadeConciliacaoBancaria":0,)"
                R"("quantidadeContaBancaria":0,"quantidadeDivida":0,"quantidadeDocumentoDivida":0,)"
                R"("quantidadeLancamentoContabilPU":12001,"quantidadeSaldosBancarios":0})")
                  .arg(chave));

    // The ledger: the key, the three parts sent, the month with the closing receipt; the diary
    // locked up to the end of March.
    EXPECT_EQ(a.ChaveGuardada(), chave);
    EXPECT_EQ(a.LinhasPartes(), (std::map<QString, QString>{{Q("CONTABIL_PARTE_1"), Q("S")},
                                                             {Q("CONTABIL_PARTE_2"), Q("S")},
                                                             {Q("CONTABIL_PARTE_3"), Q("S")}}));
    const Row mes = a.amb.cnx->selectOne(Q("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'"));
    EXPECT_EQ(dbvalue::toString(mes.value(Q("ENVIOU"))), Q("S"));
    EXPECT_EQ(dbvalue::toString(mes.value(Q("TIPO1"))), Q("2025"));
    EXPECT_EQ(dbvalue::toString(mes.value(Q("TIPO2"))), Q("03"));
    EXPECT_EQ(dbvalue::toString(mes.value(Q("RETORNO_REGINF"))), a.amb.court.registros().last().codigoRegistroInformacao);
    // The diary is locked only after the closing was accepted, up to the last day of the month
    // sent; the tests with a refused closing find it still open.
    EXPECT_EQ(a.amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), Q("31/03/2025"));
    EXPECT_TRUE(a.log.Contem(Q("Parte(1) Enviada com sucesso")));
    EXPECT_TRUE(a.log.Contem(Q("Parte(2) Enviada com sucesso")));
    EXPECT_TRUE(a.log.Contem(Q("Parte Final Enviada com sucesso")));
    EXPECT_EQ(a.barra.total, 3);
    EXPECT_EQ(a.barra.completas, 3);
    // The wait window has been hidden as often as it was shown.
    EXPECT_EQ(a.aguarde.visivel, 0);

    // The month now shows as sent: its tick is refused, and a send is refused.
    ASSERT_EQ(a.c->qryEnvio->FieldByName(Q("VISUALIZAR")).AsString(), Q("Sim"));
    a.mensagens.textos.clear();
    a.Marca(*a.c->qryEnvio);
    EXPECT_EQ(a.c->qryEnvio->FieldByName(Q("ENVIAR")).AsString(), Q("N"));
    EXPECT_EQ(a.mensagens.textos, QStringList{Q("Registros Contábeis de 03 Março já foi enviado!")});
    // The send checks the month's state too and does not rely on the tick having been refused.
    EXPECT_FALSE(a.c->EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia));
    EXPECT_TRUE(a.mensagens.textos.contains(Q("Registro Contabil já foi enviado")));
    EXPECT_EQ(a.Partes().size(), 3);
}

TEST_P(PartesTest, ATimeOutOnPartTwoResumesThereOnTheNextRunWithoutRenumbering)
{
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 12001, 100000);
    ContaAtualizacoes(*a.amb.cnx);
    // The answer comes after 6000 ms against a read limit of 1500 ms, so the post of part 2 runs
    // out of time.
    TZOMPEtalvorRequest::SetTempoLeituraEnvio(1500);
    CourtAnswer lenta = CourtAnswer::json(200, "{}");
    lenta.delayMs = 6000;
    // The slow answer is set only after part 1 has gone; set from the start it would hit part 1
    // and leave nothing to resume. The answer is captured by value, the environment by reference.
    a.log.aoAdicionar = [&a, lenta](const QString& l) {
        if (l == Q("Parte(1) Enviada com sucesso"))
            a.amb.court.answerPath(CaminhoPacote(2025, Q("enviarParcial")), lenta);
    };
    // Part 1 went: the run is a success, but its part 2 timed out.
    EXPECT_TRUE(a.Envia(*a.c, 3));
    EXPECT_TRUE(a.log.Contem(Q("Tempo limite de resposta atingido, tente enviar novamente")))
        << a.log.Text().toStdString();
    // Part 2 gets no row, since its outcome is unknown. The row of part 1 and the key stay, and
    // these two let the next run go on.
    EXPECT_EQ(a.LinhasPartes(), (std::map<QString, QString>{{Q("CONTABIL_PARTE_1"), Q("S")}}));
    const QString chave = a.ChaveGuardada();
    const long long renumeradas = Atualizacoes(a.amb);
    // Each of the 12001 entries was updated once, by the renumbering before part 1. The figure is
    // kept to show that the resumed run adds nothing to it.
    EXPECT_EQ(renumeradas, 12001);

    // The next run: the court answers again; part 1 is skipped, 2 and the final part go under the
    // open package's key, and nothing is renumbered.
    a.amb.court.clearAnswers();
    a.log.aoAdicionar = {};
    // The limit is set on the class and not on one request, so 1500 would still apply to the next
    // run and to later tests in this process.
    TZOMPEtalvorRequest::SetTempoLeituraEnvio(0);
    // The post that timed out is also in the list, so the requests of the second run are those
    // after this position.
    const qsizetype antes = a.Partes().size();
    ASSERT_TRUE(a.Envia(*a.c, 3)) << a.log.Text().toStdString();
    const QList<CourtRequest> partes = a.Partes().mid(antes);
    ASSERT_EQ(partes.size(), 2);
    // What is left is part 2 with 5000 entries and the final part with 2001. A run that started
    // over would post three parts.
    EXPECT_EQ(AmbienteControle::Lancamentos(partes[0]), 5000);
    EXPECT_EQ(AmbienteControle::Lancamentos(partes[1]), 2001);
    EXPECT_EQ(partes[0].param(Q("chavePacote")), chave);
    EXPECT_EQ(partes[1].param(Q("chavePacote")), chave);
    // New control numbers at this point would no longer match those the court already holds from
    // part 1.
    EXPECT_EQ(Atualizacoes(a.amb), renumeradas);
    EXPECT_EQ(a.LinhasPartes().size(), 3u);
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")), Q("S"));
}

TEST_P(PartesTest, AnotherErrorDeletesThePartRowsAndTheNextRunStartsAtPartOne)
{
    AmbienteControle a(GetParam());
    // One entry more than a part holds: the smallest month that needs two parts, of 5000 and 1.
    a.amb.GeraMes(2025, 3, 5001, 100000);
    a.log.aoAdicionar = [&a](const QString& l) {
        if (l == Q("Parte(1) Enviada com sucesso"))
            a.amb.court.answerPath(CaminhoPacote(2025, Q("enviarParcial")),
                                   CourtAnswer::json(500, R"({"mensagem":"Falha interna"})"));
    };
    // The result is true because part 1 went, even though the run ended in an error. Callers
    // cannot read it as the month being complete.
    EXPECT_TRUE(a.Envia(*a.c, 3));
    EXPECT_TRUE(a.log.Contem(Q("Erro ao enviar Registros Contábeis Parte Final, consulte o log de erros, e envie "
                               "todas as partes novamente: ")))
        << a.log.Text().toStdString();
    EXPECT_TRUE(a.log.Contem(Q("Erro HTTP 500: Internal Server Error")));
    // A time-out keeps the rows, but an error of this kind deletes that of part 1 too, so nothing
    // is left to resume.
    EXPECT_TRUE(a.LinhasPartes().empty());

    a.amb.court.clearAnswers();
    a.log.aoAdicionar = {};
    const qsizetype antes = a.Partes().size();
    ASSERT_TRUE(a.Envia(*a.c, 3)) << a.log.Text().toStdString();
    const QList<CourtRequest> partes = a.Partes().mid(antes);
    // Both parts go again, although the court had accepted part 1 in the first run.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(AmbienteControle::Lancamentos(partes[0]), 5000);
    EXPECT_EQ(AmbienteControle::Lancamentos(partes[1]), 1);
    EXPECT_EQ(a.LinhasPartes().size(), 2u);
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")), Q("S"));
}

TEST_P(PartesTest, ARefusedClosingDeletesThePartRowsAndClearsTheKey)
{
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 5001, 100000);
    // Only the path of the closing is changed, so the parts themselves are still accepted.
    a.amb.court.answerPath(CaminhoPacote(2025, Q("finalizarEnvio")),
                           CourtAnswer::json(400, R"({"mensagem":"Quantidade de lançamentos divergente."})"));
    // Part 1 went, the final part was accepted, its closing refused.
    EXPECT_TRUE(a.Envia(*a.c, 3));
    EXPECT_EQ(a.Partes().size(), 2);
    EXPECT_TRUE(a.log.Contem(kEncerramentoRecusado)) << a.log.Text().toStdString();
    EXPECT_TRUE(a.log.Contem(Q("Erro HTTP 400: Bad Request")));
    // The final part is logged as sent only when its closing succeeds as well, though the court
    // did accept its entries.
    EXPECT_FALSE(a.log.Contem(Q("Parte Final Enviada com sucesso")));
    EXPECT_TRUE(a.LinhasPartes().empty());
    EXPECT_EQ(a.ChaveGuardada(), QString());
    // The month's row records the refusal as X. The diary stays unlocked, so the entries can still
    // be corrected before the next send.
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")), Q("X"));
    EXPECT_EQ(a.amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), QString());
    // The month shows as not sent, so it can be ticked again.
    EXPECT_EQ(a.c->qryEnvio->FieldByName(Q("VISUALIZAR")).AsString(), Q("Não"));
}

// The court takes a part, or closes the package, and its answer is lost: the log and the run's
// closing message say that the court may hold it and where to check.
TEST_P(PartesTest, ALostAnswerOfAPartOrOfTheClosingSaysTheCourtMayHoldIt)
{
    const TempoLeituraCurto tempo;
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 10, 100000);
    // The court double handles the part but holds back its answer, so the two sides now disagree
    // on whether it was sent.
    a.amb.court.loseAnswers(CaminhoPacote(2025, Q("enviarParcial")), LoopbackDouble::AnswerLoss::Stall);
    // With ten entries there is a single part. Its sending was not confirmed, so no part counts as
    // sent and the result is false.
    EXPECT_FALSE(a.Envia(*a.c, 3));
    ASSERT_EQ(a.amb.court.pacotes().size(), 1);
    EXPECT_EQ(a.amb.court.pacotes()[0].partes, 1);
    // One log line must carry the notice; repeating it would suggest several doubtful sends.
    EXPECT_EQ(QuantosDizem(a.log.linhas), 1) << a.log.Text().toStdString();
    ASSERT_EQ(a.mensagens.textos.size(), 1);
    EXPECT_TRUE(a.mensagens.textos[0].startsWith(Q("Os Registros não foram enviados corretamente!\r\r")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(a.mensagens.textos[0]));

    a.log.Clear();
    a.mensagens.textos.clear();
    a.amb.court.loseAnswers(CaminhoPacote(2025, Q("finalizarEnvio")), LoopbackDouble::AnswerLoss::Drop);
    a.Envia(*a.c, 3);
    // Still one package: the second run went on with the package that was open and did not start
    // another.
    ASSERT_EQ(a.amb.court.pacotes().size(), 1);
    // At the court the package is closed, although the sender lost the answer. That is why the
    // texts below say "may" and name the place to check.
    EXPECT_FALSE(a.amb.court.pacotes()[0].aberto);
    const QString encerrado = Q("O Tribunal pode ter encerrado o pacote");
    const auto linha = std::find_if(a.log.linhas.begin(), a.log.linhas.end(),
                                    [&](const QString& l) { return l.contains(encerrado); });
    ASSERT_NE(linha, a.log.linhas.end()) << a.log.Text().toStdString();
    EXPECT_TRUE(linha->contains(Q("\"Situação Registros\"")));
    ASSERT_EQ(a.mensagens.textos.size(), 1);
    EXPECT_TRUE(DizQueOTribunalPodeTer(a.mensagens.textos[0])) << a.mensagens.textos[0].toStdString();
}

TEST_P(PartesTest, In2026ThePartsGoUnderV2AndAnAcceptedCancellationLetsTheMonthBeSentAgain)
{
    AmbienteControle a(GetParam());
    a.amb.Exercicio(2026);
    // The year has changed, so the control made for the earlier one is replaced before the month
    // is chosen.
    a.c = a.NovoControle();
    a.amb.GeraMes(2026, 3, 5001, 100000);
    a.amb.cnx->execute(Q("UPDATE TABEMPRESA SET TRAVA = '2026-12-31' WHERE EMPRESA = 1"));
    ASSERT_TRUE(a.Envia(*a.c, 3)) << a.log.Text().toStdString();
    // The 2026 parts go to another path, so the year has to be given to find them.
    const QList<CourtRequest> partes = a.Partes(2026);
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(AmbienteControle::Corpo(partes[0]).at(0).toObject().keys(),
              (QStringList{Q("aplicacoesFinanceiras"), Q("conciliacoesBancarias"), Q("lancamentosContabeis"),
                           Q("saldosBancarios")}));
    // As in the document test, the control number starts with the last two digits of the year.
    EXPECT_TRUE(AmbienteControle::Corpo(partes[0])
                    .at(0)
                    .toObject()
                    .value(Q("lancamentosContabeis"))
                    .toArray()
                    .at(0)
                    .toObject()
                    .value(Q("numeroControle"))
                    .toString()
                    .startsWith(Q("26")));
    const QString chave = partes[0].param(Q("chavePacote"));
    const QList<CourtRequest> fechamento = a.amb.court.requestsTo(CaminhoPacote(2026, Q("finalizarEnvio")));
    ASSERT_EQ(fechamento.size(), 1);
    // Four counts instead of eight: those of accounts, debts and debt documents are gone, and 5001
    // is the sum of both parts.
    EXPECT_EQ(QString::fromUtf8(fechamento[0].body),
              Q(R"({"chavePacote":"%1","quantidadeAplicacaoFinanceiraPU":0,"quantidadeConciliacaoBancaria":0,)"
                R"("quantidadeLancamentoContabilPU":5001,"quantidadeSaldosBancarios":0})")
                  .arg(chave));
    EXPECT_EQ(a.amb.court.requestsTo(CaminhoPacote(2026, Q("iniciarEnvio"))).at(0).param(Q("anoMes")), Q("202603"));
    // The receipt is read before the cancellation, because it is what the court must be asked to
    // cancel.
    const QString recibo = a.amb.Valor(Q("SELECT RETORNO_REGINF FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'"));

    // Cancelled with a justification (trimmed): the receipt goes, and so do the parts and the key.
    a.motivo.respostas.push_back(Q("  Lançamentos refeitos  "));
    // The cancellation has its own list and its own tick, apart from those of sending.
    a.Marca(*a.c->qryCancela);
    ASSERT_TRUE(a.c->EnviaRegistros(TEnviaRegistrosContabeis::tsCancela)) << a.log.Text().toStdString();
    EXPECT_EQ(a.motivo.titulos, QStringList{Q("Informe a Justificativa(Registro Contabil)")});
    EXPECT_EQ(a.amb.court.cancelados(), QStringList{recibo});
    EXPECT_TRUE(a.log.Contem(Q("Registro Contabil Cancelado com Sucesso: ")));
    const QList<CourtRequest> cancelamento = a.amb.court.requestsTo(CourtDouble::kCancelPath);
    ASSERT_EQ(cancelamento.size(), 1);
    EXPECT_TRUE(cancelamento[0].body.contains("\"justificativa\":\"Lançamentos refeitos\""));
    // ENVIOU is N and CANCELA is S. The row of the month stays and is marked; it is not deleted.
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU || CANCELA FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")), Q("NS"));
    EXPECT_TRUE(a.LinhasPartes().empty());
    // The old package is closed at the court. If its key stayed, the next run would try to go on
    // with it.
    EXPECT_EQ(a.ChaveGuardada(), QString());
    EXPECT_EQ(a.c->qryEnvio->FieldByName(Q("VISUALIZAR")).AsString(), Q("Não"));

    // Sent again: every part, under a new package.
    ASSERT_TRUE(a.Envia(*a.c, 3)) << a.log.Text().toStdString();
    const QList<CourtRequest> novas = a.Partes(2026).mid(2);
    ASSERT_EQ(novas.size(), 2);
    // A new key shows that the month went in a package of its own and not in the cancelled one.
    EXPECT_NE(novas[0].param(Q("chavePacote")), chave);
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")), Q("S"));
}

TEST_P(PartesTest, OnlyJsonModeSendsNothingButStillRenumbers)
{
    AmbienteControle a(GetParam());
    // Entry 103 loses its control number so that the renumbering has something to do in this run.
    a.amb.cnx->execute(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = NULL WHERE SEQUENCIA = 103"));
    a.c->FckApenasJson = true;
    a.mensagens.textos.clear();
    // False means that no part was sent; the JSON was still made and is checked below.
    EXPECT_FALSE(a.Envia(*a.c, 1));
    EXPECT_TRUE(a.amb.Documentos().isEmpty());
    // Neither key nor part rows are left, so a real send afterwards starts at part 1.
    EXPECT_EQ(a.amb.Conta(Q("SELECT COUNT(*) FROM TCE_PROTOCOLO WHERE TABELA <> 'CONTABIL'")), 0);
    EXPECT_EQ(a.amb.Conta(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL AND UG = '1'")), 0);
    const QString json = a.json.Text();
    // The whole month fits in one part, which is therefore the final one and is followed by the
    // closing document.
    EXPECT_TRUE(a.json.Contem(Q("Parte Final Json gerado com sucesso"))) << json.toStdString();
    EXPECT_TRUE(json.contains(Q("/registroscontabeis/finalizarEnvio")));
    // No warning in only-JSON mode.
    EXPECT_FALSE(a.mensagens.textos.contains(Q("Os Registros não foram enviados corretamente!")));
}

TEST_P(PartesTest, ChecksBeforeThePartsRefuseOrAskAsTheMonthRequires)
{
    AmbienteControle a(GetParam());
    // No tick.
    a.Escolhe(*a.c, 1);
    // Escolhe opened the month but nothing was ticked, so the run stops before any part is made.
    EXPECT_FALSE(a.c->EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia));
    EXPECT_EQ(a.mensagens.textos,
              (QStringList{Q("Nenhum Registro marcado para envio"), Q("Os Registros não foram enviados corretamente!")}));

    // December of an entity with entries of kind 4 but no closing entries: refused.
    a.mensagens.textos.clear();
    // Entity 2 is given the data a send needs, so the refusal that follows comes from its December
    // entries.
    a.amb.cnx->execute(Q("UPDATE TABEMPRESA SET TRAVA = '2025-12-31', CODLO_TCE = '0202', TOKEN_TCE = 't' "
                         "WHERE EMPRESA = 2"));
    auto c2 = a.NovoControle();
    c2->FEmpresa = Q("2");
    ASSERT_TRUE(c2->LocalizaEmpresa(Q("2")));
    c2->FMes = 12;
    c2->AbreStatus();
    a.Marca(*c2->qryEnvio);
    EXPECT_FALSE(c2->EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia));
    // value(0) gives an empty text on an empty list, so a missing message fails the comparison and
    // does not stop the program.
    EXPECT_EQ(a.mensagens.textos.value(0), Q("A finalização do diário não foi realizada. Não será possível enviar os "
                                             "registros referentes ao mês 12."));
    // Without entries of kind 4 the user is asked; No ends the run.
    a.amb.cnx->execute(Q("UPDATE CONDIA_TCE SET IE = '5' WHERE UG = '2'"));
    a.mensagens.textos.clear();
    // From here the message double answers No, until it is set to Yes further down.
    a.mensagens.resposta = false;
    a.Marca(*c2->qryEnvio);
    EXPECT_FALSE(c2->EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia));
    // The list holds this question alone, so the refused run before it ended without asking
    // anything.
    EXPECT_EQ(a.mensagens.perguntas, QStringList{Q("Entidade não possui lançamentos, deseja continuar ?")});

    // A diary locked through the month: the renumbering check refuses and nothing is sent.
    a.amb.cnx->execute(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = NULL WHERE SEQUENCIA = 101"));
    // Entry 101 has no control number, so the month needs renumbering, and the lock up to its last
    // day forbids that.
    a.amb.cnx->execute(Q("UPDATE TABEMPRESA SET TRAVADIARIO = '2025-01-31' WHERE EMPRESA = 1"));
    a.mensagens.textos.clear();
    EXPECT_FALSE(a.Envia(*a.c, 1));
    // Only the first two texts are compared, the reason and then its consequence; the run may add
    // a closing warning after them.
    EXPECT_EQ(a.mensagens.textos.mid(0, 2),
              (QStringList{Q("Não é possível executar a rotina de acerto sequencial contábil para o mês selecionado pois "
                             "o Diário já está travado até 31/01/2025"),
                           Q("Não foi possivel acertar a sequencia contabil, entre em contato com o suporte tecnico")}));
    EXPECT_TRUE(a.amb.Documentos().isEmpty());

    // An extinct entity with closing entries in January: asked once; Yes sends them with the month
    // and leaves its extinction date as it was.
    a.amb.cnx->execute(Q("UPDATE TABEMPRESA SET TRAVADIARIO = NULL, DATA_EXT = '2099-12-31' WHERE EMPRESA = 1"));
    // The lock is gone, so the number missing from entry 101 can be given now and the send can go
    // on.
    a.mensagens.resposta = true;
    a.mensagens.perguntas.clear();
    ASSERT_TRUE(a.Envia(*a.c, 1)) << a.log.Text().toStdString();
    EXPECT_EQ(a.mensagens.perguntas, QStringList{Q("Entidade possui lançamentos de finalização no mes selecionado para "
                                                   "envio, deseja enviar junto ?")});
    ASSERT_EQ(a.Partes().size(), 1);
    // Twelve ordinary entries and the closing one, the same 13 that FFinaliza gives in the
    // document test.
    EXPECT_EQ(AmbienteControle::Lancamentos(a.Partes()[0]), 13);
    EXPECT_EQ(a.amb.Valor(Q("SELECT DATA_EXT FROM TABEMPRESA WHERE EMPRESA = 1")), Q("31/12/2099"));
}

TEST_P(PartesTest, ARunOnAWorkerThreadWithItsOwnAttachmentStopsBetweenPartsAndResumes)
{
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 5001, 100000);
    // The control is built from connection parameters and not from the test's connection, since a
    // worker thread must not share a connection in use elsewhere. Liga then attaches the doubles
    // to it.
    TEnviaRegistrosContabeis c(a.amb.db.params());
    a.Liga(c);
    a.Escolhe(c, 3);
    a.Marca(*c.qryEnvio);
    // The callback runs on the worker, inside the run, so the stop is asked for after part 1 is
    // recorded and before part 2 starts.
    a.log.aoAdicionar = [&c](const QString& l) {
        if (l == Q("Parte(1) Enviada com sucesso"))
            c.PedeParada();
    };
    bool resultado = false;
    std::thread trabalho([&] { resultado = c.EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia); });
    // Joining before the checks means that the result and the recorded lists are read only once
    // the worker is done with them.
    trabalho.join();
    // A stop on request is not a failure: one part went, so the result is true and its row stays
    // for the resume.
    EXPECT_TRUE(resultado);
    EXPECT_EQ(a.Partes().size(), 1);
    EXPECT_EQ(a.LinhasPartes(), (std::map<QString, QString>{{Q("CONTABIL_PARTE_1"), Q("S")}}));

    a.log.aoAdicionar = {};
    // The month is not closed yet, so it can be ticked again.
    a.Marca(*c.qryEnvio);
    std::thread retomada([&] { resultado = c.EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia); });
    retomada.join();
    EXPECT_TRUE(resultado) << a.log.Text().toStdString();
    ASSERT_EQ(a.Partes().size(), 2);
    // The entry left over from 5001, sent as the final part; part 1 is not repeated.
    EXPECT_EQ(AmbienteControle::Lancamentos(a.Partes()[1]), 1);
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")), Q("S"));
}

// The ledger as a run leaves it when it dies after recording the final part: every part sent, the
// open package's key, the month ticked and not closed.
void PacoteSemEncerramento(AmbienteControle& a, const QString& chave)
{
    // The court gets an open package under the same key that goes into the ledger below, so both
    // sides agree on it.
    a.amb.court.abrirPacote(kCodigoUg, Q("202503"), chave);
    // With control numbers present no renumbering is due. The filter expects a month generated
    // with keys from 100000.
    a.amb.Executa(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = SEQUENCIA WHERE SEQUENCIA >= 100000"));
    // The key row holds the key and no sent mark, the part rows a mark and no key. Two part rows
    // fit a month of 5001 to 10000 entries; another size would need another list.
    for (const char* tabela : {"CHAVE_CONTABIL", "CONTABIL_PARTE_1", "CONTABIL_PARTE_2"})
        a.amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, "
                             "CANCELA, RETORNO_CHAVEPACOTE) VALUES (-1, :T, '1', '2025', '03', 1, :E, 'N', :K)"),
                           {{Q("T"), QString::fromLatin1(tabela)},
                            {Q("E"), QString::fromLatin1(tabela) == u"CHAVE_CONTABIL" ? QVariant() : QVariant(Q("S"))},
                            {Q("K"), QString::fromLatin1(tabela) == u"CHAVE_CONTABIL" ? QVariant(chave) : QVariant()}});
}

TEST_P(PartesTest, EveryPartSentAndTheMonthNotClosedIsClosedUnderTheKeyTheLedgerHolds)
{
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 5001, 100000);
    PacoteSemEncerramento(a, Q("pac-aberto-1"));
    ASSERT_TRUE(a.Envia(*a.c, 3)) << a.log.Text().toStdString() << a.mensagens.textos.join(u'|').toStdString();

    // No part again; the closing call under the ledger's key with the month's counts.
    EXPECT_TRUE(a.Partes().isEmpty());
    // Exactly one closing call, although this run made no part that could have led to it.
    const QList<CourtRequest> fechamento = a.amb.court.requestsTo(CaminhoPacote(2025, Q("finalizarEnvio")));
    ASSERT_EQ(fechamento.size(), 1);
    const QJsonObject corpo = QJsonDocument::fromJson(fechamento[0].body).object();
    EXPECT_EQ(corpo.value(Q("chavePacote")).toString(), Q("pac-aberto-1"));
    // The count is taken from the whole month, since no part of this run could have supplied it.
    EXPECT_EQ(corpo.value(Q("quantidadeLancamentoContabilPU")).toInt(), 5001);
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU || '|' || RETORNO_REGINF FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")),
              Q("S|") + a.amb.court.registros().last().codigoRegistroInformacao);
    EXPECT_EQ(a.amb.Valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), Q("31/03/2025"));
    // This closing belongs to no part of the run, so it has a log text of its own.
    EXPECT_TRUE(a.log.Contem(Q("Encerramento do pacote de 03 Março enviado com sucesso"))) << a.log.Text().toStdString();
    EXPECT_EQ(a.c->qryEnvio->FieldByName(Q("VISUALIZAR")).AsString(), Q("Sim"));
}

TEST_P(PartesTest, AClosingTheCourtAlreadyMadeIsRecordedAsItsRefusalWithoutAReceipt)
{
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 5001, 100000);
    PacoteSemEncerramento(a, Q("pac-fechado-1"));
    a.amb.court.answerPath(CaminhoPacote(2025, Q("finalizarEnvio")),
                           CourtAnswer::json(400, R"({"mensagem":"Chave de pacote inválida ou pacote finalizado."})"));
    // No part went in this run, so the result is false. In the earlier test of a refused closing
    // it is true, because part 1 had just gone.
    EXPECT_FALSE(a.Envia(*a.c, 3));
    EXPECT_TRUE(a.log.Contem(kEncerramentoRecusado)) << a.log.Text().toStdString();
    EXPECT_TRUE(a.log.Text().contains(Q("pacote finalizado.")));
    // X and an empty receipt: the answer brought no receipt, so the month is not marked as sent
    // even though the text says the package is closed.
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU || '|' || COALESCE(RETORNO_REGINF, '') FROM TCE_PROTOCOLO "
                            "WHERE TABELA = 'CONTABIL'")),
              Q("X|"));
    EXPECT_TRUE(a.LinhasPartes().empty());
    EXPECT_EQ(a.ChaveGuardada(), QString());
    EXPECT_EQ(a.amb.Valor(Q("SELECT COALESCE(TRAVADIARIO, '') FROM TABEMPRESA WHERE EMPRESA = 1")), QString());
}

TEST_P(PartesTest, AResumeAfterTheMonthsEntriesChangedIsRefusedAndEveryPartGoesAgain)
{
    AmbienteControle a(GetParam());
    // Three parts, of 5000, 5000 and 1 entries, which leaves room for a stop after each of the
    // first two.
    a.amb.GeraMes(2025, 3, 10001, 100000);
    a.log.aoAdicionar = [&a](const QString& l) {
        if (l == Q("Parte(1) Enviada com sucesso"))
            a.c->PedeParada();
    };
    ASSERT_TRUE(a.Envia(*a.c, 3));
    a.log.aoAdicionar = {};
    ASSERT_EQ(a.Partes().size(), 1);
    const QString chave = a.ChaveGuardada();

    // Resumed by a run of its own (the screen closed meanwhile): the same range under the same
    // number.
    auto retomada = a.NovoControle();
    // The callback has to stop the new control; the one captured before belongs to the first run.
    a.log.aoAdicionar = [&retomada](const QString& l) {
        if (l == Q("Parte(2) Enviada com sucesso"))
            retomada->PedeParada();
    };
    ASSERT_TRUE(a.Envia(*retomada, 3)) << a.log.Text().toStdString();
    a.log.aoAdicionar = {};
    ASSERT_EQ(a.Partes().size(), 2);
    EXPECT_EQ(a.Partes()[1].param(Q("chavePacote")), chave);
    // Starts at the highest int so that the first entry replaces it. The search for the smallest
    // key does not depend on the order of the entries in the array.
    int primeira = std::numeric_limits<int>::max();
    for (const QJsonValue& l :
         QJsonDocument::fromJson(a.Partes()[1].body).array().at(0).toObject().value(Q("lancamentosContabeis")).toArray())
        primeira = std::min(primeira, l.toObject().value(Q("numeroSequencial")).toInt());
    // 100000 + 5000: the second part starts right after the first, so no entry is skipped or sent
    // twice.
    EXPECT_EQ(primeira, 105000);
    EXPECT_EQ(AmbienteControle::Lancamentos(a.Partes()[1]), 5000);

    // An entry of the month goes: the parts sent no longer match the entries. The resume sends
    // nothing and discards the parts and the key.
    a.amb.Executa(Q("DELETE FROM CONDIA_TCE WHERE SEQUENCIA = 100002"));
    auto mudou = a.NovoControle();
    // Entry 100002 was in part 1. Cut anew, part 1 would reach 105000 and part 2 would run from
    // 105001 to 110000, so the parts already sent no longer fit and the resume has to stop.
    EXPECT_FALSE(a.Envia(*mudou, 3));
    EXPECT_TRUE(a.log.Contem(Q("Os lançamentos de 03 Março foram alterados depois do início do envio do pacote: o envio "
                               "das partes foi cancelado, envie todas as partes novamente.")))
        << a.log.Text().toStdString();
    EXPECT_EQ(a.Partes().size(), 2);
    // Rows and key go together: a key without its parts, or the reverse, would make the next run
    // resume from a wrong state.
    EXPECT_TRUE(a.LinhasPartes().empty());
    EXPECT_EQ(a.ChaveGuardada(), QString());

    // The next run sends every part of the month as it is now (10000 entries: two parts), and
    // closes it.
    ASSERT_TRUE(a.Envia(*mudou, 3)) << a.log.Text().toStdString();
    const QList<CourtRequest> novas = a.Partes().mid(2);
    // 10000 entries fill two parts exactly, and no empty third one follows.
    ASSERT_EQ(novas.size(), 2);
    EXPECT_EQ(AmbienteControle::Lancamentos(novas[0]), 5000);
    EXPECT_EQ(AmbienteControle::Lancamentos(novas[1]), 5000);
    EXPECT_EQ(a.amb.Valor(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL'")), Q("S"));
}

TEST_P(PartesTest, AMonthAnotherStationIsSendingIsLeftToItWithALogLine)
{
    AmbienteControle a(GetParam());
    a.amb.GeraMes(2025, 3, 5001, 100000);
    // The entries already have control numbers, so the run does not have to renumber them before
    // it reaches part 1.
    a.amb.Executa(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = SEQUENCIA WHERE SEQUENCIA >= 100000"));
    a.amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA) "
                    "VALUES (-1, 'CHAVE_CONTABIL', '1', '2025', '03', 1)"));
    // The other station holds the month's claim while it posts a part, longer than a claim waits.
    auto outra = a.amb.db.connect();
    outra->startTransaction();
    // The lock on this row stays until the transaction ends. The row has to exist beforehand,
    // which is why it was inserted without a key.
    outra->selectOne(Q("SELECT PK_TCE_PROTOCOLO FROM TCE_PROTOCOLO WHERE TABELA = 'CHAVE_CONTABIL' WITH LOCK"));
    a.Escolhe(*a.c, 3);
    a.Marca(*a.c->qryEnvio);
    // Starts as true, so that a false afterwards can only come from the run.
    bool resultado = true;
    std::thread envio([&] { resultado = a.c->EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia); });
    envio.join();
    // The lock is released only after the run has ended, so the run met it for its whole length.
    outra->commit();

    EXPECT_FALSE(resultado);
    EXPECT_TRUE(a.Partes().isEmpty());
    EXPECT_TRUE(a.log.Contem(Q("Registros Contábeis de 03 Março em envio por outra estação: Parte(1) não foi enviada por "
                               "este envio.")))
        << a.log.Text().toStdString();
    // Leaving the month to the other station is no failure of this run, so the user gets a log
    // line and no warning.
    EXPECT_FALSE(a.mensagens.textos.contains(Q("Os Registros não foram enviados corretamente!")));
    EXPECT_TRUE(a.LinhasPartes().empty());
}

TEST(ClassificaFalhaParte, TheTextsOfTheMessagesDecide)
{
    // A limit reached while reading the answer is kept apart from one reached while connecting, as
    // the court may hold the part only in the first case. Upper case makes no difference, a later
    // message can decide when the first says nothing, and an empty list counts as Outra.
    const struct {
        QStringList mensagens;
        TFalhaParte esperada;
    } casos[] = {
        {{Q("Erro na request de envio: Read timed out.")}, TFalhaParte::TempoResposta},
        {{Q("ERRO NA REQUEST DE ENVIO: READ TIMED OUT.")}, TFalhaParte::TempoResposta},
        {{Q("Erro na request de envio (HTTP Exception): Tempo de leitura esgotado")}, TFalhaParte::TempoResposta},
        {{Q("Erro na request de ChavePacote: Tempo de leitura esgotado")}, TFalhaParte::TempoResposta},
        {{Q("x"), Q("Connection timed out")}, TFalhaParte::Conexao},
        {{Q("Socket Error (12002)")}, TFalhaParte::Conexao},
        {{Q("Erro na request de envio (HTTP Exception): Tempo de conexão esgotado")}, TFalhaParte::Conexao},
        {{Q("Erro HTTP 500: Internal Server Error")}, TFalhaParte::Outra},
        {{}, TFalhaParte::Outra},
    };
    // The trace prints the messages of the case, since the enum values alone would not tell which
    // one failed.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagens.join(u'|').toStdString());
        EXPECT_EQ(ClassificaFalhaParte(c.mensagens), c.esperada);
    }
}

// Every test of PartesTest runs in each mode; ClassificaFalhaParte works on texts alone and runs
// once.
INSTANTIATE_TEST_SUITE_P(Modos, PartesTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
