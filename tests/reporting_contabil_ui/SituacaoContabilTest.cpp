// The monitor dialog of the accounting packages driven offscreen: its controls, the scope panels,
// and the report ppMonitorContabil printed for each scope and read back from its PDF.
#include "reporting/contabil/ui/SituacaoContabil.h"
#include "ui/Form.h"

#include "tests/reporting_contabil_ui/ScriptsContabil.h"
#include "tests/reporting_ui/AmbienteTela.h"
#include "tests/support/MotorPDFTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
#define Q QStringLiteral

// A reference, not a copy: binding it does not need the list to be constructed yet, so the
// initialisation order of globals in different sources does not matter. The list is read only when
// a fixture is built.
const QStringList& kScripts = kScriptsContabil;

class SituacaoContabilTest : public ::testing::TestWithParam<DbMode> {
protected:
    // Runs before each test of each mode; the members below are already built, so the database can
    // take rows here.
    SituacaoContabilTest()
    {
        // The only package row of the fixture: entity 1, January 2025, sent on 10 February with
        // receipt REG-1. A month without a row counts as not sent, so the other reports need no
        // more data.
        t.cnx().execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, EMPRESA, TIPO1, TIPO2, ENVIOU, "
                          "RETORNO_REGINF, DATA) VALUES (-1, 'CONTABIL', '1', 1, '2025', '01', 'S', 'REG-1', '2025-02-10')"));
        // Group 7 holds entity 2 alone, which lets the group report be told apart from that of
        // entity 1.
        t.cnx().execute(Q("INSERT INTO TABEMPGRUPO (GRUPO, DB, DESCRICAO) VALUES (7, 1, 'PODER LEGISLATIVO')"));
        t.cnx().execute(Q("INSERT INTO TABEMPREL (PK_TABEMPREL, DB, GRUPO, EMPRESA) VALUES (1, 1, 7, 2)"));
    }
    // Presses "&Imprimir": the lines of the report printed by it, none when it printed nothing.
    QStringList Imprime(TfrmSituacaoContabil& f)
    {
        // The engine keeps the files of earlier prints, so only a count that grew during the click
        // proves a new report; without this check a click that prints nothing would pass for a
        // successful print.
        const qsizetype antes = motor.arquivos.size();
        f.BtnImprimir->click();
        return motor.arquivos.size() > antes ? motor.Linhas() : QStringList();
    }

    // Declared before the engine, so it is built first and destroyed last. GetParam() is already
    // valid while the fixture is constructed.
    AmbienteTela t{GetParam(), kScripts};
    MotorPDFTeste motor;
};

} // namespace

