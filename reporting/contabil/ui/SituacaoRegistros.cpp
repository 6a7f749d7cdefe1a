/*
 * Lists an entity's records for a chosen sub-service with their protocols, and corrects those from
 * a spreadsheet. The sub-service text drives everything: TipoDoSubServico turns it into the type
 * number that selects the query, the code column's title and the period tab, and edtEntidadeExit
 * does the loading. Spreadsheet reading, correction writing and ledger import run in the
 * background, one at a time, because their click handlers return while Executando is true. Each
 * ends in a callback that waits for the worker, restores its button and finally tells FFechamento;
 * the destructor stops workers before their data goes.
 */
#include "reporting/contabil/ui/SituacaoRegistros.h"

#include "config/DmConfiguracoes.h"
#include "config/ui/ComparacaoTela.h"
#include "data/AppException.h"
#include "data/DmFD.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/contabil/ImportaContabil.h"
#include "reporting/contabil/ui/JanelaAguardeTela.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"

#include <QScopeGuard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
#define Q QStringLiteral

const QStringList kAtos = {Q("Pré Publicação"), Q("Homologações Licitação"), Q("Compra Direta"), Q("Contratos"),
                           Q("Aditamentos do Contrato")};
// These texts must equal the tab captions and the keys in TipoDoSubServico letter for letter; a
// text that differs would load as type 0 and find no period tab.
const QStringList kExecucao = {Q("Empenhos"),           Q("Empenhos Estorno"), Q("Liquidações"),
                               Q("Liquidações Estorno"), Q("Pagamentos"),       Q("Pagamentos Estorno")};

const QString kAguardeLongo = Q("Aguarde(Isto pode demorar Varios minutos)...");

// The bottom panel: a double click reveals the ledger import.
class PainelConf : public QWidget {
public:
    PainelConf(QWidget* pai, std::function<void()> aoClicarDuas) : QWidget(pai), m_acao(std::move(aoClicarDuas)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { m_acao(); }

private:
    std::function<void()> m_acao;
};
} // namespace

// The match is exact, accents included: "Pagamentos Estorno" gives 13, while a half-typed text
// gives 0, which loads nothing. Callers depend on the ranges: 1 to 6 load without a period tab, 7
// and above with one.
int TfrmSituacaoRegistros::TipoDoSubServico(const QString& aCaption)
{
    static const QHash<QString, int> tipos = {
        {Q("Contratos"), 1},     {Q("Aditamentos do Contrato"), 2}, {Q("Pré Publicação"), 3},
        {Q("Homologações Licitação"), 4}, {Q("Compra Direta"), 5},  {Q("Publicação(Licitação)"), 6},
        {Q("Empenhos"), 7},      {Q("Liquidações"), 8},             {Q("Pagamentos"), 9},
        {Q("Liquidações Estorno"), 10}, {Q("Empenhos Estorno"), 11}, {Q("Pagamentos Estorno"), 13},
    };
    return tipos.value(aCaption, 0);
}

// The title spells out the parts that make up the code. Types 11 and 10 share the titles of 7 and
// 8, while 13 extends that of 9 with the reversal's date and sequence.
QString TfrmSituacaoRegistros::TituloCodigo(int aTipo)
{
    switch (aTipo) {
    case 7:
    case 11:
        return Q("Nº Empenho/Cod. Unidade Orç.");
    case 8:
    case 10:
        return Q("Nº Empenho/Cod. Unidade Orç. + Data Liq. + Seq. Liq.");
    case 9:
        return Q("Nº Empenho/Cod. Unidade Orç. + Data Pag. + Seq. Pag.");
    case 13:
        return Q("Nº Empenho/Cod. Unidade Orç. + Data Pag. + Seq. Pag. + Data Estorno + Seq. Estorno");
    default:
        return Q("Codigo");
    }
}

