/*
 * Sets the default locale to C, runs the application's configuration and then looks at texts from
 * Qt and from the program's own widgets. The configuration must come before the widgets, since
 * they pick up the language it sets.
 */
#include "Apoio.h"
#include "app/Inicio.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "platform/ui/BarraStatus.h"
#include "platform/ui/EvDateEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTableWidget>
#include <gtest/gtest.h>

// On a machine whose locale is C the program still speaks Brazilian Portuguese: Qt's own button
// texts, the status bar's long date, numbers and the date edits' calendar.
TEST(Idioma, NumaMaquinaDeLocaleCTudoEmPortugues)
{
    QLocale::setDefault(QLocale::c());
    ConfiguraAplicacao(*qApp);

    QStringList botoes;
    // The handler is set before the question, because that call blocks until the box is answered.
    // It reads the buttons and then presses No.
    AoAbrirModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        // Button texts may carry an ampersand as a keyboard mnemonic, which is removed before
        // comparing.
        for (QAbstractButton* b : box->buttons())
            botoes << b->text().remove(u'&');
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(Pergunta(QStringLiteral("Deseja fechar?"), TMsgDlgType::mtConfirmation, mbYesNo, mbNo), mrNo);
    // The order of the buttons depends on the platform, so the list is sorted.
    botoes.sort();
    EXPECT_EQ(botoes, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));

    QStringList ok;
    AoAbrirModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        for (QAbstractButton* b : box->buttons())
            ok << b->text().remove(u'&');
        box->accept();
    });
    MensagemOK(QStringLiteral("Pronto"), TMsgDlgType::mtInformation);
    EXPECT_EQ(ok, QStringList{QStringLiteral("OK")});

    EXPECT_EQ(TPainelRelogio::Texto(TPainelRelogio::Tipo::Data, QDateTime(QDate(2026, 12, 18), QTime(10, 0))),
              QStringLiteral("sexta-feira, 18 de dezembro de 2026"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));

    TEvDateEdit e;
    EXPECT_EQ(e.Separador(), QChar(u'/'));
    e.SetData(QDate(2025, 3, 1));
    TFrmDateEdCal* cal = TFrmDateEdCal::Instancia(false);
    cal->Prepara(&e);
    EXPECT_EQ(cal->TituloMes(), QStringLiteral("Março/2025"));
    // The first heading cell is Sunday, so the calendar's week starts there.
    EXPECT_EQ(cal->Grade()->item(0, 0)->text(), QStringLiteral("dom."));
}
