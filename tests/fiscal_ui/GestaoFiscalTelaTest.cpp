// The fiscal-management send screen and the fiscal-law register, driven as a user drives them
// (offscreen), against the court double and the test database.
#include "AmbienteGestaoFiscalTela.h"

#include "config/RegistrosLRF.h"
#include "config/ui/LeiFiscal.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/ui/MotivoDescricao.h"
#include "reporting/planejamento/DmGestaoFiscal.h"
#include "reporting/planejamento/ui/EnviaGestaoFiscal.h"
#include "tests/support/ui/TelaTeste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {
// The macro pastes QStringLiteral, so it takes string literals only, not variables. It is defined
// after the includes so that it cannot rewrite a Q in one of their headers.
#define Q QStringLiteral

// Each test runs once per database mode, and googletest builds a new fixture for every run. The
// helpers follow the user's path: Escolhe picks entity and bimester, which fills the lists, Tica
// ticks the first row of one, and Envia presses the send button and waits for the run to end. The
// tests then compare the screen with the protocol row and with what the court double received.
class GestaoFiscalTelaTest : public ::testing::TestWithParam<DbMode> {
protected:
    // As a member it outlives the screen, which is a local of the test body, so the database and
    // the court double are still there while the screen is destroyed.
    AmbienteGestaoFiscalTela a{GetParam()};

    // setText does not move the focus, so the exit handler that looks the entity up is called by
    // hand. The combo counts from 0: bimester 3 is index 2.
    static void Escolhe(TfrmGestaoFiscal& f, const QString& empresa, int bimestre)
    {
        f.EdtEmpresa->setText(empresa);
        f.EdtEmpresaExit();
        f.cbBimestre->setCurrentIndex(bimestre - 1);
        ProcessaEventos();
    }
    // Clicks row 0, column 0, so the list must already hold a row; on an empty one the index is
    // invalid.
    static void Tica(TZOMPDBGridConsulta* g)
    {
        g->ClicaCelula(g->Modelo()->index(0, 0));
        ProcessaEventos();
    }
    // A modal dialog blocks inside click(), so a test that expects one must register its answer
    // before calling this. The ASSERT leaves only this helper on a timeout; the calling test goes
    // on with its next line.
    static void Envia(TfrmGestaoFiscal& f)
    {
        f.btnenviar->click();
        ASSERT_TRUE(EsperaAte([&] { return !f.Executando(); }));
        ProcessaEventos();
    }
    // Hidden tabs still count in count(), hence the visibility filter. Titles come in tab order,
    // which the comparisons rely on.
    static QStringList AbasVisiveis(QTabWidget* t)
    {
        QStringList r;
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i))
                r << t->tabText(i);
        return r;
    }
};