// The execution and e-Talvor modules borrow the connection of _dmConfiguracoes, so that module
// must be constructed before them and outlive them.
TfrmSituacaoRegistros::TfrmSituacaoRegistros(QWidget* parent)
    : QWidget(parent)
    , _dmConfiguracoes(std::make_unique<TdmConfiguracoes>())
    , _dmExecucao(std::make_unique<TDMExecucaoOrcamentaria>(_dmConfiguracoes->Conexao()))
    , _dmeTalvor(std::make_unique<TdmeTalvor>(_dmConfiguracoes->Conexao()))
    , FPonte(this)
    , FDialogos(this, &FPonte)
    , FJanela(std::make_unique<TJanelaAguardeTela>(this))
{
    setObjectName(Q("frmSituacaoRegistros"));
    // Closing deletes the screen, which makes the destructor the last point where a worker can be
    // waited for.
    setAttribute(Qt::WA_DeleteOnClose);
    _dmConfiguracoes->FMensagens = &FDialogos;

    auto* geral = new QVBoxLayout(this);
    lblTitulo = new QLabel(Q("Situação dos Registros"), this);
    lblTitulo->setObjectName(Q("lblTitulo"));
    geral->addWidget(lblTitulo);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(Q("Serviço:"), this));
    cbServico = new QComboBox(this);
    cbServico->setObjectName(Q("cbServico"));
    // Both combos accept typed text, so their handlers can see values that are in no list.
    cbServico->setEditable(true);
    cbServico->addItems({Q("Atos Jurídicos"), Q("Execução")});
    cbServico->setCurrentIndex(-1);
    topo->addWidget(cbServico);
    cbSubServico = new QComboBox(this);
    cbSubServico->setObjectName(Q("cbSubServico"));
    cbSubServico->setEditable(true);
    cbSubServico->setEnabled(false);
    topo->addWidget(cbSubServico);
    topo->addWidget(new QLabel(Q("Entidade:"), this));
    edtEntidade = new QLineEdit(this);
    edtEntidade->setObjectName(Q("edtEntidade"));
    edtEntidade->setValidator(new QRegularExpressionValidator(QRegularExpression(Q("\\d*")), edtEntidade));
    edtEntidade->installEventFilter(this);
    topo->addWidget(edtEntidade);
    spEmpresaCompara = new QToolButton(this);
    spEmpresaCompara->setObjectName(Q("spEmpresaCompara"));
    spEmpresaCompara->setText(Q("..."));
    spEmpresaCompara->setToolTip(Q("Consulta tabela de Entidades"));
    topo->addWidget(spEmpresaCompara);
    lblEntidade = new QLabel(this);
    lblEntidade->setObjectName(Q("lblEntidade"));
    topo->addWidget(lblEntidade, 1);
    geral->addLayout(topo);

    pgSituacao = new QTabWidget(this);
    pgSituacao->setObjectName(Q("pgSituacao"));
    for (const QString& caption : {Q("Empenhos"), Q("Empenhos Estorno"), Q("Liquidações"), Q("Liquidações Estorno"),
                                   Q("Pagamentos"), Q("Pagamentos Estorno")}) {
        AbaPeriodo a;
        a.aba = new QWidget(pgSituacao);
        auto* l = new QHBoxLayout(a.aba);
        l->addWidget(new QLabel(Q("Periodo"), a.aba));
        l->addWidget(new QLabel(Q("De:"), a.aba));
        a.de = new TEvDateEdit(a.aba);
        l->addWidget(a.de);
        l->addWidget(new QLabel(Q("Até"), a.aba));
        a.ate = new TEvDateEdit(a.aba);
        l->addWidget(a.ate);
        a.filtrar = new QPushButton(Q("Filtrar"), a.aba);
        l->addWidget(a.filtrar);
        l->addStretch();
        connect(a.filtrar, &QPushButton::clicked, this, &TfrmSituacaoRegistros::btnFiltrarEmpClick);
        // Matches "Empenhos" and "Empenhos Estorno" only. eventFilter treats a key press from an
        // object other than edtEntidade as coming from one of these two dates.
        if (caption.startsWith(Q("Empenhos")))
            a.de->installEventFilter(this);
        pgSituacao->addTab(a.aba, caption);
        // The caption is the key by which btnFiltrarEmpClick, shared by all six buttons, finds the
        // dates of the current sub-service.
        abasPeriodo.insert(caption, a);
    }
    geral->addWidget(pgSituacao);

    gridComparaInf = new TZOMPDBGridUso(this);
    gridComparaInf->setObjectName(Q("gridComparaInf"));
    gridComparaInf->setItemDelegate(new TDelegateComparacao(gridComparaInf));
    Colunas(0);
    geral->addWidget(gridComparaInf, 1);

    PnConf = new PainelConf(this, [this] { PnConfDblClick(); });
    PnConf->setObjectName(Q("PnConf"));
    auto* baixo = new QHBoxLayout(PnConf);
    pbProgresso = new QProgressBar(PnConf);
    pbProgresso->setObjectName(Q("pbProgresso"));
    pbProgresso->setValue(0);
    baixo->addWidget(pbProgresso, 1);
    const auto botao = [&](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, PnConf);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        baixo->addWidget(b);
        return b;
    };
    btnCarregaContabil = botao(Q("btnCarregaContabil"), Q("Carrega Contabil"));
    btnCarregaContabil->hide();
    btnGen = botao(Q("btnGen"), Q("Verifica Generators"));
    btnCarregaXLS = botao(Q("btnCarregaXLS"), Q("Carrega XLS"));
    BtnOk = botao(Q("BtnOk"), Q("&Confirmar"));
    // Stays disabled until a spreadsheet reading or a ledger import has ended.
    BtnOk->setEnabled(false);
    BtnSair = botao(Q("BtnSair"), Q("Sair (Esc)"));
    BtnSair->setShortcut(QKeySequence(Qt::Key_Escape));
    geral->addWidget(PnConf);

    connect(cbServico, &QComboBox::currentTextChanged, this, [this] { cbServicoChange(); });
    connect(cbSubServico, &QComboBox::currentTextChanged, this, [this] { cbSubServicoChange(); });
    connect(spEmpresaCompara, &QToolButton::clicked, this, &TfrmSituacaoRegistros::spEmpresaComparaClick);
    connect(btnCarregaXLS, &QPushButton::clicked, this, &TfrmSituacaoRegistros::btnCarregaXLSClick);
    connect(BtnOk, &QPushButton::clicked, this, &TfrmSituacaoRegistros::BtnOkClick);
    connect(btnGen, &QPushButton::clicked, this, &TfrmSituacaoRegistros::btnGenClick);
    connect(btnCarregaContabil, &QPushButton::clicked, this, &TfrmSituacaoRegistros::btnCarregaContabilClick);
    connect(BtnSair, &QPushButton::clicked, this, [this] { FechaTela(this); });
}

TfrmSituacaoRegistros::~TfrmSituacaoRegistros()
{
    // A worker never waits on a screen that waits on it: the bridge ends first.
    FPonte.Encerra();
    FComparacao.Para();
    if (FThreadImportacao) {
        // The import thread uses raw pointers to FDialogos and FJanela, so it must have returned
        // before the members are destroyed.
        FThreadImportacao->wait();
        delete FThreadImportacao.data();
    }
    // Members are destroyed before child widgets, so the grid has to release qryComparaInf while
    // the data module still exists.
    gridComparaInf->SetDataSet(nullptr);
}

// An import runs until the screen has taken its end (ImportacaoTerminou), not only until its thread stops.
bool TfrmSituacaoRegistros::Executando() const
{
    return FComparacao.Rodando() || !FThreadImportacao.isNull();
}

void TfrmSituacaoRegistros::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the screen is shown again after being hidden; the flag
    // limits FormShow to the first, so later ones do not hide the period tabs.
    if (!FMostrado) {
        FMostrado = true;
        FormShow();
    }
}

void TfrmSituacaoRegistros::closeEvent(QCloseEvent* e)
{
    // The bridge ends only when the close is granted; after a refusal the running job can still
    // put its questions to the screen.
    if (FFechamento.PodeFechar(e, Q("Há uma comparação ou importação em andamento. Deseja interrompê-la e fechar a tela?\r\r"
                                    "A tela fecha quando ela terminar.")))
        FPonte.Encerra();
}

