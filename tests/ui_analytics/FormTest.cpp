/*
 * Checks what TForm::Adota adds to a widget: a showing sends a page view with the class name,
 * except for certain names, and limits the linked-code edit to 4 characters. The tests adopt a
 * form under a name, show it and run pending events. Hits leave through a background worker, so
 * before comparing pages a test releases the client or waits for the double.
 */
#include "Ambiente.h"

#include "ui/Form.h"
#include "ui/GoogleAnalytics.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kSemLimite = 32767; // QLineEdit's own maxLength

void processa()
{
    QCoreApplication::processEvents();
}

QStringList paginas(const AnalyticsDouble& coleta)
{
    QStringList r;
    // Besides collecting the pages, this checks each hit on the way: a form's page view carries
    // the class name as both location and title.
    for (const AnalyticsHit& h : coleta.hits()) {
        EXPECT_EQ(h.param(QStringLiteral("en")), QStringLiteral("page_view"));
        EXPECT_EQ(h.param(QStringLiteral("dt")), h.param(QStringLiteral("dl")));
        r << h.param(QStringLiteral("dl"));
    }
    return r;
}

// A form whose own show step sets the edit's length: the base's limit comes after it.
class TfrmComShow : public QDialog {
public:
    TfrmComShow()
    {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("EDTVC"));
        TForm::Adota(this, QStringLiteral("TfrmComShow"));
    }
    QLineEdit* edit;

protected:
    void showEvent(QShowEvent* e) override
    {
        // The 10 set below is there to be overridden: if the base applied its limit before this
        // handler ended, the tests would read 10 instead of 4.
        QDialog::showEvent(e);
        edit->setMaxLength(10);
        ++mostrado;
    }

public:
    int mostrado = 0;
};

} // namespace

TEST(TForm, AbrirOFormEnviaSuaPaginaELimitaOCodigoVinculado)
{
    struct Widget {
        QString nome;
        bool rotulo;      // a QLabel (no maxLength) instead of a QLineEdit
        bool aninhado;    // inside a panel of the form
        int tamanho;      // maxLength after the showing (-1: a label)
    };
    struct Caso {
        QString classe;
        QList<Widget> widgets;
        bool envia;
    };
    // The order of the known names decides, not the order of creation: in TfrmA the EDTVC made
    // second gets the limit and EDVINCOD keeps its own. Only the first match counts: in TfrmB it
    // is a label, and the search does not go on to the edit.
    const QList<Caso> casos = {
        {QStringLiteral("TfrmMotivoDescricao"), {{QStringLiteral("edtVinCodigo"), false, false, 4}}, true},
        {QStringLiteral("TFrmAguarde"), {{QStringLiteral("EDTVC"), false, false, 4}}, false},
        {QStringLiteral("TForm1"), {}, false},
        {QStringLiteral("tform1"), {}, true}, // the list is compared exactly
        {QStringLiteral("TfrmA"),
         {{QStringLiteral("EDVINCOD"), false, false, kSemLimite}, {QStringLiteral("EDTVC"), false, false, 4}},
         true},
        {QStringLiteral("TfrmB"),
         {{QStringLiteral("EDTVC"), true, false, -1}, {QStringLiteral("EDVINCOD"), false, false, kSemLimite}},
         true},
        {QStringLiteral("TfrmC"), {{QStringLiteral("EditVincCod"), false, true, 4}}, true},
        {QStringLiteral("TfrmD"), {{QStringLiteral("edtCodigo"), false, false, kSemLimite}}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe.toStdString());
        AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
        QDialog form;
        // The panel is a child of the form but not a window, so an edit inside it still belongs to
        // the form, as TfrmC expects.
        auto* painel = new QWidget(&form);
        QList<QWidget*> widgets;
        for (const Widget& w : c.widgets) {
            QWidget* pai = w.aninhado ? painel : &form;
            QWidget* novo = w.rotulo ? static_cast<QWidget*>(new QLabel(pai)) : new QLineEdit(pai);
            novo->setObjectName(w.nome);
            widgets << novo;
        }
        TForm::Adota(&form, c.classe);
        EXPECT_EQ(TForm::NomeClasse(&form), c.classe);
        form.show();
        processa();
        // True means the queued hits were handled in time, so an empty list below is a hit that
        // was never sent, not a late one.
        ASSERT_TRUE(LiberaGoogleAnalytics());
        EXPECT_EQ(paginas(a.coleta), c.envia ? QStringList{c.classe} : QStringList{});
        for (int i = 0; i < c.widgets.size(); ++i) {
            // A label fails this cast, so its -1 is never compared.
            if (auto* e = qobject_cast<QLineEdit*>(widgets.at(i))) {
                EXPECT_EQ(e->maxLength(), c.widgets.at(i).tamanho) << c.widgets.at(i).nome.toStdString();
            }
        }
    }
}

TEST(TForm, CadaMostraRepeteOsDoisPassosDepoisDoShowDoProprioForm)
{
    AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
    TfrmComShow form;
    form.show();
    processa();
    EXPECT_EQ(form.edit->maxLength(), 4);
    form.hide();
    // Neither this 20 nor the 10 set by showEvent may survive the second showing.
    form.edit->setMaxLength(20);
    form.show();
    processa();
    EXPECT_EQ(form.edit->maxLength(), 4);
    form.hide();
    // Modal showing too.
    QTimer::singleShot(0, &form, [&form] {
        // Runs inside the event loop of exec(), once the dialog is up; accept() then ends that
        // loop so the test can go on.
        EXPECT_EQ(form.edit->maxLength(), 4);
        form.accept();
    });
    form.exec();
    EXPECT_EQ(form.mostrado, 3);
    ASSERT_TRUE(LiberaGoogleAnalytics());
    // Two calls of show() and one exec() make three showings, hence three equal page views.
    EXPECT_EQ(paginas(a.coleta), QStringList(3, QStringLiteral("TfrmComShow")));
}

TEST(TForm, WidgetsDeOutraJanelaNaoSaoDoForm)
{
    AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
    QWidget form;
    auto* janela = new QDialog(&form); // a window of its own, owned by the form
    auto* deOutro = new QLineEdit(janela);
    deOutro->setObjectName(QStringLiteral("EDTVC"));
    auto* outroForm = new QWidget(&form); // another form built on the base, inside this one
    TForm::Adota(outroForm, QStringLiteral("TfrmInterno"));
    // Added after its form was adopted, and still found: the search looks at the children present
    // when it runs.
    auto* doInterno = new QLineEdit(outroForm);
    doInterno->setObjectName(QStringLiteral("EDVINCOD"));
    TForm::Adota(&form, QStringLiteral("TfrmExterno"));
    // Both edits are descendants of the outer form and bear known names, yet the search must stop
    // at the separate window and at the nested adopted form.
    EXPECT_EQ(TForm::FindFirstComponent(&form, TForm::NomesEditVinculo()), nullptr);
    EXPECT_EQ(TForm::FindFirstComponent(outroForm, TForm::NomesEditVinculo()), doInterno);
    // Qt shows the plain child outroForm together with its parent but not janela, which is a
    // window. So two forms send a page and the edit in janela keeps its length.
    form.show();
    processa();
    EXPECT_EQ(deOutro->maxLength(), kSemLimite);
    EXPECT_EQ(doInterno->maxLength(), 4); // by its own form's showing
    ASSERT_TRUE(LiberaGoogleAnalytics());
    EXPECT_EQ(paginas(a.coleta).size(), 2);
    // The order of the two pages is not part of the rule, so only their presence is checked.
    EXPECT_TRUE(paginas(a.coleta).contains(QStringLiteral("TfrmInterno")));
    EXPECT_TRUE(paginas(a.coleta).contains(QStringLiteral("TfrmExterno")));
}

TEST(TForm, SemAnalyticsConfiguradoOFormAbreEAcertaOCodigo)
{
    AmbienteAnalytics a(QString(), false);
    QDialog form;
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("EDTVINCODIGO"));
    TForm::Adota(&form, QStringLiteral("TfrmMotivoDescricao"));
    form.show();
    processa();
    EXPECT_TRUE(form.isVisible());
    // The limit does not depend on the page view: it applies even though there is no client to
    // send anything.
    EXPECT_EQ(edit->maxLength(), 4);
    EXPECT_FALSE(GetGoogleAnalytics());
    EXPECT_TRUE(a.coleta.hits().isEmpty());
}

TEST(TForm, EnderecoPresoNaoSeguraOForm)
{
    AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
    // From here the double leaves requests unanswered, which keeps the worker busy with the first
    // form's hit.
    a.coleta.hold();
    QDialog primeiro;
    TForm::Adota(&primeiro, QStringLiteral("TfrmPrimeiro"));
    primeiro.show();
    ASSERT_TRUE(a.coleta.waitForHits(1)); // the worker now waits for the endpoint
    QDialog segundo;
    auto* edit = new QLineEdit(&segundo);
    edit->setObjectName(QStringLiteral("EDTVC"));
    TForm::Adota(&segundo, QStringLiteral("TfrmSegundo"));
    segundo.show();
    processa();
    EXPECT_TRUE(segundo.isVisible());
    EXPECT_EQ(edit->maxLength(), 4);
    EXPECT_EQ(a.coleta.hits().size(), 1); // the second hit waits in the queue
    // The release must come before the wait: hits go out one after another, so the second cannot
    // leave while the first is held.
    a.coleta.release();
    ASSERT_TRUE(a.coleta.waitForHits(2));
    EXPECT_EQ(paginas(a.coleta), (QStringList{QStringLiteral("TfrmPrimeiro"), QStringLiteral("TfrmSegundo")}));
}
