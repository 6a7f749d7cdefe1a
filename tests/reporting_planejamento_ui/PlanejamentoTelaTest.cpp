// The planning send screen offscreen against the court double: the six kinds with their counts,
// records ticked in the selection dialog, a send on the worker thread with its log and receipts, a
// cancellation with its reason, and only-JSON leaving the ledger and every table a run touches as
// they were.
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/ui/MotivoDescricao.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/planejamento/EnvioPlanejamento.h"
#include "reporting/planejamento/ui/EnviaPlanejamentoOrcamentario.h"
#include "tests/reporting_ui/AmbienteTelaEnvio.h"
#include "tests/support/ui/TelaTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

#define Q QStringLiteral

// Schemas come before data, because the data scripts fill tables the schema scripts create.
const QStringList kScripts = {Q("schema/core.sql"),        Q("schema/fd.sql"),          Q("schema/log.sql"),
                              Q("schema/protocolo.sql"),   Q("schema/pipeline.sql"),    Q("schema/fluxo.sql"),
                              Q("schema/tabelas_comuns.sql"), Q("schema/planejamento.sql"), Q("schema/entidades.sql"),
                              Q("schema/planejamento_envio.sql"),
                              Q("data/core.sql"),          Q("data/planejamento.sql"), Q("data/planejamento_envio.sql")};

// An installation of exercise 2026 with the planning records, the court's settings and the data
// modules of the program's start-up, the master user signed in.
struct AmbientePlanejamentoTela : AmbienteTelaEnvio {
    // The base builds the installation first; the signed-in user is then put in the program's
    // globals. A test creates its screen after this object, so the screen finds both in place.
    explicit AmbientePlanejamentoTela(DbMode mode)
        : AmbienteTelaEnvio(mode, kScripts, 2026)
    {
        ZOMP_Usuario = Q("MASTER");
        ZOMP_Login = Q("master");
    }

    // TIPO2 of a budget option's row.
    QString valorOpcao(const QString& opcao)
    {
        // The dash stands for "no row", which keeps an option that was not stored apart from one
        // stored empty.
        const Row r = cnx().selectOne(Q("SELECT TIPO2 FROM TCE_PROTOCOLO WHERE TABELA = 'PARAM_ORC' AND TIPO1 = :T"),
                                      {{Q("T"), opcao}});
        return r.isEmpty() ? Q("-") : dbvalue::toString(r.values.at(0));
    }
    QString protocolo(const QString& tabela, const QString& chave, const QString& tipo1, const QString& coluna)
    {
        // The column name is put in with arg because SQL cannot bind an identifier; the values are
        // bound. A null TIPO1 is compared as empty text. If several rows match, the one with the
        // lowest key is read, and a dash means there is none.
        const Row r = cnx().selectOne(Q("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"
                                        " AND COALESCE(TIPO1, '') = :T1 ORDER BY PK_TCE_PROTOCOLO")
                                          .arg(coluna),
                                      {{Q("T"), tabela}, {Q("C"), chave}, {Q("T1"), tipo1}});
        return r.isEmpty() ? Q("-") : dbvalue::toString(r.values.at(0));
    }
    // Every row of the tables, in key order, as text.
    QStringList conteudo(const QStringList& tabelas)
    {
        // Each line begins with its table's name, nulls are written as <null> so they differ from
        // empty text, and rows are ordered by the first column. Two snapshots of unchanged tables
        // are therefore equal as lists, and a difference shows which table it came from.
        QStringList r;
        for (const QString& t : tabelas)
            for (const Row& l : cnx().selectAll(Q("SELECT * FROM ") + t + Q(" ORDER BY 1"))) {
                QStringList v;
                for (const QVariant& c : l.values)
                    v << (c.isNull() ? Q("<null>") : dbvalue::toString(c));
                r << t + u':' + v.join(u'|');
            }
        return r;
    }
};

