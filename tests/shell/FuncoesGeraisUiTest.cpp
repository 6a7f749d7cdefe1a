/*
 * Checks the shared user-interface helpers: message boxes, progress display, switching a form
 * between consult and edit mode, drawing an image in a grid cell, and the waiting windows. The
 * message tests set up the reply before opening a box, because the call returns only once the box
 * is answered. The form test builds one control for each case of the rule table and runs consult
 * mode first and edit mode second on the same form. The waiting window is a single global object
 * that successive calls create, update and remove.
 */
#include "Apoio.h"
#include "data/ui/Aguarde.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "platform/ui/Controles.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/EvGauge.h"
#include "platform/ui/ImageList.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

TEST(Mensagens, PerguntaDevolveOBotaoComOPadraoPedido)
{
    QString texto, titulo;
    QMessageBox::StandardButton padrao = QMessageBox::NoButton;
    RespondeMensagem(QMessageBox::Yes, &texto, &titulo, &padrao);
    // The carriage return in the text reaches the box as a line feed, and with no title given the
    // confirmation type supplies "Confirmação". The last argument only picks the default button;
    // the returned value follows the button pressed.
    EXPECT_EQ(Pergunta(QStringLiteral("Linha 1\rLinha 2"), TMsgDlgType::mtConfirmation, mbYesNo, mbNo), mrYes);
    EXPECT_EQ(texto, QStringLiteral("Linha 1\nLinha 2"));
    EXPECT_EQ(titulo, QStringLiteral("Confirmação"));
    EXPECT_EQ(padrao, QMessageBox::No);

    // The default here is Yes while the reply is No, so a result of mrNo can only come from the
    // reply.
    RespondeMensagem(QMessageBox::No);
    EXPECT_EQ(Pergunta(QStringLiteral("?"), TMsgDlgType::mtWarning, mbYesNoCancel, mbYes), mrNo);
    RespondeMensagem(QMessageBox::Cancel);
    EXPECT_EQ(Pergunta(QStringLiteral("?"), TMsgDlgType::mtWarning, mbYesNoCancel, mbYes), mrCancel);

    RespondeMensagem(QMessageBox::Ok, &texto, &titulo);
    // A title passed by the caller replaces the one derived from the message type.
    MensagemOK(QStringLiteral("Feito."), TMsgDlgType::mtInformation, QStringLiteral("Atenção"));
    EXPECT_EQ(texto, QStringLiteral("Feito."));
    EXPECT_EQ(titulo, QStringLiteral("Atenção"));
}

TEST(AtualizaBarra, DefineTotalFeitasERotulo)
{
    QProgressBar barra;
    QLabel rotulo;
    AtualizaBarra(&barra, 10, 3, QStringLiteral("Enviando 3 de 10"), &rotulo);
    EXPECT_EQ(barra.maximum(), 10);
    EXPECT_EQ(barra.value(), 3);
    EXPECT_EQ(rotulo.text(), QStringLiteral("Enviando 3 de 10"));
    // Negative total and done counts are both raised to 0 instead of reaching the bar.
    AtualizaBarra(&barra, -1, -4, QString(), &rotulo);
    EXPECT_EQ(barra.maximum(), 0);
    EXPECT_EQ(barra.value(), 0);
}

namespace {
template <class T>
T* cria(QWidget* pai, const QString& nome, int tag = 0)
{
    // The parent owns the new control, so nothing here deletes it. Name and tag are set before the
    // form changes mode, because the mode rules choose by them.
    auto* w = new T(pai);
    w->setObjectName(nome);
    DefineTag(w, tag);
    return w;
}
} // namespace

