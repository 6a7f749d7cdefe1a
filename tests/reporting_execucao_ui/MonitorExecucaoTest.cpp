// The monitor report's filter form driven as a user does (offscreen): the scope panels, the
// entity and group look-ups, and printing the report (read back from its PDF) or its messages.
#include "data/DmFD.h"
#include "platform/db/Query.h"
#include "platform/ui/EvDateEdit.h"
#include "reporting/core/ui/LocalizaEmpGrupo.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/execucao/ui/SelecaoExecucao.h"
#include "reporting/execucao/ui/MonitorExecucao.h"
#include "ui/Form.h"
#include "data/ui/Pesquisar.h"
#include "tests/reporting_ui/AmbienteTela.h"
#include "tests/support/MotorPDFTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
#define Q QStringLiteral

const QStringList kScripts = {Q("schema/core.sql"), Q("schema/fd.sql"), Q("schema/log.sql"), Q("schema/pcasp_main.sql"),
                              Q("schema/pcasp_cc.sql"), Q("schema/pcasp_cc_more.sql"), Q("schema/protocolo.sql"),
                              Q("schema/pipeline.sql"), Q("schema/execucao_a.sql"), Q("schema/execucao_b.sql"),
                              Q("schema/execucao_c.sql"), Q("schema/entidades.sql"), Q("schema/execucao_envio.sql"),
                              Q("data/core.sql"), Q("data/execucao_envio.sql")};

// GoogleTest builds a new fixture for each test and mode, so the constructor's rows are inserted
// again each time with the same fixed keys; that works only on a database that starts without
// them.
class MonitorExecucaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    MonitorExecucaoTest()
    {
        // Group 5 has entity 1 as its member. The tests rely on both the code and the description:
        // 77 must fail and lead to 5, and a group's report must carry this name as its heading.
        a.cnx().execute(Q("INSERT INTO TABEMPGRUPO (GRUPO, DB, DESCRICAO) VALUES (5, 1, 'PODER EXECUTIVO')"));
        a.cnx().execute(Q("INSERT INTO TABEMPREL (PK_TABEMPREL, DB, GRUPO, EMPRESA) VALUES (1, 1, 5, 1)"));
        ProcessaEventos();
    }
    // Chooses the scope (0 "Consolidado", 1 "Entidade   ", 2 "Grupo") as a click does.
    void Escopo(TfrmMonitorExecucao& f, int i) { f.REntidade->button(i)->click(); }
    // Presses "&Imprimir" and answers the message it shows: its text.
    QString ImprimeComMensagem(TfrmMonitorExecucao& f)
    {
        // texto is filled while click() runs, so the answer has to be arranged before the button
        // is pressed; pressed first, the message would wait for someone to close it.
        QString texto;
        RespondeMensagem(QMessageBox::Ok, &texto);
        f.btnImprimir->click();
        return texto;
    }
    // Presses "&Imprimir" expecting the report: the number of reports printed by it.
    qsizetype Imprime(TfrmMonitorExecucao& f)
    {
        // motor keeps the reports of the whole test, so the difference is returned and not the
        // size: a second report takes the list from 1 to 2 and still counts as 1.
        const qsizetype antes = motor.arquivos.size();
        f.btnImprimir->click();
        return motor.arquivos.size() - antes;
    }

    AmbienteTela a{GetParam(), kScripts};
    MotorPDFTeste motor;
};

