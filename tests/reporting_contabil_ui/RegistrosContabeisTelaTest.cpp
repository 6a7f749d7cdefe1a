// The accounting send screen driven offscreen against the court double: a month of two parts sent
// from the screen (the status row and the parts list follow it, the screen cannot be closed during
// the run), a tick of a month already sent refused, the package cancelled with a reason; the aux
// tab of 2026 with its debts chosen in the selection dialog and sent; the option kept per form.
#include "reporting/contabil/ui/EnviaRegistrosContabeis.h"

#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "pcasp/DmPCASP.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/contabil/EnviaRegistrosContabeis.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ui/MotivoDescricao.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/reporting_contabil/MesContabil.h"
#include "tests/reporting_ui/AmbienteTela.h"
#include "tests/support/ui/TelaTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {
#define Q QStringLiteral

const QStringList kScripts = {Q("schema/core.sql"),       Q("schema/fd.sql"),       Q("schema/log.sql"),
                              Q("schema/pcasp_main.sql"), Q("schema/pcasp_cc.sql"), Q("schema/pcasp_cc_more.sql"),
                              Q("schema/protocolo.sql"),  Q("schema/pipeline.sql"), Q("schema/entidades.sql"),
                              Q("schema/contabil.sql"),   Q("data/core.sql"),       Q("data/contabil.sql")};

struct TribunalContabil {
    CourtDouble court;
    TribunalContabil()
    {
        court.setRepresentante(Q("12345678000199"), Q("Repr3sent@nte"));
        court.addEntidade(Q("0101"), Q("amb-prod-0101"));
        court.start();
    }
};

// The installation of the accounting screen: the court double named in the INI, the representative,
// entity 1 with its court code and token, a signed-in user and the session's rules service.
struct AmbienteContabilTela : TribunalContabil, AmbienteTela {
    explicit AmbienteContabilTela(DbMode mode)
        : AmbienteTela(mode, kScripts,
                       Q("[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl() + Q("\nWebServiceHomologacao=")
                           + court.baseUrl() + Q("/homolog\n"))
    {
        Instalacao::Grava(Q("RepresentanteUsuario"), Q("12345678000199"), false);
        Instalacao::Grava(Q("RepresentanteSenha"), Q("Repr3sent@nte"), true);
        TZOMPEtalvorRequest::SetPausa([](int) {});
        InstalaConfiguracaoEtalvor();
        cnx().execute(Q("UPDATE TABEMPRESA SET CODLO_TCE = '0101', TOKEN_TCE = 'amb-prod-0101' WHERE EMPRESA = 1"));
        ZOMP_Usuario = Q("MARIA");
        ZOMP_Login = Q("maria");
        // The session's rules service (the part builders ask it for the current-account columns).
        d->CriaServicoRegras();
    }
    ~AmbienteContabilTela()
    {
        LiberaServicoPCASP();
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }
    // The client record of another exercise.
    void exercicio(int ano)
    {
        cnx().execute(Q("UPDATE CADCLI SET MEXER = :A"), {{Q("A"), QString::number(ano)}});
        d->CadCli = std::make_unique<TCadCli>(d->Conexao.get(), -1);
        AnoExercicio = ano;
    }
    // "ENVIOU CANCELA" of the package row of entity 1 and a month ("-" without a row).
    QString pacote(const QString& mes)
    {
        const QString r = valor(Q("SELECT COALESCE(ENVIOU, '') || COALESCE(CANCELA, '') FROM TCE_PROTOCOLO "
                                  "WHERE TABELA = 'CONTABIL' AND CHAVE = '1' AND TIPO2 = :M"),
                                {{Q("M"), mes}});
        return r.isNull() ? Q("-") : r;
    }
};

class RegistrosContabeisTela : public ::testing::TestWithParam<DbMode> {};

QString Celula(TZOMPDBGridConsulta* g, int linha, const QString& campo)
{
    return g->Modelo()->data(g->Modelo()->index(linha, g->Modelo()->ColunaDoCampo(campo)), Qt::DisplayRole).toString();
}

QStringList AbasVisiveis(QTabWidget* t)
{
    QStringList r;
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            r << t->tabText(i);
    return r;
}

void Escolhe(TfrmRegistrosContabeis& f, const QString& empresa, int mes)
{
    f.EdtEmpresa->setText(empresa);
    f.EdtEmpresaExit();
    f.cbPeriodo->setCurrentIndex(mes - 1);
    ProcessaEventos();
}

void Tica(TZOMPDBGridConsulta* g, int linha = 0)
{
    g->ClicaCelula(g->Modelo()->index(linha, 0));
    ProcessaEventos();
}

void Envia(TfrmRegistrosContabeis& f)
{
    f.btnenviar->click();
    ASSERT_TRUE(EsperaAte([&] { return !f.Executando(); }, 120000));
    ProcessaEventos();
}
} // namespace