TEST_P(SituacaoContabilTest, ControlsAndScopePanels)
{
    TfrmSituacaoContabil f;
    f.show();
    EXPECT_TRUE(TForm::NomeClasse(&f).isEmpty()) << "a plain form: no page view";
    EXPECT_EQ(f.lblTitulo->text(), Q("Monitor de Registro(Contabil)"));
    ASSERT_EQ(f.cbPeriodo->count(), 13);
    EXPECT_EQ(f.cbPeriodo->currentText(), Q("Todos"));
    EXPECT_EQ(f.cbPeriodo->itemText(1), Q("01 Janeiro"));
    EXPECT_EQ(f.cbPeriodo->itemText(3), Q("03 Março"));
    EXPECT_EQ(f.cbPeriodo->itemText(12), Q("12 Dezembro"));
    EXPECT_EQ(f.rgSituacao->checkedButton()->text(), Q("Todos"));
    // Button ids of the status group are 0 for all, 1 for sent and 2 for not sent; the report test
    // selects by them.
    EXPECT_EQ(f.rgSituacao->button(2)->text(), Q("Não Enviado"));
    EXPECT_EQ(f.REntidade->checkedButton()->text(), Q("Consolidado"));
    EXPECT_FALSE(f.pnlEntidade->isVisible());
    EXPECT_FALSE(f.pnlGrupo->isVisible());
    EXPECT_EQ(f.spEntidade->toolTip(), Q("Consulta tabela de Entidades"));
    EXPECT_EQ(f.spGrupo->toolTip(), Q("Consulta tabela de Grupo de Entidades"));
    EXPECT_EQ(f.LABELEMPRESA->text(), Q("???"));
    EXPECT_EQ(f.LBLGRUPO->text(), Q("???"));
    EXPECT_EQ(f.BtnSair->text(), Q("Sair (Esc)"));

    // Scope ids are 0 for consolidated, 1 for one entity and 2 for a group. A scope shows its own
    // panel and hides the other one.
    f.REntidade->button(1)->click();
    EXPECT_TRUE(f.pnlEntidade->isVisible());
    EXPECT_FALSE(f.pnlGrupo->isVisible());
    f.edtempresa->setText(Q("1"));
    // Setting the text moves no focus, so the exit handler that looks up the name is called by
    // hand.
    f.edtempresaExit();
    EXPECT_EQ(f.LABELEMPRESA->text(), Q("PREFEITURA MUNICIPAL"));
    f.REntidade->button(2)->click();
    EXPECT_FALSE(f.pnlEntidade->isVisible());
    EXPECT_TRUE(f.pnlGrupo->isVisible());
    // Leaving a scope empties its code, so a code typed earlier cannot filter a later report; the
    // last part of the report test depends on this.
    EXPECT_EQ(f.edtempresa->text(), QString());
    f.edgrupo->setText(Q("7"));
    f.edgrupoExit();
    EXPECT_EQ(f.LBLGRUPO->text(), Q("PODER LEGISLATIVO"));
    f.REntidade->button(0)->click();
    EXPECT_FALSE(f.pnlGrupo->isVisible());
    EXPECT_EQ(f.edgrupo->text(), QString());

    // Sair closes the dialog with the cancel result.
    f.BtnSair->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_P(SituacaoContabilTest, TheReportOfEachScopeReadFromItsPdf)
{
    TfrmSituacaoContabil f;
    f.show();

    // Every month not sent, consolidated: each month of both entities but January of entity 1.
    f.rgSituacao->button(2)->click();
    QStringList linhas = Imprime(f);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(motor.relatorios.last().nome, Q("ppMonitorContabil"));
    EXPECT_EQ(motor.relatorios.last().papel, TPapel::Carta);
    QString texto = linhas.join(u'\n');
    // An expected text may be a whole line or a part of one, so both the list and the joined text
    // are searched.
    for (const QString& esperado : {Q("Consolidado"), Q("Monitor de Registros(Contabil)"), Q("Periodo: Todos Situação: Não Enviados"),
                                    Q("Periodo Empresa Enviou Protocolo Data Envio"), Q("Entidade: PREFEITURA MUNICIPAL"),
                                    Q("Entidade: CÂMARA MUNICIPAL"), Q("Fevereiro 1 Não"), Q("Janeiro 2 Não"), Q("Dezembro 2 Não")})
        EXPECT_TRUE(linhas.contains(esperado) || texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(Q("REG-1")));
    // The trailing blank limits the match to entity 1's January row; "Janeiro 2 Não" is expected
    // in the same report.
    EXPECT_FALSE(texto.contains(Q("Janeiro 1 ")));

    // Entity 1, sent: its January with the receipt and the date it was sent.
    f.REntidade->button(1)->click();
    f.edtempresa->setText(Q("1"));
    f.edtempresaExit();
    f.rgSituacao->button(1)->click();
    linhas = Imprime(f);
    texto = linhas.join(u'\n');
    // value(0) gives an empty string for an empty list, so a report that was not printed fails the
    // check instead of reading out of range.
    EXPECT_EQ(linhas.value(0), Q("PREFEITURA MUNICIPAL")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("Periodo: Todos Situação: Enviados")));
    EXPECT_TRUE(linhas.contains(Q("Janeiro 1 Sim REG-1 10/02/2025"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(Q("Fevereiro")));

    // The group of entity 2 in March: headed by the group, never by the entity chosen before.
    f.REntidade->button(2)->click();
    f.edgrupo->setText(Q("7"));
    f.edgrupoExit();
    f.rgSituacao->button(0)->click();
    f.cbPeriodo->setCurrentIndex(3);
    linhas = Imprime(f);
    texto = linhas.join(u'\n');
    EXPECT_EQ(linhas.value(0), Q("PODER LEGISLATIVO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(Q("Periodo: 03 Março Situação: Todos")));
    EXPECT_TRUE(linhas.contains(Q("Março 2 Não"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(Q("PREFEITURA")));

    // Scope "Entidade" with an empty code: the consolidated report under "Consolidado".
    f.REntidade->button(1)->click();
    // The code "1" typed before was emptied by the change to the group scope, so this prints with
    // no entity chosen. March is still selected, hence the row "Março 1 Não".
    linhas = Imprime(f);
    EXPECT_EQ(linhas.value(0), Q("Consolidado"));
    EXPECT_TRUE(linhas.contains(Q("Março 1 Não")));

    // Nothing matches: the message, no report.
    f.rgSituacao->button(1)->click();
    QString mensagem;
    // Registered before the click because the message box holds the click until it is answered;
    // the text is therefore there as soon as Imprime returns.
    RespondeMensagem(QMessageBox::Ok, &mensagem);
    EXPECT_TRUE(Imprime(f).isEmpty());
    EXPECT_EQ(mensagem, Q("Nenhum registro encontrado para os filtros informados."));
}

// Runs each test once per database mode, with the mode's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Modos, SituacaoContabilTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });
