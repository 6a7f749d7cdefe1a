/*
 * Draws the file manager window: a page listing folders and files, and a page where files are
 * gathered for upload. The tiles hold their own data and report clicks through callbacks; the
 * window passes the user's requests to handlers set from outside and shows the responses they
 * return. Files arrive by drop or by the file dialog, and both ways end in AddFile, which builds
 * an upload tile and lists it. A tile leaves through RemoveUpload, at the user's click or shortly
 * after a successful send. Icons are drawn in code and chosen by file extension.
 */
#include "attachments/ui/FileControl.h"

#include "attachments/FileManagerConfig.h"
#include "attachments/FileManagerFunctions.h"
#include "platform/os/Os.h"
#include "platform/ui/Aplicacao.h"
#include "ui/BlockUI.h"
#include "ui/ResponseHandler.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

// ---- File kinds ---------------------------------------------------------------------------------

namespace {

// Ties an extension to a kind number, which is also the index of its label in kRotulos and of its
// icon in TDMImagens.
struct Tipo {
    const char* extensao;
    int tipo;
};

// Extensions are in capitals and include the dot, as TipoArquivo compares them after upper-casing
// its argument. Several may share a kind: .DOC and .DOCX are both 4. Number 20 is left out because
// it is kOutro.
const Tipo kTipos[] = {
    {".AI", 0},    {".AVI", 1},  {".CSS", 2},   {".CSV", 3},  {".DOC", 4},  {".DOCX", 4}, {".EXE", 5},
    {".HTML", 6},  {".ISO", 7},  {".JPG", 8},   {".JPEG", 8}, {".JS", 9},   {".JSON", 10}, {".MP3", 11},
    {".MP4", 12},  {".PDF", 13}, {".PNG", 14},  {".PPT", 15}, {".PPTX", 15}, {".PSD", 16}, {".RTF", 17},
    {".SVG", 18},  {".TXT", 19}, {".XLS", 21},  {".XLSX", 21}, {".XML", 22}, {".ZIP", 23}, {".RAR", 23},
};
// Position of the "?" label in kRotulos; both must move together.
constexpr int kOutro = 20;

// The order is the kind number: "PDF" is at index 13, as in kTipos. Inserting a label shifts the
// ones after it, and the table above must follow.
const char* const kRotulos[TDMImagens::kQuantidade] = {"AI",  "AVI", "CSS", "CSV", "DOC", "EXE", "HTML", "ISO",
                                                       "JPG", "JS",  "JSON", "MP3", "MP4", "PDF", "PNG", "PPT",
                                                       "PSD", "RTF", "SVG", "TXT", "?",   "XLS", "XML", "ZIP"};

// The dot counts only after the last separator, of either style. "a.tar.gz" gives ".gz"; in
// "dir.v2/readme" the dot at 3 comes before the slash at 6, so the result is empty, as it is for a
// name with no dot (-1 against -1).
QString extensaoDe(const QString& nome)
{
    const qsizetype barra = std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\'));
    const qsizetype ponto = nome.lastIndexOf(u'.');
    return ponto > barra ? nome.mid(ponto) : QString();
}

QPixmap desenhaSeta(bool esquerda)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 96, 96), 2));
    if (esquerda) {
        g.drawLine(12, 8, 3, 8);
        g.drawLine(3, 8, 7, 4);
        g.drawLine(3, 8, 7, 12);
    }
    return p;
}

QPixmap desenhaSimbolo(const QString& texto, const QColor& cor)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(cor);
    QFont f = g.font();
    // Sized in pixels, not points, so that the glyph fits the 16-pixel square at any screen
    // resolution.
    f.setPixelSize(13);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, texto);
    return p;
}

} // namespace

// Expects the dot: ".pdf" gives 13, while "pdf", an empty text or an unknown extension gives
// kOutro.
int TipoArquivo(const QString& AExtensao)
{
    const QString e = AExtensao.toUpper();
    for (const Tipo& t : kTipos)
        if (e == QLatin1String(t.extensao))
            return t.tipo;
    return kOutro;
}

int TipoArquivoDoNome(const QString& ANome)
{
    return TipoArquivo(extensaoDe(ANome));
}

// Created on the first call and kept for the rest of the program. The constructor draws pixmaps,
// so that first call must come after the QApplication exists.
TDMImagens& TDMImagens::Obtem()
{
    static TDMImagens modulo;
    return modulo;
}

TDMImagens::TDMImagens()
{
    for (int i = 0; i < kQuantidade; ++i) {
        QPixmap p(24, 24);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QColor(90, 90, 90));
        g.setBrush(Qt::white);
        g.drawRect(3, 1, 17, 21);
        // Spreads the band colours evenly round the hue circle: with 24 kinds the step is 15
        // degrees, and kind 13 gets hue 195.
        g.fillRect(3, 12, 18, 9, QColor::fromHsv((i * 360 / kQuantidade) % 360, 160, 170));
        g.setPen(Qt::white);
        QFont f = g.font();
        f.setPixelSize(7);
        f.setBold(true);
        g.setFont(f);
        g.drawText(QRect(3, 12, 18, 9), Qt::AlignCenter, QString::fromLatin1(kRotulos[i]));
        m_icones.push_back(p);
    }
}

// A number outside the range gives the "?" icon instead of an exception from at().
const QPixmap& TDMImagens::Icone(int tipo) const
{
    return m_icones.at(tipo >= 0 && tipo < kQuantidade ? tipo : kOutro);
}

// Drawn anew at each call, unlike the file icons, which are kept.
QPixmap TDMImagens::Pasta() const
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(180, 140, 40));
    g.setBrush(QColor(250, 205, 90));
    g.drawRect(2, 7, 20, 14);
    g.drawRect(2, 4, 8, 3);
    return p;
}