// Answers every message box with OK while it lives, keeping their texts.
class RespondeMensagens {
public:
    // Texts are kept in the order the boxes appeared, so a test can check both their wording and
    // their number.
    QStringList textos;
    RespondeMensagens()
    {
        // A modal box runs its own event loop, which keeps this timer firing while the code that
        // opened the box waits. The text is read before the click, since the click closes the box.
        // A box without an OK button is accepted instead, so that it does not hold up the test.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                textos << box->text();
                if (QAbstractButton* b = box->button(QMessageBox::Ok))
                    b->click();
                else
                    box->accept();
            }
        });
        m_timer.start(20);
    }

private:
    // As a member, the timer stops when the object is destroyed; boxes opened after the enclosing
    // block are no longer answered here.
    QTimer m_timer;
};

// The row of a kind in a kind grid.
int Linha(TZOMPDBGridConsulta* g, const QString& tipo)
{
    // The grid's text is trimmed before comparing, so the kind must be given without padding.
    // Gives -1 when no row has it.
    for (int r = 0; r < g->Modelo()->rowCount(); ++r)
        if (g->Modelo()->ValorCampo(r, Q("TIPO")).toString().trimmed() == tipo)
            return r;
    return -1;
}

QString Valor(TZOMPDBGridConsulta* g, const QString& tipo, const QString& campo)
{
    // The kind has to be present in the grid, as the row found is used directly.
    return g->Modelo()->ValorCampo(Linha(g, tipo), campo).toString();
}

// Opens the selection dialog of a kind from its grid row and ticks the records of the keys there.
void Seleciona(TfrmPlanejamentoOrcamentario& tela, TZOMPDBGridConsulta* g, const QString& tipo, const QString& campoChave,
               const QStringList& chaves)
{
    bool aberto = false;
    // The handler is set before the click below, because the dialog is modal and the click would
    // not return until something closes it. If another dialog opens, it is closed and aberto stays
    // false, so the helper fails instead of hanging.
    AoAbrirModal([&](QWidget* w) {
        auto* f = qobject_cast<TfrmVisualizarInformacoes*>(w);
        if (!f) {
            w->close();
            return;
        }
        aberto = true;
        TZOMPDBGridConsulta* grade = f->AbaAtual()->grid;
        for (int r = 0; r < grade->Modelo()->rowCount(); ++r)
            if (chaves.contains(grade->Modelo()->ValorCampo(r, campoChave).toString()))
                grade->ClicaCelula(grade->Modelo()->index(r, grade->ColunaCK()));
        f->btnOK->click();
    });
    const int linha = Linha(g, tipo);
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // next line.
    ASSERT_GE(linha, 0) << tipo.toStdString();
    // The click goes to the VISUALIZAR column, the one that opens the selection dialog; Marca
    // clicks the check column instead.
    tela.gridCellClick(g, g->Modelo()->index(linha, g->Modelo()->ColunaDoCampo(Q("VISUALIZAR"))));
    ASSERT_TRUE(aberto);
}

// Ticks a kind in its grid as the user's click on the check column does.
void Marca(TZOMPDBGridConsulta* g, const QString& tipo)
{
    g->ClicaCelula(g->Modelo()->index(Linha(g, tipo), g->ColunaCK()));
}

// Serves both as the expected grid text and as the key by which Linha finds the row.
const QString kAltPPA = Q("Alteração do PPA - Plano Plurianual");

class PlanejamentoTelaTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbientePlanejamentoTela amb{GetParam()};
};