// Send and cancel of the third bimester of entity 1 through the screen.
TEST_P(GestaoFiscalTelaTest, SendAndCancelOneBimesterThroughTheScreen)
{
    TfrmGestaoFiscal f;
    f.show();
    ProcessaEventos();
    EXPECT_EQ(f.windowTitle(), Q("Gestão Fiscal"));
    EXPECT_EQ(AbasVisiveis(f.RzPageControl1), (QStringList{Q("Dados para envio"), Q("Cancela Dados Enviados")}));
    EXPECT_EQ(f.lblProgresso->text(), Q("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"));

    Escolhe(f, Q("1"), 3);
    EXPECT_EQ(f.NomeEmpresa->text(), Q("PREFEITURA MUNICIPAL"));
    ASSERT_EQ(f.gridEnvio->Modelo()->rowCount(), 1);
    EXPECT_EQ(f.gridEnvio->Modelo()->data(f.gridEnvio->Modelo()->index(0, 1), Qt::DisplayRole).toString(),
              Q("LRF - Lei de Responsabilidade Fiscal"));
    EXPECT_EQ(f.gridEnvio->Modelo()->data(f.gridEnvio->Modelo()->index(0, 2), Qt::DisplayRole).toString(), Q("Não"));

    Tica(f.gridEnvio);
    // Ticking alone already writes the protocol row: ENVIOU is X while the report waits, S once
    // sent and N after the cancellation.
    EXPECT_EQ(a.protocolo(1, 3, Q("ENVIOU")), Q("X"));
    Envia(f);
    // Asserted, not just expected, because the lines below read element 0.
    ASSERT_EQ(a.court.registros().size(), 1);
    EXPECT_EQ(a.court.registros()[0].path, Q("/gestaofiscal/enviar"));
    EXPECT_TRUE(a.court.registros()[0].body.contains("\"bimestre\":3"));
    EXPECT_EQ(a.protocolo(1, 3, Q("ENVIOU")), Q("S"));
    EXPECT_EQ(a.protocolo(1, 3, Q("TIPO_ENVIO")), Q("0"));
    // The code the court answered with is kept in the protocol row; the cancellation further down
    // must quote the same one.
    EXPECT_EQ(a.protocolo(1, 3, Q("RETORNO_REGINF")), a.court.registros()[0].codigoRegistroInformacao);
    EXPECT_EQ(f.RzPageControl1->currentWidget(), f.tsLog);
    EXPECT_EQ(AbasVisiveis(f.RzPageControl1),
              (QStringList{Q("Dados para envio"), Q("Cancela Dados Enviados"), Q("Log de Envio")}));
    EXPECT_TRUE(f.MEMOLog->toPlainText().startsWith(Q("LRF enviado com sucesso: "))) << f.MEMOLog->toPlainText().toStdString();
    // The list shows the report sent.
    EXPECT_EQ(f.gridEnvio->Modelo()->data(f.gridEnvio->Modelo()->index(0, 2), Qt::DisplayRole).toString(), Q("Sim"));

    // Cancel: tick it in the cancel list, give the reason.
    f.RzPageControl1->setCurrentWidget(f.tsCancela);
    Tica(f.gridCancela);
    EXPECT_EQ(a.protocolo(1, 3, Q("CANCELA")), Q("N"));
    QString tituloMotivo;
    // Registered before Envia because the reason dialog opens during the click and would otherwise
    // wait for input. The ASSERT inside leaves the lambda only.
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<TfrmMotivoDescricao*>(w);
        ASSERT_TRUE(d);
        tituloMotivo = d->windowTitle();
        d->memoMotivoDescricao->setPlainText(Q("Valores corrigidos"));
        d->btnConfirmar->click();
    });
    Envia(f);
    EXPECT_EQ(tituloMotivo, Q("Informe a Justificativa(LRF)"));
    EXPECT_EQ(a.court.cancelados(), QStringList{a.court.registros()[0].codigoRegistroInformacao});
    EXPECT_EQ(a.protocolo(1, 3, Q("ENVIOU")), Q("N"));
    EXPECT_EQ(a.protocolo(1, 3, Q("CANCELA")), Q("S"));
    EXPECT_TRUE(f.MEMOLog->toPlainText().contains(Q("Gestão Fiscal Cancelada com Sucesso: ")));
}

// Closing during the send of the bimester's report: the question; "Sim" lets the report in flight
// end, the screen closes then and nothing is posted after it has gone.
TEST_P(GestaoFiscalTelaTest, ClosingDuringASendAsksAndClosesWhenItHasEnded)
{
    TfrmGestaoFiscal f;
    f.show();
    ProcessaEventos();
    Escolhe(f, Q("1"), 3);
    Tica(f.gridEnvio);
    // The delay keeps the request in flight, so the close click lands while Executando() is still
    // true.
    a.court.setServiceDelay(500);
    f.btnenviar->click();
    ASSERT_TRUE(f.Executando());
    QString pergunta;
    RespondeMensagem(QMessageBox::Yes, &pergunta);
    f.BtnFechar->click();
    // The constant holds carriage returns where the message shown has line feeds, so a copy is
    // converted before comparing.
    EXPECT_EQ(pergunta, QString(TFechamentoComExecucao::kPerguntaFecharExecucao).replace(u'\r', u'\n'));
    EXPECT_TRUE(f.isVisible());
    ASSERT_TRUE(EsperaAte([&] { return !f.Executando(); }, 30000));
    ProcessaEventos();
    EXPECT_FALSE(f.isVisible());
    const int pedidos = a.court.requests().size();
    // The condition is never true, so this waits out its whole limit, giving a late request time
    // to show up in the count.
    EsperaAte([] { return false; }, 1000);
    EXPECT_EQ(a.court.requests().size(), pedidos);
}

