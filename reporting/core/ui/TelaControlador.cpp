#include "reporting/core/ui/TelaControlador.h"

#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "platform/db/MemDataSet.h"
#include "reporting/core/TextosEnvio.h"
#include "reporting/core/ui/MotivoDescricao.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QThread>

#include <memory>

// ---- TPonteTela --------------------------------------------------------------------------------

TPonteTela::TPonteTela(QObject* dono)
    : QObject(dono)
{
}

TPonteTela::~TPonteTela()
{
    Encerra();
}

void TPonteTela::Posta(std::function<void()> f)
{
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

bool TPonteTela::Executa(std::function<void()> f)
{
    if (QThread::currentThread() == thread()) {
        f();
        return true;
    }
    auto feito = std::make_shared<bool>(false);
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_encerrada)
            return false;
    }
    QMetaObject::invokeMethod(
        this,
        [this, f = std::move(f), feito] {
            {
                std::lock_guard<std::mutex> l(m_mutex);
                if (m_encerrada)
                    return;
            }
            f();
            std::lock_guard<std::mutex> l(m_mutex);
            *feito = true;
            m_fim.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(m_mutex);
    m_fim.wait(l, [&] { return *feito || m_encerrada; });
    return *feito;
}

void TPonteTela::Encerra()
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_encerrada = true;
    m_fim.notify_all();
}

bool TPonteTela::Encerrada() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_encerrada;
}

namespace {
// A call on the screen's thread: through the bridge when there is one.
void naTela(TPonteTela* ponte, std::function<void()> f)
{
    if (ponte)
        ponte->Posta(std::move(f));
    else
        f();
}

bool esperaNaTela(TPonteTela* ponte, std::function<void()> f)
{
    if (ponte)
        return ponte->Executa(std::move(f));
    f();
    return true;
}

// Line breaks of the messages (carriage returns, alone or before a line feed) as the box shows them.
QString linhas(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}
} // namespace

// ---- TMemoTela ---------------------------------------------------------------------------------

TMemoTela::TMemoTela(QPlainTextEdit* memo, TPonteTela* ponte)
    : m_memo(memo)
    , m_ponte(ponte)
{
}

void TMemoTela::Clear()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_texto.clear();
    }
    naTela(m_ponte, [this] {
        if (m_memo)
            m_memo->clear();
    });
}

void TMemoTela::AddLine(const QString& linha)
{
    const QString t = linhas(linha);
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_texto += t + u'\n';
    }
    naTela(m_ponte, [this, t] {
        if (m_memo)
            m_memo->appendPlainText(t);
    });
}

QString TMemoTela::Text() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_texto;
}

void TMemoTela::SetText(const QString& texto)
{
    const QString t = linhas(texto);
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_texto = t;
    }
    naTela(m_ponte, [this, t] {
        if (m_memo)
            m_memo->setPlainText(t);
    });
}

// ---- TProgressoTela ----------------------------------------------------------------------------

TProgressoTela::TProgressoTela(QProgressBar* barra, QLabel* rotulo, TPonteTela* ponte)
    : m_barra(barra)
    , m_rotulo(rotulo)
    , m_ponte(ponte)
{
}

void TProgressoTela::SetTotalParts(int valor)
{
    m_total.store(valor);
    Mostra();
}

void TProgressoTela::SetPartsComplete(int valor)
{
    m_feitas.store(valor);
    Mostra();
}

void TProgressoTela::Mostra()
{
    naTela(m_ponte, [this] {
        if (!m_barra)
            return;
        m_barra->setMaximum(qMax(0, m_total.load()));
        m_barra->setValue(qBound(0, m_feitas.load(), m_barra->maximum()));
    });
}

void TProgressoTela::SetCaption(const QString& texto)
{
    naTela(m_ponte, [this, texto] {
        if (m_rotulo)
            m_rotulo->setText(texto);
    });
}

void TProgressoTela::Repaint()
{
    // On the screen's own thread the label is drawn now; from a worker the queued update draws it.
    if (!m_ponte && m_rotulo)
        m_rotulo->repaint();
}

// ---- TDialogosTela -----------------------------------------------------------------------------

TDialogosTela::TDialogosTela(QWidget* tela, TPonteTela* ponte)
    : m_tela(tela)
    , m_ponte(ponte)
{
}

void TDialogosTela::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    const TMsgDlgType t = tipo == TTipoMensagem::Erro    ? TMsgDlgType::mtError
                          : tipo == TTipoMensagem::Aviso ? TMsgDlgType::mtWarning
                                                         : TMsgDlgType::mtInformation;
    esperaNaTela(m_ponte, [texto, t] { MensagemOK(texto, t); });
}

// The answers live in shared cells: a worker released by Encerra leaves before the dialog closes.
bool TDialogosTela::Pergunta(const QString& texto)
{
    auto sim = std::make_shared<bool>(false);
    esperaNaTela(m_ponte, [sim, texto] {
        *sim = ::Pergunta(texto, TMsgDlgType::mtConfirmation, mbYesNo, mbYes) == mrYes;
    });
    return *sim;
}

