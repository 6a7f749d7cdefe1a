/*
 * Drives the attachment window and its small helpers through their widgets, then compares what the
 * user would see with what the test server recorded. The fixture seeds one folder and two files,
 * and its tests reach the window in two ways. Start blocks until the window closes, so a handler
 * given to AoAbrirModal beforehand does the clicking and stores its findings in locals that are
 * checked afterwards. Abre shows the window without blocking, so the test body works on it
 * directly. Background work is awaited with EsperaAte before its effects are checked.
 */
#include "Apoio.h"
#include "attachments/FileManagerFunctions.h"
#include "attachments/ui/FileControl.h"
#include "attachments/ui/FileManagerJanela.h"
#include "data/AppException.h"
#include "tests/attachments/AmbienteArquivos.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QThreadPool>
#include <QUrl>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Drops the files on the drop area as the desktop would.
void solta(TFrmFileControl* janela, const QStringList& arquivos)
{
    // The drag events keep only a pointer to this object, so it has to outlive both sendEvent
    // calls; being a local of the helper is enough because sendEvent delivers at once.
    QMimeData dados;
    QList<QUrl> urls;
    for (const QString& a : arquivos)
        urls.append(QUrl::fromLocalFile(a));
    dados.setUrls(urls);
    QDragEnterEvent entra(QPoint(20, 20), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(janela->FDragDropArea, &entra);
    // ASSERT_TRUE returns from this helper only. When the area refuses the drag, no drop is sent
    // and the calling test still continues.
    ASSERT_TRUE(entra.isAccepted());
    QDropEvent e(QPointF(20, 20), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(janela->FDragDropArea, &e);
    EXPECT_TRUE(e.isAccepted());
}

// Puts folder names in brackets, so a single list comparison checks the order, the text and the
// kind of the tiles: {"[Atas]", "nota"} is a folder followed by a file. A tile of neither kind
// adds no entry, so it would show up only in a comparison of counts.
QStringList nomes(const QList<TFrameFileManagerBase*>& tiles)
{
    QStringList n;
    for (TFrameFileManagerBase* t : tiles) {
        if (auto* p = qobject_cast<TFramePasta*>(t))
            n.append(QStringLiteral("[%1]").arg(p->lblFolderName->text()));
        else if (auto* a = qobject_cast<TFrameArquivo*>(t))
            n.append(a->lblFileName->text());
    }
    return n;
}

// Finds the first tile of type T whose label shows exactly this text, or returns nullptr. A folder
// and a file with the same name don't get mixed up, because the cast to T leaves x null for the
// other kind.
template <typename T>
T* tileDe(TFrmFileControl* janela, const QString& texto)
{
    for (TFrameFileManagerBase* t : janela->Tiles()) {
        auto* x = qobject_cast<T*>(t);
        // The two tile types name their label differently. With if constexpr the branch not taken
        // is not compiled for T, so each type needs only its own label.
        if constexpr (std::is_same_v<T, TFramePasta>) {
            if (x && x->lblFolderName->text() == texto)
                return x;
        } else {
            if (x && x->lblFileName->text() == texto)
                return x;
        }
    }
    return nullptr;
}

} // namespace

TEST(FileKindTest, TheKindComesFromTheExtensionInUpperCase)
{
    // Just the last extension counts and its case does not: "ata.Pdf" gives 13, while "a.tar.gz"
    // is judged by "gz" and gives 20. That is also the result for a name without any extension,
    // such as "LEIAME", so 20 is the fallback kind.
    const struct {
        const char* nome;
        int tipo;
    } casos[] = {
        {"relatório.DOCX", 4}, {"foto.jpeg", 8}, {"planilha.xlsx", 21}, {"ata.Pdf", 13}, {"pacote.rar", 23},
        {"LEIAME", 20},        {"backup.7z", 20}, {"pagina.htm", 20},    {"a.tar.gz", 20}, {"dados.json", 10},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TipoArquivoDoNome(QString::fromUtf8(c.nome)), c.tipo) << c.nome;
    EXPECT_EQ(TipoArquivo(QStringLiteral(".mp3")), 11);
    // An unknown kind shares the icon of the fallback kind 20. Equal cache keys mean the same
    // image data, which is stricter than two icons looking alike.
    EXPECT_EQ(TDMImagens::Obtem().Icone(99).cacheKey(), TDMImagens::Obtem().Icone(20).cacheKey());
}

TEST(PathControlTest, TheBreadcrumbGoesDownAndBack)
{
    // The label starts with a text so the next check proves that the constructor clears it. Label
    // and arrow are declared before the control that is given their addresses, so they are
    // destroyed after it.
    QLabel rotulo(QStringLiteral("texto de desenho"));
    QWidget seta;
    TPathControl trilha(&rotulo, &seta);
    EXPECT_TRUE(rotulo.text().isEmpty());
    trilha.Next(QStringLiteral("10"), QStringLiteral("Arquivos"));
    EXPECT_EQ(rotulo.text(), QStringLiteral("Arquivos"));
    // These widgets are not shown, so isVisible would be false in both states. isHidden tells the
    // explicit hiding of the arrow at the first level from its showing at deeper ones.
    EXPECT_TRUE(seta.isHidden());
    trilha.Next(QStringLiteral("11"), QStringLiteral("A"));
    trilha.Next(QStringLiteral("12"), QStringLiteral("B"));
    EXPECT_EQ(rotulo.text(), QStringLiteral("Arquivos > A > B"));
    EXPECT_FALSE(seta.isHidden());
    EXPECT_EQ(trilha.GetCurrentFolderId(), QStringLiteral("12"));
    EXPECT_TRUE(trilha.Previous());
    EXPECT_EQ(rotulo.text(), QStringLiteral("Arquivos > A"));
    EXPECT_EQ(trilha.GetCurrentFolderId(), QStringLiteral("11"));
    EXPECT_TRUE(trilha.Previous());
    EXPECT_EQ(rotulo.text(), QStringLiteral("Arquivos"));
    EXPECT_TRUE(seta.isHidden());
    // At the first level Previous returns false and leaves the trail as it is, so the current
    // folder remains "10" and the path does not become empty.
    EXPECT_FALSE(trilha.Previous());
    EXPECT_EQ(trilha.GetCurrentFolderId(), QStringLiteral("10"));
}

// Runs the dialog once per case. Confirming needs both the save button and a text with something
// besides spaces: "   " saved gives false, and so does "Ata" cancelled.
TEST(InputDialogTest, OnlyASavedTextThatIsNotBlankConfirms)
{
    const struct {
        const char* texto;
        bool salva;
        bool resultado;
    } casos[] = {{"Ata 2024", true, true}, {"   ", true, false}, {"Ata", false, false}};
    for (const auto& c : casos) {
        // Show does not return until the dialog closes, so the handler that fills it in and clicks
        // has to be registered first.
        AoAbrirModal([&](QWidget* w) {
            auto* f = qobject_cast<TFrmInput*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Informações da Pasta"));
            EXPECT_EQ(f->edtDescricao->text(), QStringLiteral("padrão"));
            f->edtDescricao->setText(QString::fromUtf8(c.texto));
            (c.salva ? f->btnSalvar : f->btnCancelar)->click();
        });
        QString descricao;
        EXPECT_EQ(TDialogsInput::Show(QStringLiteral("Informações da Pasta"), descricao, QStringLiteral("padrão")), c.resultado) << c.texto;
        // The output text receives what was typed even when the result is false, so a caller must
        // look at the result before using it: the cancelled case still yields "Ata".
        EXPECT_EQ(descricao, QString::fromUtf8(c.texto));
    }
}

// Gives each test a main window, the window-based facade and a small tree on the server: the main
// folder holds "Atas" and "nota.pdf", and "Atas" holds "ata.pdf". Tests that count files start
// from these two.
class FileManagerJanelaTest : public AmbienteArquivos {
protected:
    void SetUp() override
    {
        AmbienteArquivos::SetUp();
        // Has to run before a test calls GetNew: Abre and the casts in the tests rely on getting a
        // TFileManagerJanela from it.
        InstalaJanelaFileManager();
        atas = fluxo.addPasta(raiz, QStringLiteral("Atas"));
        nota = fluxo.addArquivo(raiz, QStringLiteral("nota.pdf"), "%PDF-1.4 nota");
        fluxo.addArquivo(atas, QStringLiteral("ata.pdf"), "%PDF-1.4 ata");
    }

    void TearDown() override
    {
        // A test may install a sink that writes to one of its own locals. That local is gone by
        // now, so the sink is removed before the base class tears down the rest.
        SetMessageSink({});
        AmbienteArquivos::TearDown();
    }

    // A facade with its window, shown (not modally) on the main folder of the loaded registration.
    std::shared_ptr<TFileManagerJanela> Abre()
    {
        // The 5 is the size limit in megabytes: it comes back as tamanhoMaximo of a newly created
        // main folder and in the message about a file that is too large.
        auto f = std::dynamic_pointer_cast<TFileManagerJanela>(TFileManagerUtils::GetNew(5, false));
        EXPECT_TRUE(f->Controller().GetRegister(QString::number(cadastro))->IsSuccess());
        // show returns at once, unlike the modal window of Start, so the caller can go on using
        // the widgets. OpenFolder then fills the window with the tiles of the main folder.
        f->FileControl()->show();
        f->OpenFolder(QString::number(raiz), QStringLiteral("Arquivos"));
        return f;
    }

    // The overlay that blocks the application while the attachment window is open is looked for
    // among the children of this window.
    JanelaTeste principal;
    // Server ids filled in by SetUp, used to tell whether a given folder or file was changed or is
    // gone.
    std::int64_t atas = 0;
    std::int64_t nota = 0;
};

TEST_F(FileManagerJanelaTest, TheWindowListsTheDoubleFoldersAndFilesAndSendsADroppedFile)
{
    const QString local = Arquivo(QStringLiteral("Parecer Técnico.pdf"), 500);
    IFileManager f = TFileManagerUtils::GetNew(5, false);
    auto* facade = static_cast<TFileManagerJanela*>(f.get());
    // Becomes null when the window is destroyed, which lets the end of the test check its lifetime
    // without touching a dead pointer.
    QPointer<TFrmFileControl> janela(facade->FileControl());
    QStringList antes, depois, naPasta, deVolta;
    QString caminho, caminho2, caminhoAtas, caminhoVolta;
    // Each flag starts with the opposite of the value expected below. If the handler never ran,
    // the checks would fail and not pass by accident.
    bool setaAntes = true, setaAtas = false, nenhumAntes = false, nenhumDepois = true, enviado = false, bloqueada = false;
    QString nomeNoEnvio;
    AoAbrirModal([&](QWidget* w) {
        auto* j = qobject_cast<TFrmFileControl*>(w);
        antes = nomes(j->Tiles());
        caminho = j->lblCurrentPath->text();
        setaAntes = j->imgPreviousFolder->isVisible();
        bloqueada = !principal.janela->findChildren<QWidget*>(QStringLiteral("BlockUIOverlay")).isEmpty();

        j->btnUpload->click();
        caminho2 = j->lblCurrentPath2->text();
        nenhumAntes = j->lblNenhumArquivo->isVisible();
        solta(j, {local});
        nenhumDepois = j->lblNenhumArquivo->isVisible();
        if (!j->FilesList().isEmpty())
            nomeNoEnvio = j->FilesList()[0]->NomeExibido();
        // No box is expected here, so this handler may stay registered after the block ends. It
        // holds the text through a shared pointer and not a reference, so a late box would still
        // write to live memory.
        auto caixa = std::make_shared<QString>();
        AoAbrirModal([caixa](QWidget* w) {
            *caixa = qobject_cast<QMessageBox*>(w)->text();
            w->close();
        }, [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
        j->btnEnviar->click();
        EXPECT_TRUE(caixa->isEmpty()) << caixa->toStdString();
        // Sending runs on after the click. A file leaves the list once it is dealt with, so the
        // empty list marks the end of the sending.
        enviado = EsperaAte([&] { return j->FilesList().isEmpty(); });
        j->imgBack->clicked(); // something was sent: the list is loaded again
        depois = nomes(j->Tiles());

        if (auto* pasta = tileDe<TFramePasta>(j, QStringLiteral("Atas")))
            pasta->Abre();
        // Opening a folder from its tile does not take effect at once, so the path is awaited
        // before the tiles are read. Read too early, they would still be those of the main folder.
        EsperaAte([&] { return j->lblCurrentPath->text().contains(QStringLiteral("Atas")); }, 3000);
        caminhoAtas = j->lblCurrentPath->text();
        setaAtas = j->imgPreviousFolder->isVisible();
        naPasta = nomes(j->Tiles());
        j->imgPreviousFolder->clicked();
        caminhoVolta = j->lblCurrentPath->text();
        deVolta = nomes(j->Tiles());
        // Closing the window ends the modal wait, and Start returns to the test.
        j->close();
    }, [](QWidget* w) { return qobject_cast<TFrmFileControl*>(w) != nullptr; });
    f->Start(QString::number(cadastro), QString());

    EXPECT_TRUE(bloqueada);
    EXPECT_EQ(antes, (QStringList{QStringLiteral("[Atas]"), QStringLiteral("nota")}));
    EXPECT_EQ(caminho, QStringLiteral("Arquivos"));
    EXPECT_FALSE(setaAntes);
    EXPECT_EQ(caminho2, QStringLiteral("Arquivos"));
    EXPECT_TRUE(nenhumAntes);
    EXPECT_FALSE(nenhumDepois);
    EXPECT_EQ(nomeNoEnvio, QStringLiteral("Parecer Técnico"));
    EXPECT_TRUE(enviado);
    const FluxoArquivo recebido = fluxo.arquivos().last();
    EXPECT_EQ(recebido.pasta, raiz);
    EXPECT_EQ(recebido.descricao, QStringLiteral("Parecer Técnico"));
    // The description keeps the accent, the capitals and the space but loses the extension. The
    // stored name is lower case, without accents, with an underscore for the space: "Parecer
    // Técnico.pdf" becomes "parecer_tecnico.pdf".
    EXPECT_EQ(recebido.nomeArmazenado, QStringLiteral("parecer_tecnico.pdf"));
    EXPECT_EQ(recebido.conteudo.size(), 500);
    EXPECT_EQ(depois, (QStringList{QStringLiteral("[Atas]"), QStringLiteral("nota"), QStringLiteral("Parecer Técnico")}));
    EXPECT_EQ(caminhoAtas, QStringLiteral("Arquivos > Atas"));
    EXPECT_TRUE(setaAtas);
    EXPECT_EQ(naPasta, QStringList{QStringLiteral("ata")});
    EXPECT_EQ(caminhoVolta, QStringLiteral("Arquivos"));
    EXPECT_EQ(deVolta, depois);
    // Qt destroys objects released with deleteLater when events are processed, so this comes
    // before the checks that the window and the overlay are gone.
    ProcessaEventos();
    EXPECT_TRUE(janela.isNull()); // the window freed itself
    EXPECT_TRUE(principal.janela->findChildren<QWidget*>(QStringLiteral("BlockUIOverlay")).isEmpty());
}

TEST_F(FileManagerJanelaTest, StartOnAFolderOrWithoutAMainFolder)
{
    // A folder id opens that folder directly under the name "Arquivos".
    QString caminho;
    QStringList tiles;
    AoAbrirModal([&](QWidget* w) {
        auto* j = qobject_cast<TFrmFileControl*>(w);
        caminho = j->lblCurrentPath->text();
        tiles = nomes(j->Tiles());
        j->close();
    }, [](QWidget* w) { return qobject_cast<TFrmFileControl*>(w) != nullptr; });
    IFileManager f = TFileManagerUtils::GetNew(5, false);
    f->Start(QString::number(cadastro), QString::number(atas));
    EXPECT_EQ(caminho, QStringLiteral("Arquivos"));
    EXPECT_EQ(tiles, QStringList{QStringLiteral("ata")});
    EXPECT_EQ(f->GetRegisterId(), QString::number(cadastro));

    // No main folder: the error is shown and the window opens empty.
    const std::int64_t semRaiz = fluxo.addCadastro(QStringLiteral("9"), QStringLiteral("EMPENHO"), QStringLiteral("ZOMP"));
    // Removing the main folder leaves a registration that can be read but has nothing to open.
    ASSERT_TRUE(TServer::GetInstance()->Pasta().DeleteFolder(QString::number(fluxo.pastaRaiz(semRaiz)))->IsSuccess());
    QStringList mostradas;
    // Collects messages in the list from here to the end of the test. The read failure further
    // down still arrives as a QMessageBox, which is why it gets a modal handler of its own.
    SetMessageSink([&](const QString&, const QString& texto, MsgKind) { mostradas.append(texto); });
    bool vazia = false;
    AoAbrirModal([&](QWidget* w) {
        auto* j = qobject_cast<TFrmFileControl*>(w);
        vazia = j->Tiles().isEmpty();
        j->close();
    }, [](QWidget* w) { return qobject_cast<TFrmFileControl*>(w) != nullptr; });
    IFileManager g = TFileManagerUtils::GetNew(5, false);
    g->Start(QString::number(semRaiz), QString());
    ASSERT_EQ(mostradas.size(), 1);
    EXPECT_TRUE(mostradas[0].contains(QStringLiteral("Não foi possível encontrar a pasta raiz do cadastro %1").arg(semRaiz)))
        << mostradas[0].toStdString();
    EXPECT_TRUE(vazia);

    // The registration cannot be read: its message, and the sequence ends there (no request with an
    // empty id follows, the window opens empty).
    fluxo.answerPath(QStringLiteral("/api/files/cadastros/%1").arg(cadastro), CourtAnswer::json(500, R"({"error":"Falha interna"})"));
    // Leaves only the requests of the next Start in the record, so the count of one below means
    // that nothing followed the failed read.
    fluxo.clearRequests();
    vazia = false;
    QString erro;
    AoAbrirModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        erro = box->text();
        box->buttons().first()->click();
    }, [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
    const auto ehJanela = [](QWidget* w) { return qobject_cast<TFrmFileControl*>(w) != nullptr; };
    // A std::function, because the handler has to name itself to register again. It is captured by
    // reference and so must stay alive until Start returns.
    std::function<void(QWidget*)> fecha = [&](QWidget* w) {
        // First visit: the box has not been seen, erro is empty, and the handler registers itself
        // again without closing anything. The box handler then fills erro and dismisses the box.
        // On the next visit erro holds the text, so the tiles are read and the window closes.
        if (erro.isEmpty()) { // the box comes over the window: it closes after the box
            AoAbrirModal(fecha, ehJanela);
            return;
        }
        vazia = qobject_cast<TFrmFileControl*>(w)->Tiles().isEmpty();
        w->close();
    };
    AoAbrirModal(fecha, ehJanela);
    IFileManager h = TFileManagerUtils::GetNew(5, false);
    h->Start(QString::number(cadastro), QString());
    EXPECT_EQ(erro, QStringLiteral("Falha interna"));
    EXPECT_TRUE(vazia);
    ASSERT_EQ(fluxo.requests().size(), 1);
    EXPECT_EQ(fluxo.requests()[0].path, QStringLiteral("/api/files/cadastros/%1").arg(cadastro));
}

TEST_F(FileManagerJanelaTest, StartCreatesTheRegistrationRelatesItAndOpensItsMainFolder)
{
    // The parent exists beforehand, because in this form of Start the second argument is the id of
    // a registration to relate to, not that of a folder to open.
    const std::int64_t pai = fluxo.addCadastro(QStringLiteral("1"), QStringLiteral("CONTRATO"), QStringLiteral("ZOMP"));
    QString caminho;
    bool semUpload = true;
    AoAbrirModal([&](QWidget* w) {
        auto* j = qobject_cast<TFrmFileControl*>(w);
        caminho = j->lblCurrentPath->text();
        semUpload = j->btnUpload->isHidden();
        j->close();
    }, [](QWidget* w) { return qobject_cast<TFrmFileControl*>(w) != nullptr; });
    IFileManager f = TFileManagerUtils::GetNew(5, false);
    // Permissions are set before Start, which creates the main folder with them. Only opening and
    // uploading are granted, hence "S" for upload and "N" for creating folders below.
    f->ClearPermissions().AddFolderPermission(TFolderPermission::OPEN).AddFolderPermission(TFolderPermission::UPLOAD);
    f->Start(TFileManagerUtils::GetNewRegister(QStringLiteral("77"), QStringLiteral("ADITIVO"), QStringLiteral("Aditivo 77")),
             QString::number(pai));
    const FluxoCadastro novo = fluxo.cadastros().last();
    EXPECT_EQ(novo.origem, QStringLiteral("77"));
    EXPECT_EQ(f->GetRegisterId(), QString::number(novo.id));
    const FluxoPasta principalNova = fluxo.pastas()[fluxo.pastas().size() - 1];
    EXPECT_EQ(principalNova.upload, QStringLiteral("S"));
    EXPECT_EQ(principalNova.criar, QStringLiteral("N"));
    EXPECT_EQ(principalNova.tamanhoMaximo, 5);
    ASSERT_EQ(fluxo.relacoes().size(), 1);
    // The relation joins the two main folders, parent first, and not the ids of the registrations
    // themselves.
    EXPECT_EQ(fluxo.relacoes()[0], qMakePair(QString::number(fluxo.pastaRaiz(pai)), QString::number(fluxo.pastaRaiz(novo.id))));
    EXPECT_EQ(caminho, QStringLiteral("Arquivos"));
    EXPECT_FALSE(semUpload);
}

// A wait screen's work can hold the last owner of the facade: when it lets go on a pool thread while
// the main thread waits for that pool (as when the application ends), the facade must not wait for
// the main thread.
TEST_F(FileManagerJanelaTest, TheLastOwnerLettingGoOnAPoolThreadDoesNotWaitForTheMainThread)
{
    std::shared_ptr<TFileManagerJanela> f = Abre();
    QThreadPool pool;
    // The pointer is moved into the task, so the test keeps no owner and the reset on the pool
    // thread destroys the facade. The lambda is mutable because reset changes its captured copy.
    pool.start([f = std::move(f)]() mutable { f.reset(); });
    // The main thread handles no events while it waits here. A destructor that needed it would be
    // stuck until the 10 seconds ran out, and waitForDone would return false.
    EXPECT_TRUE(pool.waitForDone(10000));
    // Lets anything that was posted to the main thread run before the fixture is torn down.
    QCoreApplication::processEvents();
}

TEST_F(FileManagerJanelaTest, AWaitAllSendReportsEachFailedFileAndEmptiesTheList)
{
    auto f = Abre();
    TFrmFileControl* j = f->FileControl();
    j->MostraUpload();
    // Only the second file exceeds the limit: 6 * 1048576 is 6291456 bytes against 5242880 for 5
    // MB. The files around it show that one refusal does not stop the rest.
    solta(j, {Arquivo(QStringLiteral("um.pdf"), 100), Arquivo(QStringLiteral("dois.pdf"), 6 * 1048576), Arquivo(QStringLiteral("tres.pdf"), 100)});
    ASSERT_EQ(j->FilesList().size(), 3);
    EXPECT_EQ(j->FilesList()[0]->NomeExibido(), QStringLiteral("um"));
    EXPECT_EQ(j->FilesList()[2]->NomeExibido(), QStringLiteral("tres"));
    // In this mode the click returns after the whole batch is finished, so the checks below follow
    // without EsperaAte.
    f->UploadWaitAll(true);
    auto texto = std::make_shared<QString>();
    AoAbrirModal([texto](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        *texto = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    j->btnEnviar->click();
    EXPECT_EQ(*texto, QStringLiteral("O arquivo dois não foi enviado. Motivo: O tamanho máximo permitido é de 5 MB"));
    // The refused file leaves the list as well. It is not kept for another try, and the message is
    // what tells the user about it.
    EXPECT_TRUE(j->FilesList().isEmpty());
    ProcessaEventos();
    EXPECT_FALSE(j->lblNenhumArquivo->isHidden());
    EXPECT_TRUE(j->CanRefresh());
    EXPECT_EQ(fluxo.arquivos().size(), 4); // two more

    // Nothing to send.
    AoAbrirModal([texto](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        *texto = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    j->btnEnviar->click();
    EXPECT_EQ(*texto, QStringLiteral("Não existe nenhum anexo para enviar"));
}

TEST_F(FileManagerJanelaTest, OnlyPdfFilesNotCompressedYetAreCompressed)
{
    auto f = Abre();
    TFrmFileControl* j = f->FileControl();
    // One file for each outcome: "a.docx" is not a PDF, "b.PDF" qualifies in spite of its
    // capitals, and "c.pdf" is marked as compressed already on the next line. Only one request may
    // reach the server.
    solta(j, {Arquivo(QStringLiteral("a.docx"), 3000), Arquivo(QStringLiteral("b.PDF"), 3000), Arquivo(QStringLiteral("c.pdf"), 3000)});
    j->FilesList()[2]->SetComprimido(true);
    j->btnComprimir->click(); // each in the background
    auto* b = static_cast<TFrameFileUpload*>(j->FilesList()[1]);
    ASSERT_TRUE(EsperaAte([&] { return b->Comprimido(); }));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/arquivos/pdf/compress")).size(), 1);
    EXPECT_FALSE(j->FilesList()[0]->Comprimido());
    // The tile now points to the compressed copy and no longer to the dropped file, so its size
    // label has to be worked out again from the new path.
    EXPECT_EQ(QFileInfo(b->GetFile()->Path()).fileName(), QStringLiteral("compressed.pdf"));
    EXPECT_EQ(b->lblTamanho->text(), TFunctions::FormatFileSize(QFileInfo(b->GetFile()->Path()).size()));
    EXPECT_FALSE(b->imgOK->isVisible());
    EXPECT_EQ(j->FilesList().size(), 3);
    EXPECT_TRUE(j->CanRefresh());

    // Removing the tiles one by one: the empty text comes back with the last.
    while (!j->FilesList().isEmpty()) {
        // The loop relies on each click taking its tile out of FilesList right away, from 3 to 2
        // to 1 to 0. The text must stay hidden as long as one tile is left.
        EXPECT_TRUE(j->lblNenhumArquivo->isHidden());
        static_cast<TFrameFileUpload*>(j->FilesList()[0])->imgRemover->clicked();
    }
    EXPECT_FALSE(j->lblNenhumArquivo->isHidden());
}

TEST_F(FileManagerJanelaTest, FoldersAreCreatedRenamedAndDeletedAndFilesRenamedAndDeleted)
{
    auto f = Abre();
    TFrmFileControl* j = f->FileControl();

    // New folder through the input dialog.
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFrmInput*>(w);
        d->edtDescricao->setText(QStringLiteral("Notas Fiscais"));
        d->btnSalvar->click();
    });
    j->btnNovaPasta->click();
    ASSERT_NE(tileDe<TFramePasta>(j, QStringLiteral("Notas Fiscais")), nullptr);
    EXPECT_EQ(fluxo.pastas().last().descricao, QStringLiteral("Notas Fiscais"));
    EXPECT_EQ(fluxo.pastas().last().pai, raiz);

    // Renamed; a refused name keeps the old one.
    TFramePasta* pasta = tileDe<TFramePasta>(j, QStringLiteral("Atas"));
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFrmInput*>(w);
        d->edtDescricao->setText(QStringLiteral("Atas de 2024"));
        d->btnSalvar->click();
    });
    pasta->Edita();
    EXPECT_EQ(pasta->lblFolderName->text(), QStringLiteral("Atas de 2024"));
    // Queued before Edita, so the refusal answers the rename request that the dialog sets off.
    fluxo.answerNext(CourtAnswer::json(400, R"({"error":"Nome em uso"})"));
    // Two windows appear in a row: the input dialog, then the box with the refusal. Both handlers
    // are registered in advance, and the filter on the second keeps it from taking the dialog.
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFrmInput*>(w);
        d->edtDescricao->setText(QStringLiteral("Outro"));
        d->btnSalvar->click();
    });
    auto recusa = std::make_shared<QString>();
    AoAbrirModal([recusa](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        *recusa = box->text();
        box->button(QMessageBox::Ok)->click();
    }, [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
    pasta->Edita();
    EXPECT_EQ(*recusa, QStringLiteral("Nome em uso"));
    EXPECT_EQ(pasta->lblFolderName->text(), QStringLiteral("Atas de 2024"));
    // The tile holds the name twice, in its label and in its data. Both have to keep the old one
    // after a refusal, or the next edit would start from a name the server never accepted.
    EXPECT_EQ(JsonArquivos::Texto(pasta->Dados(), "descr_pas"), QStringLiteral("Atas de 2024"));

    // Deleted after the confirmation.
    QPointer<TFramePasta> vigiada(pasta);
    auto pergunta = std::make_shared<QString>();
    AoAbrirModal([pergunta](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        *pergunta = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    pasta->imgExcluir->clicked();
    EXPECT_EQ(*pergunta, QStringLiteral("Deseja realmente excluir essa pasta?\n\nAo excluir todos os arquivos contidos nela serão excluídos também!"));
    ProcessaEventos();
    EXPECT_TRUE(vigiada.isNull());
    for (const FluxoPasta& p : fluxo.pastas())
        EXPECT_NE(p.id, atas);

    // A file renamed in the background, then deleted.
    TFrameArquivo* arquivo = tileDe<TFrameArquivo>(j, QStringLiteral("nota"));
    ASSERT_NE(arquivo, nullptr);
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFrmInput*>(w);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Informações do Arquivo"));
        d->edtDescricao->setText(QStringLiteral("Nota de empenho"));
        d->btnSalvar->click();
    });
    arquivo->Edita();
    // Edita returns before the server has answered. The new label is the sign that the rename is
    // done, and only then is the server's copy compared.
    ASSERT_TRUE(EsperaAte([&] { return arquivo->lblFileName->text() == QStringLiteral("Nota de empenho"); }));
    for (const FluxoArquivo& a : fluxo.arquivos()) {
        if (a.id == nota) {
            EXPECT_EQ(a.descricao, QStringLiteral("Nota de empenho"));
        }
    }
    QPointer<TFrameArquivo> vigiado(arquivo);
    arquivo->imgExcluir->clicked();
    // Deleting a file also finishes later, so the test waits for the tile to vanish, where the
    // folder above needed only one round of events.
    ASSERT_TRUE(EsperaAte([&] { return vigiado.isNull(); }));
    for (const FluxoArquivo& a : fluxo.arquivos())
        EXPECT_NE(a.id, nota);
}

TEST_F(FileManagerJanelaTest, TilesFollowTheirPermissions)
{
    fluxo.addPasta(raiz, QStringLiteral("Fechada"), QStringLiteral("N"));
    const std::int64_t restrito = fluxo.addArquivo(raiz, QStringLiteral("restrito.pdf"), "%PDF-1.4 r");
    // Permissions are changed before Abre, because the tiles take them from the listing loaded
    // there.
    fluxo.setPermissoesArquivo(restrito, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    auto f = Abre();
    TFrmFileControl* j = f->FileControl();

    TFramePasta* fechada = tileDe<TFramePasta>(j, QStringLiteral("Fechada"));
    ASSERT_NE(fechada, nullptr);
    EXPECT_EQ(fechada->lblFolderName->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(fechada->lblData->text(), QStringLiteral("10/05/2024"));
    fechada->Abre();
    // A condition that is never true simply keeps events running for the whole limit. Opening a
    // folder takes effect with a delay, so checking the path at once would prove nothing.
    EsperaAte([] { return false; }, 700);
    EXPECT_EQ(j->lblCurrentPath->text(), QStringLiteral("Arquivos"));

    TFrameArquivo* sem = tileDe<TFrameArquivo>(j, QStringLiteral("restrito"));
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(sem->lblFileName->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(sem->Permissoes().empty());
    // Entering with the mouse is imitated by an event sent by hand. The restricted tile is
    // highlighted like any other, but its edit and delete images stay hidden.
    QEnterEvent entra(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(sem, &entra);
    // isVisibleTo asks whether the image would show if the tile did, so the answer does not depend
    // on the state of the windows around it.
    EXPECT_FALSE(sem->imgEditar->isVisibleTo(sem));
    EXPECT_FALSE(sem->imgExcluir->isVisibleTo(sem));
    EXPECT_EQ(sem->palette().color(QPalette::Window), TFrameFileManagerBase::kCorRealce);
    sem->Baixa();
    // abertos gathers the documents that were opened. It stays empty here and gets its first entry
    // from the permitted file below.
    EXPECT_TRUE(abertos.isEmpty());

    // With the permissions the name downloads and opens the document.
    TFrameArquivo* livre = tileDe<TFrameArquivo>(j, QStringLiteral("nota"));
    QApplication::sendEvent(livre, &entra);
    EXPECT_TRUE(livre->imgEditar->isVisibleTo(livre));
    EXPECT_TRUE(livre->imgExcluir->isVisibleTo(livre));
    livre->Baixa();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(QFileInfo(abertos[0]).fileName(), QStringLiteral("nota.pdf"));
    // Leaving the tile must undo the highlight that the enter event set.
    QEvent sai(QEvent::Leave);
    QApplication::sendEvent(livre, &sai);
    EXPECT_EQ(livre->palette().color(QPalette::Window), QColor(Qt::white));
}
