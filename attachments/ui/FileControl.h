#pragma once
// The file-manager window and its parts. The window is passive: every action that touches the file
// API goes through a callback the facade (FileManagerJanela.h) sets; the window only keeps the
// files waiting to be sent.
//  - TFrmFileControl: two pages without tabs, the list of folders and files of the current folder
//    and the upload page with the drop area and the files waiting to be sent.
//  - TPathControl: the breadcrumb ("Arquivos > A > B") with its back arrow.
//  - Tiles: TFramePasta (a folder), TFrameArquivo (a file), TFrameFileUpload (a file waiting).
//  - TFrmDragDropArea: takes files dropped from the desktop; TFileCatcher reads a drop.
//  - TDialogsInput / TFrmInput: the one-line "Descrição" input of names.
//  - File kinds: the kind (0..23) of an extension and its icon (TDMImagens).
#include "attachments/FileManagerModelos.h"
#include "attachments/FileManagerTipos.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QStack>
#include <QWidget>

#include <memory>
#include <vector>

class QLineEdit;
class QMimeData;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class IBlockUIContract;

// ---- File kinds ---------------------------------------------------------------------------------

// The kind of a file by its extension (with the dot), upper-cased and compared exactly:
// ".PDF" 13, ".DOC"/".DOCX" 4, ".JPG"/".JPEG" 8, any other 20, and so on.
int TipoArquivo(const QString& AExtensao);
// The kind of a file name (its last extension).
int TipoArquivoDoNome(const QString& ANome);

// The 24 icons of the file kinds, in kind order (a kind's number is its picture's index). One per
// process, made when first asked for.
class TDMImagens {
public:
    static TDMImagens& Obtem();
    static constexpr int kQuantidade = 24;
    const QPixmap& Icone(int tipo) const;
    QPixmap Pasta() const;

private:
    TDMImagens();
    std::vector<QPixmap> m_icones;
};