TEST_P(PlanejamentoTelaTest, SixKindsTickSelectSendAndCancelWithAReason)
{
    // The screen is a local and the environment a member of the fixture, so the screen is
    // destroyed first, while the database and the court double still exist.
    TfrmPlanejamentoOrcamentario tela;
    tela.show();
    ProcessaEventos();
    EXPECT_EQ(tela.EdtEmpresa->text(), Q("1"));
    EXPECT_EQ(tela.NomeEmpresa->text(), Q("PREFEITURA MUNICIPAL"));
    // The log and JSON pages start hidden; a run brings up the one that fits its mode.
    EXPECT_FALSE(tela.AbaVisivel(tela.tsLog));
    EXPECT_FALSE(tela.AbaVisivel(tela.tsJSON));
    QStringList tipos;
    for (int r = 0; r < tela.gridEnvio->Modelo()->rowCount(); ++r)
        tipos << tela.gridEnvio->Modelo()->ValorCampo(r, Q("TIPO")).toString();
    EXPECT_EQ(tipos, (QStringList{Q("PPA - Plano Plurianual"), Q("LDO - Lei de Diretrizes Orçamentárias"),
                                  Q("LOA - Lei Orçamentária Anual"), kAltPPA, Q("Alterações Orçamentárias (Suplementações)"),
                                  Q("Meta Física Realizada")}));
    EXPECT_EQ(tela.gridCancela->Modelo()->rowCount(), 6);

    // The two change laws ticked in the dialog: the count follows.
    Seleciona(tela, tela.gridEnvio, kAltPPA, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    EXPECT_EQ(Valor(tela.gridEnvio, kAltPPA, Q("QTDENVIAR")), Q("2"));
    // Ticking is stored straight away: the ledger holds 'X' for the law before anything is sent,
    // and the count of 2 goes with those marks.
    EXPECT_EQ(amb.protocolo(Q("PPA_CADASTRO"), Q("2601"), Q("ALT"), Q("ENVIOU")), Q("X"));

    // Send: on the worker; the summary is a message box; the log page comes to the front.
    Marca(tela.gridEnvio, kAltPPA);
    {
        // The responder has to live through the whole wait, since the summary box opens when the
        // run ends and would otherwise stay on screen.
        RespondeMensagens respostas;
        tela.btnenviar->click();
        // The click returns while the worker is still running, so the button must already be
        // disabled; that stops a second run from being started over the first.
        EXPECT_FALSE(tela.btnenviar->isEnabled());
        ASSERT_TRUE(EsperaAte([&] { return !tela.Executando(); }, 60000));
        // The list is compared whole: two laws sent still give a single box.
        EXPECT_EQ(respostas.textos, QStringList{Q("Alteração PPA com sucesso!")});
    }
    EXPECT_TRUE(tela.btnenviar->isEnabled());
    EXPECT_TRUE(tela.AbaVisivel(tela.tsLog));
    EXPECT_EQ(tela.RzPageControl1->currentWidget(), tela.tsLog);
    EXPECT_FALSE(tela.AbaVisivel(tela.tsJSON));
    const QString log = tela.MEMOLog->toPlainText();
    EXPECT_TRUE(log.contains(Q("Alteração PPA Lei: 2610 enviado com sucesso!"))) << log.toStdString();
    EXPECT_TRUE(log.contains(Q("Alteração PPA Lei: 2625 enviado com sucesso!"))) << log.toStdString();
    EXPECT_EQ(tela.lblProgresso->text(), TfrmPlanejamentoOrcamentario::kProgressoRepouso);
    const auto registros = amb.court.registros();
    ASSERT_EQ(registros.size(), 2);
    // The court's records are taken in sending order, first 2601 and then 2602, so each ledger row
    // must hold the code given to its own law.
    EXPECT_EQ(amb.protocolo(Q("PPA_CADASTRO"), Q("2601"), Q("ALT"), Q("RETORNO_REGINF")), registros[0].codigoRegistroInformacao);
    EXPECT_EQ(amb.protocolo(Q("PPA_CADASTRO"), Q("2602"), Q("ALT"), Q("RETORNO_REGINF")), registros[1].codigoRegistroInformacao);
    // The two laws move from one count to the other: from 2 to send, to 0 to send and 2 sent.
    EXPECT_EQ(Valor(tela.gridEnvio, kAltPPA, Q("QTDENVIAR")), Q("0"));
    EXPECT_EQ(Valor(tela.gridEnvio, kAltPPA, Q("QTDENVIADO")), Q("2"));

    // Cancel both with a reason typed in the reason dialog.
    tela.RzPageControl1->setCurrentWidget(tela.tsCancela);
    Seleciona(tela, tela.gridCancela, kAltPPA, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    EXPECT_EQ(Valor(tela.gridCancela, kAltPPA, Q("QTDCANCELAR")), Q("2"));
    Marca(tela.gridCancela, kAltPPA);
    QString titulo;
    // Set before the button is clicked, for the same reason as in Seleciona: the reason dialog is
    // modal and has to be answered from inside its own loop.
    AoAbrirModal([&](QWidget* w) {
        auto* m = qobject_cast<TfrmMotivoDescricao*>(w);
        if (!m) {
            w->close();
            return;
        }
        titulo = m->pnlTitulo->text();
        // The blanks around the reason are deliberate. The request checked below has the text
        // starting right after the quote, so they must be trimmed before it is posted.
        m->memoMotivoDescricao->setPlainText(Q("  Lei revogada pela câmara  "));
        m->btnConfirmar->click();
    });
    // The same button cancels here because the cancellation page is the current one.
    tela.btnenviar->click();
    ASSERT_TRUE(EsperaAte([&] { return !tela.Executando(); }, 60000));
    EXPECT_EQ(titulo, Q("Informe a Justificativa(Alteração PPA)"));
    const auto cancelamentos = amb.court.requestsTo(Q("/servicosGerais/cancelarPorCodigoRegistroInformacao"));
    ASSERT_EQ(cancelamentos.size(), 2);
    // The text compared stops just before the accented letter, so the check does not depend on how
    // that letter is written in the JSON.
    EXPECT_TRUE(cancelamentos[0].body.contains("\"justificativa\":\"Lei revogada pela c"));
    for (const char* chave : {"2601", "2602"}) {
        // A cancelled law keeps its ledger row: CANCELA becomes 'S' and ENVIOU goes back to 'N'.
        EXPECT_EQ(amb.protocolo(Q("PPA_CADASTRO"), QString::fromLatin1(chave), Q("ALT"), Q("CANCELA")), Q("S"));
        EXPECT_EQ(amb.protocolo(Q("PPA_CADASTRO"), QString::fromLatin1(chave), Q("ALT"), Q("ENVIOU")), Q("N"));
    }
    EXPECT_EQ(tela.MEMOLog->toPlainText().count(Q("Alteração do PPA Cancelado com Sucesso: ")), 2);
    EXPECT_EQ(Valor(tela.gridCancela, kAltPPA, Q("QTDCANCELADO")), Q("2"));
}

// Only-JSON posts nothing and writes no receipt; the sends' own preparations run all the same.
TEST_P(PlanejamentoTelaTest, OnlyJsonShowsTheDocumentsAndPostsNothing)
{
    TfrmPlanejamentoOrcamentario tela;
    tela.show();
    ProcessaEventos();
    // The records are ticked before the snapshot further down, because ticking writes marks to the
    // ledger. Done later, those marks would look like changes made by the run.
    Seleciona(tela, tela.gridEnvio, kAltPPA, Q("PK_PPA_CADASTRO"), {Q("2601")});
    Seleciona(tela, tela.gridEnvio, Q("Alterações Orçamentárias (Suplementações)"), Q("PK_CADDECRETO"), {Q("26001")});
    Seleciona(tela, tela.gridEnvio, Q("Meta Física Realizada"), Q("PK_PPA_CADASTRO"), {Q("2201")});
    Seleciona(tela, tela.gridEnvio, Q("LOA - Lei Orçamentária Anual"), Q("PK_AUTORCAM"), {Q("26003")});
    Seleciona(tela, tela.gridEnvio, Q("PPA - Plano Plurianual"), Q("PK_PPA_CADASTRO"), {Q("26001")});
    Seleciona(tela, tela.gridEnvio, Q("LDO - Lei de Diretrizes Orçamentárias"), Q("PK_PPA_CADASTRO"), {Q("26002")});
    // What the plan-change run prepares, in only-JSON mode too: an action type without APENAS_ACAO
    // gets 'S'.
    amb.cnx().execute(Q("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROGRAMA, FUNCAO, SUBFUNCAO, PROJATIV,"
                        " TIPOACAO) VALUES (2701, 1, 1, '0009', '04', '122', '2999', '3')"));
    // TCEKV_TIPOACAO is left out on purpose: the run's preparation fills APENAS_ACAO there, so a
    // comparison of that table would fail.
    const QStringList tabelas{Q("TCE_PROTOCOLO"), Q("TCEKV_TEMA_TRANSVERSAIS"), Q("PLA_PPAINDICADOR"), Q("CADDECRETO"),
                              Q("PPA_CADASTRO")};
    // Taken after the ticks and before the run, so the marks themselves must also come through
    // unchanged: a record ticked 'X' is still 'X' afterwards.
    const QStringList antes = amb.conteudo(tabelas);

    for (int r = 0; r < tela.gridEnvio->Modelo()->rowCount(); ++r)
        tela.gridEnvio->ClicaCelula(tela.gridEnvio->Modelo()->index(r, tela.gridEnvio->ColunaCK()));
    tela.ckApenasJson->setChecked(true);
    {
        RespondeMensagens respostas;
        tela.btnenviar->click();
        ASSERT_TRUE(EsperaAte([&] { return !tela.Executando(); }, 60000));
        // Looks for this text among the others, since all six kinds are ticked and more than one
        // box may appear.
        EXPECT_TRUE(respostas.textos.contains(Q("Alteração PPA com sucesso!"))) << respostas.textos.join(u'|').toStdString();
    }
    EXPECT_EQ(amb.conteudo(tabelas), antes);
    // Stronger than counting registered documents: not a single request of any sort may reach the
    // court.
    EXPECT_TRUE(amb.court.requests().isEmpty());
    // The row inserted above had no APENAS_ACAO, so 'S' proves that the preparation really ran,
    // and that the unchanged tables are not simply the result of a run that did nothing.
    EXPECT_EQ(amb.cnx().selectOne(Q("SELECT APENAS_ACAO FROM TCEKV_TIPOACAO WHERE PK_TCEKV_TIPOACAO = 2701"))
                  .value(Q("APENAS_ACAO"))
                  .toString(),
              Q("S"));
    EXPECT_TRUE(tela.AbaVisivel(tela.tsJSON));
    EXPECT_FALSE(tela.AbaVisivel(tela.tsLog));
    EXPECT_EQ(tela.RzPageControl1->currentWidget(), tela.tsJSON);
    const QString json = tela.MEMOJson->toPlainText();
    // The JSON page names the service path above or beside the documents, which lets the test tell
    // by path that these four kinds were built.
    for (const char* caminho : {"/v2/planejamento/leiorcamentariaanual/enviar",
                                "/v2/planejamento/metafisicarealizada/enviar", "/v2/planejamento/alteracaoorcamentaria/enviar",
                                "/v2/planejamento/alteracaoplanoplurianual/enviar"})
        EXPECT_TRUE(json.contains(QString::fromLatin1(caminho))) << caminho;
}

TEST_P(PlanejamentoTelaTest, NothingTickedAndOptionsStoredAsTheyChange)
{
    TfrmPlanejamentoOrcamentario tela;
    tela.show();
    ProcessaEventos();
    QString texto;
    // Set before the click, which returns once the box has been answered; the text can therefore
    // be read on the next line without waiting.
    RespondeMensagem(QMessageBox::Ok, &texto);
    tela.btnenviar->click();
    EXPECT_EQ(texto, Q("Nenhuma informação selecionada para envio!"));
    EXPECT_TRUE(tela.btnenviar->isEnabled());

    // A new answer is set for the warning that ticking the option opens. The second option further
    // down has none, as no box is expected there.
    RespondeMensagem(QMessageBox::Ok, &texto);
    tela.ckAteModalidade->setChecked(true);
    EXPECT_EQ(texto, Q("Esta configuração não poderá ser alterada após o envio da LOA para o e-TALVOR."));
    tela.ckReplicaDesdobramento->setChecked(true);
    EXPECT_EQ(amb.valorOpcao(Q("MOD")), Q("S"));
    EXPECT_EQ(amb.valorOpcao(Q("DESD")), Q("S"));
    // A second screen must show both options ticked although nobody touched it, so its state can
    // come only from what the first one stored.
    TfrmPlanejamentoOrcamentario outra;
    EXPECT_TRUE(outra.ckAteModalidade->isChecked());
    EXPECT_TRUE(outra.ckReplicaDesdobramento->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Modos, PlanejamentoTelaTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace

// Closing during a send: the question; "Não" keeps the run, "Sim" stops it between the two laws, the
// screen closes once it has ended and nothing is posted after it has gone.
TEST(PlanejamentoTelaFechar, FecharDuranteOEnvioPerguntaEParaEntreRegistros)
{
    // Not a fixture test: the environment is built here, in embedded mode alone, since the subject
    // is the closing of the screen and not the database.
    AmbientePlanejamentoTela amb(DbMode::Embedded);
    TfrmPlanejamentoOrcamentario tela;
    tela.show();
    ProcessaEventos();
    Seleciona(tela, tela.gridEnvio, kAltPPA, Q("PK_PPA_CADASTRO"), {Q("2601"), Q("2602")});
    Marca(tela.gridEnvio, kAltPPA);
    // The delay of 500 ms per service call keeps the run going while the two questions are asked
    // and answered. Without it both laws could be sent before the first close.
    amb.court.setServiceDelay(500);
    tela.btnenviar->click();
    ASSERT_TRUE(tela.Executando());
    QString pergunta;
    RespondeMensagem(QMessageBox::No, &pergunta);
    tela.close();
    // The constant separates lines with carriage returns and the box shows line feeds, so the
    // expected text is converted before comparing.
    EXPECT_EQ(pergunta, QString(TFechamentoComExecucao::kPerguntaFecharExecucao).replace(u'\r', u'\n'));
    EXPECT_TRUE(tela.isVisible());
    RespondeMensagem(QMessageBox::Yes);
    tela.BtnFechar->click();
    // Answering yes does not close the screen at once. It stays until the worker has ended,
    // because the run still uses it.
    EXPECT_TRUE(tela.isVisible());
    {
        RespondeMensagens respostas; // the run's summary
        ASSERT_TRUE(EsperaAte([&] { return !tela.Executando(); }, 60000));
        // The close that was put off is carried out by the event loop, so pending events are run
        // before visibility is checked.
        ProcessaEventos();
    }
    EXPECT_FALSE(tela.isVisible());
    const int enviados = amb.court.registros().size();
    // Zero or one, depending on whether the stop came before or after the first law was
    // registered; what matters is that the second was not sent.
    EXPECT_LT(enviados, 2);
    // The condition is never true, so this just runs the event loop for 1500 ms, three times the
    // service delay. A post still under way would arrive in that time and change the count.
    EsperaAte([] { return false; }, 1500);
    EXPECT_EQ(amb.court.registros().size(), enviados);
    int comS = 0;
    // Each comparison adds 0 or 1. The ledger must agree with the court: with one law registered,
    // exactly one of the two rows has 'S', and the law that was not sent has no such mark.
    for (const char* chave : {"2601", "2602"})
        comS += amb.protocolo(Q("PPA_CADASTRO"), QString::fromLatin1(chave), Q("ALT"), Q("ENVIOU")) == u"S";
    EXPECT_EQ(comS, enviados);
}