std::optional<QString> TDialogosTela::PedeMotivo(const QString& titulo, int tamanhoMaximo)
{
    auto motivo = std::make_shared<std::optional<QString>>();
    esperaNaTela(m_ponte, [tela = m_tela, motivo, titulo, tamanhoMaximo, painel = m_motivoNoPainel] {
        TfrmMotivoDescricao f(tela);
        if (painel)
            f.pnlTitulo->setText(titulo);
        else
            f.setWindowTitle(titulo);
        f.maxLengthMemoMotivoDescricao = tamanhoMaximo;
        if (f.exec() == QDialog::Accepted)
            *motivo = f.memoMotivoDescricao->toPlainText();
    });
    return *motivo;
}

// ---- TAguardeTela ------------------------------------------------------------------------------

void TAguardeTela::Mostra(const QString& titulo)
{
    naTela(m_ponte, [titulo] {
        if (Tdm* d = dmPtr())
            d->ShowCarregando(true, titulo, 0, 0, 12);
    });
}

void TAguardeTela::Esconde()
{
    naTela(m_ponte, [] {
        if (Tdm* d = dmPtr())
            d->ShowCarregando(false, QString(), 0, 0, 12);
    });
}

// ---- TAbasTela ---------------------------------------------------------------------------------

int TAbasTela::ActivePageIndex() const
{
    return m_abas->currentIndex();
}

// ---- TExecucaoTela -----------------------------------------------------------------------------

TExecucaoTela::TExecucaoTela(QWidget* tela, QPlainTextEdit* log, QPlainTextEdit* json, QProgressBar* barra,
                             QLabel* rotulo, int abaAtiva)
    : m_ponte(std::make_unique<TPonteTela>(tela))
    , m_log(log, m_ponte.get())
    , m_json(json, m_ponte.get())
    , m_progresso(barra, rotulo, m_ponte.get())
    , m_dialogos(tela, m_ponte.get())
    , m_aguarde(m_ponte.get())
    , m_aba(abaAtiva)
{
}

TExecucaoTela::~TExecucaoTela()
{
    m_ponte->Encerra();
}

void TExecucaoTela::Encerra()
{
    m_ponte->Encerra();
}

// ---- TExecucaoEmCurso --------------------------------------------------------------------------

TExecucaoTela& TExecucaoEmCurso::Prepara(QPlainTextEdit* log, QPlainTextEdit* json, QProgressBar* barra,
                                         QLabel* rotulo, int abaAtiva)
{
    m_execucaoTela = std::make_unique<TExecucaoTela>(m_tela, log, json, barra, rotulo, abaAtiva);
    return *m_execucaoTela;
}

QString TExecucaoEmCurso::Executa(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return TextoErro(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
    return {};
}

void TExecucaoEmCurso::Comeca(std::function<void()> corpo, const QString& nomeThread, std::shared_ptr<QString> erro,
                              std::function<void(const QString&)> fim)
{
    m_thread = QThread::create(std::move(corpo));
    m_thread->setObjectName(nomeThread);
    QObject::connect(m_thread, &QThread::finished, m_tela,
                     [this, erro, fim = std::move(fim)] { Termina(*erro, fim); });
    m_thread->start();
}

void TExecucaoEmCurso::Termina(const QString& erro, const std::function<void(const QString&)>& fim)
{
    if (!m_thread)
        return; // waited for by Aguarda
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_para = nullptr;
    // Every queued update of the run has been shown (they came before the end).
    m_execucaoTela.reset();
    fim(erro);
    m_fechamento.Terminou();
}

void TExecucaoEmCurso::Para()
{
    if (m_para)
        m_para();
}

void TExecucaoEmCurso::Encerra()
{
    Para();
    if (m_execucaoTela)
        m_execucaoTela->Encerra();
}

void TExecucaoEmCurso::PedeFechamento()
{
    m_fechamento.Pede();
}

void TExecucaoEmCurso::Aguarda()
{
    if (!m_thread)
        return;
    Encerra();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_para = nullptr;
    m_execucaoTela.reset();
}

// ---- Kind lists --------------------------------------------------------------------------------

QStringList TiposMarcados(DataSet& lista)
{
    QStringList r;
    if (!lista.Active())
        return r;
    const int atual = lista.RecNo();
    lista.DisableControls();
    for (lista.First(); !lista.Eof(); lista.Next())
        if (lista.FieldByName(QStringLiteral("ENVIAR")).AsString() == u"S")
            r << lista.FieldByName(QStringLiteral("TIPO")).AsString();
    if (atual > 0)
        lista.SetRecNo(atual);
    lista.EnableControls();
    return r;
}

void MarcaTipos(MemDataSet& lista, const QVariant& empresa, const QStringList& tipos)
{
    lista.CreateParam(QStringLiteral("EMPRESA")).SetValue(empresa);
    lista.Close();
    lista.Open();
    MarcaTipos(lista, tipos);
}

void MarcaTipos(DataSet& lista, const QStringList& tipos)
{
    if (!lista.Active())
        return;
    for (lista.First(); !lista.Eof(); lista.Next())
        if (tipos.contains(lista.FieldByName(QStringLiteral("TIPO")).AsString())) {
            lista.Edit();
            lista.FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
            lista.Post();
        }
}
