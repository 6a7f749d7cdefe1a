/*
 * Exercises the message, file, input and pick dialogs, and the handler that turns a response into
 * a toast, an error box or a focus change. Since these calls block until the user answers, each
 * test first queues its answer with AoAbrirModal and then makes the call; the lambda runs inside
 * the dialog and copies what it sees into locals that are checked after the call returns. An
 * answer serves one dialog only, so every further dialog needs its own.
 */
#include "Apoio.h"
#include "platform/db/MemDataSet.h"
#include "platform/os/Os.h"
#include "ui/Dialogs.h"
#include "ui/ResponseHandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "platform/ui/Controles.h"

namespace {

// Delivers the key press straight to `w`, whatever has the focus, and returns after the handler
// has run.
void tecla(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Builds a dataset with one record per name. MARCA is never set here, so a true value later can
// only come from a tick in the dialog. The caller owns the dataset and must keep it alive while a
// dialog uses it.
std::unique_ptr<MemDataSet> pessoas(const QStringList& nomes)
{
    auto ds = std::make_unique<MemDataSet>();
    FieldDef nome;
    nome.name = QStringLiteral("NOME");
    nome.size = 60;
    ds->AddFieldDef(nome);
    FieldDef marca;
    marca.name = QStringLiteral("MARCA");
    marca.type = FieldType::Boolean;
    ds->AddFieldDef(marca);
    ds->CreateDataSet();
    for (const QString& n : nomes) {
        ds->Append();
        ds->FieldByName(QStringLiteral("NOME")).SetValue(n);
        ds->Post();
    }
    return ds;
}

} // namespace

TEST(DialogsTest, BoxesBlockTheMainWindowAndConfirmIsTrueOnlyForYes)
{
    JanelaTeste j;
    for (const auto& [botao, esperado] : {std::pair{QMessageBox::No, false}, std::pair{QMessageBox::Yes, true}}) {
        QString texto, titulo;
        bool bloqueada = false;
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        AoAbrirModal([&, botao = botao](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            texto = box->text();
            titulo = box->windowTitle();
            // Has to be looked up while the box is still up, because the block ends with the call.
            bloqueada = !j.janela->findChildren<QWidget*>(QStringLiteral("BlockUIOverlay")).isEmpty();
            box->button(botao)->click();
        });
        EXPECT_EQ(TDialogs::Confirm(QStringLiteral("Excluir?")), esperado);
        EXPECT_EQ(texto, QStringLiteral("Excluir?"));
        EXPECT_EQ(titulo, QStringLiteral("e-Talvor"));
        EXPECT_TRUE(bloqueada);
    }
    ProcessaEventos();
    EXPECT_TRUE(j.janela->findChildren<QWidget*>(QStringLiteral("BlockUIOverlay")).isEmpty());
}

TEST(DialogsTest, TheAcknowledgementCanOnlyBeConfirmedWhileTicked)
{
    JanelaTeste j;
    // Records the confirm button before any click, after ticking and after unticking: false, true,
    // false.
    std::vector<bool> estados;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<TFrmCheckDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Confirmação"));
        EXPECT_EQ(d->lblMensagem->text(), QStringLiteral("Os documentos serão assinados."));
        estados.push_back(d->btnConfirmar->isEnabled());
        d->chkCiente->click();
        estados.push_back(d->btnConfirmar->isEnabled());
        d->chkCiente->click();
        estados.push_back(d->btnConfirmar->isEnabled());
        d->btnConfirmar->click(); // disabled: nothing happens
        // Ticks the box again. This also relies on the click above having left the dialog open;
        // only the next click may close it with True.
        d->chkCiente->click();
        d->btnConfirmar->click();
    });
    EXPECT_TRUE(TDialogs::ConfirmCheck(QStringLiteral("Os documentos serão assinados.")));
    EXPECT_EQ(estados, (std::vector<bool>{false, true, false}));
    AoAbrirModal([](QWidget* w) { qobject_cast<TFrmCheckDialog*>(w)->btnCancelar->click(); });
    EXPECT_FALSE(TDialogs::ConfirmCheck(QStringLiteral("x")));
}

