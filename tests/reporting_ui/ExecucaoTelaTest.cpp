// The budget-execution send screen driven as the user drives it, against the court double and a
// fixture database: entity and period, kinds, the selection dialog, sends, cancellations, the
// only-JSON mode, a slow run and closing the screen during a run.
#include "AmbienteExecucaoTela.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/ui/CatalogoSelecao.h"
#include "reporting/core/ui/MotivoDescricao.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/ui/EnviaExecucaoOrcamentaria.h"
#include "reporting/execucao/ui/SelecaoExecucao.h"
#include "tests/support/MotorPDFTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Path of the commitment sends. The tests count the requests made to it, and the only-JSON test
// expects it after the base address of the court double.
const QString kCaminhoEmpenho = QStringLiteral("/execucaoorcamentaria/empenho/enviar");

// The row of a grid whose column holds the text; -1 when none.
int Linha(TZOMPDBGridConsulta* g, int coluna, const QString& texto)
{
    // Compares the displayed text and stops at the first match, so the text should be unique in
    // the column.
    for (int r = 0; r < g->Modelo()->rowCount(); ++r)
        if (g->Modelo()->data(g->Modelo()->index(r, coluna), Qt::DisplayRole).toString() == texto)
            return r;
    return -1;
}

// The dialog's row of a commitment number.
int LinhaEmpenho(TfrmVisualizarInformacoes& d, const QString& nempg)
{
    // The column is found by its field name, so the tests do not depend on where the dialog places
    // it.
    return Linha(d.AbaAtual()->grid, d.AbaAtual()->grid->Modelo()->ColunaDoCampo(QStringLiteral("NEMPG")), nempg);
}

// Ticks one commitment by clicking its cell in column 0. It returns void because a fatal gtest
// assertion needs that; such an assertion leaves this helper only, and the caller goes on with the
// failure recorded.
void MarcaEmpenho(TfrmVisualizarInformacoes& d, const QString& nempg)
{
    const int r = LinhaEmpenho(d, nempg);
    ASSERT_GE(r, 0) << nempg.toStdString();
    d.AbaAtual()->grid->ClicaCelula(d.AbaAtual()->grid->Modelo()->index(r, 0));
}

// The screen, shown, with its entity and period typed in.
struct Tela {
    // The screen belongs to the struct, so it is destroyed with it. Tests that need the screen
    // gone before their last checks put the struct in an inner block.
    TfrmExecucaoOrcamentaria f;
    explicit Tela(const QString& empresa = QStringLiteral("1"), const QString& inicio = QStringLiteral("01/03/2025"),
                  const QString& fim = QStringLiteral("31/03/2025"))
    {
        // The screen is shown and its pending events are handled before anything is typed, as it
        // would be for a user.
        f.show();
        ProcessaEventos();
        // Both dates are in place before Enter confirms the entity.
        f.EvDataIni->SetDateText(inicio);
        f.evDataFim->SetDateText(fim);
        f.EdtEmpresa->setText(empresa);
        // setText() alone does not signal that the user has confirmed the field, so the Return key
        // is sent as well.
        Enter(f.EdtEmpresa);
    }
    // Static so that tests which build the screen themselves can use it too. The key is handled
    // before sendEvent() returns, including a search or question it opens.
    static void Enter(QWidget* w)
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The displayed texts of one column from top to bottom, used to compare a whole list at once.
    static QStringList Coluna(TZOMPDBGridConsulta* g, int coluna)
    {
        QStringList r;
        for (int i = 0; i < g->Modelo()->rowCount(); ++i)
            r << g->Modelo()->data(g->Modelo()->index(i, coluna), Qt::DisplayRole).toString();
        return r;
    }
    // Ticks the kind in a kind grid.
    void MarcaTipo(TZOMPDBGridConsulta* g, const QString& tipo)
    {
        // In the kind grids, column 0 is the tick, column 1 the name of the kind and column 2 the
        // cell that opens the selection dialog.
        const int r = Linha(g, 1, tipo);
        ASSERT_GE(r, 0) << tipo.toStdString();
        g->ClicaCelula(g->Modelo()->index(r, 0));
    }
    // Clicks the kind's "Selecionar Registros" cell; `acao` runs on the dialog while it is up.
    void Seleciona(TZOMPDBGridConsulta* g, const QString& tipo, std::function<void(TfrmVisualizarInformacoes&)> acao)
    {
        // The handler is registered before the click that opens the dialog. It runs the caller's
        // steps first and then presses OK, so checks inside `acao` see the marks as they are while
        // the dialog is still open.
        AoAbrirModal(
            [acao](QWidget* w) {
                auto* d = qobject_cast<TfrmVisualizarInformacoes*>(w);
                ASSERT_TRUE(d) << w->metaObject()->className();
                acao(*d);
                d->btnOK->click();
            },
            10000);
        const QModelIndex i = g->Modelo()->index(Linha(g, 1, tipo), 2);
        // Emitted straight from the grid, without a mouse event. The dialog is modal, so this
        // returns after it has been closed.
        emit g->clicked(i);
    }
    // Ticks the commitments in the dialog of "Empenhos", then the kind itself.
    void MarcaEmpenhos(const QStringList& numeros)
    {
        // The commitments come first and the kind second: closing the dialog leaves the kinds
        // unticked, so a tick set earlier would be lost and the run would find no kind selected.
        Seleciona(f.gridEnvio, QStringLiteral("Empenhos"), [numeros](TfrmVisualizarInformacoes& d) {
            for (const QString& n : numeros)
                MarcaEmpenho(d, n);
        });
        MarcaTipo(f.gridEnvio, QStringLiteral("Empenhos"));
    }
    // Runs the active tab and waits for the run's end.
    void Envia()
    {
        // The button works on the active tab, so the same helper sends or cancels. A cancel run
        // asks for a reason, and the handler for that dialog must be registered before this call.
        f.btnenviar->click();
        // The run goes on after click() has returned. Waiting here keeps the window's events
        // flowing until the screen reports the end, for at most a minute.
        EXPECT_TRUE(EsperaAte([this] { return !f.Executando(); }, 60000));
        // Lets the screen handle what is still queued from the run before a test looks at labels,
        // pages or the log.
        ProcessaEventos();
    }
    QString Log() const { return f.MEMOLog->toPlainText(); }
};

} // namespace