TEST_P(MonitorExecucaoTest, ScopeShowsItsPanelAndEmptiesTheOtherFields)
{
    TfrmMonitorExecucao f;
    // A child widget counts as visible only while its window is shown. Without this call the
    // panels would report hidden under any scope, and the checks for a visible panel would fail.
    f.show();
    EXPECT_TRUE(TForm::NomeClasse(&f).isEmpty()) << "a plain form: no page view";
    EXPECT_EQ(f.lblTitulo->text(), Q("Monitor de Registro(Execução)"));
    EXPECT_TRUE(f.windowTitle().startsWith(Q("e-Talvor 2025"))) << f.windowTitle().toStdString();
    EXPECT_EQ(f.rgSituacao->checkedButton()->text(), Q("Todos"));
    EXPECT_EQ(f.REntidade->checkedButton()->text(), Q("Consolidado"));
    EXPECT_FALSE(f.pnlEntidade->isVisible());
    EXPECT_FALSE(f.pnlGrupo->isVisible());
    for (QCheckBox* c : {f.chkEmpenho, f.chkEmpenhoAN, f.chkLiquidacao, f.chkLiquidacaoAN, f.chkPagamento, f.chkPagamentoAN})
        EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
    EXPECT_EQ(f.btnEmpresa->toolTip(), Q("Consulta tabela de Entidades"));
    EXPECT_EQ(f.btnGrupo->toolTip(), Q("Consulta tabela de Grupo de Entidades"));
    EXPECT_EQ(f.LABELEMPRESA->text(), Q("???"));

    Escopo(f, 1);
    EXPECT_TRUE(f.pnlEntidade->isVisible());
    EXPECT_FALSE(f.pnlGrupo->isVisible());
    f.edtempresa->setText(Q("1"));
    Escopo(f, 2);
    EXPECT_FALSE(f.pnlEntidade->isVisible());
    EXPECT_TRUE(f.pnlGrupo->isVisible());
    EXPECT_EQ(f.edtempresa->text(), QString());
    f.edgrupo->setText(Q("5"));
    Escopo(f, 0);
    EXPECT_FALSE(f.pnlGrupo->isVisible());
    EXPECT_EQ(f.edgrupo->text(), QString());
}

TEST_P(MonitorExecucaoTest, UnknownCodesOpenTheirSearch)
{
    TfrmMonitorExecucao f;
    f.show();
    Escopo(f, 1);
    f.edtempresa->setText(Q("1"));
    // setText() does not move the focus, so leaving the field is imitated by calling its exit
    // handler directly.
    f.edtempresaExit();
    EXPECT_EQ(f.LABELEMPRESA->text(), Q("PREFEITURA MUNICIPAL"));

    // An extinct entity is not found: the search opens with the entities still active.
    a.cnx().execute(Q("UPDATE TABEMPRESA SET DATA_EXT = '2020-01-01' WHERE EMPRESA = 2"));
    // A second active entity makes the choice visible: the search must list 1 and 3 without the
    // extinct 2, and taking the last row gives 3, which differs from both codes typed before.
    a.cnx().execute(Q("INSERT INTO TABEMPRESA (PK_TABEMPRESA, DB, EMPRESA, NOME, TIPO) VALUES (-1, 1, 3, 'FUNDO MUNICIPAL', 3)"));
    f.edtempresa->setText(Q("2"));
    QStringList listadas;
    QString titulo;
    // Set up before the exit handler runs, because the search is modal and has to be worked from
    // inside that call. A failed ASSERT_TRUE leaves only this lambda, not the test.
    AoAbrirModal([&](QWidget* w) {
        auto* p = qobject_cast<TFrmPesquisar*>(w);
        ASSERT_TRUE(p);
        titulo = p->LabTitulo->text();
        for (p->qryPesquisa->First(); !p->qryPesquisa->Eof(); p->qryPesquisa->Next())
            listadas << p->qryPesquisa->FieldByName(Q("EMPRESA")).AsString();
        // Confirming takes the row the cursor stands on, so this move is what selects entity 3 and
        // not the first one listed.
        p->qryPesquisa->Last();
        p->BtnConfirmar->click();
    });
    f.edtempresaExit();
    EXPECT_EQ(titulo, Q("Pesquisar Entidade"));
    EXPECT_EQ(listadas, (QStringList{Q("1"), Q("3")}));
    EXPECT_EQ(f.edtempresa->text(), Q("3"));
    EXPECT_EQ(f.LABELEMPRESA->text(), Q("FUNDO MUNICIPAL"));

    // A group code that does not exist empties the field and opens the group look-up.
    Escopo(f, 2);
    f.edgrupo->setText(Q("77"));
    bool abriu = false;
    AoAbrirModal([&](QWidget* w) {
        auto* g = qobject_cast<TFLocalizaEmpGrupo*>(w);
        ASSERT_TRUE(g);
        abriu = true;
        g->btnConfirmar->click();
    });
    f.edgrupoExit();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(f.edgrupo->text(), Q("5"));
    EXPECT_EQ(f.LBLGRUPO->text(), Q("PODER EXECUTIVO"));
    f.edgrupo->setText(Q("5"));
    // The label already holds this name from the look-up. Clearing it proves that a known code
    // makes the exit handler write the name again; no dialog is arranged for this call.
    f.LBLGRUPO->clear();
    f.edgrupoExit();
    EXPECT_EQ(f.LBLGRUPO->text(), Q("PODER EXECUTIVO"));
}

