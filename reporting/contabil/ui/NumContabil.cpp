/*
 * Runs a month's accounting renumbering from a dialog. The constructor builds the widgets,
 * switches the session's audit log off and creates m_dados for lookups and lock checks; BtnOkClick
 * validates the input and hands the long job to a std::thread with its own connection. The worker
 * reaches the screen only through queued calls: Barra, the wait window and, at its end, Concluido.
 * A joinable m_trabalhador is the running state: closeEvent and reject refuse while it lasts,
 * Concluido joins it first, and the destructor joins it before the members it uses are destroyed.
 */
#include "reporting/contabil/ui/NumContabil.h"

#include "reporting/contabil/ui/JanelaAguardeTela.h"

#include "data/AppException.h"
#include "data/CadCli.h"
#include "data/FuncoesGerais.h"
#include "data/LogDB.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/Pesquisar.h"
#include "platform/ui/Paineis.h"
#include "reporting/contabil/AcertaSequencialSagres.h"
#include "reporting/contabil/DmNumContabil.h"
#include "data/DmFD.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

namespace {
#define Q QStringLiteral

// BtnOkClick takes the month from the position, not the text: index 2, "03 - MARÇO", is month 3.
// The entries must stay in calendar order.
const char* const kMeses[] = {"01 - JANEIRO", "02 - FEVEREIRO", "03 - MARÇO",    "04 - ABRIL",
                              "05 - MAIO",    "06 - JUNHO",     "07 - JULHO",    "08 - AGOSTO",
                              "09 - SETEMBRO", "10 - OUTUBRO",  "11 - NOVEMBRO", "12 - DEZEMBRO"};
} // namespace

// The progress bar as the worker sees it: the latest figures, shown on the dialog's thread (one
// queued update at a time).
class TFrmNumContabil::Barra : public IBarraProgresso {
public:
    explicit Barra(QProgressBar* barra) : m_barra(barra) {}
    int TotalParts() const override { return m_total.load(); }
    int PartsComplete() const override { return m_feitos.load(); }
    void SetTotalParts(int v) override
    {
        m_total.store(v);
        Agenda();
    }
    void SetPartsComplete(int v) override
    {
        m_feitos.store(v);
        Agenda();
    }

private:
    // Keeps at most one update in the queue: a caller that finds m_pendente already true returns,
    // because the waiting call reads the newest figures when it runs. If the worker stores 10, 11
    // and 12 before the screen's thread gets a turn, one call runs and shows 12.
    void Agenda()
    {
        if (m_pendente.exchange(true))
            return;
        QMetaObject::invokeMethod(
            m_barra,
            [this] {
                // Cleared before the figures are read, so a value stored later finds the flag down
                // and queues another update. Clearing it last could lose the final figure.
                m_pendente.store(false);
                if (m_barra) {
                    // QProgressBar shows a busy indicator when minimum and maximum are both 0, so
                    // a total of 0 becomes 1.
                    m_barra->setMaximum(std::max(m_total.load(), 1));
                    m_barra->setValue(m_feitos.load());
                }
            },
            Qt::QueuedConnection);
    }
    QPointer<QProgressBar> m_barra;
    // Written through the setters and read on the screen's thread, hence atomic; the getters
    // return the stored figures, which the bar may not show yet.
    std::atomic<int> m_total{0};
    std::atomic<int> m_feitos{0};
    std::atomic<bool> m_pendente{false};
};

