// The "Agendamento" tab driven as a user does (offscreen): what it shows when it opens, saving
// the four keys in order, and the scheduler reading the saved schedule back.
#include "config/ui/AbaAgendamento.h"
#include "tests/reporting_agenda/AgendaApoio.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace agenda_teste;

namespace {
#define Q QStringLiteral

class AbaAgendamentoTest : public ::testing::Test {
protected:
    AbaAgendamentoTest() { SetDm(&central); }
    ~AbaAgendamentoTest() override { SetDm(nullptr); }

    QStringList Marcados(QListWidget* lista) const
    {
        QStringList r;
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->checkState() == Qt::Checked)
                r.append(lista->item(i)->text());
        return r;
    }
    void Marca(QListWidget* lista, const QString& texto)
    {
        const auto itens = lista->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(itens.size(), 1) << texto.toStdString();
        itens.first()->setCheckState(Qt::Checked);
    }
    // Presses "&Salvar Agendamento" and answers its notice: the notice's text.
    QString Salva()
    {
        QString texto;
        RespondeMensagem(QMessageBox::Ok, &texto);
        aba.btnSalvarAgendamento->click();
        return texto;
    }
    // The keys of section ETALVOR_CONFIG in the order the file holds them.
    QStringList ChavesNaOrdem() const
    {
        QFile f(ArquivoIniInstalacao());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList r;
        bool naSecao = false;
        for (const QByteArray& l : f.readAll().split('\n')) {
            const QString linha = QString::fromLatin1(l).trimmed();
            if (linha.startsWith(u'['))
                naSecao = linha == u"[ETALVOR_CONFIG]";
            else if (naSecao && linha.contains(u'='))
                r.append(linha.section(u'=', 0, 0));
        }
        return r;
    }

    // A key pressed on a widget, with its text.
    static void Tecla(QWidget* w, int tecla, const QString& texto = QString())
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    }

    InstalacaoTeste inst;
    TdmMaquina central;
    TAbaAgendamento aba;
};

TEST_F(AbaAgendamentoTest, OpensWithTheStoredScheduleOnTheServerOnly)
{
    ASSERT_EQ(aba.chkSemana->count(), 7);
    EXPECT_EQ(aba.chkSemana->item(2)->text(), Q("Terça"));
    EXPECT_EQ(aba.chkSemana->item(6)->text(), Q("Sábado"));
    ASSERT_EQ(aba.chkHoras->count(), 48);
    EXPECT_EQ(aba.chkHoras->item(1)->text(), Q("00:30"));
    EXPECT_EQ(aba.chkHoras->item(47)->text(), Q("23:30"));
    EXPECT_EQ(aba.edtIntervalo->toolTip(), Q("Intervalo de dias"));
    EXPECT_EQ(aba.btnSalvarAgendamento->text(), Q("&Salvar Agendamento"));
    EXPECT_EQ(aba.btnDesinstalarAgendamento->text(), Q("&Desinstalar Agendamento"));

    // Not the server: the tab is not offered, the interval is loaded all the same, nothing ticked.
    inst.escreveIni(Q("[ZOMP]\nTipo=ESTACAO\n[ETALVOR_CONFIG]\nEnvia_Semana=SEG;QUA;\nEnvia_Hora=08:00;14:30;\nIntervalo=3\n"));
    EXPECT_FALSE(aba.Carrega());
    EXPECT_EQ(aba.edtIntervalo->text(), Q("3"));
    EXPECT_TRUE(Marcados(aba.chkSemana).isEmpty());

    inst.escreveIni(Q("[ZOMP]\nTipo=SERVIDOR\n[ETALVOR_CONFIG]\nEnvia_Semana=SEG;QUA;\nEnvia_Hora=08:00;14:30;\n"));
    EXPECT_TRUE(aba.Carrega());
    EXPECT_EQ(aba.edtIntervalo->text(), QString());
    EXPECT_EQ(Marcados(aba.chkSemana), (QStringList{Q("Segunda"), Q("Quarta")}));
    EXPECT_EQ(Marcados(aba.chkHoras), (QStringList{Q("08:00"), Q("14:30")}));

    // Enter toggles the selected item; the interval takes digits only.
    aba.show();
    aba.chkHoras->setCurrentRow(2);
    aba.chkHoras->setFocus();
    Tecla(aba.chkHoras, Qt::Key_Return);
    EXPECT_EQ(Marcados(aba.chkHoras), (QStringList{Q("01:00"), Q("08:00"), Q("14:30")}));
    Tecla(aba.chkHoras, Qt::Key_Enter);
    EXPECT_EQ(Marcados(aba.chkHoras), (QStringList{Q("08:00"), Q("14:30")}));
    // Opened again off the server, nothing stays ticked.
    inst.escreveIni(Q("[ZOMP]\nTipo=ESTACAO\n[ETALVOR_CONFIG]\nEnvia_Semana=SEG;QUA;\n"));
    EXPECT_FALSE(aba.Carrega());
    EXPECT_TRUE(Marcados(aba.chkSemana).isEmpty());
    EXPECT_TRUE(Marcados(aba.chkHoras).isEmpty());

    aba.edtIntervalo->clear();
    for (const QChar c : Q("1a 5-"))
        Tecla(aba.edtIntervalo, c == u'1' ? Qt::Key_1 : c == u'5' ? Qt::Key_5 : Qt::Key_A, QString(c));
    EXPECT_EQ(aba.edtIntervalo->text(), Q("15"));
}