// The registers' check of the legislative entity and the message of the send button.
TEST_P(GestaoFiscalTelaTest, EntityLookUpAndTheRegistersCheck)
{
    TfrmGestaoFiscal f;
    f.show();
    ProcessaEventos();

    f.EdtEmpresa->setText(Q("2"));
    f.EdtEmpresaExit();
    EXPECT_EQ(f.NomeEmpresa->text(), Q("CÂMARA MUNICIPAL"));

    // The legislative registers missing: the bimester opens no list.
    a.cnx().execute(Q("DELETE FROM ETALVOR_LRF WHERE ENTIDADE = 2"));
    // Escolhe is not used here: the rows must be deleted between the entity's look-up and the
    // choice of the bimester, which triggers the check.
    QString texto;
    AoAbrirModal([&](QWidget*) { RespondeMensagem(QMessageBox::Ok, &texto); });
    f.cbBimestre->setCurrentIndex(3);
    ProcessaEventos();
    EXPECT_EQ(texto, Q("Dados da LRF (Informações Adicionais) não foram encontrados. Acesse: Menu Lateral "
                       "Auxiliares - LRF - Digite as informações"));
    EXPECT_EQ(f.gridEnvio->Modelo()->rowCount(), 0);
    // Without a bimester the send button says there is nothing to send.
    f.cbBimestre->setCurrentIndex(-1);
    // Cleared so that the first message cannot be mistaken for the second.
    texto.clear();
    AoAbrirModal([&](QWidget*) { RespondeMensagem(QMessageBox::Ok, &texto); });
    f.btnenviar->click();
    ProcessaEventos();
    EXPECT_EQ(texto, Q("Nenhuma informação selecionada para envio!"));
    EXPECT_TRUE(f.btnenviar->isEnabled());
    EXPECT_TRUE(a.court.registros().isEmpty());
}

