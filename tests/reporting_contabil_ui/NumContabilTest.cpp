// The renumbering dialog driven offscreen: its checks, a run on its worker thread with the
// completion message, a failed run that enables the dialog again, and the audit log switched off
// while it lives.
#include "reporting/contabil/ui/NumContabil.h"
#include "ui/Form.h"

#include "tests/reporting_contabil_ui/ScriptsContabil.h"
#include "tests/reporting_ui/AmbienteTela.h"
#include "tests/support/ui/TelaTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
#define Q QStringLiteral

const QStringList& kScripts = kScriptsContabil;

class NumContabilTest : public ::testing::TestWithParam<DbMode> {};

// Presses OK on the next message box (shown now or later) and gives back its text.
QString RespondeProximaMensagem(const std::function<void()>& acao)
{
    QString texto;
    RespondeMensagem(QMessageBox::Ok, &texto);
    acao();
    EsperaAte([&texto] { return !texto.isEmpty(); }, 20000);
    return texto;
}

// The message box that appears once the worker is done: answered with OK from its own event loop.
QString MensagemFinal()
{
    QString texto;
    RespondeMensagem(QMessageBox::Ok, &texto);
    EsperaAte([&texto] { return !texto.isEmpty(); }, 60000);
    ProcessaEventos();
    return texto.replace(Q("\r\n"), Q("\n")).replace(u'\r', u'\n');
}

QString LogSessao(AmbienteTela& t)
{
    return t.valor(Q("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_LOG') FROM RDB$DATABASE"));
}

} // namespace

TEST_P(NumContabilTest, TheDialogChecksItsChoicesRenumbersOnItsWorkerAndCloses)
{
    AmbienteTela t(GetParam(), kScripts);
    t.cnx().execute(Q("UPDATE CONDIA_TCE SET SEQ_SAGRES = NULL WHERE SEQUENCIA BETWEEN 101 AND 113"));
    {
        TFrmNumContabil f(nullptr, t.base.db.params());
        EXPECT_TRUE(TForm::NomeClasse(&f).isEmpty()) << "a plain form: no page view";
        EXPECT_EQ(LogSessao(t), Q("N"));
        f.show();
        ProcessaEventos();
        EXPECT_EQ(f.windowTitle(), Q("Número de Controle Contábil SICOM"));
        EXPECT_EQ(RespondeProximaMensagem([&f] { f.BtnOk->click(); }), Q("Informe o Mês!!!"));
        f.ComboMes->setCurrentIndex(0);
        EXPECT_EQ(f.ComboMes->currentText(), Q("01 - JANEIRO"));
        EXPECT_EQ(RespondeProximaMensagem([&f] { f.BtnOk->click(); }), Q("Informe a Entidade!!!"));

        f.EdtEmpresa->setText(Q("1"));
        f.EdtEmpresaExit();
        EXPECT_EQ(f.NomeEmpresa->text(), Q("PREFEITURA MUNICIPAL"));

        // A diary locked through January is refused; nothing runs.
        t.cnx().execute(Q("UPDATE TABEMPRESA SET TRAVADIARIO = '2025-01-31' WHERE EMPRESA = 1"));
        EXPECT_EQ(RespondeProximaMensagem([&f] { f.BtnOk->click(); }),
                  Q("Não é possível executar a rotina de acerto sequencial contábil para o mês selecionado pois o "
                    "Diário já está travado até 31/01/2025"));
        EXPECT_FALSE(f.Executando());
        EXPECT_TRUE(f.BtnOk->isEnabled());

        // A run that fails: shown, and the dialog is enabled again.
        t.cnx().execute(Q("UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = 1"));
        t.cnx().execute(Q("CREATE EXCEPTION E_TESTE 'lote recusado'"));
        t.cnx().execute(Q("CREATE TRIGGER CONDIA_TCE_FALHA_TESTE FOR CONDIA_TCE ACTIVE BEFORE UPDATE POSITION 98 AS "
                          "BEGIN EXCEPTION E_TESTE; END"));
        f.BtnOk->click();
        EXPECT_FALSE(f.BtnOk->isEnabled());
        const QString falha = MensagemFinal();
        EXPECT_TRUE(falha.startsWith(Q("Não foi possível concluir o acerto sequencial do lançamento:\n")))
            << falha.toStdString();
        EXPECT_TRUE(falha.contains(Q("lote recusado")));
        EXPECT_TRUE(f.BtnOk->isEnabled());
        EXPECT_TRUE(f.EdtEmpresa->isEnabled());
        EXPECT_TRUE(f.isVisible());

        // The run: the dialog's controls are off while it goes, the completion shows the time taken
        // and closes the dialog.
        t.cnx().execute(Q("DROP TRIGGER CONDIA_TCE_FALHA_TESTE"));
        f.BtnOk->click();
        EXPECT_FALSE(f.ComboMes->isEnabled());
        f.close();
        const QString fim = MensagemFinal();
        EXPECT_TRUE(fim.startsWith(Q("Acerto de Sequencial do Lançamento efetuado com sucesso!!!\nTempo executado: ")))
            << fim.toStdString();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.ProgTotal->maximum(), 13);
        EXPECT_EQ(f.ProgTotal->value(), 13);
        EXPECT_EQ(t.valor(Q("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL")), Q("0"));
    }
    EXPECT_EQ(LogSessao(t), Q("S"));
}

INSTANTIATE_TEST_SUITE_P(Modos, NumContabilTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