// A picture that reacts to clicks (icons of the tiles, arrows).
class TImagem : public QLabel {
    Q_OBJECT
public:
    explicit TImagem(QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A label that reacts to clicks and double clicks (names of the tiles).
class TRotulo : public QLabel {
    Q_OBJECT
public:
    explicit TRotulo(QWidget* parent = nullptr);
signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// ---- Breadcrumb ---------------------------------------------------------------------------------

class TPathControl {
public:
    TPathControl(QLabel* APathTree, QWidget* APreviousImage);
    // The current folder goes on the stacks (id and name, each when not blank); the new one
    // becomes current; the label reads "<old> > <new>" (only the new name when it was blank).
    void Next(const QString& AFolderId, const QString& AFolderName);
    // Back to the folder below on the stacks; False when there is none.
    bool Previous();
    bool HasPrevious() const { return !FPreviousFolderId.isEmpty(); }
    QString GetCurrentFolderId() const { return FCurrentFolderId; }
    QString GetCurrentFolderName() const { return FCurrentFolderName; }

private:
    void AtualizaSeta();
    QString FCurrentFolderId;
    QString FCurrentFolderName;
    QStack<QString> FPreviousFolderId;
    QStack<QString> FPreviousFolderName;
    QPointer<QLabel> FPathTree;
    QPointer<QWidget> FPreviousImage;
};

// ---- Tiles --------------------------------------------------------------------------------------

// Common base: light grey (RGB F3 F2 F1) while the mouse is over the tile or any of its parts,
// white otherwise.
class TFrameFileManagerBase : public QFrame {
    Q_OBJECT
public:
    explicit TFrameFileManagerBase(QWidget* parent = nullptr);
    static const QColor kCorRealce;
    bool Realcado() const { return m_realce; }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    virtual void Realce(bool sobre);

private:
    bool m_realce = false;
};

// A row of the list page: icon, name, size, date and the edit and delete icons (shown while the
// mouse is over the row and the permission is granted). A click on the name or a double click on
// the row activates it (download or open) when that is granted; the name is underlined then.
class TFrameLinha : public TFrameFileManagerBase {
    Q_OBJECT
public:
    TImagem* imgIcone;
    TRotulo* lblNome;
    QLabel* lblTamanho;
    QLabel* lblData;
    TImagem* imgEditar;
    TImagem* imgExcluir;

protected:
    TFrameLinha(QWidget* parent, const QString& nomeRotulo);
    virtual bool PodeAlterar() const = 0;
    virtual bool PodeExcluir() const = 0;
    virtual bool PodeAtivar() const = 0;
    virtual void Ativa() = 0;
    virtual void Exclui() = 0;
    virtual void Edita() = 0;
    // The cursor of the name by the activation permission.
    void AtualizaCursor();
    // Asks for a new name; one that differs from the shown name goes into the data (`poe`) and is
    // sent (`envia`, when there is a callback): on success the row shows it, on failure the data
    // takes the shown name back.
    void Renomeia(const QString& titulo, const std::function<void(const QString&)>& poe,
                  const std::function<void(TBooleanCallBack)>& envia);

    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void Realce(bool sobre) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

class TFrameArquivo final : public TFrameLinha {
    Q_OBJECT
public:
    explicit TFrameArquivo(QWidget* parent = nullptr);
    // Shows the file (the tile shares it): description, formatted size, inclusion date, kind icon;
    // its permissions from "Alterar", "Excluir" and "Download".
    void SetFile(std::shared_ptr<TGrArquivo> AFile);
    std::shared_ptr<TGrArquivo> GetFile() const { return FFile; }
    const TFilePermissions& Permissoes() const { return FFilePermissions; }

    TDownloadFileCallBack OnDownloadFile;
    TEditFileCallBack OnEditFile;
    TDeleteFileCallBack OnDeleteFile;

    TRotulo* const lblFileName;

    void Baixa() { Ativa(); }
    void Edita() override;

protected:
    bool PodeAlterar() const override { return FFilePermissions.count(TFilePermission::UPDATE); }
    bool PodeExcluir() const override { return FFilePermissions.count(TFilePermission::DELETE); }
    bool PodeAtivar() const override { return FFilePermissions.count(TFilePermission::DOWNLOAD); }
    void Ativa() override;
    void Exclui() override;

private:
    std::shared_ptr<TGrArquivo> FFile;
    TFilePermissions FFilePermissions;
};

class TFramePasta final : public TFrameLinha {
    Q_OBJECT
public:
    explicit TFramePasta(QWidget* parent = nullptr);
    // Keeps the folder's data: name "descr_pas", date "dta_inc_pas" ("dd/mm/yyyy"; a text that is
    // no date-time raises), permissions from "alterar_pas", "excluir_pas", "abrir_pas".
    void LoadFolderData(const Json::Value& AFolderData);
    QString GetIdFolder() const;
    const Json::Value& Dados() const { return FFolderData; }
    const TFolderPermissions& Permissoes() const { return FFolderPermissions; }

    TOpenFolderCallBack OnOpenFolder;
    TEditFolderCallBack OnEditFolder;
    TDeleteFolderCallBack OnDeleteFolder;

    TRotulo* const lblFolderName;

    // Opens the folder half a second later (when the callback is set and OPEN is granted).
    void Abre() { Ativa(); }
    void Edita() override;

protected:
    bool PodeAlterar() const override { return FFolderPermissions.count(TFolderPermission::UPDATE); }
    bool PodeExcluir() const override { return FFolderPermissions.count(TFolderPermission::DELETE); }
    bool PodeAtivar() const override { return FFolderPermissions.count(TFolderPermission::OPEN); }
    void Ativa() override;
    void Exclui() override;

private:
    Json::Value FFolderData;
    TFolderPermissions FFolderPermissions;
};

class TFrameFileUpload final : public TFrameFileManagerBase, public IItemUpload {
    Q_OBJECT
public:
    explicit TFrameFileUpload(QWidget* AOwner = nullptr);

    // The name without its extension, the formatted size and the kind icon; the model: the folder
    // (0 when the id is no number), extension, MIME type, names, size, permission flags, path.
    void LoadFileData(const QString& AFilePath, const QString& AIdFolder, const TFilePermissions& APermisions,
                      TViewMode AViewMode);
    void SetFolderId(const QString& AValue);
    void SetDeleteFile(TDeleteUploadCallBack ADeleteFile) { FDeleteFile = std::move(ADeleteFile); }
    TViewMode ViewMode() const { return FViewMode; }

    // IItemUpload
    std::shared_ptr<TGrArquivo> GetFile() const override { return FFile; }
    QString NomeExibido() const override { return lblNome->text(); }
    void StartUpload() override;
    void EndUpload(bool ASend) override;
    void SetErro(const QString& AMensagem) override;
    void SetTamanhoExibido(const QString& ATexto) override;
    bool Comprimido() const override { return FFileCompressed; }
    void SetComprimido(bool AValue) override { FFileCompressed = AValue; }
    void DeleteFile() override;
    QObject* Objeto() override { return this; }

    void Edita();
    void AbreLocal();
    bool Ocupado() const;

    TImagem* imgIcone;
    TRotulo* lblNome;
    TImagem* imgEditar;
    QLabel* lblTamanho;
    TImagem* imgRemover;
    TImagem* imgOK;
    QLabel* lblErro;
    QProgressBar* pbOcupado;

protected:
    void Realce(bool sobre) override;

private:
    void Dispoe();
    std::shared_ptr<TGrArquivo> FFile;
    TDeleteUploadCallBack FDeleteFile;
    TViewMode FViewMode = TViewMode::LARGE;
    bool FFileCompressed = false;
};

// ---- Drop target --------------------------------------------------------------------------------

// The files of one drop.
class TFileCatcher {
public:
    explicit TFileCatcher(const QMimeData* ADropHandle, const QPoint& APonto = {});
    int GetFileCount() const { return static_cast<int>(m_arquivos.size()); }
    QString GetFile(int AIndex) const { return m_arquivos.at(AIndex); }
    QPoint GetDropPoint() const { return m_ponto; }

private:
    QStringList m_arquivos;
    QPoint m_ponto;
};

class TFrmDragDropArea final : public QWidget {
    Q_OBJECT
public:
    TFrmDragDropArea(QWidget* AOwner, TAddFile AAddFile);
    // Makes the picture proportional with these margins (a negative margin raises).
    void ConfigureToProportionalImage(int ALeft, int ARight, int ATop, int ABottom);
    QLabel* imgDragToUpload;
    QMargins Margens() const { return m_margens; }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Posiciona();
    TAddFile FAddFile;
    QMargins m_margens{66, 48, 66, 48};
    QPixmap m_figura;
};

// ---- Input --------------------------------------------------------------------------------------

class TFrmInput final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInput(QWidget* AOwner = nullptr);
    ~TFrmInput() override;
    QLineEdit* edtDescricao;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    bool Salvou() const { return m_salvou; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::shared_ptr<IBlockUIContract> FBlockUI;
    bool m_salvou = false;
};

class TDialogsInput {
public:
    // True when "Salvar" was pressed with a text that is not blank; ADescription receives the text
    // as typed in every case.
    static bool Show(const QString& ATitle, QString& ADescription, const QString& ADefaultText);
};

// ---- The window ---------------------------------------------------------------------------------

class TFrmFileControl final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFileControl(QWidget* parent = nullptr);
    ~TFrmFileControl() override;

    void SetCreateFolder(std::function<void()> f) { FCreateFolder = std::move(f); }
    void SetPreviousFolder(std::function<void()> f) { FPreviousFolder = std::move(f); }
    void SetRefreshFolder(std::function<void()> f) { FRefreshFolder = std::move(f); }
    void SetGetCurrentFolder(std::function<QString()> f) { FGetCurrentFolder = std::move(f); }
    void SetGetNewFrameName(std::function<QString()> f) { FGetNewFrameName = std::move(f); }
    void SetUploadFiles(TUploadFilesCallBack f) { FUploadFiles = std::move(f); }
    void SetCompressFiles(TCompressFilesCallBack f) { FCompressFiles = std::move(f); }
    void SetFilePermissions(const TFilePermissions& p) { FFilePermissions = p; }
    void SetUploadFileViewMode(TViewMode v) { FUploadFileViewMode = v; }
    void SetUploadWaitAll(bool v) { FWaitAll = v; }
    void SetCanRefresh(bool v) { FCanRefresh = v; }
    bool CanRefresh() const { return FCanRefresh; }
    bool WaitAll() const { return FWaitAll; }

    // Adds a file waiting to be sent (also for each dropped file).
    void AddFile(const QString& APath);
    // Removes a waiting file (which frees it).
    void RemoveUpload(IItemUpload* AItem);
    TListaUpload& FilesList() { return FFilesList; }
    // The tiles of the list page, in order.
    QList<TFrameFileManagerBase*> Tiles() const;
    void AddTile(TFrameFileManagerBase* ATile);
    void ClearTiles();
    QWidget* ListaConteudo() const { return m_listaConteudo; }
    // Where "Procurar" starts.
    QString PastaDialogo() const { return m_pastaDialogo; }

    void MostraLista();
    void MostraUpload();
    void Enviar();
    void Comprimir();
    void Procurar();
    void Voltar();

    QStackedWidget* pgcPaginas;
    QWidget* tabFilesList;
    QWidget* tabUploadFiles;
    TImagem* imgPreviousFolder;
    QLabel* lblCurrentPath;
    QScrollArea* pnlFileList;
    QPushButton* btnUpload;
    QPushButton* btnNovaPasta;
    TImagem* imgBack;
    QLabel* lblCurrentPath2;
    QWidget* pnlDragToUpload;
    QScrollArea* pnlContentFiles;
    QLabel* lblNenhumArquivo;
    QPushButton* btnAnexar;
    QPushButton* btnComprimir;
    QPushButton* btnEnviar;
    TFrmDragDropArea* FDragDropArea;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MostraResposta(const IResponse& r);
    TListaUpload FFilesList;
    std::shared_ptr<IBlockUIContract> FBlockUI;
    bool FCanRefresh = false;
    TViewMode FUploadFileViewMode = TViewMode::LARGE;
    std::function<void()> FCreateFolder, FPreviousFolder, FRefreshFolder;
    std::function<QString()> FGetCurrentFolder, FGetNewFrameName;
    TUploadFilesCallBack FUploadFiles;
    TCompressFilesCallBack FCompressFiles;
    TFilePermissions FFilePermissions = kTodasPermissoesArquivo;
    bool FWaitAll = false;
    QWidget* m_listaConteudo;
    QVBoxLayout* m_listaLayout;
    QWidget* m_uploadConteudo;
    QVBoxLayout* m_uploadLayout;
    QString m_pastaDialogo;
};