// The fiscal-law register: branches, seeding, editing, deleting.
TEST_P(GestaoFiscalTelaTest, FiscalLawRegisterThroughTheScreen)
{
    // Removes the executive rows, cargos 1 and 2 and the entity 1 register, so that Inserir has
    // something to seed later.
    a.cnx().execute(Q("DELETE FROM ETALVOR_REMUNERACAO WHERE CARGO IN (1, 2)"));
    a.cnx().execute(Q("DELETE FROM ETALVOR_LRF WHERE ENTIDADE = 1"));
    const auto conta = [&](const QString& sql) { return a.valor(sql).toInt(); };
    TfrmLeiFiscal f;
    f.show();
    ProcessaEventos();
    EXPECT_EQ(f.windowTitle(), Q("Cadastro"));
    EXPECT_TRUE(f.AbasVisiveis().isEmpty());
    EXPECT_FALSE(f.pnlBotoes->isEnabled());
    // Before a branch is chosen the top buttons do nothing.
    f.btnInserirClick();
    // The handler was called directly because click() does nothing on a disabled button; the count
    // shows that the handler itself stops without a branch.
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE CARGO IN (1, 2)")), 0);

    f.cbPoder->setCurrentIndex(1);
    EXPECT_EQ(f.AbasVisiveis(), (QStringList{Q("Remuneração - Presidente"), Q("Remuneração - Vereador"),
                                             Q("Sessões Extraordinárias"), Q("Informações Adicionais")}));
    EXPECT_EQ(f.pgcLRF->currentWidget(), f.tsInfoLegislativo);
    EXPECT_EQ(f.edtLegislativo[0]->text(), Q("71.000,00"));
    // The legislative branch has rows: Inserir adds nothing.
    f.btnInserir->click();
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE CARGO = 3")), 12);

    f.cbPoder->setCurrentIndex(0);
    EXPECT_EQ(f.AbasVisiveis(), (QStringList{Q("Informações Adicionais"), Q("Remuneração - Prefeito"),
                                             Q("Remuneração - Vice-Prefeito")}));
    EXPECT_TRUE(f.pnlExecutivo->isVisible());
    f.btnInserir->click();
    // Thirteen rows per cargo: twelve months plus the 13th salary, found at grid row 12 below.
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE CARGO = 1 AND VALOR = 0")), 13);
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE CARGO = 2 AND VALOR = 0")), 13);
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_LRF WHERE ENTIDADE = 1")), 1);
    ASSERT_EQ(f.grdPrefeito->Modelo()->rowCount(), 13);
    EXPECT_EQ(f.grdPrefeito->Modelo()->data(f.grdPrefeito->Modelo()->index(12, 0), Qt::DisplayRole).toString(),
              Q("13º Salário"));
    EXPECT_FALSE(f.grdPrefeito->isEnabled());

    // Confirm and cancel act in edit mode only.
    EXPECT_FALSE(f.btnConfirmar->isEnabled());
    f.btnAlterar->click();
    EXPECT_TRUE(f.btnConfirmar->isEnabled());
    EXPECT_FALSE(f.btnInserir->isEnabled());
    EXPECT_TRUE(f.grdPrefeito->isEnabled());
    EXPECT_TRUE(f.grdVice->isEnabled());
    EXPECT_FALSE(f.grdPresidente->isEnabled());
    // Grid row 2 is month 3, and the model takes a decimal point. The edit below takes the
    // Brazilian form instead: 1.234,56 is stored as 1234.56, and edit index 4 maps to VALOR5.
    f.grdPrefeito->Modelo()->setData(f.grdPrefeito->Modelo()->index(2, 1), Q("20300.50"), Qt::EditRole);
    f.edtExecutivo[4]->setText(Q("1.234,56"));
    f.btnConfirmar->click();
    EXPECT_EQ(a.valor(Q("SELECT VALOR FROM ETALVOR_REMUNERACAO WHERE CARGO = 1 AND MES = 3")), Q("20300.50"));
    EXPECT_EQ(a.valor(Q("SELECT VALOR5 FROM ETALVOR_LRF WHERE ENTIDADE = 1")), Q("1234.56"));
    EXPECT_FALSE(f.grdPrefeito->isEnabled());

    // Excluir answered No keeps the data; Yes deletes the branch.
    QString pergunta;
    AoAbrirModal([&](QWidget*) { RespondeMensagem(QMessageBox::No, &pergunta); });
    f.btnExcluir->click();
    EXPECT_EQ(pergunta, Q("Deseja realmente excluir todos os dados?"));
    // Two cargos of 13 rows each, all still present after No.
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE CARGO IN (1, 2)")), 26);
    AoAbrirModal([&](QWidget*) { RespondeMensagem(QMessageBox::Yes); });
    f.btnExcluir->click();
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE CARGO IN (1, 2)")), 0);
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_LRF WHERE ENTIDADE = 1")), 0);
    // The legislative cargos keep their rows, so the deletion stayed within the chosen branch.
    EXPECT_EQ(conta(Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO WHERE CARGO IN (3, 4, 5)")), 37);

    // Cancelar (after Alterar): no branch, no tabs.
    f.btnAlterar->click();
    f.btnCancelar->click();
    EXPECT_EQ(f.cbPoder->currentIndex(), -1);
    EXPECT_TRUE(f.AbasVisiveis().isEmpty());
}

// The mode's name becomes the test's suffix, so it must be unique and hold only characters
// googletest accepts in names.
INSTANTIATE_TEST_SUITE_P(Modos, GestaoFiscalTelaTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