void TfrmSituacaoRegistros::FormShow()
{
    // The same Mostrainf condition governs the ledger import button in PnConfDblClick and two grid
    // columns in edtEntidadeExit.
    const bool suporte = _dmConfiguracoes->Mostrainf();
    BtnOk->setVisible(suporte);
    btnCarregaXLS->setVisible(suporte);
    pgSituacao->setVisible(false);
}

bool TfrmSituacaoRegistros::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtEntidade) {
        if (evento->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(evento)->key();
            // All four keys reload the list and keep the focus in the field; even arrow up does
            // not move to the previous control.
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up) {
                edtEntidadeExit();
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut && !FCarregando) {
            // Queued, so the focus change is finished before a load that may open the search
            // dialog. Focus lost during a load, for example to a window it opens, is ignored.
            QMetaObject::invokeMethod(this, &TfrmSituacaoRegistros::edtEntidadeExit, Qt::QueuedConnection);
        }
    } else if (evento->type() == QEvent::KeyPress) {
        // Enter or arrow down in a commitment tab's start date moves to the next control.
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmSituacaoRegistros::cbServicoChange()
{
    // Clearing and refilling the combo would otherwise run cbSubServicoChange, and with it a
    // reload, for intermediate texts. The list is therefore reloaded only when a sub-service is
    // picked.
    const QSignalBlocker bloqueio(cbSubServico);
    cbSubServico->clear();
    cbSubServico->setEnabled(true);
    if (cbServico->currentText() == u"Atos Jurídicos")
        cbSubServico->addItems(kAtos);
    else if (cbServico->currentText() == u"Execução")
        cbSubServico->addItems(kExecucao);
    cbSubServico->setCurrentIndex(-1);
}

void TfrmSituacaoRegistros::cbSubServicoChange()
{
    edtEntidadeExit();
}

void TfrmSituacaoRegistros::Colunas(int aTipo)
{
    // The order is fixed by edtEntidadeExit, which hides columns by position: 1 is "Empresa", 3
    // "Termo" and 6 "Chave TCE_PROTOCOLO". Moving a column here means changing those numbers too.
    gridComparaInf->Modelo()->SetColunas({{Q("TABELA"), Q("Tabela")},
                                          {Q("EMPRESA"), Q("Empresa")},
                                          {Q("CODIGO"), TituloCodigo(aTipo)},
                                          {Q("TERMO"), Q("Termo")},
                                          {Q("RETORNO_REGINF"), Q("Protocolo")},
                                          {Q("PROTOCOLO_XLS"), Q("Protocolo(XLS)")},
                                          {Q("PK_TCE_PROTOCOLO"), Q("Chave TCE_PROTOCOLO")}});
}

// The one place that loads the list, reached from the entity field, a sub-service change, the
// search and AposConfirmar. It clears the name, grid and tabs first, so an early return leaves an
// empty screen and not the rows of the previous entity.
void TfrmSituacaoRegistros::edtEntidadeExit()
{
    if (FCarregando)
        return;
    // Turns away nested calls while a load is under way. The destructor of fim lowers the flag on
    // every exit, including returns and exceptions.
    FCarregando = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FCarregando};
    TdmConfiguracoes& m = *_dmConfiguracoes;
    lblEntidade->clear();
    gridComparaInf->SetDataSet(nullptr);
    m.qryComparaInf->Close();
    pgSituacao->setVisible(false);
    const QString e = edtEntidade->text().trimmed();
    if (e.isEmpty())
        return;
    try {
        if (!m.EntidadeExiste(e)) {
            // Lowered early because the search calls this method again with the chosen entity, and
            // that call would return at once if the flag were still up.
            FCarregando = false;
            spEmpresaComparaClick();
            return;
        }
        // Lives until the try block is left, so on an exception it is destroyed before the handler
        // reports the error.
        TJanelaAguarde aguarde;
        lblEntidade->setText(m.NomeEntidade(e));
        const bool suporte = m.Mostrainf();
        const QString sub = cbSubServico->currentText();
        const int tipo = TipoDoSubServico(sub);
        Colunas(tipo);
        gridComparaInf->setColumnHidden(1, !suporte);
        gridComparaInf->setColumnHidden(6, !suporte);
        // "Termo" is shown for types 2 to 6 only: "Aditamentos do Contrato" (2) has it,
        // "Contratos" (1) and "Empenhos" (7) do not.
        gridComparaInf->setColumnHidden(3, tipo < 2 || tipo > 6);
        if (tipo >= 1 && tipo <= 6) {
            m.CarregaInf(tipo, e);
        } else if (tipo >= 7) {
            m.CarregaInf(tipo, e);
            pgSituacao->setVisible(true);
            // Payments and their reversals also need the entity in the execution module.
            if (tipo == 9 || tipo == 13)
                _dmExecucao->FEmpresa = e;
        }
        // With type 0 no query was run, so the grid stays without a data set.
        if (tipo != 0)
            gridComparaInf->SetDataSet(m.qryComparaInf.get());
    } catch (...) {
        TrataExcecaoAtual(this);
        return;
    }
    if (pgSituacao->isVisible())
        ExibeAbaServico(cbSubServico->currentText());
}