TEST_P(MonitorExecucaoTest, PrintingHandsTheFiltersToTheReportAndKeepsTheFormOpen)
{
    TfrmMonitorExecucao f;
    f.show();
    EXPECT_EQ(ImprimeComMensagem(f), Q("Selecione algum Tipo!"));
    EXPECT_TRUE(motor.arquivos.isEmpty());

    Escopo(f, 1);
    f.edtempresa->setText(Q("1"));
    f.edtempresaExit();
    f.chkEmpenho->setChecked(true);
    f.EditDataIni->SetData(QDate(2025, 3, 1));
    f.EditDataFim->SetData(QDate(2025, 3, 31));
    // Index 2 is the unsent situation: the report names it "Não Enviados" and must leave out
    // REG-5005.
    f.rgSituacao->button(2)->click();
    EXPECT_EQ(Imprime(f), 1);
    ASSERT_EQ(motor.arquivos.size(), 1);
    const QStringList linhas = motor.Linhas();
    EXPECT_TRUE(linhas.contains(Q("PREFEITURA MUNICIPAL"))) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(linhas.contains(Q("Monitor de Registros(Execução Orçamentaria)")));
    const QString texto = motor.Texto();
    EXPECT_TRUE(texto.contains(Q("01/03/2025"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("31/03/2025")));
    EXPECT_TRUE(texto.contains(Q("Não Enviados")));
    EXPECT_TRUE(texto.contains(Q("Não")));
    EXPECT_FALSE(texto.contains(Q("REG-5005"))); // sent: left out
    EXPECT_TRUE(f.isVisible());

    // A group's report is headed by the group.
    Escopo(f, 2);
    f.edgrupo->setText(Q("5"));
    f.edgrupoExit();
    // Kind and dates are not set again: this report relies on the tick and the March period from
    // the first one, which stay because the form was not closed.
    f.rgSituacao->button(0)->click();
    EXPECT_EQ(Imprime(f), 1);
    EXPECT_TRUE(motor.Linhas().contains(Q("PODER EXECUTIVO"))) << motor.Linhas().join(u'\n').toStdString();

    // No record in the period.
    f.EditDataIni->SetData(QDate(2024, 1, 1));
    f.EditDataFim->SetData(QDate(2024, 1, 31));
    EXPECT_EQ(ImprimeComMensagem(f), Q("Nenhum registro encontrado para os filtros informados."));
    EXPECT_EQ(motor.arquivos.size(), 2);
}

TEST_P(MonitorExecucaoTest, SelectionDialogPrintsTheListingOfItsKind)
{
    // ImprimeListagem is a static member called further down, and this registration is what gives
    // it something to run, so it comes first.
    RegistraSelecaoExecucao();
    TDMExecucaoOrcamentaria c(&a.cnx());
    TFDQuery& q = *c.qryEmpenho;
    q.ParamByName(Q("EMPRESA")).SetAsInteger(1);
    q.ParamByName(Q("DATA")).SetAsDate(QDate(2025, 1, 1));
    q.ParamByName(Q("DATA2")).SetAsDate(QDate(2025, 12, 31));
    q.Open();
    TfrmVisualizarInformacoes::ImprimeListagem(q, Q("PREFEITURA MUNICIPAL"), Q("01/01/2025"), Q("Periodo"));
    EXPECT_TRUE(motor.arquivos.isEmpty()); // a kind without a listing prints nothing
    // The last argument picks the listing. "Periodo" above left motor empty, and the same query
    // with "Empenhos" gives one report, so the kind alone decides.
    TfrmVisualizarInformacoes::ImprimeListagem(q, Q("PREFEITURA MUNICIPAL"), Q("01/01/2025"), Q("Empenhos"));
    // The static outlives this test, so it is emptied before any check that could end the test
    // early; otherwise the registration would carry over into later tests.
    TfrmVisualizarInformacoes::ImprimeListagem = {};
    ASSERT_EQ(motor.arquivos.size(), 1);
    EXPECT_EQ(motor.relatorios.first().titulo, Q("Listagem dos Empenhos"));
    const QStringList linhas = motor.Linhas();
    EXPECT_TRUE(linhas.contains(Q("Listagem dos Empenhos"))) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(motor.Texto().contains(Q("PREFEITURA MUNICIPAL")));
    EXPECT_TRUE(motor.Texto().contains(Q("01/01/2025")));
}

INSTANTIATE_TEST_SUITE_P(Modos, MonitorExecucaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