TEST(DialogsTest, FileFiltersAndTheFolderChoice)
{
    // Each type adds "label|pattern|", so the text ends with a bar. In the Qt form the entries are
    // joined by ";;" and the patterns of one entry are separated by a blank: TXT_ZIP alone gives
    // three entries, the first with "*.txt *.zip".
    EXPECT_EQ(TDialogs::Filtro({TFileTypes::TEXT, TFileTypes::CSV}), QStringLiteral("Text file|*.txt|CSV|*.csv|"));
    EXPECT_EQ(TDialogs::Filtro({TFileTypes::ALL}), QStringLiteral("Any file|*.*|"));
    EXPECT_EQ(TDialogs::FiltroQt(TDialogs::Filtro({TFileTypes::TXT_ZIP})),
              QStringLiteral("All (*.txt;*.zip) (*.txt *.zip);;Text file (*.txt);;ZIP (*.zip) (*.zip)"));

    JanelaTeste j;
    QString filtro, titulo;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        filtro = d->nameFilters().join(QStringLiteral(";;"));
        titulo = d->windowTitle();
        d->reject();
    });
    EXPECT_TRUE(TDialogs::OpenFile({TFileTypes::TEXT, TFileTypes::CSV}, QStringLiteral("Importar")).isEmpty());
    EXPECT_EQ(filtro, QStringLiteral("Text file (*.txt);;CSV (*.csv)"));
    EXPECT_EQ(titulo, QStringLiteral("Importar"));

    // A blank start folder opens in the program's folder; the chosen folder comes back.
    QString inicio;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        inicio = d->directory().absolutePath();
        d->setDirectory(TempFolder());
        // Called by name because QFileDialog declares accept as protected.
        QMetaObject::invokeMethod(d, "accept");
    });
    const QString escolhida = TDialogs::SelectDirectory(QStringLiteral("Pasta de destino"), QStringLiteral("  "));
    // Both sides go through absolutePath, so a difference in notation does not fail the
    // comparison. The two blanks passed as start folder count as none given.
    EXPECT_EQ(inicio, QDir(ProgramFolder()).absolutePath());
    EXPECT_FALSE(escolhida.isEmpty());
}

TEST(DialogsTest, InputQueryWritesTheTextBackOnlyWhenConfirmed)
{
    JanelaTeste j;
    QString texto = QStringLiteral("antigo");
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        d->setTextValue(QStringLiteral("novo"));
        // The text was changed before the rejection, so the check below shows that the edit is
        // dropped and `texto` keeps "antigo".
        d->reject();
    });
    EXPECT_FALSE(TDialogs::InputQuery(QStringLiteral("Nome"), texto));
    EXPECT_EQ(texto, QStringLiteral("antigo"));
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("e-Talvor"));
        EXPECT_EQ(d->labelText(), QStringLiteral("Nome"));
        d->setTextValue(QStringLiteral("novo"));
        d->accept();
    });
    EXPECT_TRUE(TDialogs::InputQuery(QStringLiteral("Nome"), texto));
    EXPECT_EQ(texto, QStringLiteral("novo"));
    AoAbrirModal([](QWidget* w) { qobject_cast<QInputDialog*>(w)->reject(); });
    // On cancel InputBox gives back the default it was passed.
    EXPECT_EQ(TDialogs::InputBox(QStringLiteral("Nome"), QStringLiteral("padrão")), QStringLiteral("padrão"));
}