TEST_F(AbaAgendamentoTest, SavingWritesTheFourKeysInOrderAndTheSchedulerReadsThemBack)
{
    inst.escreveIni(Q("[ZOMP]\nTipo=SERVIDOR\n[ETALVOR_CONFIG]\nWebServiceProducao=http://127.0.0.1:1\n"));
    ASSERT_TRUE(aba.Carrega());
    Marca(aba.chkSemana, Q("Segunda"));
    Marca(aba.chkSemana, Q("Quarta"));
    Marca(aba.chkHoras, Q("14:30"));
    Marca(aba.chkHoras, Q("08:00"));
    aba.edtIntervalo->setText(Q("7"));

    EXPECT_EQ(Salva(), Q("Agendamento do envio concluído!\nObs.: o envio automático será executado apenas no computador "
                         "configurado.\nSe outro computador salvar um novo agendamento, ele passará a ser o responsável "
                         "pelo envio."));
    EXPECT_EQ(ChavesNaOrdem(), (QStringList{Q("WebServiceProducao"), Q("Envia_Semana"), Q("Envia_Hora"), Q("Intervalo"),
                                            Q("ID_Computador")}));
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveSemana), Q("SEG;QUA;"));
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveHora), Q("08:00;14:30;"));
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveIntervalo), Q("7"));
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveComputador), kMaquina);

    // The scheduler of this computer reads the saved schedule at its next tick.
    TickSemBase t(Momento(0, 8, 30));
    t.envio.TimerAgTimer();
    EXPECT_FALSE(t.iniciou);
    EXPECT_EQ(t.avisos.linhas, QStringList{Q("icone")});
    EXPECT_EQ(central.Intervalo, Q("7"));
    t.Em(Momento(2, 14, 30));
    t.envio.TimerAgTimer();
    EXPECT_TRUE(t.iniciou);

    // Only Monday ticked and a blank interval: "SEG;", no slots, "0".
    aba.chkSemana->item(3)->setCheckState(Qt::Unchecked);
    for (int i = 0; i < aba.chkHoras->count(); ++i)
        aba.chkHoras->item(i)->setCheckState(Qt::Unchecked);
    aba.edtIntervalo->setText(Q("   "));
    Salva();
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveSemana), Q("SEG;"));
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveHora), QString());
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveIntervalo), Q("0"));

    // Saved on a second server computer, the schedule moves to it: this one no longer sends.
    central.maquina = Q("SEGUNDO-SERVIDOR");
    aba.edtIntervalo->setText(Q(" 3"));
    Salva();
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveComputador), Q("SEGUNDO-SERVIDOR"));
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveIntervalo), Q(" 3"));
    central.maquina = kMaquina;
    t.avisos.linhas.clear();
    t.envio.TimerAgTimer();
    EXPECT_FALSE(AgendamentoNestaMaquina);
    EXPECT_TRUE(t.avisos.linhas.isEmpty());

    // "&Desinstalar Agendamento" empties both lists and keeps the rest.
    aba.btnDesinstalarAgendamento->click();
    EXPECT_TRUE(Marcados(aba.chkSemana).isEmpty());
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveSemana), QString());
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveHora), QString());
    EXPECT_EQ(LeChave(kSecaoAgenda, kChaveIntervalo), Q(" 3"));
}

} // namespace