// Leaves only the tab with the sub-service's caption visible, so the user cannot fill in dates
// that btnFiltrarEmpClick would not read.
void TfrmSituacaoRegistros::ExibeAbaServico(const QString& aCaption)
{
    for (int i = 0; i < pgSituacao->count(); ++i) {
        const bool esta = pgSituacao->tabText(i) == aCaption;
        pgSituacao->setTabVisible(i, esta);
        if (esta)
            pgSituacao->setCurrentIndex(i);
    }
}

void TfrmSituacaoRegistros::spEmpresaComparaClick()
{
    TFrmPesquisar pesquisa(this, _dmConfiguracoes->Conexao());
    pesquisa.LabTitulo->setText(Q("Pesquisar Entidade"));
    pesquisa.VarPesqSQL = _dmConfiguracoes->SqlPesquisaEntidade(false, Q("WHERE"));
    // A cancelled or empty search leaves the field as it was. After a choice, the call to
    // edtEntidadeExit at the end loads the list for the new entity.
    if (pesquisa.exec() != QDialog::Accepted || !pesquisa.qryPesquisa->Active() || pesquisa.qryPesquisa->IsEmpty())
        return;
    edtEntidade->setText(pesquisa.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
    lblEntidade->setText(pesquisa.qryPesquisa->FieldByName(Q("NOME")).AsString());
    if (!edtEntidade->text().isEmpty())
        edtEntidadeExit();
}

void TfrmSituacaoRegistros::btnFiltrarEmpClick()
{
    const QString sub = cbSubServico->currentText();
    const int tipo = TipoDoSubServico(sub);
    const auto a = abasPeriodo.constFind(sub);
    // Filtering works on a list that is already loaded, so it needs a type with a period tab and
    // an open query.
    if (tipo < 7 || a == abasPeriodo.constEnd() || !_dmConfiguracoes->qryComparaInf->Active())
        return;
    TdmConfiguracoes& m = *_dmConfiguracoes;
    // A date left blank is passed as an empty string: with only "De" filled in as 1 March 2024,
    // FData1 is "01/03/2024" and FData2 is empty.
    m.FData1 = a->de->EmptyDate() ? QString() : a->de->Data().toString(Q("dd/MM/yyyy"));
    m.FData2 = a->ate->EmptyDate() ? QString() : a->ate->Data().toString(Q("dd/MM/yyyy"));
    m.FiltraInf(tipo);
    gridComparaInf->Recarrega();
}

void TfrmSituacaoRegistros::btnCarregaXLSClick()
{
    if (Executando())
        return;
    const QString arquivo = EscolheXls(this);
    if (arquivo.isEmpty())
        return;
    btnCarregaXLS->setEnabled(false);
    LePlanilhaNaTela(this, FComparacao, *_dmConfiguracoes, arquivo, pbProgresso, [this](const QString& erro) {
        // The background reading is waited for before the grid is refreshed from its result.
        FComparacao.Aguarda();
        // Runs when the callback is left, after the messages and widget updates, because
        // FFechamento may then carry out a close that was put off during the job.
        const auto fecha = qScopeGuard([this] { FFechamento.Terminou(); });
        btnCarregaXLS->setEnabled(true);
        gridComparaInf->Recarrega();
        if (erro.isEmpty())
            MensagemOK(Q("Comparação concluída!"), TMsgDlgType::mtInformation);
        else
            MensagemOK(erro, TMsgDlgType::mtError);
        BtnOk->setEnabled(true);
    });
}

// All paths past the Executando check end in AposConfirmar: at once if no list is open or the user
// declines the corrections, otherwise from the callback after the corrections were written.
void TfrmSituacaoRegistros::BtnOkClick()
{
    if (Executando())
        return;
    TdmConfiguracoes& m = *_dmConfiguracoes;
    if (!m.qryComparaInf->Active()) {
        MensagemOK(Q("Alterações salvas com sucesso!"), TMsgDlgType::mtInformation);
        AposConfirmar();
        return;
    }
    if (::Pergunta(Q("Deseja acertar os protocolos de acordo com o XLS do e-Talvor ?"), TMsgDlgType::mtConfirmation, mbYesNo,
                   mbNo)
        != mrYes) {
        AposConfirmar();
        return;
    }
    BtnOk->setEnabled(false);
    // The corrections are gathered before the job starts and passed to it as an argument.
    GravaAcertosNaTela(this, FComparacao, m.AcertosDaComparacao(), pbProgresso,
                       [this](int erros, const QStringList& textos, const QString& erro) {
                           FComparacao.Aguarda();
                           const auto fecha = qScopeGuard([this] { FFechamento.Terminou(); });
                           BtnOk->setEnabled(true);
                           // Each database error is shown on its own before the closing message,
                           // which reports success only if erros is 0 and erro is empty; one
                           // failed record is enough for the failure text.
                           for (const QString& t : textos)
                               TrataErroBanco(t);
                           if (!erro.isEmpty())
                               MensagemOK(erro, TMsgDlgType::mtError);
                           MensagemOK(erros == 0 && erro.isEmpty() ? Q("Alterações salvas com sucesso!")
                                                                   : Q("Houve um erro ao salvar as alterações!"),
                                      TMsgDlgType::mtInformation);
                           AposConfirmar();
                       });
}

// Steps 2 to 4 of "&Confirmar": the payment repairs, then the list loaded again.
void TfrmSituacaoRegistros::AposConfirmar()
{
    // Without an entity there is no list to reload, and the payment repair would have no entity to
    // work on.
    if (edtEntidade->text().trimmed().isEmpty())
        return;
    const QString sub = cbSubServico->currentText();
    if (sub == u"Pagamentos" || sub == u"Pagamentos Estorno")
        Repara(true);
    _dmConfiguracoes->qryComparaInf->Close();
    edtEntidadeExit();
}

// Runs on the calling thread, so the screen does not respond until it returns. The wait window is
// hidden on both ways out, and in the handler before the error is shown.
void TfrmSituacaoRegistros::Repara(bool aPagamentos)
{
    dm().ShowCarregando(true, kAguardeLongo, 0, 0, 12);
    try {
        _dmConfiguracoes->ValidaRegistros(QString());
        if (aPagamentos) {
            // PreencheSequenciaPag takes no argument, so the entity is set right before it; it may
            // have been edited since the last load.
            _dmExecucao->FEmpresa = edtEntidade->text().trimmed();
            _dmExecucao->PreencheSequenciaPag();
        }
    } catch (...) {
        dm().ShowCarregando(false, QString(), 0, 0, 12);
        TrataExcecaoAtual(this);
        return;
    }
    dm().ShowCarregando(false, QString(), 0, 0, 12);
}

void TfrmSituacaoRegistros::btnGenClick()
{
    // Without an entity only ValidaRegistros runs; the payment sequences are filled per entity.
    Repara(!edtEntidade->text().trimmed().isEmpty());
}

void TfrmSituacaoRegistros::PnConfDblClick()
{
    btnCarregaContabil->setVisible(_dmConfiguracoes->Mostrainf());
}

void TfrmSituacaoRegistros::btnCarregaContabilClick()
{
    if (Executando())
        return;
    const QString entidade = edtEntidade->text().trimmed();
    if (entidade.isEmpty()) {
        MensagemOK(Q("Informe a Entidade!"), TMsgDlgType::mtInformation);
        return;
    }
    const QString arquivo = EscolheXls(this);
    if (arquivo.isEmpty())
        return;
    btnCarregaContabil->setEnabled(false);
    // The connection data, file name and entity are copied into the thread, which therefore does
    // not read the widgets. The dialog and wait window pointers stay valid because the destructor
    // waits for the thread before the members go.
    const ConnectionParams base = ConexaoDaSessao();
    QPointer<TfrmSituacaoRegistros> tela(this);
    IMensagens* mensagens = &FDialogos;
    IAguarde* janela = FJanela.get();
    FThreadImportacao = QThread::create([tela, base, arquivo, entidade, mensagens, janela] {
        QString erro;
        try {
            // The import works on its own connection, local to the try block, so it is released
            // before the end is reported.
            const std::unique_ptr<TFDConnection> cnx = ConexaoPropria(base, NumeroDBSessao(), [] { return ZOMP_Usuario; });
            cnx->open();
            TImportaContabil importa(*cnx);
            importa.FMensagens = mensagens;
            importa.FAguarde = janela;
            importa.Importa(arquivo, entidade);
        } catch (const DbError& e) {
            erro = e.message();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        // Queued, so ImportacaoTerminou runs on the screen's thread, where it can wait for this
        // one. The screen is tested again when the call is delivered, as it may be gone by then.
        QMetaObject::invokeMethod(tela.data(), [tela, erro] {
            if (tela)
                tela->ImportacaoTerminou(erro);
        }, Qt::QueuedConnection);
    });
    FThreadImportacao->start();
}

// Deleting the finished thread also empties FThreadImportacao, which is what makes Executando
// false and lets another job start.
void TfrmSituacaoRegistros::ImportacaoTerminou(const QString& aErro)
{
    if (FThreadImportacao) {
        FThreadImportacao->wait();
        delete FThreadImportacao.data();
    }
    // Hidden here as well, in case an exception ended the import while the wait window was still
    // up.
    dm().ShowCarregando(false, QString(), 0, 0, 12);
    btnCarregaContabil->setEnabled(true);
    // Declared before the error message so that it fires after it, once the last widget has been
    // updated.
    const auto fecha = qScopeGuard([this] { FFechamento.Terminou(); });
    if (!aErro.isEmpty())
        MensagemOK(aErro, TMsgDlgType::mtError);
    BtnOk->setEnabled(true);
}