// The whole road on the embedded engine and on the server (the run's own attachment included).
class TelaExecucaoBase : public ::testing::TestWithParam<DbMode> {};

// Follows commitment 101 through its whole life. Its send mark ENVIOU goes from 'X' when ticked to
// 'S' when sent and to 'N' when cancelled, while CANCELA goes from 'X' to 'S'.
TEST_P(TelaExecucaoBase, EnviaCancelaEMostraOsEnviados)
{
    // The environment and the modal guard are declared before the screen. C++ destroys them in
    // reverse order, so both still exist while the screen is being taken down.
    AmbienteExecucaoTela a(GetParam());
    GuardaModais guarda;
    Tela t;
    TfrmExecucaoOrcamentaria& f = t.f;
    // The name is filled in by the look-up that Enter started, which shows that entity 1 was
    // accepted.
    EXPECT_EQ(f.NomeEmpresa->text(), QStringLiteral("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(f.PageControl->currentWidget(), f.tsEnvia);
    EXPECT_FALSE(f.AbaVisivel(f.tsLog));
    EXPECT_FALSE(f.AbaVisivel(f.tsJson));
    EXPECT_FALSE(f.AbaVisivel(f.tsVerificacoes));
    EXPECT_EQ(Tela::Coluna(f.gridEnvio, 1),
              (QStringList{"Empenhos", "Empenhos Restos", "Estorno de Empenhos", "Liquidações", "Estorno de Liquidações",
                           "Pagamentos", "Estorno de Pagamentos", "Estorno de Pagamentos(Devolução)"}));
    EXPECT_EQ(f.gridEnvio->Modelo()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Selecionar Registros"));

    // The dialog opens on "Não enviados"; two ticks mark their protocol rows 'X'.
    t.Seleciona(f.gridEnvio, QStringLiteral("Empenhos"), [&](TfrmVisualizarInformacoes& d) {
        EXPECT_EQ(d.vTipo, QStringLiteral("Empenhos"));
        EXPECT_EQ(d.AbaAtual()->cbTipo->currentText(), TfrmVisualizarInformacoes::kNaoEnviados);
        EXPECT_EQ(d.AbaAtual()->dataIni->text(), QStringLiteral("01/03/2025"));
        // The column number is taken from the grid on display, since this grid also has a tick
        // column in front of its data columns.
        const int colNum = d.AbaAtual()->grid->Modelo()->ColunaDoCampo(QStringLiteral("NEMPG"));
        EXPECT_EQ(Tela::Coluna(d.AbaAtual()->grid, colNum), (QStringList{"101", "102", "103", "104"}));
        MarcaEmpenho(d, QStringLiteral("101"));
        MarcaEmpenho(d, QStringLiteral("103"));
        // The mark is written at the moment of the tick, before OK is pressed. The protocol is
        // keyed by record and not by commitment number: 101 is 5001, 102 is 5002 and 103 is 5003.
        EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
        EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5003"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
    });
    // Closing the dialog leaves every kind unticked: the user ticks "Empenhos" and sends.
    EXPECT_FALSE(Tela::Coluna(f.gridEnvio, 0).contains(QStringLiteral("S")));
    t.MarcaTipo(f.gridEnvio, QStringLiteral("Empenhos"));
    t.Envia();
    EXPECT_TRUE(f.AbaVisivel(f.tsLog));
    EXPECT_FALSE(f.AbaVisivel(f.tsJson));
    // The run brings its log page to the front by itself, so the test has to choose the cancel tab
    // explicitly later on.
    EXPECT_EQ(f.PageControl->currentWidget(), f.tsLog);
    EXPECT_TRUE(t.Log().contains(QStringLiteral("Empenho 101 enviado com sucesso!"))) << t.Log().toStdString();
    EXPECT_TRUE(t.Log().contains(QStringLiteral("Empenho 103 enviado com sucesso!")));
    EXPECT_EQ(f.lblProgresso->text(), QStringLiteral("Empenhos enviados com sucesso!"));
    EXPECT_EQ(f.Progresso->value(), f.Progresso->maximum());
    EXPECT_TRUE(f.btnenviar->isEnabled());
    EXPECT_TRUE(f.gridEnvio->isEnabled());
    // Four commitments were listed and two ticked; exactly those two reach the court.
    EXPECT_EQ(a.postados(kCaminhoEmpenho), 2);
    for (const char* chave : {"5001", "5003"}) {
        EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QString::fromLatin1(chave), QStringLiteral("ENVIOU")), QStringLiteral("S"));
        // The receipt of the court is stored with the record. The cancellation further down
        // depends on it.
        EXPECT_FALSE(a.protocolo(QStringLiteral("DESPES"), QString::fromLatin1(chave), QStringLiteral("RETORNO_REGINF")).isEmpty());
    }
    // Commitment 102 was listed but not ticked, so the run leaves its mark untouched.
    EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5002"), QStringLiteral("ENVIOU")), QStringLiteral("-"));

    // The grid shows them sent; ticking one again is refused.
    t.Seleciona(f.gridEnvio, QStringLiteral("Empenhos"), [&](TfrmVisualizarInformacoes& d) {
        // The dialog opens again on the unsent records, so 101 and 103 have left the list. To tick
        // 101 again the filter must first be widened.
        EXPECT_EQ(Tela::Coluna(d.AbaAtual()->grid, d.AbaAtual()->grid->Modelo()->ColunaDoCampo(QStringLiteral("NEMPG"))),
                  (QStringList{"102", "104"}));
        d.AbaAtual()->cbTipo->setCurrentText(TfrmVisualizarInformacoes::kTodos);
        // In Qt, changing a combo box from code does not emit activated(), which stands for a
        // choice made by the user, so the test emits it.
        emit d.AbaAtual()->cbTipo->activated(d.AbaAtual()->cbTipo->currentIndex());
        // Rows are looked up again after the filter change, because the longer list gives them
        // other numbers. Sent records are green and unsent ones black.
        EXPECT_EQ(d.CorTexto(LinhaEmpenho(d, QStringLiteral("101"))), QColor(0, 128, 0));
        EXPECT_EQ(d.CorTexto(LinhaEmpenho(d, QStringLiteral("102"))), QColor(Qt::black));
        QString aviso;
        // Prepared before the tick, since the warning opens inside it and would otherwise have no
        // answer.
        RespondeMensagem(QMessageBox::Ok, &aviso);
        MarcaEmpenho(d, QStringLiteral("101"));
        EXPECT_EQ(aviso, QStringLiteral("Este registro já foi armazenado e não pode ser enviado novamente!"));
        // The refused tick must leave 'S' in place; writing 'X' would mark a record already at the
        // court for another send.
        EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("ENVIOU")), QStringLiteral("S"));
    });

    // The cancel tab: the dialog lists the sent ones; with a reason the cancellation is sent.
    f.PageControl->setCurrentWidget(f.tsCancela);
    t.Seleciona(f.gridCancela, QStringLiteral("Empenhos"), [&](TfrmVisualizarInformacoes& d) {
        // On the cancel tab the filter is fixed on the sent records, so a commitment that was not
        // sent cannot be picked there.
        EXPECT_EQ(d.AbaAtual()->cbTipo->currentText(), TfrmVisualizarInformacoes::kEnviados);
        EXPECT_FALSE(d.AbaAtual()->cbTipo->isEnabled());
        // The same dialog ticks another field here. The click therefore sets the cancel mark and
        // leaves the send mark as it is.
        EXPECT_EQ(d.AbaAtual()->grid->CampoCK(), QStringLiteral("CANCELAR"));
        MarcaEmpenho(d, QStringLiteral("101"));
    });
    EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("CANCELA")), QStringLiteral("X"));
    // Read before the run so that it can be compared with what the court double received: the
    // cancellation names the record by the receipt of its send.
    const QString registro = a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("RETORNO_REGINF"));
    t.MarcaTipo(f.gridCancela, QStringLiteral("Empenhos"));
    QString tituloMotivo;
    // The reason dialog opens during the run that Envia() starts, so its handler must be waiting
    // by then. The captured locals outlive that call.
    AoAbrirModal(
        [&](QWidget* w) {
            auto* m = qobject_cast<TfrmMotivoDescricao*>(w);
            ASSERT_TRUE(m) << w->metaObject()->className();
            tituloMotivo = m->windowTitle();
            // The blanks at both ends are deliberate: the request body checked below must carry
            // the reason without them.
            m->memoMotivoDescricao->setPlainText(QStringLiteral("  Empenho emitido em duplicidade  "));
            m->btnConfirmar->click();
        },
        20000);
    t.Envia();
    EXPECT_EQ(tituloMotivo, QStringLiteral("Informe a Justificativa(Empenho)"));
    EXPECT_TRUE(t.Log().contains(QStringLiteral("Empenho Cancelado com Sucesso: "))) << t.Log().toStdString();
    // Compares the complete list, so a second cancellation or a wrong receipt would fail as well.
    EXPECT_EQ(a.court.cancelados(), QStringList{registro});
    const QList<CourtRequest> cancelamentos = a.court.requestsTo(CourtDouble::kCancelPath);
    ASSERT_EQ(cancelamentos.size(), 1);
    EXPECT_TRUE(cancelamentos.first().body.contains("\"justificativa\":\"Empenho emitido em duplicidade\""))
        << cancelamentos.first().body.toStdString();
    // After the cancellation the record no longer counts as sent, and the cancel mark shows that
    // its own step is finished.
    EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("ENVIOU")), QStringLiteral("N"));
    EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("CANCELA")), QStringLiteral("S"));
    // A box that no step expected would be listed here, and its text becomes the failure message.
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// Repeats the test for each database mode the support code offers and puts the name of the mode in
// the test name, so a failure shows which one it came from.
INSTANTIATE_TEST_SUITE_P(Modos, TelaExecucaoBase, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

// The only-JSON mode goes through the same selection and the same button, but ends on the JSON
// page with the documents and makes no request to the send path.
TEST(TelaExecucao, ApenasJsonMostraOsDocumentosENaoEnviaNada)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    Tela t;
    t.MarcaEmpenhos({QStringLiteral("101")});
    t.f.ckApenasJson->setChecked(true);
    t.Envia();
    EXPECT_TRUE(t.f.AbaVisivel(t.f.tsJson));
    EXPECT_FALSE(t.f.AbaVisivel(t.f.tsLog));
    EXPECT_EQ(t.f.PageControl->currentWidget(), t.f.tsJson);
    const QString json = t.f.MEMOJson->toPlainText();
    // The page shows the full target address together with the document, so base address and path
    // are checked as one text.
    EXPECT_TRUE(json.contains(a.court.baseUrl() + kCaminhoEmpenho)) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"numeroEmpenho\""))) << json.toStdString();
    EXPECT_TRUE(t.Log().isEmpty());
    EXPECT_EQ(a.postados(kCaminhoEmpenho), 0);
    // Nothing was sent, so the mark stays at 'X' and does not become 'S'.
    EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