// The widgets come before the objects that use them: Barra needs ProgTotal, and the callbacks
// given to m_dados need lblStatus and ProgTotal. aBase changes only where the worker attaches;
// m_dados works on the session's connection either way.
TFrmNumContabil::TFrmNumContabil(QWidget* parent, std::optional<ConnectionParams> aBase)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_base(aBase ? *aBase : ConexaoDaSessao())
{
    setObjectName(Q("FrmNumContabil"));
    setWindowTitle(Q("Número de Controle Contábil SICOM"));
    resize(520, 240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblTitulo = CriaFaixaTitulo(this, Q("lblTitulo"), Q("   NÚMERO DE CONTROLE CONTÁBIL SICOM"), 30);
    layout->addWidget(lblTitulo);

    auto* grupo = new QGroupBox(Q("Selecione as opções para executar o ajuste:"), this);
    auto* grade = new QGridLayout(grupo);
    ComboMes = new QComboBox(grupo);
    ComboMes->setObjectName(Q("ComboMes"));
    for (const char* m : kMeses)
        ComboMes->addItem(QString::fromUtf8(m));
    // No month is chosen at the start, which lets BtnOkClick tell a missing choice (-1) from
    // January (0).
    ComboMes->setCurrentIndex(-1);
    EdtEmpresa = new QLineEdit(grupo);
    EdtEmpresa->setObjectName(Q("EdtEmpresa"));
    EdtEmpresa->setValidator(new QRegularExpressionValidator(QRegularExpression(Q("\\d*")), EdtEmpresa));
    EdtEmpresa->installEventFilter(this);
    spEntidade = new QToolButton(grupo);
    spEntidade->setObjectName(Q("spEntidade"));
    spEntidade->setText(Q("..."));
    spEntidade->setToolTip(Q("Consulta tabela de Entidades"));
    NomeEmpresa = new QLabel(grupo);
    NomeEmpresa->setObjectName(Q("NomeEmpresa"));
    grade->addWidget(new QLabel(Q("Mês:"), grupo), 0, 0);
    grade->addWidget(ComboMes, 0, 1, 1, 3);
    grade->addWidget(new QLabel(Q("Entidade:"), grupo), 1, 0);
    grade->addWidget(EdtEmpresa, 1, 1);
    grade->addWidget(spEntidade, 1, 2);
    grade->addWidget(NomeEmpresa, 1, 3);
    grade->setColumnStretch(3, 1);
    layout->addWidget(grupo);

    ProgTotal = new QProgressBar(this);
    ProgTotal->setObjectName(Q("ProgTotal"));
    ProgTotal->setValue(0);
    layout->addWidget(ProgTotal);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(Q("lblStatus"));
    layout->addWidget(lblStatus);
    BtnOk = CriaBotao(this, Q("BtnOk"), Q("&Confirmar"));
    BtnCancel = CriaBotao(this, Q("BtnCancel"), Q("Cancela&r"));
    layout->addLayout(LinhaBotoes({BtnOk, BtnCancel}));

    connect(BtnOk, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { BtnOkClick(); }, this); });
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmNumContabil::reject);
    connect(EdtEmpresa, &QLineEdit::editingFinished, this,
            [this] { ExecutaProtegido([this] { EdtEmpresaExit(); }, this); });
    connect(spEntidade, &QToolButton::clicked, this, [this] { ExecutaProtegido([this] { spEntidadeClick(); }, this); });

    m_barra = std::make_unique<Barra>(ProgTotal);
    m_janela = std::make_unique<TJanelaAguardeTela>(this);

    // FormCreate: the audit log of the main connection off while the dialog lives.
    TLogDB::GetInstance(dm().Conexao.get())->logDesligado();
    // These callbacks touch the widgets directly, unlike Barra, so methods of m_dados that report
    // progress belong on the screen's thread.
    m_dados = std::make_unique<TDmNumContabil>(
        [this](const QString& texto) { lblStatus->setText(texto); },
        [this](int total, int feitos) {
            ProgTotal->setMaximum(std::max(total, 1));
            ProgTotal->setValue(feitos);
        },
        AnoExercicio, dm().Conexao.get());
}

// The join comes first: the worker holds raw pointers to m_barra and m_janela, and destroying a
// joinable std::thread terminates the program. The data module goes next, while the widgets its
// callbacks write to still exist, and the audit log is switched on last.
TFrmNumContabil::~TFrmNumContabil()
{
    if (m_trabalhador.joinable())
        m_trabalhador.join();
    m_dados.reset();
    try {
        if (Tdm* d = dmPtr())
            TLogDB::GetInstance(d->Conexao.get())->logLigado();
    } catch (...) {
        // the audit context of a closing dialog is best effort
    }
}