TEST(ModoConsultaEdicao, CadaTipoDeControleSegueATabela)
{
    QWidget form;
    auto* dbEdit = cria<TDBEdit>(&form, QStringLiteral("dbEdit"));
    dbEdit->setText(QStringLiteral("valor"));
    auto* edit = cria<QLineEdit>(&form, QStringLiteral("edit"));
    auto* edit99 = cria<QLineEdit>(&form, QStringLiteral("edit99"), 99);
    auto* mascara = cria<QLineEdit>(&form, QStringLiteral("mascara"));
    // An edit with an input mask is a case of its own in the table, though it is the same class as
    // the plain one.
    mascara->setInputMask(QStringLiteral("000"));
    auto* data = cria<TEvDateEdit>(&form, QStringLiteral("data"));
    auto* data99 = cria<TEvDateEdit>(&form, QStringLiteral("data99"), 99);
    auto* combo = cria<QComboBox>(&form, QStringLiteral("combo"));
    auto* dbCombo = cria<TDBComboBox>(&form, QStringLiteral("dbCombo"));
    // Filling an empty combo selects its first item, which gives index 0 as the value the later
    // read-only check expects to stay.
    dbCombo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    auto* rzCombo = cria<TRzDBComboBox>(&form, QStringLiteral("rzCombo"));
    auto* memo = cria<QPlainTextEdit>(&form, QStringLiteral("memo"));
    auto* dbMemo = cria<TDBMemo>(&form, QStringLiteral("dbMemo"));
    auto* check = cria<QCheckBox>(&form, QStringLiteral("check"));
    auto* radio = cria<TRadioGroup>(&form, QStringLiteral("radio"));
    auto* speed = cria<QToolButton>(&form, QStringLiteral("speed"));
    auto* grade = cria<QTableView>(&form, QStringLiteral("grade"));
    auto* btnOk = cria<QPushButton>(&form, QStringLiteral("btnOk"));
    auto* btnOk2 = cria<QPushButton>(&form, QStringLiteral("BTNOK2"), 2); // not one of the three names
    auto* btAux2 = cria<QPushButton>(&form, QStringLiteral("BtAux"), 2);
    auto* novo = cria<QPushButton>(&form, QStringLiteral("btnNovo"));
    auto* inverte = cria<QPushButton>(&form, QStringLiteral("btnInverte"), 2);
    auto* tag3 = cria<QPushButton>(&form, QStringLiteral("btnTag3"), 3);
    auto* tag66 = cria<QPushButton>(&form, QStringLiteral("btnTag66"), 66);
    // For this button class only the exact spelling "btnOK" is treated as the confirm button, so
    // the next one, "btnOk", gets the opposite state in both modes.
    auto* padraoOk = cria<TBotaoPadrao>(&form, QStringLiteral("btnOK"));
    auto* padraoOutro = cria<TBotaoPadrao>(&form, QStringLiteral("btnOk")); // name compared exactly
    edit->setText(QStringLiteral("x"));
    edit99->setText(QStringLiteral("fica"));
    memo->setPlainText(QStringLiteral("texto"));

    // Consult mode disables the entry controls and clears the unbound edits and memos, while the
    // data-bound edit keeps its text since that belongs to the record.
    ModoConsulta(&form);
    const QColor cinza(232, 232, 232);
    EXPECT_FALSE(dbEdit->isEnabled());
    EXPECT_EQ(dbEdit->palette().color(QPalette::Base), cinza);
    EXPECT_EQ(dbEdit->text(), QStringLiteral("valor"));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(edit99->isEnabled()); // Tag 99 keeps text and state
    EXPECT_EQ(edit99->text(), QStringLiteral("fica"));
    EXPECT_FALSE(mascara->isEnabled());
    EXPECT_FALSE(data->isEnabled());
    EXPECT_TRUE(data99->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    // Unlike the other combos, this one stays enabled and turns read-only, so its list can still
    // be opened.
    EXPECT_TRUE(dbCombo->isEnabled());
    EXPECT_TRUE(dbCombo->ReadOnly());
    dbCombo->setCurrentIndex(1); // the list opens, the value stays
    EXPECT_EQ(dbCombo->currentIndex(), 0);
    EXPECT_FALSE(rzCombo->isEnabled());
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_FALSE(dbMemo->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(radio->isEnabled());
    EXPECT_FALSE(speed->isEnabled());
    EXPECT_TRUE(grade->isEnabled());
    EXPECT_FALSE(btnOk->isEnabled());   // confirm button without Tag 2
    EXPECT_FALSE(btnOk2->isEnabled());  // other bit button with Tag 2 (its name is not BTNOK)
    EXPECT_TRUE(btAux2->isEnabled());   // BTAUX with Tag 2
    EXPECT_TRUE(novo->isEnabled());
    // Tag 2 turns the usual rule for a button round: this one is off in consult mode and on in
    // edit mode, while the untagged btnNovo does the reverse. Tag 3 is on in both modes, and tag
    // 66 is on only in edit mode.
    EXPECT_FALSE(inverte->isEnabled());
    EXPECT_TRUE(tag3->isEnabled());
    EXPECT_FALSE(tag66->isEnabled());
    EXPECT_FALSE(padraoOk->isEnabled());
    EXPECT_TRUE(padraoOutro->isEnabled());

    // New text is put in so that the clearing below is visible; consult mode left this edit alone,
    // but Tag 99 does not protect it from edit mode.
    edit99->setText(QStringLiteral("limpa"));
    ModoEdicao(&form);
    EXPECT_TRUE(dbEdit->isEnabled());
    // The grey of consult mode must not stick: the base colour goes back to that of the
    // application's palette.
    EXPECT_EQ(dbEdit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_TRUE(edit99->isEnabled());
    EXPECT_EQ(edit99->text(), QString()); // edit mode clears every edit
    EXPECT_TRUE(data->isEnabled());
    EXPECT_FALSE(dbCombo->ReadOnly());
    EXPECT_TRUE(rzCombo->isEnabled());
    // The grid works the other way from the entry controls: usable while consulting, locked while
    // a record is being edited.
    EXPECT_FALSE(grade->isEnabled());
    EXPECT_TRUE(btnOk->isEnabled());
    EXPECT_FALSE(btAux2->isEnabled());
    EXPECT_FALSE(novo->isEnabled());
    EXPECT_TRUE(inverte->isEnabled());
    EXPECT_TRUE(tag3->isEnabled());
    EXPECT_TRUE(tag66->isEnabled());
    EXPECT_TRUE(padraoOk->isEnabled());
    EXPECT_FALSE(padraoOutro->isEnabled());
    EXPECT_TRUE(check->isEnabled());
}

TEST(DesenhaImagemGrid, PreencheACelulaECentraAImagem)
{
    TImageList lista(16, 16);
    QPixmap vermelho(16, 16);
    vermelho.fill(Qt::red);
    lista.Add(vermelho);
    QImage img(60, 40, QImage::Format_RGB32);
    // White marks the pixels that no call has touched, which the check of the third cell relies
    // on.
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read from the image it paints on.
        QPainter p(&img);
        // The field name "situacao" matches "SITUACAO", so the comparison ignores case.
        DesenhaImagemGrid(&p, QRect(0, 0, 41, 20), QStringLiteral("situacao"), Qt::blue, 0, lista, QStringLiteral("SITUACAO"));
        // A cell narrower than the image: filled, no image.
        DesenhaImagemGrid(&p, QRect(45, 0, 10, 20), QStringLiteral("SITUACAO"), Qt::green, 0, lista, QStringLiteral("SITUACAO"));
        // Another field: nothing drawn.
        DesenhaImagemGrid(&p, QRect(0, 25, 20, 10), QStringLiteral("OUTRO"), Qt::black, 0, lista, QStringLiteral("SITUACAO"));
    }
    // (41 - 16) / 2 = 12.5 -> 12; (20 - 16) / 2 = 2.
    EXPECT_EQ(QColor(img.pixel(11, 10)), QColor(Qt::blue));
    // Placed at (12, 2), the 16 x 16 image covers columns 12 to 27 and rows 2 to 17. The checks
    // take its first and last corner and the blue pixels just outside.
    EXPECT_EQ(QColor(img.pixel(12, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(27, 17)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(28, 10)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(12, 1)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(50, 10)), QColor(Qt::green));
    EXPECT_EQ(QColor(img.pixel(5, 30)), QColor(Qt::white));
}

TEST(Aguarde, MostraCarregandoContadorEGauge)
{
    // The two zeros are position and total; without a total, neither the gauge nor the counter
    // shows. The last argument is the font size in points.
    MostraCarregando(true, QStringLiteral("Aguarde..."), 0, 0, 12);
    ASSERT_TRUE(FrmAguarde);
    EXPECT_TRUE(FrmAguarde->isVisible());
    EXPECT_TRUE(FrmAguarde->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(FrmAguarde->Label1->text(), QStringLiteral("Aguarde..."));
    EXPECT_EQ(FrmAguarde->Label1->font().pointSize(), 12);
    EXPECT_TRUE(FrmAguarde->progresso->isHidden());
    EXPECT_TRUE(FrmAguarde->LbRecNo->isHidden());
    EXPECT_EQ(FrmAguarde->progresso->Progress(), 0);
    EXPECT_EQ(FrmAguarde->size(), QSize(352, 56));

    // This guarded pointer serves twice: it shows that the next call reuses the same window, and
    // it becomes null once the window is destroyed.
    QPointer<TFrmAguarde> primeira = FrmAguarde;
    MostraCarregando(true, QStringLiteral("Enviando"), 3, 10, 12);
    EXPECT_EQ(FrmAguarde, primeira);
    EXPECT_FALSE(FrmAguarde->progresso->isHidden());
    EXPECT_FALSE(FrmAguarde->LbRecNo->isHidden());
    EXPECT_EQ(FrmAguarde->LbRecNo->text(), QStringLiteral("3 de 10"));
    EXPECT_EQ(FrmAguarde->progresso->MaxValue(), 10);
    EXPECT_EQ(FrmAguarde->Label1->text(), QStringLiteral("Enviando"));

    // Returning to a total of 0 hides the gauge again and empties the counter, so "3 de 10" does
    // not linger in the reused window.
    MostraCarregando(true, QStringLiteral("Enviando"), 0, 0, 12);
    EXPECT_TRUE(FrmAguarde->progresso->isHidden());
    EXPECT_EQ(FrmAguarde->LbRecNo->text(), QString());

    MostraCarregando(false, QString(), 0, 0, 12);
    EXPECT_FALSE(FrmAguarde);
    EXPECT_FALSE(primeira);
    MostraCarregando(false, QString(), 0, 0, 12); // hiding twice is harmless
    MostraCarregando(true, QStringLiteral("De novo"), 0, 0, 12);
    ASSERT_TRUE(FrmAguarde);
    EXPECT_EQ(FrmAguarde->Label1->text(), QStringLiteral("De novo"));
    MostraCarregando(false, QString(), 0, 0, 12);

    // A run on a worker thread (marking a record) neither makes nor removes the window.
    auto numaThread = [](bool visivel) {
        // The thread is waited for before its owner deletes it, since destroying a running QThread
        // aborts the program. The wait also ensures that the worker's call has finished before the
        // checks.
        std::unique_ptr<QThread> t(QThread::create([visivel] { MostraCarregando(visivel, QStringLiteral("Aguarde..."), 0, 0, 12); }));
        t->start();
        t->wait();
    };
    // First a show request with no window open, which must not create one; later a hide request
    // with a window open, which must leave it and its text as they were.
    numaThread(true);
    EXPECT_FALSE(FrmAguarde);
    MostraCarregando(true, QStringLiteral("Aqui"), 0, 0, 12);
    numaThread(false);
    ASSERT_TRUE(FrmAguarde);
    EXPECT_EQ(FrmAguarde->Label1->text(), QStringLiteral("Aqui"));
    MostraCarregando(false, QString(), 0, 0, 12);
}

TEST(Aguarde, VistaSemFaixaNaoMostraGauge)
{
    TfrmAguardeVista v;
    v.show();
    EXPECT_EQ(v.lblCaption->text(), QStringLiteral("Aguarde..."));
    EXPECT_TRUE(v.PROGRESS->isHidden());
    v.hide();
    // With no range set the gauge was hidden; a maximum of 10 gives it one, and the next show
    // brings it up.
    v.PROGRESS->SetMaxValue(10);
    v.show();
    EXPECT_FALSE(v.PROGRESS->isHidden());
    EXPECT_EQ(v.size(), QSize(187, 45));
}