TEST(DialogsTest, TheSearchAndPickDialog)
{
    // The search text is put in upper case and wrapped in "%", with one "like" term per field
    // joined by "or"; the leading blank is part of the result.
    EXPECT_EQ(TFrmDialogSelect::ExpressaoFiltro({QStringLiteral("NOME"), QStringLiteral("ID")}, QStringLiteral("ab")),
              QStringLiteral(" (upper(NOME) like '%AB%') or (upper(ID) like '%AB%')"));
    // The quote is doubled so that it stays inside the literal: d'ávila becomes '%D''ÁVILA%', with
    // the accented letter in upper case too.
    EXPECT_EQ(TFrmDialogSelect::ExpressaoFiltro({QStringLiteral("NOME")}, QStringLiteral("d'ávila")),
              QStringLiteral(" (upper(NOME) like '%D''ÁVILA%')"));
    JanelaTeste j;
    // Show without a dataset must throw before it opens anything; no answerer is queued here that
    // could close a dialog.
    EXPECT_THROW(TDialogs::Select()->Show(QStringLiteral("Pesquisa"), true), std::runtime_error);

    // Over an empty dataset: no "Confirmar (F2)", F2 does nothing, F4 closes with False.
    auto vazio = pessoas({});
    // Starts as the opposite of the expected value, so the check fails if the action never ran.
    // The same goes for centrado80 and centrado120 below.
    bool confirmarVisivel = true;
    AoAbrirModal([&](QWidget* w) {
        auto* f = qobject_cast<TFrmDialogSelect*>(w);
        confirmarVisivel = f->btnConfirmar->isVisible();
        tecla(f, Qt::Key_F2);
        EXPECT_TRUE(f->isVisible());
        tecla(f, Qt::Key_F4);
    });
    EXPECT_FALSE(TDialogs::Select()->DataSet(vazio.get()).AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome")).Show(QStringLiteral("Pessoas"), true));
    EXPECT_FALSE(confirmarVisivel);

    // Filtering, ticks and the chosen row.
    auto ds = pessoas({QStringLiteral("Ana"), QStringLiteral("D'Ávila"), QStringLiteral("Bruno")});
    int visiveisFiltro = 0, visiveisBranco = 0;
    QString expressao;
    bool centrado80 = false, centrado120 = true;
    AoAbrirModal([&](QWidget* w) {
        auto* f = qobject_cast<TFrmDialogSelect*>(w);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Pessoas"));
        EXPECT_TRUE(f->btnConfirmar->isVisible());
        // Column 0 holds the ticks, so the two added columns are 1 and 2. The one 80 wide has a
        // centred heading, the one 120 wide does not.
        centrado80 = f->CabecalhoCentralizado(1);
        centrado120 = f->CabecalhoCentralizado(2);
        // The tick column comes first and writes the Boolean field.
        QAbstractItemModel* m = f->grdDados->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("..."));
        // Row 2 is "Bruno", ticked while no filter is active and the row numbers still follow the
        // order of insertion.
        m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        f->edtPesquisa->setText(QStringLiteral("d'á"));
        tecla(f->edtPesquisa, Qt::Key_Return);
        visiveisFiltro = m->rowCount();
        expressao = f->FiltroAtual();
        // A search of blanks only lifts the filter, so all three rows are back.
        f->edtPesquisa->setText(QStringLiteral("   "));
        f->btnFiltrar->click();
        visiveisBranco = m->rowCount();
        // Goes to the last row, "Bruno" again, so the name and the tick checked at the end belong
        // to the same record.
        f->btnUltimo->click();
        tecla(f, Qt::Key_F2);
    });
    IDialogSelect s = TDialogs::Select();
    s->DataSet(ds.get())
        .AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 80, {})
        .AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome completo"), 120,
                   [](const QVariant&, const QString& t) { return t.toUpper(); })
        .MultiSelect(true)
        .MultiSelectField(&ds->FieldByName(QStringLiteral("MARCA")));
    EXPECT_TRUE(s->Show(QStringLiteral("Pessoas"), false));
    EXPECT_EQ(visiveisFiltro, 1);
    // NOME appears once although two columns show it, and the tick field MARCA is searched as
    // well.
    EXPECT_EQ(expressao, QStringLiteral(" (upper(NOME) like '%D''Á%') or (upper(MARCA) like '%D''Á%')"));
    EXPECT_EQ(visiveisBranco, 3);
    EXPECT_TRUE(centrado80);
    EXPECT_FALSE(centrado120);
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Bruno"));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("MARCA")).AsBoolean());
}