// Returning true consumes the key, so Enter moves the focus and does not go on to press a default
// button of the dialog. Leaving the field this way can in turn run EdtEmpresaExit through
// editingFinished.
bool TFrmNumContabil::eventFilter(QObject* o, QEvent* e)
{
    if (o == EdtEmpresa && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tecla == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmNumContabil::closeEvent(QCloseEvent* e)
{
    if (Executando()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFrmNumContabil::reject()
{
    if (!Executando())
        QDialog::reject();
}

// An empty field may be left without complaint, as only BtnOkClick insists on a value. An unknown
// code clears the name and opens the search.
void TFrmNumContabil::EdtEmpresaExit()
{
    if (EdtEmpresa->text().trimmed().isEmpty())
        return;
    if (const std::optional<QString> nome = m_dados->NomeEmpresa(EdtEmpresa->text())) {
        NomeEmpresa->setText(*nome);
        return;
    }
    NomeEmpresa->clear();
    spEntidadeClick();
}

void TFrmNumContabil::spEntidadeClick()
{
    TFrmPesquisar pesquisa(this);
    pesquisa.LabTitulo->setText(Q("Pesquisar Entidade"));
    pesquisa.VarPesqSQL = TDmNumContabil::SqlPesquisaEntidade();
    if (pesquisa.exec() == QDialog::Accepted && pesquisa.qryPesquisa->Active() && !pesquisa.qryPesquisa->IsEmpty()) {
        const QSignalBlocker bloqueio(EdtEmpresa);
        EdtEmpresa->setText(pesquisa.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
        NomeEmpresa->setText(pesquisa.qryPesquisa->FieldByName(Q("NOME")).AsString());
    }
    EdtEmpresa->setFocus();
}

// VerificaTravas returns a refusal text or nothing, and only nothing lets the run start. Ug and
// Mes must be set before the call.
bool TFrmNumContabil::ValidaTravas()
{
    if (const std::optional<QString> recusa = m_dados->VerificaTravas(Ug, Mes, false)) {
        MensagemOK(*recusa, TMsgDlgType::mtInformation);
        return false;
    }
    return true;
}

void TFrmNumContabil::Habilita(bool aSim)
{
    for (QWidget* w : {static_cast<QWidget*>(BtnOk), static_cast<QWidget*>(BtnCancel),
                       static_cast<QWidget*>(ComboMes), static_cast<QWidget*>(EdtEmpresa),
                       static_cast<QWidget*>(spEntidade)})
        w->setEnabled(aSim);
}

void TFrmNumContabil::BtnOkClick()
{
    HoraInicio = QTime::currentTime();
    if (ComboMes->isEnabled() && ComboMes->currentIndex() < 0) {
        MensagemOK(Q("Informe o Mês!!!"), TMsgDlgType::mtInformation);
        return;
    }
    Mes = ZerosEsquerda(2, QString::number(ComboMes->currentIndex() + 1));
    if (EdtEmpresa->text().trimmed().isEmpty()) {
        MensagemOK(Q("Informe a Entidade!!!"), TMsgDlgType::mtInformation);
        return;
    }
    Ug = EdtEmpresa->text().trimmed();
    if (!ValidaTravas())
        return;
    // The controls stay disabled until Concluido, so no second run can start; assigning to a
    // joinable std::thread would terminate the program.
    Habilita(false);
    const int exercicio = AnoExercicio;
    const int mes = Mes.toInt();
    const QDate inicio(exercicio, mes, 1);
    // The period is the whole month: February 2024 runs from the 1st to the 29th.
    const QDate fim(exercicio, mes, UltimoDiaMes(static_cast<quint16>(mes), static_cast<quint16>(exercicio)));
    ProgTotal->setValue(0);

    const ConnectionParams base = m_base;
    const QString ug = Ug;
    const QString usuario = ZOMP_Usuario;
    const int numeroDB = NumeroDBSessao();
    m_trabalhador = std::thread([this, base, ug, usuario, numeroDB, inicio, fim] {
        QString erro;
        try {
            // The worker opens a connection of its own instead of sharing the session's. It is
            // local to the try block, so it is gone before Concluido is queued.
            std::unique_ptr<TFDConnection> cnx = ConexaoPropria(base, NumeroDBSessao(), [usuario] { return usuario; });
            cnx->open();
            TLogDB::GetInstance(cnx.get())->logDesligado();
            TCadCli cadcli(cnx.get(), numeroDB);
            AcertaSequencialSagres(*cnx, cadcli, ug, QString(), m_barra.get(), inicio, fim, m_janela.get());
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
            // Concluido reads an empty text as success, so an exception without a message needs a
            // text of its own.
            if (erro.isEmpty())
                erro = Q("erro desconhecido");
        } catch (...) {
            erro = Q("erro desconhecido");
        }
        // Queued to the screen's thread; called directly, Concluido would make the worker join
        // itself.
        QMetaObject::invokeMethod(this, [this, erro] { Concluido(erro); }, Qt::QueuedConnection);
    });
}

// Joining first turns Executando false, which allows closing again and, after a failure, a new
// start from the controls enabled here.
void TFrmNumContabil::Concluido(const QString& aErro)
{
    if (m_trabalhador.joinable())
        m_trabalhador.join();
    if (!aErro.isEmpty()) {
        Habilita(true);
        MensagemOK(Q("Não foi possível concluir o acerto sequencial do lançamento:") + QuebraLinha() + aErro,
                   TMsgDlgType::mtError);
        return;
    }
    // The arithmetic holds across midnight because QTime wraps: from 23:59:50 to 00:00:10 msecsTo
    // gives -86380000, and adding that to 00:00 yields 00:00:20.
    const QTime decorrido = QTime(0, 0).addMSecs(HoraInicio.msecsTo(QTime::currentTime()));
    MensagemOK(Q("Acerto de Sequencial do Lançamento efetuado com sucesso!!!") + QuebraLinha()
                   + Q("Tempo executado: ") + decorrido.toString(Q("hh:mm:ss")),
               TMsgDlgType::mtInformation);
    BtnOk->setEnabled(true);
    BtnCancel->setEnabled(true);
    accept();
}