// ---- Clickable labels ---------------------------------------------------------------------------

TImagem::TImagem(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

// Counts as a click only when the left button is released inside the label, so the user can still
// back out by dragging the pointer away.
void TImagem::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

TRotulo::TRotulo(QWidget* parent) : QLabel(parent) {}

// Same rule as TImagem: a release outside the label is no click.
void TRotulo::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void TRotulo::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

// ---- Breadcrumb ---------------------------------------------------------------------------------

TPathControl::TPathControl(QLabel* APathTree, QWidget* APreviousImage) : FPathTree(APathTree), FPreviousImage(APreviousImage)
{
    // Both widgets are optional; each use in this class checks for null, so the history also works
    // without a display.
    if (FPathTree)
        FPathTree->clear();
    AtualizaSeta();
}

// The arrow shows only while there is a folder to go back to, so every change of the id stack has
// to end here.
void TPathControl::AtualizaSeta()
{
    if (FPreviousImage)
        FPreviousImage->setVisible(!FPreviousFolderId.isEmpty());
}

// Saves the current folder on the stacks before replacing it. From empty, Next("1", "Root") pushes
// nothing and shows "Root"; Next("7", "Contracts") then pushes "1" and "Root" and shows "Root >
// Contracts".
void TPathControl::Next(const QString& AFolderId, const QString& AFolderName)
{
    if (!FCurrentFolderId.trimmed().isEmpty())
        FPreviousFolderId.push(FCurrentFolderId);
    if (!FCurrentFolderName.trimmed().isEmpty())
        FPreviousFolderName.push(FCurrentFolderName);
    FCurrentFolderId = AFolderId;
    FCurrentFolderName = AFolderName;
    if (FPathTree) {
        const QString antigo = FPathTree->text();
        // The two-argument arg() replaces both places in one pass, so a "%2" inside a folder name
        // is not taken for a placeholder.
        FPathTree->setText(antigo.trimmed().isEmpty() ? AFolderName : QStringLiteral("%1 > %2").arg(antigo, AFolderName));
    }
    AtualizaSeta();
}

// Returns false at the first folder and changes nothing. The label is handled before the pops,
// because the piece to cut is built from the name of the folder being left: "Root > Contracts"
// becomes "Root".
bool TPathControl::Previous()
{
    if (FPreviousFolderId.isEmpty())
        return false;
    if (FPathTree) {
        QString texto = FPathTree->text();
        const QString trecho = QStringLiteral(" > ") + FCurrentFolderName;
        const qsizetype i = texto.indexOf(trecho, 0, Qt::CaseInsensitive);
        if (i >= 0)
            texto.remove(i, trecho.size());
        FPathTree->setText(texto);
    }
    FCurrentFolderId = FPreviousFolderId.pop();
    FCurrentFolderName = FPreviousFolderName.isEmpty() ? QString() : FPreviousFolderName.pop();
    AtualizaSeta();
    return true;
}

// ---- Tiles --------------------------------------------------------------------------------------

const QColor TFrameFileManagerBase::kCorRealce(0xF3, 0xF2, 0xF1);

TFrameFileManagerBase::TFrameFileManagerBase(QWidget* parent) : QFrame(parent)
{
    // Without this a child widget does not paint its own background, and the palette colour set
    // here and in Realce would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TFrameFileManagerBase::enterEvent(QEnterEvent* e)
{
    QFrame::enterEvent(e);
    Realce(true);
}

void TFrameFileManagerBase::leaveEvent(QEvent* e)
{
    QFrame::leaveEvent(e);
    Realce(false);
}

// Both enter and leave end here. TFrameLinha and TFrameFileUpload call it from their own Realce
// for the background, then add their own effects.
void TFrameFileManagerBase::Realce(bool sobre)
{
    m_realce = sobre;
    QPalette p = palette();
    p.setColor(QPalette::Window, sobre ? kCorRealce : QColor(Qt::white));
    setPalette(p);
}

namespace {
// font() gives a read-only reference, so the change is made on a copy and set back.
void sublinha(QLabel* l, bool sim)
{
    QFont f = l->font();
    f.setUnderline(sim);
    l->setFont(f);
}
} // namespace

// Builds the row shared by file and folder tiles; the object name of the main label is what the
// two pass differently. The clicks lead to Ativa, Edita and Exclui, which each kind of tile
// defines for itself.
TFrameLinha::TFrameLinha(QWidget* parent, const QString& nomeRotulo)
    : TFrameFileManagerBase(parent), imgIcone(new TImagem(this)), lblNome(new TRotulo(this)), lblTamanho(new QLabel(this)),
      lblData(new QLabel(this)), imgEditar(new TImagem(this)), imgExcluir(new TImagem(this))
{
    lblNome->setObjectName(nomeRotulo);
    imgIcone->setCursor(Qt::ArrowCursor);
    setFixedHeight(30);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 3, 4, 3);
    imgIcone->setFixedSize(24, 24);
    l->addWidget(imgIcone);
    l->addWidget(lblNome, 1);
    lblTamanho->setFixedWidth(90);
    l->addWidget(lblTamanho);
    lblData->setFixedWidth(90);
    l->addWidget(lblData);
    imgEditar->setFixedSize(16, 16);
    imgExcluir->setFixedSize(16, 16);
    l->addWidget(imgEditar);
    l->addWidget(imgExcluir);
    imgEditar->setPixmap(desenhaSimbolo(QStringLiteral("✎"), QColor(0, 96, 96)));
    imgExcluir->setPixmap(desenhaSimbolo(QStringLiteral("✕"), QColor(190, 30, 30)));
    imgEditar->setToolTip(QStringLiteral("Alterar"));
    imgExcluir->setToolTip(QStringLiteral("Excluir"));
    // Hidden until the pointer enters; Realce then shows only the ones the permissions allow.
    imgEditar->hide();
    imgExcluir->hide();
    // The label gets its own enter and leave events, which the frame's handlers do not see; the
    // filter is how the row learns of them.
    lblNome->installEventFilter(this);
    connect(lblNome, &TRotulo::clicked, this, [this] { Ativa(); });
    connect(imgEditar, &TImagem::clicked, this, [this] { Edita(); });
    connect(imgExcluir, &TImagem::clicked, this, [this] { Exclui(); });
}

// Depends on the permissions, so it has to run after they change; SetFile and LoadFolderData both
// call it last.
void TFrameLinha::AtualizaCursor()
{
    lblNome->setCursor(PodeAtivar() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFrameLinha::Realce(bool sobre)
{
    TFrameFileManagerBase::Realce(sobre);
    imgEditar->setVisible(sobre && PodeAlterar());
    imgExcluir->setVisible(sobre && PodeExcluir());
}

// Underlines the name as a link only when it can be activated; leaving removes the line in either
// case. The event goes on to the base class and is not swallowed.
bool TFrameLinha::eventFilter(QObject* o, QEvent* e)
{
    if (o == lblNome && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
        sublinha(lblNome, e->type() == QEvent::Enter && PodeAtivar());
    return TFrameFileManagerBase::eventFilter(o, e);
}

void TFrameLinha::mouseDoubleClickEvent(QMouseEvent* e)
{
    TFrameFileManagerBase::mouseDoubleClickEvent(e);
    Ativa();
}

// Shared rename: asks for a text, puts it in the model through poe, then hands over to envia. The
// label changes only once the reply is true, so until then it still holds the old name, which is
// what poe gets back after a refusal.
void TFrameLinha::Renomeia(const QString& titulo, const std::function<void(const QString&)>& poe,
                           const std::function<void(TBooleanCallBack)>& envia)
{
    QString texto;
    const QString mostrado = lblNome->text();
    // Stops on cancel, on a blank text and on an unchanged name; spaces around the old name do not
    // count as a change.
    if (!TDialogsInput::Show(titulo, texto, mostrado) || texto.trimmed() == mostrado)
        return;
    poe(texto);
    if (!envia)
        return;
    // The reply may come after the tile is gone, for example once the list was cleared. The check
    // must precede both branches, since the folder's poe also uses the tile.
    QPointer<TFrameLinha> eu(this);
    envia([eu, texto, poe](bool ok) {
        if (!eu)
            return;
        if (ok)
            eu->lblNome->setText(texto);
        else
            poe(eu->lblNome->text());
    });
}

TFrameArquivo::TFrameArquivo(QWidget* parent) : TFrameLinha(parent, QStringLiteral("lblFileName")), lblFileName(lblNome) {}

// The file must not be null, as it is read at once. The icon comes from Nome and not from the
// displayed Descricao, since the description may lack the extension.
void TFrameArquivo::SetFile(std::shared_ptr<TGrArquivo> AFile)
{
    FFile = std::move(AFile);
    lblFileName->setText(FFile->Descricao());
    lblTamanho->setText(TFunctions::FormatFileSize(FFile->Tamanho()));
    // An invalid date leaves the column blank.
    lblData->setText(FFile->DataInclusao().isValid() ? FFile->DataInclusao().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    imgIcone->setPixmap(TDMImagens::Obtem().Icone(TipoArquivoDoNome(FFile->Nome())));
    FFilePermissions = FFile->Permissoes();
    AtualizaCursor();
}

// Checks the permission again, because a double click on the row gets here too, whatever cursor
// the label shows.
void TFrameArquivo::Ativa()
{
    if (OnDownloadFile && FFile && PodeAtivar())
        OnDownloadFile(QString::number(FFile->Id()));
}

void TFrameArquivo::Exclui()
{
    if (OnDeleteFile && FFile)
        OnDeleteFile(QString::number(FFile->Id()), this);
}

void TFrameArquivo::Edita()
{
    if (!FFile)
        return;
    // The closures hold this file and not the member, so a late refusal restores the file that was
    // edited even if SetFile has since given the tile another one.
    const std::shared_ptr<TGrArquivo> arquivo = FFile;
    // Without a handler an empty function is passed, which is how Renomeia knows there is nobody
    // to send to; a lambda around an empty OnEditFile would throw when called.
    Renomeia(QStringLiteral("Informações do Arquivo"), [arquivo](const QString& t) { arquivo->SetDescricao(t); },
             OnEditFile ? std::function<void(TBooleanCallBack)>([this, arquivo](TBooleanCallBack cb) { OnEditFile(arquivo, cb); })
                        : std::function<void(TBooleanCallBack)>());
}

TFramePasta::TFramePasta(QWidget* parent) : TFrameLinha(parent, QStringLiteral("lblFolderName")), lblFolderName(lblNome)
{
    imgIcone->setPixmap(TDMImagens::Obtem().Pasta());
}

// Keeps a copy of the whole row, since an edit passes the complete object to OnEditFolder and the
// id is read from it on demand.
void TFramePasta::LoadFolderData(const Json::Value& AFolderData)
{
    FFolderData = AFolderData;
    lblFolderName->setText(JsonArquivos::Texto(FFolderData, "descr_pas"));
    const QString data = JsonArquivos::Texto(FFolderData, "dta_inc_pas");
    if (!data.trimmed().isEmpty()) {
        const QDateTime dt = JsonArquivos::DataHora(FFolderData, "dta_inc_pas");
        // A blank date is accepted and clears the column; a text that cannot be read as a date
        // raises, before the permissions are touched.
        if (!dt.isValid())
            throw std::invalid_argument(QStringLiteral("'%1' is not a valid date and time").arg(data).toStdString());
        lblData->setText(dt.toString(QStringLiteral("dd/MM/yyyy")));
    } else {
        lblData->clear();
    }
    // Emptied first, so that loading a new row can also withdraw a permission.
    FFolderPermissions.clear();
    // Only an exact capital "S" grants the permission; any other text, "s" included, does not.
    const auto flag = [&](const char* chave) { return JsonArquivos::Texto(FFolderData, chave) == u"S"; };
    if (flag("alterar_pas"))
        FFolderPermissions.insert(TFolderPermission::UPDATE);
    if (flag("excluir_pas"))
        FFolderPermissions.insert(TFolderPermission::DELETE);
    if (flag("abrir_pas"))
        FFolderPermissions.insert(TFolderPermission::OPEN);
    AtualizaCursor();
}

QString TFramePasta::GetIdFolder() const
{
    return JsonArquivos::Texto(FFolderData, "cod_pas");
}

// Opens half a second later, once the mouse event has been dealt with. Permission, id and name are
// read when the timer fires, not at the click. The timer is tied to the tile, so destroying the
// tile first cancels the opening.
void TFramePasta::Ativa()
{
    QTimer::singleShot(500, this, [this] {
        if (OnOpenFolder && PodeAtivar())
            OnOpenFolder(GetIdFolder(), lblFolderName->text());
    });
}

void TFramePasta::Exclui()
{
    if (OnDeleteFolder)
        OnDeleteFolder(GetIdFolder(), this);
}

void TFramePasta::Edita()
{
    // The new name is written into FFolderData before OnEditFolder receives it, so the handler
    // sees the changed row; a refusal writes the old name back.
    Renomeia(QStringLiteral("Informações da Pasta"), [this](const QString& t) { FFolderData["descr_pas"] = t.toStdString(); },
             OnEditFolder ? std::function<void(TBooleanCallBack)>([this](TBooleanCallBack cb) { OnEditFolder(FFolderData, cb); })
                          : std::function<void(TBooleanCallBack)>());
}

// Creates the file model together with the widgets, so SetFolderId and the edit action have
// something to write to even before LoadFileData.
TFrameFileUpload::TFrameFileUpload(QWidget* AOwner)
    : TFrameFileManagerBase(AOwner), imgIcone(new TImagem(this)), lblNome(new TRotulo(this)), imgEditar(new TImagem(this)),
      lblTamanho(new QLabel(this)), imgRemover(new TImagem(this)), imgOK(new TImagem(this)), lblErro(new QLabel(this)),
      pbOcupado(new QProgressBar(this)), FFile(std::make_shared<TGrArquivo>())
{
    lblNome->setObjectName(QStringLiteral("lblNome"));
    imgIcone->setCursor(Qt::ArrowCursor);
    imgIcone->setFixedSize(24, 24);
    imgEditar->setFixedSize(16, 16);
    imgRemover->setFixedSize(16, 16);
    imgOK->setFixedSize(16, 16);
    imgEditar->setPixmap(desenhaSimbolo(QStringLiteral("✎"), QColor(0, 96, 96)));
    imgRemover->setPixmap(desenhaSimbolo(QStringLiteral("✕"), QColor(190, 30, 30)));
    imgOK->setPixmap(desenhaSimbolo(QStringLiteral("✓"), QColor(20, 140, 40)));
    imgOK->setCursor(Qt::ArrowCursor);
    imgOK->hide();
    lblErro->setObjectName(QStringLiteral("lblErro"));
    QPalette vermelho = lblErro->palette();
    vermelho.setColor(QPalette::WindowText, QColor(190, 30, 30));
    lblErro->setPalette(vermelho);
    lblErro->setWordWrap(true);
    // Minimum and maximum both 0 make Qt show a moving busy bar, with no percentage.
    pbOcupado->setRange(0, 0);
    pbOcupado->setTextVisible(false);
    pbOcupado->setFixedSize(60, 6);
    pbOcupado->hide();
    lblNome->setCursor(Qt::PointingHandCursor);
    Dispoe();
    connect(lblNome, &TRotulo::clicked, this, &TFrameFileUpload::AbreLocal);
    connect(imgEditar, &TImagem::clicked, this, &TFrameFileUpload::Edita);
    connect(imgRemover, &TImagem::clicked, this, &TFrameFileUpload::DeleteFile);
}

// Arranges the same widgets for the current view mode. The old layout must go first, because a
// widget accepts only one; deleting it leaves the widgets alone, as they are children of the tile.
// On the first call there is none, and deleting null does nothing.
void TFrameFileUpload::Dispoe()
{
    delete layout();
    if (FViewMode == TViewMode::SMALL) {
        setFixedHeight(30);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(4, 3, 4, 3);
        for (QWidget* w : std::initializer_list<QWidget*>{imgIcone, lblNome, imgEditar, lblTamanho, imgRemover, imgOK, lblErro, pbOcupado})
            l->addWidget(w, w == lblNome || w == lblErro ? 1 : 0);
        return;
    }
    setFixedHeight(50);
    auto* l = new QGridLayout(this);
    l->setContentsMargins(4, 3, 4, 3);
    // The icon spans both rows: name and buttons sit on the upper one, size and error on the
    // lower. Column 1 takes the spare width.
    l->addWidget(imgIcone, 0, 0, 2, 1);
    l->addWidget(lblNome, 0, 1);
    l->addWidget(imgEditar, 0, 2);
    l->addWidget(imgRemover, 0, 3);
    l->addWidget(imgOK, 0, 4);
    l->addWidget(lblTamanho, 1, 1);
    l->addWidget(lblErro, 1, 2, 1, 3);
    l->addWidget(pbOcupado, 1, 5);
    l->setColumnStretch(1, 1);
}

// Fills both the display and the model from a path on disk. The layout is rebuilt only when the
// mode differs from the current one, which the constructor has already arranged.
void TFrameFileUpload::LoadFileData(const QString& AFilePath, const QString& AIdFolder, const TFilePermissions& APermisions,
                                    TViewMode AViewMode)
{
    if (AViewMode != FViewMode) {
        FViewMode = AViewMode;
        Dispoe();
    }
    const QString nome = QFileInfo(AFilePath).fileName();
    const QString extensao = extensaoDe(nome);
    QString mostrado = nome;
    if (!extensao.isEmpty())
        mostrado.remove(extensao, Qt::CaseInsensitive);
    lblNome->setText(mostrado);
    // Read once, so the label and the model show the same size even if the file changes meanwhile.
    const std::int64_t tamanho = TFunctions::GetFileSize(AFilePath);
    lblTamanho->setText(TFunctions::FormatFileSize(tamanho));
    imgIcone->setPixmap(TDMImagens::Obtem().Icone(TipoArquivo(extensao)));
    // The model, filled here so that it is complete before any send can start.
    SetFolderId(AIdFolder);
    FFile->SetExtension(extensao);
    FFile->SetContentType(TFunctions::GetFileMIMEType(AFilePath));
    FFile->SetNome(nome);
    FFile->SetDescricao(mostrado);
    FFile->SetTamanho(tamanho);
    FFile->SetDownload(SimNao(APermisions.count(TFilePermission::DOWNLOAD)));
    FFile->SetAlterar(SimNao(APermisions.count(TFilePermission::UPDATE)));
    FFile->SetExcluir(SimNao(APermisions.count(TFilePermission::DELETE)));
    FFile->SetPath(AFilePath);
}

// Text that is no whole number, or is empty, becomes folder 0; " 12 " becomes 12.
void TFrameFileUpload::SetFolderId(const QString& AValue)
{
    bool ok = false;
    const qint64 id = AValue.trimmed().toLongLong(&ok);
    FFile->SetIdPasta(ok ? id : 0);
}

// Hides the remove button so that the user cannot take the tile away while it is being sent, and
// clears the error of an earlier attempt. EndUpload undoes the busy state.
void TFrameFileUpload::StartUpload()
{
    imgRemover->hide();
    imgEditar->setVisible(FViewMode == TViewMode::LARGE);
    lblErro->clear();
    pbOcupado->show();
}

bool TFrameFileUpload::Ocupado() const
{
    // The visible bar is the busy flag itself. isVisibleTo asks whether it would show inside the
    // tile, so the answer stays right while the page or the window is hidden; isVisible would then
    // say no. The cast is needed because Qt takes a non-const ancestor.
    return pbOcupado->isVisibleTo(const_cast<TFrameFileUpload*>(this));
}

// After success the tick shows for half a second and the tile then removes itself through
// DeleteFile. After a failure the remove and edit buttons return, so the user can correct the item
// and send it again.
void TFrameFileUpload::EndUpload(bool ASend)
{
    pbOcupado->hide();
    imgOK->setVisible(ASend);
    imgRemover->setVisible(!ASend);
    imgEditar->setVisible(!ASend);
    if (ASend)
        QTimer::singleShot(500, this, &TFrameFileUpload::DeleteFile);
}

void TFrameFileUpload::SetErro(const QString& AMensagem)
{
    lblErro->setText(AMensagem);
}

void TFrameFileUpload::SetTamanhoExibido(const QString& ATexto)
{
    lblTamanho->setText(ATexto);
}

// Reached from the remove button and from the timer of EndUpload; in the window it leads to
// RemoveUpload.
void TFrameFileUpload::DeleteFile()
{
    if (FDeleteFile)
        FDeleteFile(this); // may free the tile: nothing follows
}

void TFrameFileUpload::Edita()
{
    QString texto;
    if (!TDialogsInput::Show(QStringLiteral("Informações do Arquivo"), texto, FFile->Descricao()))
        return;
    FFile->SetNome(texto);
    FFile->SetDescricao(texto);
    lblNome->setText(texto);
}

void TFrameFileUpload::AbreLocal()
{
    // Other kinds of file are ignored on a click; only a path that EhDocumento accepts goes to the
    // shell.
    if (TFunctions::EhDocumento(FFile->Path()))
        AbreNoShell(FFile->Path());
}

void TFrameFileUpload::Realce(bool sobre)
{
    TFrameFileManagerBase::Realce(sobre);
    sublinha(lblNome, sobre);
}

// ---- Drop target --------------------------------------------------------------------------------

TFileCatcher::TFileCatcher(const QMimeData* ADropHandle, const QPoint& APonto) : m_ponto(APonto)
{
    if (!ADropHandle)
        return;
    for (const QUrl& u : ADropHandle->urls())
        if (u.isLocalFile())
            m_arquivos.append(u.toLocalFile());
}

// Installs itself as the sole content of its owner, which therefore must not have a layout yet: Qt
// refuses a second one.
TFrmDragDropArea::TFrmDragDropArea(QWidget* AOwner, TAddFile AAddFile)
    : QWidget(AOwner), imgDragToUpload(new QLabel(this)), FAddFile(std::move(AAddFile))
{
    setObjectName(QStringLiteral("FrmDragDropArea"));
    setAcceptDrops(true);
    imgDragToUpload->setObjectName(QStringLiteral("imgDragToUpload"));
    imgDragToUpload->setAlignment(Qt::AlignCenter);
    m_figura = QPixmap(128, 128);
    m_figura.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is used elsewhere; a pixmap should
        // not be read while it is being painted.
        QPainter g(&m_figura);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0, 96, 96), 3, Qt::DashLine));
        g.drawRoundedRect(6, 6, 116, 116, 10, 10);
        g.setPen(QPen(QColor(0, 96, 96), 5));
        g.drawLine(64, 30, 64, 84);
        g.drawLine(64, 84, 46, 66);
        g.drawLine(64, 84, 82, 66);
        g.drawLine(36, 98, 92, 98);
    }
    imgDragToUpload->setToolTip(QStringLiteral("Arraste os arquivos para cá"));
    if (AOwner) {
        auto* l = new QVBoxLayout(AOwner);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(this);
    }
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    show();
    Posiciona();
}

void TFrmDragDropArea::ConfigureToProportionalImage(int ALeft, int ARight, int ATop, int ABottom)
{
    if (ALeft < 0 || ARight < 0 || ATop < 0 || ABottom < 0)
        throw std::out_of_range("Range check error");
    // QMargins takes left, top, right, bottom, while the parameters come as left, right, top,
    // bottom; hence the changed order.
    m_margens = QMargins(ALeft, ATop, ARight, ABottom);
    Posiciona();
}

// Scales from the original drawing each time, so repeated resizing does not blur it further. The
// 128 x 128 figure in a 300 x 200 area becomes 200 x 200, centred by the label. With an empty area
// the last picture stays.
void TFrmDragDropArea::Posiciona()
{
    const QRect area = rect().marginsRemoved(m_margens);
    imgDragToUpload->setGeometry(area);
    if (area.width() > 0 && area.height() > 0)
        imgDragToUpload->setPixmap(m_figura.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmDragDropArea::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Posiciona();
}

// Without acceptance here Qt sends neither the moves nor the drop, so a drag of plain text is
// turned away at the edge.
void TFrmDragDropArea::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TFrmDragDropArea::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

// Passes the files on one at a time, in the order of the dragged list. A drop holding only web
// links is accepted but adds nothing.
void TFrmDragDropArea::dropEvent(QDropEvent* e)
{
    const TFileCatcher catcher(e->mimeData(), e->position().toPoint());
    for (int i = 0; i < catcher.GetFileCount(); ++i)
        if (FAddFile)
            FAddFile(catcher.GetFile(i));
    e->acceptProposedAction();
}

// ---- Input --------------------------------------------------------------------------------------

TFrmInput::TFrmInput(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FBlockUI(TBlockUI::New(AOwner))
{
    setObjectName(QStringLiteral("FrmInput"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    l->addWidget(edtDescricao);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // With autoDefault off, a focused button leaves Enter to the dialog, where keyPressEvent
    // decides what the key does.
    btnSalvar->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    l->addLayout(botoes);
    resize(360, 110);
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        // Set only by this button, and read by TDialogsInput::Show through Salvou after the dialog
        // closes.
        m_salvou = true;
        accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmInput::~TFrmInput() = default;

void TFrmInput::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    edtDescricao->setFocus();
}

// Enter works like Tab in the field and like a click on a button: from the description it moves to
// Salvar, and a second Enter saves. The base class would look for a default button instead.
void TFrmInput::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The text is handed back even after a cancel, so callers must go by the result. A saved text made
// only of spaces counts as no answer; a valid one is returned with its spaces untouched.
bool TDialogsInput::Show(const QString& ATitle, QString& ADescription, const QString& ADefaultText)
{
    TFrmInput f;
    f.setWindowTitle(ATitle);
    f.edtDescricao->setText(ADefaultText);
    f.exec();
    ADescription = f.edtDescricao->text();
    return f.Salvou() && !ADescription.trimmed().isEmpty();
}

// ---- The window ---------------------------------------------------------------------------------

namespace {
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Keeps Enter in the window from pressing a button that merely comes first in the dialog.
    b->setAutoDefault(false);
    return b;
}

QLabel* titulo(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

// Returns the scroll area and, through the two references, the inner widget and its layout, where
// the tiles go.
QScrollArea* rolagem(QWidget* pai, const char* nome, QWidget*& conteudo, QVBoxLayout*& layout)
{
    auto* s = new QScrollArea(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setWidgetResizable(true);
    conteudo = new QWidget(s);
    conteudo->setAutoFillBackground(true);
    QPalette p = conteudo->palette();
    p.setColor(QPalette::Window, Qt::white);
    conteudo->setPalette(p);
    layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch stays the last item and pushes the tiles to the top; that is why AddTile and
    // AddFile insert at count() - 1 instead of appending.
    layout->addStretch(1);
    s->setWidget(conteudo);
    return s;
}
} // namespace

TFrmFileControl::TFrmFileControl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFileControl"));
    setWindowTitle(QStringLiteral("File Control"));
    // Closing destroys the window, so it must be created with new and not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(784, 431);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    pgcPaginas = new QStackedWidget(this);
    principal->addWidget(pgcPaginas);

    // The list page.
    tabFilesList = new QWidget(pgcPaginas);
    tabFilesList->setObjectName(QStringLiteral("tabFilesList"));
    auto* lista = new QVBoxLayout(tabFilesList);
    auto* cabecalho = new QHBoxLayout;
    imgPreviousFolder = new TImagem(tabFilesList);
    imgPreviousFolder->setObjectName(QStringLiteral("imgPreviousFolder"));
    imgPreviousFolder->setPixmap(desenhaSeta(true));
    imgPreviousFolder->setToolTip(QStringLiteral("Voltar"));
    cabecalho->addWidget(imgPreviousFolder);
    cabecalho->addWidget(titulo(tabFilesList, QStringLiteral("Lista de Documentos")));
    cabecalho->addStretch(1);
    lista->addLayout(cabecalho);
    lblCurrentPath = new QLabel(tabFilesList);
    lblCurrentPath->setObjectName(QStringLiteral("lblCurrentPath"));
    lista->addWidget(lblCurrentPath);
    // The headings repeat the measures of TFrameLinha: 24 for the icon, 90 for size and date, the
    // same side margins. The final 44 pixels lie above the edit and delete icons. A change of
    // width has to be made in both places.
    auto* colunas = new QHBoxLayout;
    colunas->setContentsMargins(4, 0, 4, 0);
    auto* asterisco = new QLabel(QStringLiteral("*"), tabFilesList);
    asterisco->setFixedWidth(24);
    colunas->addWidget(asterisco);
    colunas->addWidget(new QLabel(QStringLiteral("Descrição"), tabFilesList), 1);
    auto* tamanho = new QLabel(QStringLiteral("Tamanho"), tabFilesList);
    tamanho->setFixedWidth(90);
    colunas->addWidget(tamanho);
    auto* data = new QLabel(QStringLiteral("Data Inclusão"), tabFilesList);
    data->setFixedWidth(90);
    colunas->addWidget(data);
    colunas->addSpacing(44);
    lista->addLayout(colunas);
    pnlFileList = rolagem(tabFilesList, "pnlFileList", m_listaConteudo, m_listaLayout);
    lista->addWidget(pnlFileList, 1);
    auto* botoesLista = new QHBoxLayout;
    botoesLista->addStretch(1);
    btnUpload = botao(tabFilesList, "btnUpload", QStringLiteral("Novo Arquivo"));
    btnNovaPasta = botao(tabFilesList, "btnNovaPasta", QStringLiteral("Nova Pasta"));
    botoesLista->addWidget(btnUpload);
    botoesLista->addWidget(btnNovaPasta);
    lista->addLayout(botoesLista);
    pgcPaginas->addWidget(tabFilesList);

    // The upload page.
    tabUploadFiles = new QWidget(pgcPaginas);
    tabUploadFiles->setObjectName(QStringLiteral("tabUploadFiles"));
    auto* upload = new QVBoxLayout(tabUploadFiles);
    auto* cabecalho2 = new QHBoxLayout;
    imgBack = new TImagem(tabUploadFiles);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    imgBack->setPixmap(desenhaSeta(true));
    imgBack->setToolTip(QStringLiteral("Voltar"));
    cabecalho2->addWidget(imgBack);
    cabecalho2->addWidget(titulo(tabUploadFiles, QStringLiteral("Manutenção de Documentos")));
    cabecalho2->addStretch(1);
    upload->addLayout(cabecalho2);
    lblCurrentPath2 = new QLabel(tabUploadFiles);
    lblCurrentPath2->setObjectName(QStringLiteral("lblCurrentPath2"));
    upload->addWidget(lblCurrentPath2);
    auto* meio = new QHBoxLayout;
    pnlDragToUpload = new QWidget(tabUploadFiles);
    pnlDragToUpload->setObjectName(QStringLiteral("pnlDragToUpload"));
    pnlDragToUpload->setMinimumWidth(300);
    meio->addWidget(pnlDragToUpload, 1);
    auto* direita = new QWidget(tabUploadFiles);
    auto* ld = new QVBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    pnlContentFiles = rolagem(direita, "pnlContentFiles", m_uploadConteudo, m_uploadLayout);
    lblNenhumArquivo = new QLabel(QStringLiteral("Nenhum Arquivo Anexado"), m_uploadConteudo);
    lblNenhumArquivo->setObjectName(QStringLiteral("lblNenhumArquivo"));
    lblNenhumArquivo->setAlignment(Qt::AlignCenter);
    // Sits above the tiles in the same layout: AddFile hides it, and it returns whenever
    // FFilesList is empty.
    m_uploadLayout->insertWidget(0, lblNenhumArquivo);
    ld->addWidget(pnlContentFiles);
    meio->addWidget(direita, 1);
    upload->addLayout(meio, 1);
    auto* botoesUpload = new QHBoxLayout;
    botoesUpload->addStretch(1);
    btnAnexar = botao(tabUploadFiles, "btnAnexar", QStringLiteral("Procurar"));
    btnComprimir = botao(tabUploadFiles, "btnComprimir", QStringLiteral("Comprimir"));
    btnEnviar = botao(tabUploadFiles, "btnEnviar", QStringLiteral("Enviar"));
    botoesUpload->addWidget(btnAnexar);
    botoesUpload->addWidget(btnComprimir);
    botoesUpload->addWidget(btnEnviar);
    upload->addLayout(botoesUpload);
    pgcPaginas->addWidget(tabUploadFiles);

    // The panel was left without a layout because the drop area creates one for it. Dropped files
    // take the same way as files picked in the dialog.
    FDragDropArea = new TFrmDragDropArea(pnlDragToUpload, [this](const QString& p) { AddFile(p); });
    m_pastaDialogo = QDir::homePath();
    FCanRefresh = false;
    FWaitAll = false;
    // Read once, at construction; a later change of the setting does not affect a window already
    // open.
    btnNovaPasta->setVisible(TFileManagerConfig::GetInstance().ShowNovaPasta());
    pgcPaginas->setCurrentWidget(tabFilesList);

    connect(btnUpload, &QPushButton::clicked, this, &TFrmFileControl::MostraUpload);
    connect(btnNovaPasta, &QPushButton::clicked, this, [this] {
        if (FCreateFolder)
            FCreateFolder();
    });
    connect(imgPreviousFolder, &TImagem::clicked, this, [this] {
        if (FPreviousFolder)
            FPreviousFolder();
    });
    connect(imgBack, &TImagem::clicked, this, &TFrmFileControl::Voltar);
    connect(btnAnexar, &QPushButton::clicked, this, &TFrmFileControl::Procurar);
    connect(btnEnviar, &QPushButton::clicked, this, &TFrmFileControl::Enviar);
    connect(btnComprimir, &QPushButton::clicked, this, &TFrmFileControl::Comprimir);
}

// The member list is emptied before the tiles are deleted, so a RemoveUpload reached during the
// deletion finds nothing to take out. The downcast holds because AddFile, the one place that
// appends, adds only TFrameFileUpload.
TFrmFileControl::~TFrmFileControl()
{
    FBlockUI.reset();
    const TListaUpload itens = FFilesList;
    FFilesList.clear();
    for (IItemUpload* i : itens)
        delete static_cast<TFrameFileUpload*>(i);
}

void TFrmFileControl::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Made at the first showing and kept, so showing the window again does not create another;
    // without a parent there is nothing to block.
    if (!FBlockUI && parentWidget())
        FBlockUI = TBlockUI::New(parentWidget());
}

void TFrmFileControl::MostraLista()
{
    pgcPaginas->setCurrentWidget(tabFilesList);
}

void TFrmFileControl::MostraUpload()
{
    // Each page has its own path label, so the text is copied on every change to the upload page.
    lblCurrentPath2->setText(lblCurrentPath->text());
    pgcPaginas->setCurrentWidget(tabUploadFiles);
}

// The list is refreshed only when FCanRefresh says so. The flag is cleared after the refresh, so
// going to the upload page and back without a change costs no new load.
void TFrmFileControl::Voltar()
{
    MostraLista();
    if (FCanRefresh) {
        if (FRefreshFolder)
            FRefreshFolder();
        FCanRefresh = false;
    }
}

void TFrmFileControl::Procurar()
{
    QFileDialog d(this, QString(), m_pastaDialogo);
    d.setObjectName(QStringLiteral("dlgProcurar"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFiles);
    if (d.exec() != QDialog::Accepted)
        return;
    // Every file of a multiple selection gets its own tile. AddFile also remembers the folder,
    // where the next dialog will open.
    for (const QString& f : d.selectedFiles())
        AddFile(f);
}

void TFrmFileControl::AddFile(const QString& APath)
{
    lblNenhumArquivo->hide();
    auto* tile = new TFrameFileUpload(m_uploadConteudo);
    if (FGetNewFrameName)
        tile->setObjectName(FGetNewFrameName());
    // Set before loading, so the tile can ask for its removal from the moment it is usable.
    tile->SetDeleteFile([this](IItemUpload* i) { RemoveUpload(i); });
    try {
        tile->LoadFileData(APath, FGetCurrentFolder ? FGetCurrentFolder() : QString(), FFilePermissions, FUploadFileViewMode);
    } catch (...) {
        // The tile is already a child of the content widget but not yet in the list, so it has to
        // be deleted here or it would remain as an orphan. The hint returns if no other file is
        // listed, and the error goes on to the caller.
        delete tile;
        lblNenhumArquivo->setVisible(FFilesList.isEmpty());
        throw;
    }
    m_uploadLayout->insertWidget(m_uploadLayout->count() - 1, tile);
    FFilesList.append(tile);
    // Only a file that loaded moves the starting folder of the dialog.
    m_pastaDialogo = QFileInfo(APath).absolutePath();
}

// An item no longer in the list is ignored, so a second request for the same tile does nothing.
void TFrmFileControl::RemoveUpload(IItemUpload* AItem)
{
    if (!FFilesList.removeOne(AItem))
        return;
    auto* tile = static_cast<TFrameFileUpload*>(AItem);
    tile->hide();
    // The request usually comes from the tile's own click handler, which is still running;
    // deleting at once would destroy the object under it. Hiding makes it vanish immediately.
    tile->deleteLater();
    lblNenhumArquivo->setVisible(FFilesList.isEmpty());
}

QList<TFrameFileManagerBase*> TFrmFileControl::Tiles() const
{
    QList<TFrameFileManagerBase*> t;
    for (int i = 0; i < m_listaLayout->count(); ++i)
        if (auto* w = qobject_cast<TFrameFileManagerBase*>(m_listaLayout->itemAt(i)->widget()))
            t.append(w);
    return t;
}

void TFrmFileControl::AddTile(TFrameFileManagerBase* ATile)
{
    m_listaLayout->insertWidget(m_listaLayout->count() - 1, ATile);
    // The tile may be added while the window is already open, when Qt does not show new children
    // by itself.
    ATile->show();
}

void TFrmFileControl::ClearTiles()
{
    // Tiles() returns a separate list, so taking widgets out of the layout does not disturb the
    // loop. Deletion is put off because the clearing may start from a handler of one of these
    // tiles.
    for (TFrameFileManagerBase* t : Tiles()) {
        m_listaLayout->removeWidget(t);
        t->hide();
        t->deleteLater();
    }
}

void TFrmFileControl::MostraResposta(const IResponse& r)
{
    // A handler may return no response, and then nothing is shown.
    if (r)
        TResponseHandler::New(this)->Handle(r);
}

// Hands over the whole list and leaves it as it is; a tile goes away by itself when its EndUpload
// reports success.
void TFrmFileControl::Enviar()
{
    if (FUploadFiles)
        MostraResposta(FUploadFiles(FFilesList, FWaitAll));
}

// Works on the same list and the same waiting flag as Enviar, with its own handler; without one
// the button does nothing.
void TFrmFileControl::Comprimir()
{
    if (FCompressFiles)
        MostraResposta(FCompressFiles(FFilesList, FWaitAll));
}