TEST(ResponseHandlerTest, ASuccessShowsItsMessageAsAToastUnlessToldNot)
{
    JanelaTeste j;
    IResponse r = TResponse::New();
    r->AddMensagem(QStringLiteral("Pasta criada"));
    // With the message switched off, Handle still returns true but creates no toast. The single
    // toast counted below therefore comes from the second call.
    r->SetShowMessageOnSucess(false);
    EXPECT_TRUE(TResponseHandler::New(j.janela.get())->Handle(r));
    EXPECT_TRUE(j.janela->findChildren<TFrmTimer*>().isEmpty());
    r->SetShowMessageOnSucess(true);
    EXPECT_TRUE(TResponseHandler::New(j.janela.get())->Handle(r));
    ASSERT_EQ(j.janela->findChildren<TFrmTimer*>().size(), 1);
    EXPECT_EQ(j.janela->findChildren<TFrmTimer*>()[0]->GetMensagem(), QStringLiteral("Pasta criada"));
}

TEST(ResponseHandlerTest, AnErrorByFieldOpensTheTabOfItsEditorAndFocusesIt)
{
    JanelaTeste j;
    auto* tela = new QWidget(j.janela.get());
    j.janela->setCentralWidget(tela);
    auto* primeiro = new TDBEdit(tela);
    primeiro->setObjectName(QStringLiteral("edtCodigo"));
    auto* abas = new QTabWidget(tela);
    abas->setGeometry(0, 40, 400, 200);
    abas->addTab(new QWidget, QStringLiteral("Geral"));
    auto* segunda = new QWidget;
    abas->addTab(segunda, QStringLiteral("Documentos"));
    auto* edit = new TDBEdit(segunda);
    edit->setObjectName(QStringLiteral("edtDocumento"));
    // Written in another case than the field name DOCUMENTO_CPF, so finding the editor must not
    // depend on case.
    edit->setProperty("DataField", QStringLiteral("Documento_Cpf"));
    tela->show();
    j.janela->activateWindow();
    // The window is made active and its events are run, so that the focus changes checked below
    // can take effect.
    QApplication::setActiveWindow(j.janela.get());
    ProcessaEventos();

    FieldDef def;
    def.name = QStringLiteral("DOCUMENTO_CPF");
    MemDataSet ds;
    ds.AddFieldDef(def);
    ds.CreateDataSet();
    IResponse r = TResponse::New();
    r->Error(QStringLiteral("CPF inválido"), ds.FieldByName(QStringLiteral("DOCUMENTO_CPF")));
    QString mostrada;
    // Queued from the main thread before the work starts, because the box will be shown on this
    // thread.
    AoAbrirModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        mostrada = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // Handled from a pool thread: the box and the focus are handed to the main thread.
    std::atomic<int> resultado{-1};
    QThreadPool::globalInstance()->start([&] { resultado = TResponseHandler::New(tela)->Handle(r) ? 1 : 0; });
    // The wait has to keep the event loop running: the pool thread hands the box and the focus to
    // this thread, and a plain blocking wait would leave both waiting for each other. -1 means not
    // finished, 0 that Handle returned false.
    ASSERT_TRUE(EsperaAte([&] { return resultado != -1; }));
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(mostrada, QStringLiteral("CPF inválido"));
    EXPECT_EQ(abas->currentIndex(), 1);
    // The handler also writes the name of the editor it found back into the response.
    EXPECT_EQ(r->GetComponenteFocus(), QStringLiteral("edtDocumento"));
    EXPECT_EQ(j.janela->focusWidget(), edit);

    // A success focuses the first editor of the owner.
    EXPECT_TRUE(TResponseHandler::New(tela)->Handle(TResponse::New()));
    EXPECT_EQ(j.janela->focusWidget(), primeiro);
}