TEST_P(RegistrosContabeisTela, SendsAMonthInPartsFollowsTheListsAndCancelsWithAReason)
{
    AmbienteContabilTela a(GetParam());
    GeraMesContabil(a.cnx(), 2025, 3, 5001, 100000);
    TfrmRegistrosContabeis f;
    f.show();
    ProcessaEventos();
    EXPECT_EQ(f.lblTitulo->text(), Q("Enviar Informações - Registros Contábeis"));
    EXPECT_EQ(AbasVisiveis(f.PageControl), (QStringList{Q("Dados para envio"), Q("Cancelar Dados Enviados")}));
    EXPECT_EQ(f.PageControl->currentWidget(), f.tsEnvia);
    EXPECT_EQ(f.cbPeriodo->itemText(2), Q("03 Março"));
    EXPECT_FALSE(f.ckResto->isChecked());

    Escolhe(f, Q("1"), 3);
    EXPECT_EQ(f.NomeEmpresa->text(), Q("PREFEITURA MUNICIPAL"));
    ASSERT_EQ(f.gridEnvio->Modelo()->rowCount(), 1);
    EXPECT_EQ(Celula(f.gridEnvio, 0, Q("TIPO")), Q("Registros Contábeis"));
    EXPECT_EQ(Celula(f.gridEnvio, 0, Q("LIBERADO")), Q("Sim"));
    EXPECT_EQ(Celula(f.gridEnvio, 0, Q("VISUALIZAR")), Q("Não"));
    EXPECT_EQ(f.gridParcial->Modelo()->rowCount(), 0);

    Tica(f.gridEnvio);
    EXPECT_EQ(a.pacote(Q("03")), Q("XN"));

    // During the run the entity and the button are disabled and the screen refuses to close.
    QString recusa;
    RespondeMensagem(QMessageBox::Ok, &recusa);
    f.btnenviar->click();
    EXPECT_TRUE(f.Executando());
    EXPECT_FALSE(f.btnenviar->isEnabled());
    EXPECT_FALSE(f.EdtEmpresa->isEnabled());
    f.close();
    ASSERT_TRUE(EsperaAte([&] { return !recusa.isEmpty(); }));
    EXPECT_EQ(recusa, Q("Não pode ser fechado até o termino do envio das informações."));
    EXPECT_TRUE(f.isVisible());
    ASSERT_TRUE(EsperaAte([&] { return !f.Executando(); }, 120000));
    ProcessaEventos();

    // Two parts under one key, then the closing: the log says so, the status row and the parts list
    // show the month sent, the diary is locked.
    const QString log = f.MEMOLog->toPlainText();
    EXPECT_TRUE(log.contains(Q("Parte(1) Enviada com sucesso"))) << log.toStdString();
    EXPECT_TRUE(log.contains(Q("Parte Final Enviada com sucesso"))) << log.toStdString();
    EXPECT_EQ(f.PageControl->currentWidget(), f.tsLog);
    EXPECT_EQ(AbasVisiveis(f.PageControl),
              (QStringList{Q("Dados para envio"), Q("Cancelar Dados Enviados"), Q("Log de Envio")}));
    EXPECT_TRUE(f.btnenviar->isEnabled());
    EXPECT_TRUE(f.EdtEmpresa->isEnabled());
    EXPECT_EQ(f.Progresso->value(), f.Progresso->maximum());
    const QList<CourtRequest> partes = a.court.requestsTo(Q("/registroscontabeis/enviarParcial"));
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes[0].param(Q("chavePacote")), partes[1].param(Q("chavePacote")));
    EXPECT_EQ(Celula(f.gridEnvio, 0, Q("VISUALIZAR")), Q("Sim"));
    ASSERT_EQ(f.gridParcial->Modelo()->rowCount(), 2);
    EXPECT_EQ(Celula(f.gridParcial, 0, Q("parte_nome")), Q("Parte(1)"));
    EXPECT_EQ(Celula(f.gridParcial, 1, Q("parte_nome")), Q("Parte Final"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Celula(f.gridParcial, i, Q("VISUALIZA")), Q("Sim"));
    EXPECT_EQ(a.pacote(Q("03")), Q("SN"));
    EXPECT_FALSE(a.valor(Q("SELECT RETORNO_REGINF FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL' AND TIPO2 = '03'")).isEmpty());
    EXPECT_EQ(a.valor(Q("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1")), Q("31/03/2025"));

    // The month is sent: its tick is refused and marks nothing.
    QString jaEnviado;
    RespondeMensagem(QMessageBox::Ok, &jaEnviado);
    Tica(f.gridEnvio);
    ASSERT_TRUE(EsperaAte([&] { return !jaEnviado.isEmpty(); }));
    EXPECT_EQ(jaEnviado, Q("Registros Contábeis de 03 Março já foi enviado!"));
    EXPECT_EQ(Celula(f.gridEnvio, 0, Q("ENVIAR")), Q("N"));

    // Cancel: tick it on the cancel tab, give the reason.
    const QString registro =
        a.valor(Q("SELECT RETORNO_REGINF FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL' AND TIPO2 = '03'"));
    f.PageControl->setCurrentWidget(f.tsCancela);
    Tica(f.gridCancela);
    EXPECT_EQ(a.pacote(Q("03")), Q("SX"));
    QString titulo;
    AoAbrirModal(
        [&](QWidget* w) {
            auto* m = qobject_cast<TfrmMotivoDescricao*>(w);
            ASSERT_TRUE(m) << w->metaObject()->className();
            titulo = m->windowTitle();
            m->memoMotivoDescricao->setPlainText(Q("  Lançamentos corrigidos  "));
            m->btnConfirmar->click();
        },
        20000);
    Envia(f);
    EXPECT_EQ(titulo, Q("Informe a Justificativa(Registro Contabil)"));
    EXPECT_EQ(a.court.cancelados(), QStringList{registro});
    const QList<CourtRequest> cancelamentos = a.court.requestsTo(CourtDouble::kCancelPath);
    ASSERT_EQ(cancelamentos.size(), 1);
    EXPECT_TRUE(cancelamentos[0].body.contains("\"justificativa\":\"Lançamentos corrigidos\""))
        << cancelamentos[0].body.toStdString();
    EXPECT_TRUE(f.MEMOLog->toPlainText().contains(Q("Registro Contabil Cancelado com Sucesso: ")));
    EXPECT_EQ(a.pacote(Q("03")), Q("NS"));
    EXPECT_EQ(Celula(f.gridEnvio, 0, Q("VISUALIZAR")), Q("Não"));
    EXPECT_EQ(Celula(f.gridCancela, 0, Q("VISUALIZAR")), Q("Não"));
    // The cancellation removed the month's parts: the list shows them to send again.
    ASSERT_EQ(f.gridParcial->Modelo()->rowCount(), 2);
    EXPECT_EQ(Celula(f.gridParcial, 0, Q("VISUALIZA")), Q("Não"));
    EXPECT_EQ(Celula(f.gridParcial, 1, Q("VISUALIZA")), Q("Não"));

    // "&Monitor de Registros" opens the monitor's filter dialog modally.
    QString monitor;
    AoAbrirModal([&](QWidget* w) {
        monitor = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    f.btnImprimir->click();
    EXPECT_EQ(monitor, Q("TfrmSituacaoContabil"));
}

// From 2026 the aux tab comes first: the debts are chosen in the selection dialog, ticked and sent;
// the receipt marks the debt sent. The option "ckResto" is kept per form.
TEST_P(RegistrosContabeisTela, TheAuxTabOf2026SendsTheDebtsChosenInTheSelectionDialog)
{
    AmbienteContabilTela a(GetParam());
    a.exercicio(2026);
    a.ini->SET_INI(Q("Velmorask.ini"), TfrmRegistrosContabeis::kSecaoIni, Q("ckResto"), Q("0"));
    {
        TfrmRegistrosContabeis f;
        f.show();
        ProcessaEventos();
        EXPECT_EQ(AbasVisiveis(f.PageControl),
                  (QStringList{Q("Dados Aux para Envio"), Q("Dados para envio"), Q("Cancelar Dados Enviados")}));
        EXPECT_EQ(f.PageControl->currentWidget(), f.tsAuxEnvio);
        EXPECT_EQ(f.FValorCkResto, Q("0"));

        // Checking "ckResto" while it is stored as "0" warns; it stays ticked.
        QString aviso;
        RespondeMensagem(QMessageBox::Ok, &aviso);
        f.ckResto->click();
        ASSERT_TRUE(EsperaAte([&] { return !aviso.isEmpty(); }));
        EXPECT_TRUE(aviso.startsWith(Q("Ative esta opção apenas se os lançamentos"))) << aviso.toStdString();
        EXPECT_TRUE(f.ckResto->isChecked());

        Escolhe(f, Q("1"), 3);
        f.PageControl->setCurrentWidget(f.tsAuxEnvio);
        ASSERT_EQ(f.GridEnvioAux->Modelo()->rowCount(), 2);
        EXPECT_EQ(Celula(f.GridEnvioAux, 0, Q("TIPO")), Q("Cadastros de Dívidas"));
        EXPECT_EQ(Celula(f.GridEnvioAux, 1, Q("TIPO")), Q("Cadastros de Contas"));

        // The dialog of the debts: "Apenas do Exercicio atual" unticked lists the three debts of 2025;
        // debts 1 and 2 are ticked.
        QStringList colunas;
        AoAbrirModal(
            [&](QWidget* w) {
                auto* d = qobject_cast<TfrmVisualizarInformacoes*>(w);
                ASSERT_TRUE(d) << w->metaObject()->className();
                TfrmVisualizarInformacoes::TAba* aba = d->AbaAtual();
                ASSERT_TRUE(aba && aba->grid && aba->exercicioAtual);
                EXPECT_EQ(aba->grid->objectName(), Q("gridDivida"));
                EXPECT_EQ(aba->grid->Modelo()->rowCount(), 0); // none of 2026
                aba->exercicioAtual->click();
                for (int c = 1; c < aba->grid->Modelo()->columnCount(); ++c)
                    colunas << aba->grid->Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                ASSERT_EQ(aba->grid->Modelo()->rowCount(), 3);
                Tica(aba->grid, 0);
                Tica(aba->grid, 1);
                d->btnOK->click();
            },
            10000);
        emit f.GridEnvioAux->clicked(f.GridEnvioAux->Modelo()->index(0, 2));
        ProcessaEventos();
        EXPECT_EQ(colunas, (QStringList{Q("Numero Divida"), Q("Ano"), Q("Descrição"), Q("Data Inscrição")}));
        EXPECT_EQ(a.valor(Q("SELECT LIST(ENVIOU, ',') FROM (SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = 'DIVIDA' "
                            "ORDER BY CHAVE)")),
                  Q("X,X"));

        Tica(f.GridEnvioAux, 0);
        Envia(f);
        EXPECT_EQ(a.court.requestsTo(Q("/v2/registroscontabeis/contratodividapublica/enviar")).size(), 2);
        const QString log = f.MEMOLog->toPlainText();
        EXPECT_TRUE(log.contains(Q("Divida 1 enviado com sucesso!"))) << log.toStdString();
        EXPECT_TRUE(log.contains(Q("Divida 2 enviado com sucesso!"))) << log.toStdString();
        EXPECT_EQ(a.valor(Q("SELECT LIST(ENVIOU || USUARIO, ',') FROM (SELECT ENVIOU, USUARIO FROM TCE_PROTOCOLO "
                            "WHERE TABELA = 'DIVIDA' ORDER BY CHAVE)")),
                  Q("SMARIA,SMARIA"));
        // The aux rows are unticked again.
        EXPECT_EQ(Celula(f.GridEnvioAux, 0, Q("ENVIAR")), Q("N"));
    }
    EXPECT_EQ(a.ini->GET_INI(Q("Velmorask.ini"), TfrmRegistrosContabeis::kSecaoIni, Q("ckResto")), Q("1"));
}

INSTANTIATE_TEST_SUITE_P(Modos, RegistrosContabeisTela, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });
