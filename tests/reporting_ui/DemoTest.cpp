// The README's run command in a test: the demo installation made by tools/make_demo_db with the
// court simulator's address, the simulator (tools/court_simulator) running, the settings screen
// opened and closed, and the README's sending paragraph followed through the widgets with the
// dates typed as it writes them: both commitments reach the simulator and their receipts the ledger.
#include "AmbienteTela.h"
#include "config/ui/FrmConfiguracoes.h"
#include "data/DmFD.h"
#include "platform/db/Query.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/atos/ui/EnviaAtosJuridicos.h"
#include "reporting/execucao/ui/EnviaExecucaoOrcamentaria.h"
#include "reporting/contabil/ui/EnviaRegistrosContabeis.h"
#include "reporting/planejamento/ui/EnviaGestaoFiscal.h"
#include "reporting/planejamento/ui/EnviaPlanejamentoOrcamentario.h"
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A port of 127.0.0.1 that nothing listens on now.
int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

// Keys typed where the focus is, as the keyboard types them.
void tecla(int codigo, const QString& texto = QString())
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    QKeyEvent p(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent s(QEvent::KeyRelease, codigo, Qt::NoModifier, texto);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &s);
    ProcessaEventos();
}

void digita(const QString& texto)
{
    for (const QChar c : texto)
        tecla(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Slash, QString(c));
}

int linhaDe(TZOMPDBGridConsulta* g, const QString& campo, const QString& texto)
{
    const int c = g->Modelo()->ColunaDoCampo(campo);
    for (int r = 0; r < g->Modelo()->rowCount(); ++r)
        if (g->Modelo()->data(g->Modelo()->index(r, c), Qt::DisplayRole).toString() == texto)
            return r;
    return -1;
}
} // namespace

TEST(Demo, ParagrafoDeEnvioDoReadmeDepoisDaTelaDeConfiguracoes)
{
    InstalacaoTeste inst; // VELMORASK_INI_DIR: the demo folder
    const int porta = portaLivre();
    const QString tribunal = QStringLiteral("http://127.0.0.1:%1").arg(porta);
    QProcess demo;
    demo.start(QStringLiteral(VELMORASK_TOOLS_DIR "/make_demo_db"),
               {QStringLiteral(VELMORASK_FIXTURE_DIR), inst.pasta(), tribunal});
    ASSERT_TRUE(demo.waitForFinished(120000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    QProcess simulador;
    simulador.start(QStringLiteral(VELMORASK_TOOLS_DIR "/court_simulator"), {QString::number(porta)});
    ASSERT_TRUE(EsperaAte([&] { return simulador.canReadLine() || simulador.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(QString::fromLocal8Bit(simulador.readLine()).trimmed(), QStringLiteral("court_simulator: ") + tribunal);

    // The program's start-up, as app/Inicio.cpp makes it, for the demo user.
    {
        Tdm d;
        SetDm(&d);
        d.TelaCarregando = MostraCarregando;
        d.DataModuleCreate();
        TDmFD fd;
        SetDmFD(&fd);
        TdmINI ini;
        SetDmINI(&ini);
        InstalaConfiguracaoEtalvor();
        TZOMPEtalvorRequest::SetPausa([](int) {});
        ZOMP_Usuario = QStringLiteral("DEMO");
        // A new user opens the settings screen first (its action repair runs) and closes it.
        {
            QPointer<TfrmConfiguracoes> c = new TfrmConfiguracoes; // frees itself when closed
            c->show();
            ProcessaEventos();
            c->BtnSair->click();
            ProcessaEventos();
            EXPECT_FALSE(c);
        }
        // The README's sending paragraph, typed as it is written.
        {
            TfrmExecucaoOrcamentaria f;
            f.show();
            QApplication::setActiveWindow(&f);
            ProcessaEventos();
            f.EdtEmpresa->setFocus();
            ProcessaEventos();
            digita(QStringLiteral("1"));
            f.EvDataIni->setFocus(Qt::MouseFocusReason); // a click into the field
            ProcessaEventos();
            digita(QStringLiteral("01/03/2025"));
            f.evDataFim->setFocus(Qt::MouseFocusReason);
            ProcessaEventos();
            digita(QStringLiteral("31/05/2025"));
            tecla(Qt::Key_Return);
            ProcessaEventos();
            EXPECT_EQ(f.EvDataIni->Data(), QDate(2025, 3, 1)) << f.EvDataIni->text().toStdString();
            EXPECT_EQ(f.evDataFim->Data(), QDate(2025, 5, 31)) << f.evDataFim->text().toStdString();
            EXPECT_EQ(f.EvDataIni->text(), QStringLiteral("01/03/2025"));
            EXPECT_EQ(f.evDataFim->text(), QStringLiteral("31/05/2025"));
            EXPECT_EQ(f.NomeEmpresa->text(), QStringLiteral("PREFEITURA MUNICIPAL"));
            QStringList listados;
            AoAbrirModal(
                [&](QWidget* w) {
                    auto* s = qobject_cast<TfrmVisualizarInformacoes*>(w);
                    ASSERT_TRUE(s);
                    TZOMPDBGridConsulta* g = s->AbaAtual()->grid;
                    const int c = g->Modelo()->ColunaDoCampo(QStringLiteral("NEMPG"));
                    for (int r = 0; r < g->Modelo()->rowCount(); ++r)
                        listados << g->Modelo()->data(g->Modelo()->index(r, c), Qt::DisplayRole).toString();
                    for (const char* n : {"101", "103"}) {
                        const int r = linhaDe(g, QStringLiteral("NEMPG"), QString::fromLatin1(n));
                        EXPECT_GE(r, 0) << n;
                        g->ClicaCelula(g->Modelo()->index(r, 0));
                    }
                    s->btnOK->click();
                },
                10000);
            const int empenhos = linhaDe(f.gridEnvio, QStringLiteral("TIPO"), QStringLiteral("Empenhos"));
            ASSERT_GE(empenhos, 0);
            emit f.gridEnvio->clicked(f.gridEnvio->Modelo()->index(empenhos, 2));
            EXPECT_EQ(listados, (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
            f.gridEnvio->ClicaCelula(f.gridEnvio->Modelo()->index(empenhos, 0));
            f.btnenviar->click();
            EXPECT_TRUE(EsperaAte([&] { return !f.Executando(); }, 60000));
            ProcessaEventos();
            const QString log = f.MEMOLog->toPlainText();
            EXPECT_TRUE(log.contains(QStringLiteral("Empenho 101 enviado com sucesso!"))) << log.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("Empenho 103 enviado com sucesso!"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("Tipo Ação Vazio"))) << log.toStdString();
            EXPECT_EQ(f.PageControl->currentWidget(), f.tsLog);
        }
        // The receipts are in the ledger: 101 and 103 sent with the court's registration code, 102 not.
        {
            const std::unique_ptr<TFDConnection> cnx = ConexaoPropria(ConexaoDaSessao(), 1, [] { return QString(); });
            cnx->open();
            for (const char* chave : {"2951", "2953"}) {
                const Row r = cnx->selectOne(QStringLiteral("SELECT ENVIOU, RETORNO_REGINF FROM TCE_PROTOCOLO "
                                                            "WHERE TABELA = 'DESPES' AND CHAVE = :C"),
                                             {{QStringLiteral("C"), QString::fromLatin1(chave)}});
                ASSERT_FALSE(r.isEmpty()) << chave;
                EXPECT_EQ(dbvalue::toString(r.values.at(0)), QStringLiteral("S")) << chave;
                EXPECT_FALSE(dbvalue::toString(r.values.at(1)).trimmed().isEmpty()) << chave;
            }
            const Row outro = cnx->selectOne(QStringLiteral("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'DESPES' AND CHAVE = '2952'"));
            EXPECT_TRUE(outro.isEmpty() || dbvalue::toString(outro.values.at(0)) != u"S");
        }
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
        MostraCarregando(false, QString(), 0, 0, 0);
        SetDmINI(nullptr);
        SetDmFD(nullptr);
        SetDm(nullptr);
        ZOMP_Usuario.clear();
    }
    simulador.terminate();
    ASSERT_TRUE(simulador.waitForFinished(10000));
    const QString pedidos = QString::fromLocal8Bit(simulador.readAllStandardOutput());
    EXPECT_EQ(pedidos.count(QStringLiteral("POST /execucaoorcamentaria/empenho/enviar -> 200")), 2) << pedidos.toStdString();
}

namespace {
// Answers every message box with OK while it lives, keeping their texts.
class RespondeCaixas {
public:
    QStringList textos;
    RespondeCaixas()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                textos << box->text();
                box->accept();
            }
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

// Every record that a kind grid's selection dialogs list, ticked there, and the kinds that list any
// ticked: the number of records ticked.
int MarcaTudo(TZOMPDBGridConsulta* tipos, int colunaVisualizar)
{
    int marcados = 0;
    QList<int> comRegistros;
    for (int k = 0; k < tipos->Modelo()->rowCount(); ++k) {
        const int antes = marcados;
        AoAbrirModal(
            [&marcados](QWidget* w) {
                auto* s = qobject_cast<TfrmVisualizarInformacoes*>(w);
                if (!s) {
                    w->close();
                    return;
                }
                TZOMPDBGridConsulta* g = s->AbaAtual()->grid;
                for (int r = 0; r < g->Modelo()->rowCount(); ++r) {
                    g->ClicaCelula(g->Modelo()->index(r, g->ColunaCK()));
                    ++marcados;
                }
                s->btnOK->click();
            },
            10000);
        emit tipos->clicked(tipos->Modelo()->index(k, colunaVisualizar));
        EsperaAte([] { return !QApplication::activeModalWidget(); }, 10000);
        if (marcados > antes)
            comRegistros << k;
    }
    // A dialog closed reopens the kind list: the kinds are ticked once every dialog has been.
    for (const int k : comRegistros)
        tipos->ClicaCelula(tipos->Modelo()->index(k, 0));
    return marcados;
}

// The documents an only-JSON run shows: one address line of the court each.
int Documentos(const QString& json, const QString& tribunal)
{
    int n = 0;
    for (const QString& l : json.split(u'\n'))
        n += l.startsWith(tribunal);
    return n;
}

// The demo installation made as the run command makes it, with the program's data modules.
struct Demo {
    InstalacaoTeste inst;
    QString tribunal = QStringLiteral("http://127.0.0.1:%1").arg(portaLivre());
    Tdm d;
    std::unique_ptr<TDmFD> fd;
    std::unique_ptr<TdmINI> ini;
    Demo()
    {
        QProcess demo;
        demo.start(QStringLiteral(VELMORASK_TOOLS_DIR "/make_demo_db"), {QStringLiteral(VELMORASK_FIXTURE_DIR), inst.pasta(), tribunal});
        EXPECT_TRUE(demo.waitForFinished(120000));
        EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
        SetDm(&d);
        d.TelaCarregando = MostraCarregando;
        d.DataModuleCreate();
        d.CriaServicoRegras(); // the session's rules service, as the log-in makes it
        fd = std::make_unique<TDmFD>();
        SetDmFD(fd.get());
        ini = std::make_unique<TdmINI>();
        SetDmINI(ini.get());
        InstalaConfiguracaoEtalvor();
        ZOMP_Usuario = QStringLiteral("DEMO");
    }
    ~Demo()
    {
        TZOMPEtalvorRequest::SetConfiguracao({});
        MostraCarregando(false, QString(), 0, 0, 0);
        SetDmINI(nullptr);
        ini.reset();
        SetDmFD(nullptr);
        fd.reset();
        SetDm(nullptr);
        ZOMP_Usuario.clear();
    }
};

// Every row of a grid ticked in its check column: the number of rows.
int TicaLinhas(TZOMPDBGridConsulta* g)
{
    for (int r = 0; r < g->Modelo()->rowCount(); ++r)
        g->ClicaCelula(g->Modelo()->index(r, 0));
    ProcessaEventos();
    return g->Modelo()->rowCount();
}

// The budget-execution screen shown for entity 1 and the whole of 2025.
void AbreExercicio2025(TfrmExecucaoOrcamentaria& f)
{
    f.show();
    ProcessaEventos();
    f.EvDataIni->SetDateText(QStringLiteral("01/01/2025"));
    f.evDataFim->SetDateText(QStringLiteral("31/12/2025"));
    f.EdtEmpresa->setText(QStringLiteral("1"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f.EdtEmpresa, &enter);
}

// A send screen shown for entity 1 and the n-th period of its period box.
template <class Tela>
void AbrePeriodo(Tela& f, QComboBox* periodo, int n)
{
    f.show();
    ProcessaEventos();
    f.EdtEmpresa->setText(QStringLiteral("1"));
    f.EdtEmpresaExit();
    periodo->setCurrentIndex(n - 1);
    ProcessaEventos();
}

// The only-JSON run of a send screen whose records are ticked: every ticked record gives its
// document, and no failure is written or shown.
template <class Tela>
void EnviaSoJson(Tela& f, const QString& tribunal, int marcados, const RespondeCaixas& caixas, const QString& caso)
{
    // The accounting screen writes its parts without the court's address, each under its name.
    const bool partes = std::is_same_v<Tela, TfrmRegistrosContabeis>;
    f.ckApenasJson->setChecked(true);
    f.btnenviar->click();
    EXPECT_TRUE(EsperaAte([&] { return !f.Executando(); }, 120000)) << caso.toStdString();
    ProcessaEventos();
    const QString json = f.MEMOJson->toPlainText();
    const int documentos = partes ? json.count(QStringLiteral(" Json gerado com sucesso\n")) : Documentos(json, tribunal);
    EXPECT_EQ(documentos, marcados) << caso.toStdString() << json.toStdString() << f.MEMOLog->toPlainText().toStdString();
    for (const QString& falha : {QStringLiteral("Não foi possível"), QStringLiteral("Erro ")})
        EXPECT_FALSE(json.contains(falha)) << caso.toStdString() << json.toStdString();
    // A run's closing box may only say it went well.
    for (const QString& t : caixas.textos)
        EXPECT_TRUE(t.contains(QStringLiteral("sucesso"))) << caso.toStdString() << t.toStdString();
}
} // namespace

// Every record the send screens list on the demo database builds, in only-JSON mode, after the
// settings screen was opened once.
TEST(Demo, CadaRegistroListadoSeMontaSoJson)
{
    Demo demo;
    {
        QPointer<TfrmConfiguracoes> c = new TfrmConfiguracoes;
        c->show();
        ProcessaEventos();
        c->BtnSair->click();
        ProcessaEventos();
    }
    {
        RespondeCaixas caixas;
        TfrmExecucaoOrcamentaria f;
        AbreExercicio2025(f);
        const int marcados = MarcaTudo(f.gridEnvio, 2);
        EXPECT_GT(marcados, 0);
        f.ckApenasJson->setChecked(true);
        f.btnenviar->click();
        EXPECT_TRUE(EsperaAte([&] { return !f.Executando(); }, 120000));
        ProcessaEventos();
        const QString json = f.MEMOJson->toPlainText();
        EXPECT_EQ(Documentos(json, demo.tribunal), marcados) << json.toStdString() << f.MEMOLog->toPlainText().toStdString();
        EXPECT_TRUE(caixas.textos.isEmpty()) << caixas.textos.join(u'|').toStdString();
    }
    {
        RespondeCaixas caixas;
        TfrmAtosJuridicos f;
        f.show();
        ProcessaEventos();
        f.EdtEmpresa->setText(QStringLiteral("1"));
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(f.EdtEmpresa, &baixo);
        const int marcados = MarcaTudo(f.gridEnvio, 2);
        EXPECT_GT(marcados, 0);
        f.ckApenasJson->setChecked(true);
        f.btnenviar->click();
        EXPECT_TRUE(EsperaAte([&] { return !f.Executando(); }, 120000));
        ProcessaEventos();
        const QString json = f.MEMOJson->toPlainText();
        EXPECT_EQ(Documentos(json, demo.tribunal), marcados) << json.toStdString() << f.MEMOLog->toPlainText().toStdString();
        EXPECT_TRUE(caixas.textos.isEmpty()) << caixas.textos.join(u'|').toStdString();
    }
    {
        RespondeCaixas caixas;
        TfrmPlanejamentoOrcamentario f;
        f.show();
        ProcessaEventos();
        const int marcados = MarcaTudo(f.gridEnvio, 2);
        EXPECT_GT(marcados, 0);
        EnviaSoJson(f, demo.tribunal, marcados, caixas, QStringLiteral("planejamento"));
    }
    for (int bimestre = 1; bimestre <= 6; ++bimestre) {
        RespondeCaixas caixas;
        TfrmGestaoFiscal f;
        AbrePeriodo(f, f.cbBimestre, bimestre);
        const int marcados = TicaLinhas(f.gridEnvio);
        if (marcados > 0)
            EnviaSoJson(f, demo.tribunal, marcados, caixas, QStringLiteral("gestão fiscal, bimestre %1").arg(bimestre));
    }
    for (int mes = 1; mes <= 12; ++mes) {
        RespondeCaixas caixas;
        TfrmRegistrosContabeis f;
        AbrePeriodo(f, f.cbPeriodo, mes);
        const int marcados = MarcaTudo(f.GridEnvioAux, 2) + TicaLinhas(f.gridEnvio);
        if (marcados > 0)
            EnviaSoJson(f, demo.tribunal, marcados, caixas, QStringLiteral("contábil, mês %1").arg(mes));
    }
}

namespace {
// The texts of a grid's columns (`colunas`: every column from 1 on when empty; titles and cells,
// the magnifier column's title only) that their column's width would cut, as "title: text".
QStringList Cortados(TZOMPDBGridConsulta* g, QStringList colunas = {})
{
    QStringList cortados;
    const int margemCelula = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int margemTitulo = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader());
    const QFontMetrics celula(g->font());
    const QFontMetrics titulo(g->horizontalHeader()->font());
    for (int c = 1; c < g->Modelo()->columnCount(); ++c) {
        const Field* campo = g->Modelo()->CampoDaColuna(c);
        const QString nomeCampo = campo ? campo->FieldName() : QString();
        if (!colunas.isEmpty() && !colunas.contains(nomeCampo))
            continue;
        const QString nome = g->Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (titulo.horizontalAdvance(nome) + margemTitulo > g->columnWidth(c))
            cortados << nome + QStringLiteral(": ") + nome;
        if (nomeCampo == QStringLiteral("VISUALIZAR"))
            continue; // drawn as the magnifier
        for (int r = 0; r < g->Modelo()->rowCount(); ++r) {
            const QString texto = g->Modelo()->data(g->Modelo()->index(r, c), Qt::DisplayRole).toString();
            if (celula.horizontalAdvance(texto) + margemCelula > g->columnWidth(c))
                cortados << nome + QStringLiteral(": ") + texto;
        }
    }
    return cortados;
}
} // namespace

// The kind lists of every send screen and the record-selection dialog show their titles and
// captions whole on the demo database.
TEST(Demo, ListasDeTiposESelecaoMostramOsTextosInteiros)
{
    Demo demo;
    {
        TfrmExecucaoOrcamentaria f;
        AbreExercicio2025(f);
        ProcessaEventos();
        EXPECT_GT(f.gridEnvio->Modelo()->rowCount(), 0);
        EXPECT_EQ(Cortados(f.gridEnvio), QStringList()) << "execução";
    }
    {
        TfrmAtosJuridicos f;
        f.show();
        ProcessaEventos();
        EXPECT_EQ(Cortados(f.gridEnvio, {QStringLiteral("TIPO")}), QStringList()) << "atos";
    }
    {
        TfrmPlanejamentoOrcamentario f;
        f.show();
        ProcessaEventos();
        EXPECT_EQ(Cortados(f.gridEnvio, {QStringLiteral("TIPO"), QStringLiteral("VISUALIZAR")}), QStringList()) << "planejamento";
        EXPECT_EQ(Cortados(f.gridCancela, {QStringLiteral("TIPO"), QStringLiteral("VISUALIZAR")}), QStringList()) << "planejamento";
    }
    {
        TfrmGestaoFiscal f;
        AbrePeriodo(f, f.cbBimestre, 1);
        EXPECT_GT(f.gridEnvio->Modelo()->rowCount(), 0);
        EXPECT_EQ(Cortados(f.gridEnvio), QStringList()) << "gestão fiscal";
        EXPECT_EQ(Cortados(f.gridCancela), QStringList()) << "gestão fiscal";
    }
    {
        TfrmRegistrosContabeis f;
        AbrePeriodo(f, f.cbPeriodo, 1);
        EXPECT_GT(f.GridEnvioAux->Modelo()->rowCount(), 0);
        for (TZOMPDBGridConsulta* g : {f.GridEnvioAux, f.gridEnvio, f.gridCancela})
            EXPECT_EQ(Cortados(g), QStringList()) << "contábil " << g->objectName().toStdString();
                // The selection dialog of each aux kind, with its rows listed.
        for (int k = 0; k < f.GridEnvioAux->Modelo()->rowCount(); ++k) {
            QStringList cortados;
            int linhas = -1;
            AoAbrirModal(
                [&](QWidget* w) {
                    auto* s = qobject_cast<TfrmVisualizarInformacoes*>(w);
                    if (s) {
                        cortados = Cortados(s->AbaAtual()->grid);
                        linhas = s->AbaAtual()->grid->Modelo()->rowCount();
                    }
                    w->close();
                },
                10000);
            emit f.GridEnvioAux->clicked(f.GridEnvioAux->Modelo()->index(k, 2));
            EsperaAte([] { return !QApplication::activeModalWidget(); }, 10000);
            EXPECT_GE(linhas, 0) << k;
            EXPECT_EQ(cortados, QStringList()) << "seleção " << k;
        }
    }
}