TEST(TelaExecucao, EnvioLentoNaoPrendeAJanelaEABarraAvanca)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    Tela t;
    // The selection is made before the delay is set, so only the run itself is slowed down.
    t.MarcaEmpenhos({QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")});
    a.court.setServiceDelay(250); // every answer of the court waits a quarter of a second

    int batidas = 0;
    // A 20 ms timer of the window's own thread. It can fire only while that thread handles events,
    // so its count tells whether the window stayed alive.
    QTimer relogio;
    relogio.setInterval(20);
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    QList<int> valores;
    QObject::connect(t.f.Progresso, &QProgressBar::valueChanged, [&](int v) { valores << v; });
    bool desabilitadoDurante = false;
    bool trocouAba = false;
    // At 300 ms the first answer of 250 ms is over and most of the run is still ahead. The results
    // are kept in variables and checked after the run.
    QTimer::singleShot(300, [&] {
        desabilitadoDurante = t.f.Executando() && !t.f.btnenviar->isEnabled() && !t.f.gridEnvio->isEnabled();
        t.f.PageControl->setCurrentWidget(t.f.tsAjuste); // the window takes input during the run
        trocouAba = t.f.PageControl->currentWidget() == t.f.tsAjuste;
    });
    relogio.start();
    t.f.btnenviar->click();
    // Zero ticks here, with the run still active on the next line, show that click() started the
    // work and returned without waiting or handling events itself.
    const int batidasAoComecar = batidas;
    EXPECT_TRUE(t.f.Executando());
    EXPECT_TRUE(EsperaAte([&] { return !t.f.Executando(); }, 60000));
    relogio.stop();
    ProcessaEventos();
    // Six answers of 250 ms: the timer kept firing meanwhile, and the bar moved record by record.
    EXPECT_EQ(batidasAoComecar, 0);
    // Six answers of 250 ms take 1500 ms, room for about 75 ticks of 20 ms. Asking for 30 leaves a
    // margin for a busy machine.
    EXPECT_GE(batidas, 30);
    EXPECT_TRUE(desabilitadoDurante);
    EXPECT_TRUE(trocouAba);
    // Drops repeated neighbours, so 0, 1, 1, 2 counts as three values. At least three are needed
    // to show that the bar did not jump straight from start to end.
    QList<int> distintos;
    for (int v : valores)
        if (distintos.isEmpty() || distintos.last() != v)
            distintos << v;
    EXPECT_GE(distintos.size(), 3) << distintos.size();
    EXPECT_EQ(t.f.Progresso->value(), t.f.Progresso->maximum());
    EXPECT_EQ(a.postados(kCaminhoEmpenho), 3);
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

TEST(TelaExecucao, FecharDuranteOEnvioPerguntaEParaEntreRegistros)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    Tela t;
    t.MarcaEmpenhos({QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")});
    // The slow answers leave time to ask and reply while records are still waiting.
    a.court.setServiceDelay(300);
    t.f.btnenviar->click();
    // Closing starts after the first success is in the log, so at least one record is certainly
    // sent and the lower limit below holds.
    ASSERT_TRUE(EsperaAte([&] { return t.Log().contains(QStringLiteral("Empenho 101 enviado com sucesso!")); }, 30000));
    // "No" keeps the run and the screen.
    QString pergunta;
    // The answer is set before close(), which stays inside the question until it has been
    // answered.
    RespondeMensagem(QMessageBox::No, &pergunta);
    t.f.close();
    // The constant breaks its lines with '\r' while the text read from the box has '\n', so one is
    // converted before comparing.
    EXPECT_EQ(pergunta, QString(TfrmExecucaoOrcamentaria::kPerguntaFecharEnviando).replace(u'\r', u'\n'));
    EXPECT_TRUE(t.f.isVisible());
    EXPECT_TRUE(t.f.Executando());
    // "Yes" stops the run before its next record; the screen closes when it has stopped.
    RespondeMensagem(QMessageBox::Yes);
    t.f.close();
    // The request to stop does not interrupt the record in progress, so the screen has to stay
    // until the run ends.
    EXPECT_TRUE(t.f.isVisible());
    EXPECT_TRUE(EsperaAte([&] { return !t.f.Executando(); }, 30000));
    // The screen closes in response to the end of the run, so the pending events are handled
    // before its visibility is checked.
    ProcessaEventos();
    EXPECT_FALSE(t.f.isVisible());
    const int enviados = a.postados(kCaminhoEmpenho);
    EXPECT_GE(enviados, 1);
    // Fewer than three posts prove that the stop took effect between records.
    EXPECT_LT(enviados, 3);
    // The marks stay true: the records sent are 'S', the others still 'X'.
    int comS = 0;
    for (const char* chave : {"5001", "5002", "5003"}) {
        // If the run stops after 102, the marks are 'S', 'S' and 'X', and the count of two equals
        // the two posts. A record marked as sent without a post, or posted without its mark,
        // breaks the equality.
        const QString m = a.protocolo(QStringLiteral("DESPES"), QString::fromLatin1(chave), QStringLiteral("ENVIOU"));
        EXPECT_TRUE(m == u"S" || m == u"X") << chave << " " << m.toStdString();
        comS += m == u"S";
    }
    EXPECT_EQ(comS, enviados);
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// A cancel run of three commitments: closing asks, "Sim" stops it between two cancellations, the
// screen closes once it has ended and nothing is posted after the screen has gone.
TEST(TelaExecucao, FecharDuranteOCancelamentoPerguntaEParaEntreRegistros)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    {
        // The inner block destroys the screen before the list of unexpected boxes is checked, so a
        // box opened during its destruction counts too.
        Tela t;
        t.MarcaEmpenhos({QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")});
        // The three are sent first and without delay, because the cancel dialog lists only sent
        // commitments.
        t.Envia();
        ASSERT_EQ(a.postados(kCaminhoEmpenho), 3);
        t.f.PageControl->setCurrentWidget(t.f.tsCancela);
        t.Seleciona(t.f.gridCancela, QStringLiteral("Empenhos"), [](TfrmVisualizarInformacoes& d) {
            for (const char* n : {"101", "102", "103"})
                MarcaEmpenho(d, QString::fromLatin1(n));
        });
        t.MarcaTipo(t.f.gridCancela, QStringLiteral("Empenhos"));
        // A single handler is enough for the three commitments: the reason is asked once for the
        // run.
        AoAbrirModal(
            [](QWidget* w) {
                auto* m = qobject_cast<TfrmMotivoDescricao*>(w);
                ASSERT_TRUE(m) << w->metaObject()->className();
                m->memoMotivoDescricao->setPlainText(QStringLiteral("Empenho emitido em duplicidade"));
                m->btnConfirmar->click();
            },
            20000);
        // Set after the send, so only the cancellations are slow and there is time to close
        // between two of them.
        a.court.setServiceDelay(400);
        t.f.btnenviar->click();
        // Waits for the first cancellation to arrive at the court, which guarantees the minimum of
        // one checked below.
        ASSERT_TRUE(EsperaAte([&] { return a.court.cancelados().size() >= 1; }, 30000));
        // If the run had already ended, closing would not ask and the prepared answer would stay
        // unused.
        ASSERT_TRUE(t.f.Executando());
        QString pergunta;
        RespondeMensagem(QMessageBox::Yes, &pergunta);
        // The close button must lead to the same question as closing the window.
        t.f.BtnFechar->click();
        EXPECT_EQ(pergunta, QString(TfrmExecucaoOrcamentaria::kPerguntaFecharEnviando).replace(u'\r', u'\n'));
        EXPECT_TRUE(t.f.isVisible()); // still there while the run ends its record
        EXPECT_TRUE(EsperaAte([&] { return !t.f.Executando(); }, 30000));
        ProcessaEventos();
        EXPECT_FALSE(t.f.isVisible());
        const int cancelados = a.court.cancelados().size();
        EXPECT_GE(cancelados, 1);
        EXPECT_LT(cancelados, 3);
        // Nothing goes to the court once the screen has gone.
        const int pedidos = a.court.requestsTo(CourtDouble::kCancelPath).size();
        // The condition is never true, so this is simply a wait of 1500 ms with events handled. It
        // is longer than the 400 ms delay, so a request still on its way would have shown up.
        EsperaAte([] { return false; }, 1500);
        EXPECT_EQ(a.court.requestsTo(CourtDouble::kCancelPath).size(), pedidos);
        int comS = 0;
        // Each commitment cancelled at the court must have 'S' in CANCELA; the marks and the
        // court's list have to agree in number.
        for (const char* chave : {"5001", "5002", "5003"})
            comS += a.protocolo(QStringLiteral("DESPES"), QString::fromLatin1(chave), QStringLiteral("CANCELA")) == u"S";
        EXPECT_EQ(comS, cancelados);
    }
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// The run ends while the question is open: "Sim" then closes the screen at once.
TEST(TelaExecucao, SimDepoisDoFimDoEnvioFechaATela)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    Tela t;
    t.MarcaEmpenhos({QStringLiteral("101")});
    a.court.setServiceDelay(300);
    t.f.btnenviar->click();
    // The question appears only during a run, so the run must be active before the screen is asked
    // to close.
    ASSERT_TRUE(t.f.Executando());
    // The handler runs while the question is open and holds back its answer until the run has
    // ended. By the time "Yes" is pressed there is nothing left to stop, and no later end of run
    // that could close the screen.
    AoAbrirModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        EsperaAte([&] { return !t.f.Executando(); }, 30000);
        box->button(QMessageBox::Yes)->click();
    });
    // Returns after the question has been answered, so the handler's references to locals remain
    // valid throughout.
    t.f.close();
    ProcessaEventos();
    EXPECT_FALSE(t.f.Executando());
    EXPECT_FALSE(t.f.isVisible());
    // The single record was completed normally; closing did not cut it short or send it again.
    EXPECT_EQ(a.postados(kCaminhoEmpenho), 1);
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

TEST(TelaExecucao, EntidadeDesconhecidaAbreAPesquisaEMensagensDoEnvio)
{
    AmbienteExecucaoTela a;
    // The extinction date is yesterday on the database's own calendar, so entity 3 is out of force
    // whatever day the test runs.
    a.cnx().execute(QStringLiteral("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, DATA_EXT) "
                                   "VALUES (-1, 1, 3, 'EXTINTA', CURRENT_DATE - 1)"));
    GuardaModais guarda;
    // Built without the Tela helper, which would fill in the dates and a valid entity; the
    // messages checked further down need those fields empty.
    TfrmExecucaoOrcamentaria f;
    f.show();
    ProcessaEventos();
    // Codes that find nothing (unknown, extinct, or text that is no number) open the search with an
    // empty name; the search lists the entities in force, and the one picked fills both fields.
    for (const QString& digitado : {QStringLiteral("99"), QStringLiteral("3"), QStringLiteral("1' OR '1'='1"),
                                    QStringLiteral("1; DELETE FROM TABEMPRESA")}) {
        SCOPED_TRACE(digitado.toStdString());
        QStringList listadas;
        QString titulo;
        // Registered anew in each round, because Enter opens the search and waits until it is
        // closed.
        AoAbrirModal([&](QWidget* w) {
            auto* p = qobject_cast<TFrmPesquisar*>(w);
            ASSERT_TRUE(p);
            titulo = p->LabTitulo->text();
            // Walks the search's own data set, so the list is what the user would be offered.
            // Entity 3 must be absent.
            for (p->qryPesquisa->First(); !p->qryPesquisa->Eof(); p->qryPesquisa->Next())
                listadas << p->qryPesquisa->FieldByName(QStringLiteral("EMPRESA")).AsString();
            p->BtnCancelar->click();
        });
        f.EdtEmpresa->setText(digitado);
        Tela::Enter(f.EdtEmpresa);
        EXPECT_EQ(titulo, QStringLiteral("Pesquisar Entidade"));
        EXPECT_EQ(listadas, (QStringList{"1", "2"}));
        EXPECT_TRUE(f.NomeEmpresa->text().isEmpty());
    }
    // Entities 1 and 2 plus the extinct one make three: the texts typed above were not executed as
    // statements.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")), QStringLiteral("3"));
    AoAbrirModal([](QWidget* w) {
        auto* p = qobject_cast<TFrmPesquisar*>(w);
        ASSERT_TRUE(p);
        // The cursor is placed on entity 2 before confirming. The 77 typed below must then be
        // replaced by the code that was picked.
        p->qryPesquisa->Locate({QStringLiteral("EMPRESA")}, {2});
        p->BtnConfirmar->click();
    });
    f.EdtEmpresa->setText(QStringLiteral("77"));
    Tela::Enter(f.EdtEmpresa);
    EXPECT_EQ(f.EdtEmpresa->text(), QStringLiteral("2"));
    EXPECT_EQ(f.NomeEmpresa->text(), QStringLiteral("CÂMARA MUNICIPAL"));

    // Without a start date neither the run nor a kind's dialog goes on; without a ticked kind no run.
    struct Caso {
        // An action and the message box it must bring up. The actions share the screen, so what
        // one of them fills in is still there for the next.
        std::function<void()> acao;
        QString mensagem;
    };
    // The order matters. The first two run without dates; the third fills them in and so gets as
    // far as the check for a ticked kind; the last empties the entity.
    const std::vector<Caso> casos = {
        {[&] { f.btnenviar->click(); }, QStringLiteral("Preencha a data das informações!")},
        {[&] { f.ClicaVisualizar(f.gridEnvio, 0); }, QStringLiteral("Preencha a data das informações!")},
        {[&] {
             f.EvDataIni->SetDateText(QStringLiteral("01/03/2025"));
             f.evDataFim->SetDateText(QStringLiteral("31/03/2025"));
             f.btnenviar->click();
         },
         QStringLiteral("Nenhuma informação selecionada para envio!")},
        {[&] {
             f.EdtEmpresa->clear();
             f.btnLimparLog->click();
         },
         QStringLiteral("Informe uma entidade")},
    };
    for (const Caso& c : casos) {
        QString texto;
        // One answer per round, prepared before the action since the box opens inside it.
        RespondeMensagem(QMessageBox::Ok, &texto);
        c.acao();
        ProcessaEventos();
        EXPECT_EQ(texto, c.mensagem);
    }
    // None of the refused attempts may have started a run.
    EXPECT_FALSE(f.Executando());

    // A user whose rights give entity 2 only: typing 1 opens the search, which lists entity 2 alone.
    a.permissoesEntidade(QStringLiteral("EMPRESAS"), QStringLiteral("chave-de-teste"));
    a.usuario(1, QStringLiteral("ana"), QStringLiteral("7"), QStringLiteral("EMPRESAS"), {2});
    // The user changes before the second screen is created, so that screen works with the
    // restricted rights from its start.
    ZOMP_Usuario = QStringLiteral("ANA");
    ZOMP_Login = QStringLiteral("ana");
    a.d->ZOMP_Codigo = QStringLiteral("7");
    TfrmExecucaoOrcamentaria restrito;
    restrito.show();
    ProcessaEventos();
    QStringList permitidas;
    AoAbrirModal([&](QWidget* w) {
        auto* p = qobject_cast<TFrmPesquisar*>(w);
        ASSERT_TRUE(p);
        for (p->qryPesquisa->First(); !p->qryPesquisa->Eof(); p->qryPesquisa->Next())
            permitidas << p->qryPesquisa->FieldByName(QStringLiteral("EMPRESA")).AsString();
        p->BtnCancelar->click();
    });
    // Entity 1 exists and is in force; only the rights of this user keep it from being accepted.
    restrito.EdtEmpresa->setText(QStringLiteral("1"));
    Tela::Enter(restrito.EdtEmpresa);
    EXPECT_EQ(permitidas, QStringList{QStringLiteral("2")});
    EXPECT_TRUE(restrito.NomeEmpresa->text().isEmpty());
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// A run that fails as a whole (its own attachment cannot be made): the error box, the log page,
// the bar full with the failure label, the window usable again, nothing sent and the marks kept.
TEST(TelaExecucao, FalhaDoEnvioMostraOErroOLogEABarra)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    Tela t;
    // The selection is made while the parameters are still good, because it writes its marks to
    // the database.
    t.MarcaEmpenhos({QStringLiteral("101")});
    // A reference to the live parameters, not a copy: the connection of the run is made from them,
    // while the one already open keeps working for the checks below.
    ConnectionParams& params = a.d->Conexao->params();
    const QString banco = params.database;
    params.database = QStringLiteral("/nao/existe/velmorask.fdb");
    // Restores the path on any way out of the test, a failed assertion included. Being declared
    // last of these, it runs before the screen and the environment are destroyed.
    const auto restaura = qScopeGuard([&] { params.database = banco; });
    QString erro;
    RespondeMensagem(QMessageBox::Ok, &erro, nullptr, nullptr, 30000); // the box comes at the worker's end
    t.Envia();
    const QString inicio = QStringLiteral("Erro ao enviar informações!\n\n");
    EXPECT_TRUE(erro.startsWith(inicio)) << erro.toStdString();
    // The box must go on after its fixed opening, so that the user also sees the cause.
    EXPECT_GT(erro.size(), inicio.size());
    EXPECT_TRUE(t.f.AbaVisivel(t.f.tsLog));
    EXPECT_EQ(t.f.PageControl->currentWidget(), t.f.tsLog);
    EXPECT_EQ(t.f.lblProgresso->text(), QStringLiteral("Falha durante o envio dos empenhos para o TCE!"));
    // The bar ends full after a failure too, so the label and not the bar tells success from
    // failure.
    EXPECT_EQ(t.f.Progresso->value(), t.f.Progresso->maximum());
    EXPECT_TRUE(t.f.btnenviar->isEnabled());
    EXPECT_TRUE(t.f.gridEnvio->isEnabled());
    EXPECT_EQ(a.postados(kCaminhoEmpenho), 0);
    // The mark keeps its 'X', so the user's selection survives the failed run.
    EXPECT_EQ(a.protocolo(QStringLiteral("DESPES"), QStringLiteral("5001"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

TEST(TelaExecucao, OpcaoDaOPGuardadaELogDoEnvioAutomatico)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    {
        // The first screen ticks the option and is destroyed; the value is then read from the
        // table, and a second screen has to come up with it ticked.
        TfrmExecucaoOrcamentaria f;
        f.show();
        ProcessaEventos();
        EXPECT_FALSE(f.ckAnOP->isChecked());
        EXPECT_EQ(f.ckAnOP->toolTip(),
                  QStringLiteral("Marcar esta Opção apenas se receber a mensagem de \"Existe outra remessa em Aberto\""));
        f.ckAnOP->setChecked(true);
    }
    EXPECT_EQ(a.valor(QStringLiteral("SELECT VALOR FROM TAB_INIDB WHERE ARQUIVO = 'Velmorask.ini' "
                                     "AND SECAO = 'frmExecucaoOrcamentaria' AND CHAVE = 'ckAnOP'")),
              QStringLiteral("1"));

    // The entity's log of the automatic sending is offered, shown and cleared.
    const QString arquivo = TDMExecucaoOrcamentaria::ArquivoLog(QStringLiteral("1"));
    // The folder may not exist in a fresh environment, and opening the file for writing does not
    // create it.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile log(arquivo);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("09:15:00 am\r\nFalha ao enviar Empenho 104!\r\n\r\n");
    // Closed before the screen looks for the log, so the text is completely written by then.
    log.close();
    TfrmExecucaoOrcamentaria f;
    f.show();
    ProcessaEventos();
    EXPECT_TRUE(f.ckAnOP->isChecked());
    QString oferta;
    // The offer appears when Enter confirms the entity, since the log belongs to one entity. The
    // file and this answer must both be ready before that.
    RespondeMensagem(QMessageBox::Yes, &oferta);
    f.EvDataIni->SetDateText(QStringLiteral("01/03/2025"));
    f.evDataFim->SetDateText(QStringLiteral("31/03/2025"));
    f.EdtEmpresa->setText(QStringLiteral("1"));
    Tela::Enter(f.EdtEmpresa);
    EXPECT_EQ(oferta, QStringLiteral("Foi identificado um log de envio automático. Deseja visualizar?"));
    EXPECT_TRUE(f.AbaVisivel(f.tsVerificacoes));
    EXPECT_EQ(f.PageControl->currentWidget(), f.tsVerificacoes);
    EXPECT_TRUE(f.memoVerifica->toPlainText().contains(QStringLiteral("Falha ao enviar Empenho 104!")));
    // "&Monitor de Registros" opens the monitor's filter form, modally.
    QString monitor;
    // The monitor is recognised by its class name and closed at once; without that, the click
    // below would not return.
    AoAbrirModal([&](QWidget* w) {
        monitor = w->metaObject()->className();
        w->close();
    });
    f.btnImprimir->click();
    EXPECT_EQ(monitor, QStringLiteral("TfrmMonitorExecucao"));
    // "&Imprimir Log" prints that log under the entity's name.
    {
        // The inner block limits the life of the PDF test engine to this one print, which must
        // produce a single report.
        MotorPDFTeste motor;
        f.btnImprimirLog->click();
        ASSERT_EQ(motor.relatorios.size(), 1);
        EXPECT_EQ(motor.relatorios.first().nome, QStringLiteral("LogEnvioAut"));
        const QString texto = motor.Texto();
        EXPECT_TRUE(texto.contains(QStringLiteral("PREFEITURA MUNICIPAL"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Falha ao enviar Empenho 104!"))) << texto.toStdString();
    }
    QString confirma;
    QString feito;
    RespondeMensagem(QMessageBox::Yes, &confirma);
    // Clearing opens two boxes in a row, the question and then the notice. click() is still busy
    // with them when this timer fires, so the answer to the second is prepared from inside the
    // event loop of the open box.
    QTimer::singleShot(400, [&] { RespondeMensagem(QMessageBox::Ok, &feito); });
    f.btnLimparLog->click();
    ProcessaEventos();
    EXPECT_EQ(confirma, QStringLiteral("Toda movimentação de log será apagada. Deseja continuar?"));
    EXPECT_EQ(feito, QStringLiteral("Log da empresa \"1\" apagado com sucesso."));
    // Clearing removes the file itself as well as the text on the page.
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(f.memoVerifica->toPlainText().isEmpty());
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}

// Every budget-execution kind of the selection catalogue opens on the fixture database in each
// mode it allows: its tab alone, its data set open, and every column of its grids bound to a
// field of its data (a misnamed column would show an empty column). "&Imprimir" prints the
// listings of six of them.
TEST(TelaExecucao, CadaTipoDaExecucaoAbreNoDialogoComCamposEmTodasAsColunas)
{
    AmbienteExecucaoTela a;
    GuardaModais guarda;
    // The catalogue is filled by this call, so it has to come before the search for the area.
    RegistraSelecaoExecucao();
    const TAreaSelecao* area = nullptr;
    for (const TAreaSelecao& x : AreasSelecao())
        if (x.nome == u"Execucao")
            area = &x;
    ASSERT_TRUE(area);
    // The catalogue has more kinds than the eight in the send grid, and the loop below opens them
    // all.
    EXPECT_EQ(area->tipos.size(), 12u);
    // The kinds that have a printed listing, with the title it must carry. For a kind missing
    // here, printing must produce no report.
    const QMap<QString, QString> listagens = {
        {QStringLiteral("Empenhos"), QStringLiteral("Listagem dos Empenhos")},
        {QStringLiteral("Estorno de Empenhos"), QStringLiteral("Listagem de Estorno dos Empenhos")},
        {QStringLiteral("Liquidações"), QStringLiteral("Listagem das Liquidações")},
        {QStringLiteral("Estorno de Liquidações"), QStringLiteral("Listagem de Estorno das Liquidações")},
        {QStringLiteral("Pagamentos"), QStringLiteral("Listagem dos Pagamentos")},
        {QStringLiteral("Estorno de Pagamentos"), QStringLiteral("Listagem de Estorno dos Pagamentos")},
    };
    // Returns the numbers of the columns without a field, joined by commas, so a failure with
    // "2,5" names the columns to look at. An empty text means that all are bound.
    auto semCampo = [](TZOMPDBGridConsulta* g) {
        QStringList r;
        for (int c = 0; c < g->Modelo()->columnCount(); ++c)
            if (!g->Modelo()->CampoDaColuna(c))
                r << QString::number(c);
        return r.join(u',');
    };
    for (const TTipoSelecao& t : area->tipos)
        for (const bool cancela : {false, true}) {
            // Kinds that cannot be cancelled have no cancel mode to open.
            if (cancela && !t.cancelamento)
                continue;
            SCOPED_TRACE((t.caption + (cancela ? QStringLiteral(" cancela") : QStringLiteral(" envia"))).toStdString());
            // A new dialog for each kind and mode. Kind, entity, origin, period and mode are set
            // before show(), and its data set must be open once the pending events are handled.
            TfrmVisualizarInformacoes f;
            f.vTipo = t.caption;
            f.vEmpresa = QStringLiteral("1");
            f.vNomeEmpresa = QStringLiteral("PREFEITURA MUNICIPAL");
            f.vOrigem = QStringLiteral("Execucao");
            f.DataFiltro = QStringLiteral("01/03/2025");
            f.DataFiltro2 = QStringLiteral("31/05/2025");
            f.FCancela = cancela;
            f.show();
            ProcessaEventos();
            TfrmVisualizarInformacoes::TAba* aba = f.AbaAtual();
            ASSERT_TRUE(aba && aba->grid);
            EXPECT_EQ(f.RzPageControl1->currentWidget(), aba->pagina);
            ASSERT_TRUE(f.ds && f.ds->Active());
            EXPECT_EQ(aba->grid->GetDataSet(), f.ds);
            // The catalogue lists the data columns; the grid has one more for the tick in front of
            // them.
            EXPECT_EQ(aba->grid->Modelo()->columnCount(), static_cast<int>(t.grade.colunas.size()) + 1);
            EXPECT_EQ(semCampo(aba->grid), QString());
            ASSERT_EQ(aba->detalhes.size(), t.detalhes.size());
            // The details follow a listed row: with rows they are open and fully bound.
            for (TZOMPDBGridConsulta* d : aba->detalhes) {
                // Without a listed row there is no record for the detail grids to follow, so
                // nothing is required of them.
                if (f.ds->IsEmpty())
                    continue;
                ASSERT_TRUE(d->GetDataSet() && d->GetDataSet()->Active()) << d->objectName().toStdString();
                EXPECT_EQ(semCampo(d), QString()) << d->objectName().toStdString();
            }
            // Printing is checked in send mode only, so each listing is produced once per kind.
            if (!cancela) {
                MotorPDFTeste motor;
                f.btnImprimir->click();
                // One report for the six kinds in the table and none for the others. The count is
                // fatal because the text is read right after it.
                ASSERT_EQ(motor.relatorios.size(), listagens.contains(t.caption) ? 1 : 0);
                if (listagens.contains(t.caption)) {
                    const QString texto = motor.Texto();
                    EXPECT_TRUE(texto.contains(listagens.value(t.caption))) << texto.toStdString();
                    EXPECT_TRUE(texto.contains(QStringLiteral("PREFEITURA MUNICIPAL"))) << texto.toStdString();
                }
            }
            f.close();
        }
    EXPECT_TRUE(guarda.inesperados.isEmpty()) << guarda.inesperados.join(u'|').toStdString();
}
