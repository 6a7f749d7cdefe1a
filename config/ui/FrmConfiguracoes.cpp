/*
 * Runs the settings screen: a set of tabs over one settings module, with shared confirm and cancel
 * buttons. Changing tabs goes through TrocaAba, which closes the open queries, opens the one for
 * the new tab and binds it to that tab's grid. Persons are edited in a form that is copied to the
 * dataset on confirming. The comparison and the import run on workers that reach the widgets
 * through queued calls; the destructor stops both before the grids let go of their datasets. The
 * import worker builds a module of its own, and FImportacao, guarded by a mutex, lets the screen
 * ask it to stop.
 */
#include "config/ui/FrmConfiguracoes.h"

#include "config/DmConfiguracoes.h"
#include "config/ui/AbaAgendamento.h"
#include "config/ui/ClassTemaTransversal.h"
#include "config/ui/MensagensTela.h"
#include "data/AppException.h"
#include "data/CadCli.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "ui/PesqGenerica.h"

#include <QCheckBox>
#include <QComboBox>
#include "config/ui/ComparacaoTela.h"
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <atomic>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSemaphore>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// Court tokens are shown masked and typed into a password field.
class DelegateToken : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& v, const QLocale&) const override
    {
        // The mask has a fixed width of eight dots, so a token of 3 characters and one of 40 look
        // the same and the length is not given away. An empty cell stays empty, which shows that
        // no token is stored.
        return v.toString().isEmpty() ? QString() : QString(8, QChar(0x25CF));
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        // Only the echo mode changes: the base class still loads the real text into the editor and
        // writes back what it holds.
        e->setEchoMode(QLineEdit::Password);
        return e;
    }
};

// "Categoria TCE": the mask 9.9.99.99.99 with its points stored, on a money-green background.
class DelegateCategoria : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        // Each 9 asks for a digit and the part after the semicolon makes "_" the sign for a
        // position still blank. The typed digits 33903900 read as 3.3.90.39.00.
        e->setInputMask(Q("9.9.99.99.99;_"));
        return e;
    }
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        // Set after the base call, which fills the option from the model and would otherwise
        // overwrite the brush.
        o->backgroundBrush = QColor(0xC0, 0xDC, 0xC0);
    }
};

// Lets the settings module talk to the user without knowing about windows. It opens boxes
// directly, so it suits modules used on the screen's thread; the import worker gets
// PonteImportacao instead.
class MensagensCaixa : public IMensagens {
public:
    void Mensagem(const QString& texto, TTipoMensagem tipo) override
    {
        // Erro and Aviso have boxes of their own; whatever else arrives is shown as information.
        const TMsgDlgType t = tipo == TTipoMensagem::Erro    ? TMsgDlgType::mtError
                              : tipo == TTipoMensagem::Aviso ? TMsgDlgType::mtWarning
                                                             : TMsgDlgType::mtInformation;
        MensagemOK(texto, t);
    }
    bool Pergunta(const QString& texto) override
    {
        // Only an explicit yes counts as consent; any other result of the box is a no.
        return ::Pergunta(texto, TMsgDlgType::mtConfirmation, mbYesNo, mbNo) == mrYes;
    }
};

QRegularExpressionValidator* SoDigitos(QObject* pai)
{
    // The star also accepts an empty text, so a field can be cleared; the leaving handlers deal
    // with the blank case themselves. The parent owns the validator.
    return new QRegularExpressionValidator(QRegularExpression(Q("\\d*")), pai);
}

} // namespace

IMensagens* MensagensTela()
{
    // One object serves the modules that ask for it and lives until the program ends, so callers
    // keep the pointer but must not delete it. It has no state of its own to share.
    static MensagensCaixa m;
    return &m;
}


// ---- Construction -----------------------------------------------------------------------------

TfrmConfiguracoes::TfrmConfiguracoes(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(Q("frmConfiguracoes"));
    setWindowTitle(Q("Configurações"));
    // Closing deletes the screen, and that is when the destructor stops the workers. Code that
    // outlives a close, such as the queued calls, therefore holds the screen by QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    _dmConfiguracoes = std::make_unique<TdmConfiguracoes>();
    _dmConfiguracoes->FMensagens = MensagensTela();
    _dmConfiguracoes->FEscolheCodigo = [this](const QString& lista) { return EscolheCodigoGenerico(this, lista); };
    // Built second because it works on the connection of the settings module.
    _dmExecucao = std::make_unique<TDMExecucaoOrcamentaria>(_dmConfiguracoes->Conexao());

    auto* l = new QVBoxLayout(this);
    pgcConfiguracoes = new QTabWidget(this);
    pgcConfiguracoes->setObjectName(Q("pgcConfiguracoes"));
    l->addWidget(pgcConfiguracoes, 1);

    tsTipoAcao = CriaAbaGrid(grdTipoAcao, Q("Relacionamento dos Codigo Ação(TCE)"));
    pgcConfiguracoes->addTab(tsTipoAcao, Q("Codigo Ação(TCE)"));
    grdTipoAcao->Modelo()->SetColunas({{Q("PROGRAMA"), Q("Programa")},
                                       {Q("PROJATIV"), Q("Projativ")},
                                       {Q("FUNCAO"), Q("Função")},
                                       {Q("SUBFUNCAO"), Q("SubFuncao")},
                                       {Q("EMPRESA"), Q("Entidade")},
                                       {Q("TIPOACAO"), Q("Codigo Ação(TCE)")},
                                       {Q("NATPOLITICA"), Q("Natureza Política(F3)")}});
    grdTipoAcao->installEventFilter(this);

    tsEntidades = CriaAbaGrid(grdEntidades, QString());
    pgcConfiguracoes->addTab(tsEntidades, Q("Unidades Gestoras"));
    grdEntidades->Modelo()->SetColunas({{Q("EMPRESA"), Q("Cod. UG ZOMP")},
                                        {Q("NOME"), Q("Descrição da Unidade")},
                                        {Q("COD_UNID"), Q("Tipo de Especificação")},
                                        {Q("CODLO_TCE"), Q("Cód. UG TCE")},
                                        {Q("TOKEN_TCE"), Q("Token TCE(Produção)")},
                                        {Q("TOKEN_TCE_HOMOLOGACAO"), Q("Token TCE(Homologação)")}});
    // Columns 4 and 5 are the two token columns of the list above. The delegates are set by
    // position, so inserting a column before them would leave a token readable.
    grdEntidades->setItemDelegateForColumn(4, new DelegateToken(grdEntidades));
    grdEntidades->setItemDelegateForColumn(5, new DelegateToken(grdEntidades));

    tsUnidades = CriaAbaGrid(grdUnidades, Q("  Relacionamento de Unidades Orçamentárias"));
    pgcConfiguracoes->addTab(tsUnidades, Q("Unidades Orçamentarias"));
    grdUnidades->Modelo()->SetColunas({{Q("CODLO"), Q("Cod. Unidade ZOMP")},
                                       {Q("NOME"), Q("Descrição da Unidade")},
                                       {Q("CODETALVOR"), Q("Cod. Unidade TCE")}});

    CriaResponsaveis();

    tsRetencoes = CriaAbaGrid(grdRetencoes, Q("Relacionamentos dos Códigos das Fichas de Retenção"));
    pgcConfiguracoes->addTab(tsRetencoes, Q("Códigos Retenções"));
    grdRetencoes->Modelo()->SetColunas({{Q("EMPRESA"), Q("Entidade")},
                                        {Q("FICHA"), Q("Ficha")},
                                        {Q("FONTE"), Q("Fonte")},
                                        {Q("RECEITA"), Q("Retenção")},
                                        {Q("COD_TCE"), Q("Código TCE")}});

    CriaEmpenhos();
    CriaCompara();

    tsAgendamento = new TAbaAgendamento(pgcConfiguracoes);
    tsAgendamento->setObjectName(Q("tsAgendamento"));
    pgcConfiguracoes->addTab(tsAgendamento, Q("Agendamento"));

    CriaImportacao();

    auto* botoes = new QHBoxLayout;
    btnPreencheCodigo = new QPushButton(Q("Preenche Codigo Ação"), this);
    btnPreencheCodigo->setObjectName(Q("btnPreencheCodigo"));
    btnTemaTransversal = new QPushButton(Q("Tema Transversal"), this);
    btnTemaTransversal->setObjectName(Q("btnTemaTransversal"));
    btnOK = new QPushButton(Q("&Confirmar"), this);
    btnOK->setObjectName(Q("btnOK"));
    btncancelar = new QPushButton(Q("Cancela&r"), this);
    btncancelar->setObjectName(Q("btncancelar"));
    BtnSair = new QPushButton(Q("Sair (Esc)"), this);
    BtnSair->setObjectName(Q("BtnSair"));
    botoes->addWidget(btnPreencheCodigo);
    botoes->addWidget(btnTemaTransversal);
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btncancelar);
    botoes->addWidget(BtnSair);
    l->addLayout(botoes);
    connect(btnPreencheCodigo, &QPushButton::clicked, this, &TfrmConfiguracoes::btnPreencheCodigoClick);
    connect(btnTemaTransversal, &QPushButton::clicked, this, &TfrmConfiguracoes::btnTemaTransversalClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmConfiguracoes::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &TfrmConfiguracoes::btncancelarClick);
    connect(BtnSair, &QPushButton::clicked, this, &TfrmConfiguracoes::BtnSairClick);

    // The tabs this screen offers.
    const int exercicio = dm().CadCli ? dm().CadCli->Exercicio().toInt() : 0;
    // The import tab appears from 2026 on: a year of 2026 passes the test, 2025 does not. Without
    // a client the year counts as 0 and the tab stays hidden.
    pgcConfiguracoes->setTabVisible(pgcConfiguracoes->indexOf(tsImportacao), exercicio > 2025);
    // The schedule tab refreshes the installation flags and loads the schedule; it is offered only
    // on the installation server.
    pgcConfiguracoes->setTabVisible(pgcConfiguracoes->indexOf(tsAgendamento), tsAgendamento->Carrega());
    pgcConfiguracoes->setTabVisible(pgcConfiguracoes->indexOf(tsRetencoes), false);
    pgcConfiguracoes->setTabVisible(pgcConfiguracoes->indexOf(tsCompara), false);
    // Connected last, because adding the first tabs already changes the current one and TrocaAba
    // would then run on a half-built screen. The first list is opened by showEvent.
    connect(pgcConfiguracoes, &QTabWidget::currentChanged, this, &TfrmConfiguracoes::TrocaAba);
}

TfrmConfiguracoes::~TfrmConfiguracoes()
{
    // The workers go first: they must have ended before the screen's members and widgets are taken
    // down.
    ParaImportacao();
    FComparacao.Para();
    // The module is a member and is destroyed before the child grids, which the base class deletes
    // later; detached grids no longer point into it.
    for (TZOMPDBGridUso* g : {grdTipoAcao, grdEntidades, grdUnidades, grdRetencoes, grdEmpenhoOR, grdResponsaveis, grdCompara})
        g->SetDataSet(nullptr);
}

// Builds a page with an optional title above an editable grid. The grid pointer is passed by
// reference, so the caller's member is filled here and can be used for the columns right after the
// call.
QWidget* TfrmConfiguracoes::CriaAbaGrid(TZOMPDBGridUso*& grid, const QString& titulo)
{
    auto* aba = new QWidget(this);
    auto* l = new QVBoxLayout(aba);
    if (!titulo.isEmpty()) {
        auto* t = new QLabel(titulo, aba);
        t->setObjectName(Q("pnlTitulo"));
        l->addWidget(t);
    }
    grid = new TZOMPDBGridUso(aba);
    grid->Modelo()->Editavel = true;
    // Odd record numbers #EFEFE6, even ones #F7F7EF, the selected or focused cell #F7DE9C.
    grid->CorImpar = QColor(0xEF, 0xEF, 0xE6);
    grid->CorPar = QColor(0xF7, 0xF7, 0xEF);
    grid->CorFoco = QColor(0xF7, 0xDE, 0x9C);
    grid->CorLinha = QColor(0xF7, 0xDE, 0x9C);
    l->addWidget(grid, 1);
    return aba;
}

void TfrmConfiguracoes::CriaResponsaveis()
{
    tsResponsaveis = new QWidget(this);
    auto* l = new QVBoxLayout(tsResponsaveis);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(Q("Unidade Gestora:"), tsResponsaveis));
    edtEmpresaResp = new QLineEdit(tsResponsaveis);
    edtEmpresaResp->setObjectName(Q("edtEmpresaResp"));
    edtEmpresaResp->setValidator(SoDigitos(edtEmpresaResp));
    edtEmpresaResp->installEventFilter(this);
    btnPesqEmpresaResp = new QPushButton(Q("..."), tsResponsaveis);
    btnPesqEmpresaResp->setObjectName(Q("btnPesqEmpresaResp"));
    btnPesqEmpresaResp->setToolTip(Q("Consulta tabela de Entidades"));
    lblEmpresaResp = new QLabel(Q("???"), tsResponsaveis);
    lblEmpresaResp->setObjectName(Q("lblEmpresaResp"));
    topo->addWidget(edtEmpresaResp);
    topo->addWidget(btnPesqEmpresaResp);
    topo->addWidget(lblEmpresaResp, 1);
    l->addLayout(topo);
    connect(edtEmpresaResp, &QLineEdit::editingFinished, this, &TfrmConfiguracoes::SaiEmpresaResp);
    connect(btnPesqEmpresaResp, &QPushButton::clicked, this, &TfrmConfiguracoes::btnPesqEmpresaRespClick);

    pgcResponsaveis = new QTabWidget(tsResponsaveis);
    pgcResponsaveis->setObjectName(Q("pgcResponsaveis"));
    tsCadastro = new QWidget(pgcResponsaveis);
    auto* g = new QGridLayout(tsCadastro);
    int linha = 0, coluna = 0;
    // Places a label and its field side by side, three pairs to a row. The pairs start at columns
    // 0, 2 and 4; the third one moves coluna to 6, which begins the next row at 0.
    auto poe = [&](const QString& rotulo, QWidget* w, const char* nome) {
        w->setObjectName(Q(nome));
        g->addWidget(new QLabel(rotulo, tsCadastro), linha, coluna);
        g->addWidget(w, linha, coluna + 1);
        coluna += 2;
        if (coluna >= 6) {
            coluna = 0;
            ++linha;
        }
    };
    auto edit = [&](const QString& rotulo, QLineEdit*& e, const char* nome) {
        e = new QLineEdit(tsCadastro);
        poe(rotulo, e, nome);
    };
    auto combo = [&](const QString& rotulo, QComboBox*& c, const QStringList& itens, const char* nome) {
        c = new QComboBox(tsCadastro);
        // The blank first entry stands for no value: it is what a new person starts from, and
        // GravaPessoa clears the database field when it is chosen.
        c->addItem(QString());
        c->addItems(itens);
        // The list shows the long texts; the field takes the width the row gives it.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        poe(rotulo, c, nome);
    };
    edit(Q("Código"), edtCodigo, "edtCodigo");
    edtEmpresaPessoa = new QLineEdit(tsCadastro);
    edtEmpresaPessoa->setValidator(SoDigitos(edtEmpresaPessoa));
    poe(Q("Empresa"), edtEmpresaPessoa, "edtEmpresaPessoa");
    btnPesqEmpresaPessoa = new QPushButton(Q("..."), tsCadastro);
    btnPesqEmpresaPessoa->setObjectName(Q("btnPesqEmpresaPessoa"));
    // The button does not go through poe, so the counter is moved by hand: it takes column 4 and
    // coluna ends at 6. "Tipo de Responsável" therefore lands in columns 6 and 7 of the first row,
    // and the wrap then starts row 1.
    g->addWidget(btnPesqEmpresaPessoa, linha, coluna++);
    ++coluna;
    combo(Q("Tipo de Responsável"), cbTipoResp, TiposResponsavel(), "cbTipoResp");
    edit(Q("CPF"), edtCPF, "edtCPF");
    edit(Q("Nome"), edtNome, "edtNome");
    edit(Q("Cargo"), edtCargo, "edtCargo");
    edtDataInicio = new TEvDateEdit(tsCadastro);
    poe(Q("Dt. Inicio Cargo"), edtDataInicio, "edtDataInicio");
    edtDataFim = new TEvDateEdit(tsCadastro);
    poe(Q("Dt. Fim Cargo"), edtDataFim, "edtDataFim");
    combo(Q("Escolaridade"), cbEscolaridade, TextosEscolaridade(), "cbEscolaridade");
    edit(Q("Email"), edtEmail, "edtEmail");
    edit(Q("CRC"), edtCRC, "edtCRC");
    combo(Q("UF CRC"), cbUFCRC, UFs(), "cbUFCRC");
    edit(Q("OAB"), edtOAB, "edtOAB");
    combo(Q("UF OAB"), cbUFOAB, UFs(), "cbUFOAB");
    combo(Q("Provimento"), cbProvimento, TiposProvimento(), "cbProvimento");
    edit(Q("CNPJ Empresa Terceirizada"), edtCNPJTerc, "edtCNPJTerc");
    edit(Q("Razão Social Empresa Terceirizada"), edtRazaoTerc, "edtRazaoTerc");
    edit(Q("Logradouro"), edtEndereco, "edtEndereco");
    edit(Q("Número"), edtNumero, "edtNumero");
    edit(Q("Bairro"), edtBairro, "edtBairro");
    edit(Q("CEP Logradouro"), edtCEP, "edtCEP");
    edit(Q("Cidade Logradouro"), edtMunicipio, "edtMunicipio");
    combo(Q("UF Lograd."), cbEstado, UFs(), "cbEstado");
    edit(Q("DDD"), edtDDD, "edtDDD");
    edit(Q("Telefone"), edtFone, "edtFone");
    edit(Q("RG"), edtRG, "edtRG");
    edit(Q("Órgão Exp."), edtOrgaoExp, "edtOrgaoExp");
    ckRespEmp = new QCheckBox(Q("Responsável Empenho"), tsCadastro);
    ckRespEmp->setObjectName(Q("ckRespEmp"));
    ckRespLiq = new QCheckBox(Q("Responsável Liquidação"), tsCadastro);
    ckRespLiq->setObjectName(Q("ckRespLiq"));
    ckRespPag = new QCheckBox(Q("Responsável Pagamento"), tsCadastro);
    ckRespPag->setObjectName(Q("ckRespPag"));
    // Steps past the row that the last pair left current, then gives each box the width of one
    // label and field pair.
    ++linha;
    g->addWidget(ckRespEmp, linha, 0, 1, 2);
    g->addWidget(ckRespLiq, linha, 2, 1, 2);
    g->addWidget(ckRespPag, linha, 4, 1, 2);
    edtCodigo->setReadOnly(true);
    pgcResponsaveis->addTab(tsCadastro, Q("Cadastro"));
    connect(edtEmpresaPessoa, &QLineEdit::editingFinished, this, &TfrmConfiguracoes::SaiEmpresaPessoa);
    connect(btnPesqEmpresaPessoa, &QPushButton::clicked, this, [this] {
        QString nome;
        const QString e = PesquisaEntidade(false, Q("WHERE"), &nome);
        // An empty answer means the search was cancelled, and the number already typed is kept.
        if (!e.isEmpty()) {
            edtEmpresaPessoa->setText(e);
            if (edtEmpresaPessoa->isEnabled())
                edtEmpresaPessoa->setFocus();
        }
    });

    tsListagem = new QWidget(pgcResponsaveis);
    auto* ll = new QVBoxLayout(tsListagem);
    grdResponsaveis = new TZOMPDBGridUso(tsListagem);
    grdResponsaveis->setObjectName(Q("grdResponsaveis"));
    grdResponsaveis->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResponsaveis->Modelo()->SetColunas({{Q("EMPRESA"), Q("Empresa")},
                                           {Q("NOME"), Q("Nome do Responsável")},
                                           {Q("TIPO_RESP"), Q("Tipo Responsável")},
                                           {Q("CARGO"), Q("Cargo")},
                                           {Q("RESP_EMP"), Q("Resp.Emp.")},
                                           {Q("RESP_LIQ"), Q("Resp.Liq.")},
                                           {Q("RESP_PAG"), Q("Resp.Pag.")},
                                           {Q("MUNICIPIO"), Q("Cidade")}});
    ll->addWidget(grdResponsaveis);
    pgcResponsaveis->addTab(tsListagem, Q("Listagem de Responsáveis"));
    l->addWidget(pgcResponsaveis, 1);
    // The form follows the list: moving to another row copies that row into the fields. The
    // selection model belongs to the model set on the grid at this point, so the connection has to
    // come after the grid is built.
    connect(grdResponsaveis->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { MostraPessoa(); });

    auto* b = new QHBoxLayout;
    btnInserir = new QPushButton(Q("&Inserir"), tsResponsaveis);
    btnInserir->setObjectName(Q("btnInserir"));
    btnAlterar = new QPushButton(Q("&Alterar"), tsResponsaveis);
    btnAlterar->setObjectName(Q("btnAlterar"));
    btnExcluir = new QPushButton(Q("&Excluir"), tsResponsaveis);
    btnExcluir->setObjectName(Q("btnExcluir"));
    b->addWidget(btnInserir);
    b->addWidget(btnAlterar);
    b->addWidget(btnExcluir);
    b->addStretch();
    l->addLayout(b);
    connect(btnInserir, &QPushButton::clicked, this, &TfrmConfiguracoes::btnInserirClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmConfiguracoes::btnAlterarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmConfiguracoes::btnExcluirClick);
    pgcConfiguracoes->addTab(tsResponsaveis, Q("Responsáveis"));
    // Called at the end because it looks for the children of tsCadastro, and all the fields have
    // to exist by then. The form starts locked until insert or change is pressed.
    HabilitaCadastro(false);
}

void TfrmConfiguracoes::CriaEmpenhos()
{
    tsEmpenhoOR = CriaAbaGrid(grdEmpenhoOR, QString());
    // The cast relies on CriaAbaGrid giving the page a QVBoxLayout. Index 0 below then puts the
    // entity row above the grid.
    auto* l = static_cast<QVBoxLayout*>(tsEmpenhoOR->layout());
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(Q("Unidade Gestora:"), tsEmpenhoOR));
    edtEmpresaEmp = new QLineEdit(tsEmpenhoOR);
    edtEmpresaEmp->setObjectName(Q("edtEmpresaEmp"));
    edtEmpresaEmp->setValidator(SoDigitos(edtEmpresaEmp));
    btnPesqEmpresaEmp = new QPushButton(Q("..."), tsEmpenhoOR);
    btnPesqEmpresaEmp->setToolTip(Q("Consulta tabela de Entidades"));
    lblEmpresaEmp = new QLabel(tsEmpenhoOR);
    lblEmpresaEmp->setObjectName(Q("lblEmpresaEmp"));
    topo->addWidget(edtEmpresaEmp);
    topo->addWidget(btnPesqEmpresaEmp);
    topo->addWidget(lblEmpresaEmp, 1);
    l->insertLayout(0, topo);
    grdEmpenhoOR->Modelo()->SetColunas({{Q("EMPRESA"), Q("Entidade")},
                                        {Q("NEMPG"), Q("N.Empenho")},
                                        {Q("FICHA"), Q("Ficha")},
                                        {Q("CODLO"), Q("Unidade")},
                                        {Q("CFPRO"), Q("Funcional")},
                                        {Q("CATEC"), Q("Categoria")},
                                        {Q("VADEM"), Q("Valor Empenho")},
                                        {Q("ANO_RESTO"), Q("Ano Resto")},
                                        {Q("CATEC_ANT2"), Q("Categoria TCE")}});
    // Column 8 is CATEC_ANT2, the last in the list above; the position has to follow any change to
    // the columns.
    grdEmpenhoOR->setItemDelegateForColumn(8, new DelegateCategoria(grdEmpenhoOR));
    connect(edtEmpresaEmp, &QLineEdit::editingFinished, this, &TfrmConfiguracoes::SaiEmpresaEmp);
    connect(btnPesqEmpresaEmp, &QPushButton::clicked, this, [this] {
        QString nome;
        const QString e = PesquisaEntidade(false, Q("AND"), &nome);
        if (!e.isEmpty()) {
            // Setting the text does not filter the list. The focus goes back to the field so that
            // leaving it runs SaiEmpresaEmp, which does.
            edtEmpresaEmp->setText(e);
            lblEmpresaEmp->setText(nome);
            edtEmpresaEmp->setFocus();
        }
    });
    // A click on a column title sorts the list by that column.
    connect(grdEmpenhoOR->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Field* f = grdEmpenhoOR->Modelo()->CampoDaColuna(coluna);
        DataSet* d = grdEmpenhoOR->GetDataSet();
        // A title can be clicked while the tab has no open list, or on a column without a field
        // behind it; there is nothing to sort then.
        if (!f || !d || !d->Active())
            return;
        d->SortBy(f->FieldName());
        // Sorting moves the rows about, so the list goes back to its top before the grid reads it
        // again.
        d->First();
        grdEmpenhoOR->Recarrega();
    });
    pgcConfiguracoes->addTab(tsEmpenhoOR, Q("Empenhos Orçamentarios"));
}

void TfrmConfiguracoes::CriaCompara()
{
    tsCompara = CriaAbaGrid(grdCompara, QString());
    auto* l = static_cast<QVBoxLayout*>(tsCompara->layout());
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(Q("Unidade Gestora:"), tsCompara));
    edtEmpresaCompara = new QLineEdit(tsCompara);
    edtEmpresaCompara->setObjectName(Q("edtEmpresaCompara"));
    edtEmpresaCompara->setValidator(SoDigitos(edtEmpresaCompara));
    edtEmpresaCompara->installEventFilter(this);
    btnPesqEmpresaCompara = new QPushButton(Q("..."), tsCompara);
    btnPesqEmpresaCompara->setToolTip(Q("Consulta tabela de Entidades"));
    lblEmpresaCompara = new QLabel(tsCompara);
    lblEmpresaCompara->setObjectName(Q("lblEmpresaCompara"));
    topo->addWidget(edtEmpresaCompara);
    topo->addWidget(btnPesqEmpresaCompara);
    topo->addWidget(lblEmpresaCompara, 1);
    topo->addWidget(new QLabel(Q("Serviço:"), tsCompara));
    cbServico = new QComboBox(tsCompara);
    cbServico->setObjectName(Q("cbServico"));
    cbServico->setEditable(true);
    cbServico->addItems({Q("Pré Publicação"), Q("Homologações Licitação"), Q("Contratos"), Q("Aditamentos do Contrato"),
                         Q("Empenhos"), Q("Liquidações"), Q("Pagamentos")});
    topo->addWidget(cbServico);
    btnCarregaXLS = new QPushButton(Q("Carrega XLS"), tsCompara);
    btnCarregaXLS->setObjectName(Q("btnCarregaXLS"));
    topo->addWidget(btnCarregaXLS);
    pbCompara = new QProgressBar(tsCompara);
    pbCompara->setObjectName(Q("pbCompara"));
    pbCompara->setValue(0);
    topo->addWidget(pbCompara);
    l->insertLayout(0, topo);
    grdCompara->Modelo()->SetColunas({{Q("TABELA"), Q("Tabela")},
                                      {Q("EMPRESA"), Q("Empresa")},
                                      {Q("CODIGO"), Q("Codigo")},
                                      {Q("TERMO"), Q("Termo")},
                                      {Q("RETORNO_REGINF"), Q("Protocolo")},
                                      {Q("PROTOCOLO_XLS"), Q("Protocolo(XLS)")}});
    // Set for the whole grid and not for one column, so the red or green of a row covers each of
    // its cells.
    grdCompara->setItemDelegate(new TDelegateComparacao(grdCompara));
    // Column 3 is TERMO. It starts hidden, and SaiEmpresaCompara shows it for the services that
    // have a second key.
    grdCompara->setColumnHidden(3, true);
    connect(edtEmpresaCompara, &QLineEdit::editingFinished, this, &TfrmConfiguracoes::SaiEmpresaCompara);
    // Connected after the entries were added, so filling the list does not start a comparison. The
    // box is editable, so the handler also runs while a name is being typed.
    connect(cbServico, &QComboBox::currentTextChanged, this, [this] { SaiEmpresaCompara(); });
    connect(btnCarregaXLS, &QPushButton::clicked, this, &TfrmConfiguracoes::btnCarregaXLSClick);
    connect(btnPesqEmpresaCompara, &QPushButton::clicked, this, [this] {
        QString nome;
        const QString e = PesquisaEntidade(false, Q("AND"), &nome);
        if (!e.isEmpty()) {
            edtEmpresaCompara->setText(e);
            // Unlike the search on the commitments tab, this one loads the list at once, without
            // waiting for the field to be left.
            SaiEmpresaCompara();
        }
    });
    pgcConfiguracoes->addTab(tsCompara, Q("Compara Informações"));
}

void TfrmConfiguracoes::CriaImportacao()
{
    tsImportacao = new QWidget(this);
    tsImportacao->setObjectName(Q("tsImportacao"));
    auto* l = new QVBoxLayout(tsImportacao);
    ckConvenios = new QCheckBox(Q("Importar Protocolo dos Convênios"), tsImportacao);
    ckConvenios->setObjectName(Q("ckConvenios"));
    ckLicitacoes = new QCheckBox(Q("Importar Protcolo das Licitações"), tsImportacao);
    ckLicitacoes->setObjectName(Q("ckLicitacoes"));
    ckContratos = new QCheckBox(Q("Importar Protocolo dos Contratos"), tsImportacao);
    ckContratos->setObjectName(Q("ckContratos"));
    ckUnidade = new QCheckBox(Q("Importar Unidade dos Restos a Pagar"), tsImportacao);
    ckUnidade->setObjectName(Q("ckUnidade"));
    for (QCheckBox* c : {ckConvenios, ckLicitacoes, ckContratos, ckUnidade})
        l->addWidget(c);
    btnIniciar = new QPushButton(Q("&Iniciar"), tsImportacao);
    btnIniciar->setObjectName(Q("btnIniciar"));
    l->addWidget(btnIniciar);
    auto* aviso = new QLabel(Q("Importante!!! Esta importação pode demorar várias horas."), tsImportacao);
    aviso->setObjectName(Q("lblAviso"));
    l->addWidget(aviso);
    pbImportacao = new QProgressBar(tsImportacao);
    pbImportacao->setObjectName(Q("pbImportacao"));
    pbImportacao->setValue(0);
    l->addWidget(pbImportacao);
    lblAtualizacao = new QLabel(tsImportacao);
    lblAtualizacao->setObjectName(Q("lblAtualizacao"));
    lblContador = new QLabel(tsImportacao);
    lblContador->setObjectName(Q("lblContador"));
    l->addWidget(lblAtualizacao);
    l->addWidget(lblContador);
    memoLog = new QPlainTextEdit(tsImportacao);
    memoLog->setObjectName(Q("memoLog"));
    memoLog->setReadOnly(true);
    l->addWidget(memoLog, 1);
    connect(btnIniciar, &QPushButton::clicked, this, &TfrmConfiguracoes::btnIniciarClick);
    pgcConfiguracoes->addTab(tsImportacao, Q("Importação"));
}

// ---- Frame ------------------------------------------------------------------------------------

void TfrmConfiguracoes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    static const char* kMostrada = "velmorask_mostrada";
    // A window gets a show event each time it is shown again. The dynamic property marks the first
    // one, so later shows keep the tab and the list the user had.
    if (property(kMostrada).toBool())
        return;
    setProperty(kMostrada, true);
    pgcConfiguracoes->setTabVisible(pgcConfiguracoes->indexOf(tsRetencoes), false);
    pgcConfiguracoes->setTabVisible(pgcConfiguracoes->indexOf(tsCompara), false);
    // Selecting the tab that is already current emits no currentChanged, so its list would stay
    // closed; in that case TrocaAba is called by hand. Otherwise the change of tab calls it
    // through the signal.
    if (pgcConfiguracoes->currentWidget() == tsTipoAcao)
        TrocaAba(pgcConfiguracoes->currentIndex());
    else
        pgcConfiguracoes->setCurrentWidget(tsTipoAcao);
}

void TfrmConfiguracoes::BotoesAcao(bool visiveis)
{
    btnPreencheCodigo->setVisible(visiveis);
    btnTemaTransversal->setVisible(visiveis);
}

// Opens what the newly chosen tab needs. Only the tabs that go through abre close the earlier
// queries; the comparison, schedule and import tabs open nothing here and leave the open queries
// alone.
void TfrmConfiguracoes::TrocaAba(int indice)
{
    QWidget* aba = pgcConfiguracoes->widget(indice);
    TdmConfiguracoes& m = *_dmConfiguracoes;
    // The order matters: the old queries are closed, TrocaTs switches the module to the new list,
    // and the grid is bound once that is done.
    auto abre = [&m](const char* nome, TZOMPDBGridUso* grid, DataSet* ds) {
        m.FechaQry();
        m.TrocaTs(Q(nome));
        grid->SetDataSet(ds);
    };
    try {
        if (aba == tsTipoAcao) {
            abre("TIPOACAO", grdTipoAcao, m.qryTipoAcao.get());
            // The two action buttons work on the row of this list, so they are shown here and
            // hidden on the other tabs.
            BotoesAcao(true);
            return;
        }
        BotoesAcao(false);
        if (aba == tsEntidades)
            abre("ENTIDADE", grdEntidades, m.qryEntidades.get());
        else if (aba == tsUnidades)
            abre("UNIDADE", grdUnidades, m.qryUnidadeOrc.get());
        else if (aba == tsRetencoes)
            abre("RETENCAO", grdRetencoes, m.qryRetencao.get());
        else if (aba == tsEmpenhoOR) {
            abre("EMPENHOOR", grdEmpenhoOR, m.qryEmpenhoOR.get());
            // The list has just been opened again, so the entity still standing in the field has
            // to be applied as a filter once more.
            SaiEmpresaEmp();
        } else if (aba == tsResponsaveis)
            HabilitaCadastro(false);
    } catch (...) {
        TrataExcecaoAtual(this);
    }
}

void TfrmConfiguracoes::btnOKClick()
{
    try {
        // The form fields live outside the dataset until now. They have to be posted before
        // Salvar, or the module would save without the person on the screen.
        if (FInserindoPessoa || FEditandoPessoa)
            GravaPessoa();
        _dmConfiguracoes->Salvar();
    } catch (...) {
        TrataExcecaoAtual(this);
    }
    FInserindoPessoa = FEditandoPessoa = false;
    HabilitaCadastro(false);
    edtEmpresaResp->setEnabled(true);
    btnPesqEmpresaResp->setEnabled(true);
    // Inserting opened the persons query with -1, so the list of the chosen entity has to be
    // opened again to show the saved person. FEmpresa is 0 until SaiEmpresaResp has accepted an
    // entity.
    if (_dmConfiguracoes->FEmpresa != 0 && !edtEmpresaResp->text().trimmed().isEmpty()) {
        _dmConfiguracoes->AbreDatasetResponsavel(_dmConfiguracoes->FEmpresa);
        grdResponsaveis->SetDataSet(_dmConfiguracoes->qryResp.get());
        MostraPessoa();
    }
    if (!edtEmpresaCompara->text().trimmed().isEmpty()) {
        // Closed and loaded again, so the comparison shows the stored protocols as they are after
        // saving.
        _dmConfiguracoes->qryComparaInf->Close();
        SaiEmpresaCompara();
    }
    for (TZOMPDBGridUso* g : {grdTipoAcao, grdEntidades, grdUnidades, grdRetencoes, grdEmpenhoOR})
        g->Recarrega();
}

void TfrmConfiguracoes::btncancelarClick()
{
    // The queries are closed before anything else, and the edit flags are cleared, so that a later
    // confirm does not post the abandoned form.
    _dmConfiguracoes->FechaQry();
    FInserindoPessoa = FEditandoPessoa = false;
    HabilitaCadastro(false);
    edtEmpresaResp->setEnabled(true);
    btnPesqEmpresaResp->setEnabled(true);
    if (!edtEmpresaResp->text().isEmpty()) {
        edtEmpresaResp->clear();
        lblEmpresaResp->clear();
    }
    grdResponsaveis->Recarrega();
    // The current tab's list is read again, without the dropped changes.
    TrocaAba(pgcConfiguracoes->currentIndex());
}

void TfrmConfiguracoes::BtnSairClick()
{
    FechaTela(this);
}

void TfrmConfiguracoes::closeEvent(QCloseEvent* e)
{
    // FFechamento decides what happens to the event. The ends of an import and of a comparison are
    // reported to it through Terminou, which is how it hears that a run is over.
    FFechamento.PodeFechar(e, Q("Há uma importação ou comparação em andamento. Deseja interrompê-la e fechar a tela?\r\r"
                                "Ela para depois do registro que está sendo gravado."));
}

void TfrmConfiguracoes::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        BtnSairClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmConfiguracoes::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == grdTipoAcao && k->key() == Qt::Key_F3) {
            Field* f = grdTipoAcao->Modelo()->CampoDaColuna(grdTipoAcao->currentIndex().column());
            // F3 opens the picker only in the NATPOLITICA column. The field name is compared and
            // not the column number, so this test survives a change in the column order.
            if (f && f->FieldName() == Q("NATPOLITICA")) {
                NaturezaPoliticaF3();
                return true;
            }
        }
        // Up and Down count as leaving the field, like Enter, though the cursor stays where it is.
        const bool sai = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Up
                         || k->key() == Qt::Key_Down;
        if (o == edtEmpresaResp && sai) {
            SaiEmpresaResp();
            // Enter is used up here, otherwise the line edit would see it too, report
            // editingFinished and run the same handler twice. Up and Down are passed on to the
            // field.
            return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        }
        if (o == edtEmpresaCompara && sai) {
            SaiEmpresaCompara();
            return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- Actions ----------------------------------------------------------------------------------

void TfrmConfiguracoes::btnPreencheCodigoClick()
{
    if (!_dmConfiguracoes->RelacionaTipoAcao())
        MensagemOK(Q("Houve um erro ao relacionar os tipos de ação: ") + _dmConfiguracoes->msgErro, TMsgDlgType::mtError);
    // Reloaded on failure as well, so the grid shows whatever the module's dataset holds now.
    grdTipoAcao->Recarrega();
}

void TfrmConfiguracoes::NaturezaPoliticaF3()
{
    DataSet& d = *_dmConfiguracoes->qryTipoAcao;
    if (!d.Active() || d.IsEmpty())
        return;
    const QString codigo = EscolheCodigoGenerico(this, TFrmPesqGenerica::kNaturezaPolitica);
    // Empty means cancelled or nothing found; the stored value is kept, so the picker cannot be
    // used to clear the field.
    if (codigo.isEmpty())
        return;
    // A row that is already being edited or inserted must not be put into edit a second time, so
    // only the browse state is changed.
    if (d.State() == DataSetState::Browse)
        d.Edit();
    d.FieldByName(Q("NATPOLITICA")).SetValue(codigo);
    // Told only after the field holds the new code, so the module works from the new value and not
    // from the old one.
    _dmConfiguracoes->NatPoliticaAlterada();
    // One row changed, so only that row is read again and the grid keeps its position.
    grdTipoAcao->Modelo()->RecarregaLinhaAtual();
}

void TfrmConfiguracoes::btnTemaTransversalClick()
{
    DataSet& d = *_dmConfiguracoes->qryTipoAcao;
    if (!d.Active() || d.IsEmpty())
        return;
    const QString nat = d.FieldByName(Q("NATPOLITICA")).AsString().trimmed();
    // The code is trimmed, so blanks count as not filled in. "01" and "02" go on to the dialog; an
    // empty code and "03" stop at the warning.
    if (nat.isEmpty() || nat == Q("03")) {
        MensagemOK(Q("O Tema Transversal só pode ser selecionado se a Natureza Política igual a '01' ou '02'."),
                   TMsgDlgType::mtWarning);
        return;
    }
    TfrmClassTemaTransversal f(this);
    f.lblPrograma->setText(d.FieldByName(Q("PROGRAMA")).AsString());
    f.lblProjativ->setText(d.FieldByName(Q("PROJATIV")).AsString());
    // The key has to be set before exec, because the dialog opens its theme rows when it is shown.
    // The dialog is a local and ends with this method, its own module with it.
    f.FPKTipoAcao = d.FieldByName(Q("PK_TCEKV_TIPOACAO")).AsLargeInt();
    f.exec();
}

// ---- Entities ---------------------------------------------------------------------------------

QString TfrmConfiguracoes::PesquisaEntidade(bool ativas, const QString& juncao, QString* nome)
{
    TFrmPesquisar f(this, _dmConfiguracoes->Conexao());
    f.LabTitulo->setText(Q("Pesquisar Entidade"));
    f.setWindowTitle(Q("Pesquisar Entidade"));
    // juncao is the SQL word, WHERE or AND, that the module is given for building the search text;
    // callers pass the one that goes with their choice of ativas.
    f.VarPesqSQL = _dmConfiguracoes->SqlPesquisaEntidade(ativas, juncao);
    // An accepted search can still have no row, and that is reported like a cancelled one: an
    // empty code, with *nome left unchanged.
    if (f.exec() != QDialog::Accepted || !f.qryPesquisa->Active() || f.qryPesquisa->IsEmpty())
        return QString();
    if (nome)
        *nome = f.qryPesquisa->FieldByName(Q("NOME")).AsString();
    return f.qryPesquisa->FieldByName(Q("EMPRESA")).AsString();
}

void TfrmConfiguracoes::SaiEmpresaResp()
{
    const QString e = edtEmpresaResp->text().trimmed();
    // The field is disabled while a person is inserted or changed. Leaving it at that moment must
    // not reopen the entity's list, which would replace the dataset under the form.
    if (e.isEmpty() || !edtEmpresaResp->isEnabled())
        return;
    if (!_dmConfiguracoes->EntidadeExiste(e)) {
        lblEmpresaResp->clear();
        // An unknown number leads straight to the search. The choice made there is only put in the
        // field, so the list opens on the next pass through this method.
        btnPesqEmpresaRespClick();
        return;
    }
    lblEmpresaResp->setText(_dmConfiguracoes->NomeEntidade(e));
    _dmConfiguracoes->AbreDatasetResponsavel(e.toInt());
    // Kept for later steps: btnInserirClick proposes this entity for a new person and btnOKClick
    // reopens its list.
    _dmConfiguracoes->FEmpresa = e.toInt();
    grdResponsaveis->SetDataSet(_dmConfiguracoes->qryResp.get());
    MostraPessoa();
}

void TfrmConfiguracoes::btnPesqEmpresaRespClick()
{
    QString nome;
    const QString e = PesquisaEntidade(true, Q("AND"), &nome);
    if (e.isEmpty())
        return;
    edtEmpresaResp->setText(e);
    lblEmpresaResp->setText(nome);
    // Back to the field with the chosen number in it; pressing Enter there runs SaiEmpresaResp,
    // which opens the persons.
    if (edtEmpresaResp->isEnabled())
        edtEmpresaResp->setFocus();
}

void TfrmConfiguracoes::SaiEmpresaPessoa()
{
    const QString e = edtEmpresaPessoa->text().trimmed();
    if (e.isEmpty() || _dmConfiguracoes->EntidadeExiste(e))
        return;
    // Goes through the button so that its state counts: click() does nothing on a disabled button,
    // so a locked form opens no search.
    btnPesqEmpresaPessoa->click();
}

void TfrmConfiguracoes::SaiEmpresaEmp()
{
    const QString e = edtEmpresaEmp->text().trimmed();
    // The filter works on an open list only. TrocaAba calls this method again after opening it, so
    // a number typed earlier is not lost.
    if (!_dmConfiguracoes->qryEmpenhoOR->Active())
        return;
    // The old filter is lifted first. A blank field therefore shows all commitments, and so does
    // an unknown number until a valid one is applied.
    _dmConfiguracoes->FiltraEmpenhos(QString());
    if (!e.isEmpty()) {
        if (_dmConfiguracoes->EntidadeExiste(e)) {
            lblEmpresaEmp->setText(_dmConfiguracoes->NomeEntidade(e));
            _dmConfiguracoes->FiltraEmpenhos(e);
        } else {
            lblEmpresaEmp->clear();
            btnPesqEmpresaEmp->click();
        }
    }
    grdEmpenhoOR->Recarrega();
}

// ---- Responsible persons ----------------------------------------------------------------------

void TfrmConfiguracoes::HabilitaCadastro(bool habilita)
{
    // The search goes down through all levels, so the inner parts of the combos and date fields
    // are switched along with them. Labels are left out and stay readable while the form is
    // locked.
    for (QWidget* w : tsCadastro->findChildren<QWidget*>())
        if (w != edtCodigo && !qobject_cast<QLabel*>(w))
            w->setEnabled(habilita);
    // The code is shown but not typed: it stays disabled in both states, and GravaPessoa does not
    // write it.
    edtCodigo->setEnabled(false);
}

void TfrmConfiguracoes::MostraPessoa()
{
    DataSet& d = *_dmConfiguracoes->qryResp;
    // Without a row the fields are emptied instead of skipped, so the person shown before does not
    // stay on the screen.
    const bool tem = d.Active() && !d.IsEmpty();
    auto txt = [&](const char* campo) { return tem ? d.FieldByName(Q(campo)).AsString() : QString(); };
    edtCodigo->setText(txt("CODIGO"));
    edtEmpresaPessoa->setText(txt("EMPRESA"));
    cbTipoResp->setCurrentText(txt("TIPO_RESP"));
    edtCPF->setText(txt("CPF"));
    edtNome->setText(txt("NOME"));
    edtCargo->setText(txt("CARGO"));
    edtDataInicio->SetData(tem ? d.FieldByName(Q("DATA_INICIO")).AsDate() : QDate());
    edtDataFim->SetData(tem ? d.FieldByName(Q("DATA_FIM")).AsDate() : QDate());
    // The database holds a code and the list shows its text; GravaPessoa turns the text back with
    // EscolaridadeDoTexto.
    cbEscolaridade->setCurrentText(TextoEscolaridade(txt("ESCOLARIDADE")));
    edtEmail->setText(txt("EMAIL"));
    edtCRC->setText(txt("CRC"));
    cbUFCRC->setCurrentText(txt("UF_CRC"));
    edtOAB->setText(txt("OAB"));
    cbUFOAB->setCurrentText(txt("UFOAB"));
    cbProvimento->setCurrentText(txt("PROVIMENTO"));
    edtCNPJTerc->setText(txt("CNPJ_EMPRESA_TERC"));
    edtRazaoTerc->setText(txt("RAZAO_EMPRESA_TERC"));
    edtEndereco->setText(txt("ENDERECO"));
    edtNumero->setText(txt("NUMERO"));
    edtBairro->setText(txt("BAIRRO"));
    edtCEP->setText(txt("CEP"));
    edtMunicipio->setText(txt("MUNICIPIO"));
    cbEstado->setCurrentText(txt("ESTADO"));
    edtDDD->setText(txt("DDDFONE"));
    edtFone->setText(txt("FONE"));
    edtRG->setText(txt("RG"));
    edtOrgaoExp->setText(txt("ORGAO_EXP"));
    // Only "S" ticks the box. "N", an empty field and a missing row all leave it unticked.
    ckRespEmp->setChecked(txt("RESP_EMP") == Q("S"));
    ckRespLiq->setChecked(txt("RESP_LIQ") == Q("S"));
    ckRespPag->setChecked(txt("RESP_PAG") == Q("S"));
}

void TfrmConfiguracoes::GravaPessoa()
{
    TdmConfiguracoes& m = *_dmConfiguracoes;
    DataSet& d = *m.qryResp;
    // Three ways in: a new person gets a fresh row from the module, a row being browsed is put
    // into edit, and a row already in edit is used as it is. The flag set by the insert or change
    // button decides the first.
    if (FInserindoPessoa)
        m.NovoResponsavel();
    else if (d.State() == DataSetState::Browse)
        d.Edit();
    // An emptied field is stored as null and not as an empty text.
    auto poe = [&d](const char* campo, const QString& v) {
        if (v.isEmpty())
            d.FieldByName(Q(campo)).Clear();
        else
            d.FieldByName(Q(campo)).SetValue(v);
    };
    // The entity is the exception: a blank field leaves the row's number as it was instead of
    // clearing it.
    if (!edtEmpresaPessoa->text().trimmed().isEmpty())
        d.FieldByName(Q("EMPRESA")).SetValue(edtEmpresaPessoa->text().trimmed().toInt());
    poe("TIPO_RESP", cbTipoResp->currentText());
    poe("CPF", edtCPF->text());
    poe("NOME", edtNome->text());
    poe("CARGO", edtCargo->text());
    // An invalid QVariant carries the empty date to the field as no value, in place of some
    // made-up day.
    d.FieldByName(Q("DATA_INICIO")).SetValue(edtDataInicio->EmptyDate() ? QVariant() : QVariant(edtDataInicio->Data()));
    d.FieldByName(Q("DATA_FIM")).SetValue(edtDataFim->EmptyDate() ? QVariant() : QVariant(edtDataFim->Data()));
    poe("ESCOLARIDADE", EscolaridadeDoTexto(cbEscolaridade->currentText()));
    poe("EMAIL", edtEmail->text());
    poe("CRC", edtCRC->text());
    poe("UF_CRC", cbUFCRC->currentText());
    poe("OAB", edtOAB->text());
    poe("UFOAB", cbUFOAB->currentText());
    poe("PROVIMENTO", cbProvimento->currentText());
    poe("CNPJ_EMPRESA_TERC", edtCNPJTerc->text());
    poe("RAZAO_EMPRESA_TERC", edtRazaoTerc->text());
    poe("ENDERECO", edtEndereco->text());
    poe("NUMERO", edtNumero->text());
    poe("BAIRRO", edtBairro->text());
    poe("CEP", edtCEP->text());
    poe("MUNICIPIO", edtMunicipio->text());
    poe("ESTADO", cbEstado->currentText());
    poe("DDDFONE", edtDDD->text());
    poe("FONE", edtFone->text());
    poe("RG", edtRG->text());
    poe("ORGAO_EXP", edtOrgaoExp->text());
    // The boxes always store a letter, "S" or "N", so poe never sees an empty text here.
    poe("RESP_EMP", ckRespEmp->isChecked() ? Q("S") : Q("N"));
    poe("RESP_LIQ", ckRespLiq->isChecked() ? Q("S") : Q("N"));
    poe("RESP_PAG", ckRespPag->isChecked() ? Q("S") : Q("N"));
    // One Post at the end for the whole row, so a failure while the fields are being set leaves
    // the row unposted.
    d.Post();
}

void TfrmConfiguracoes::btnInserirClick()
{
    TdmConfiguracoes& m = *_dmConfiguracoes;
    m.qryResp->Close();
    HabilitaCadastro(true);
    // Opened with -1 in place of an entity number, so the form does not start from the persons of
    // the chosen entity. btnOKClick opens the real list again.
    m.AbreDatasetResponsavel(-1);
    grdResponsaveis->SetDataSet(m.qryResp.get());
    MostraPessoa();
    // Comes after MostraPessoa, which sets this field from the dataset and would wipe the
    // proposal. With no entity chosen yet the field stays blank.
    edtEmpresaPessoa->setText(m.FEmpresa != 0 ? QString::number(m.FEmpresa) : QString());
    if (!edtEmpresaResp->text().trimmed().isEmpty())
        pgcResponsaveis->setCurrentWidget(tsCadastro);
    // The list's entity is locked while the form is open, so that it cannot be changed and the
    // dataset swapped before confirming or cancelling.
    edtEmpresaResp->setEnabled(false);
    btnPesqEmpresaResp->setEnabled(false);
    // The two flags exclude each other; GravaPessoa tests only this one to choose between a new
    // row and the current one.
    FInserindoPessoa = true;
    FEditandoPessoa = false;
}

void TfrmConfiguracoes::btnAlterarClick()
{
    DataSet& d = *_dmConfiguracoes->qryResp;
    if (!d.Active()) {
        MensagemOK(Q("Não foi selecionado nenhum registro para alteração"), TMsgDlgType::mtWarning);
        return;
    }
    HabilitaCadastro(true);
    pgcResponsaveis->setCurrentWidget(tsCadastro);
    edtEmpresaResp->setEnabled(false);
    btnPesqEmpresaResp->setEnabled(false);
    // An open list without rows has nobody to change, so the button acts as an insert: with 0 rows
    // FInserindoPessoa becomes true and GravaPessoa asks for a new row.
    FEditandoPessoa = !d.IsEmpty();
    FInserindoPessoa = d.IsEmpty();
}

void TfrmConfiguracoes::btnExcluirClick()
{
    DataSet& d = *_dmConfiguracoes->qryResp;
    if (!d.Active() || d.IsEmpty()) {
        MensagemOK(Q("Não há registros para excluir!!!"), TMsgDlgType::mtWarning);
        return;
    }
    // Only a yes goes on; No and closing the box leave the person alone.
    if (::Pergunta(Q("Deseja excluir Gestor ?"), TMsgDlgType::mtConfirmation, mbYesNo, mbNo, Q("Aviso")) != mrYes)
        return;
    try {
        _dmConfiguracoes->ExcluirResponsavel();
    } catch (const DbError& e) {
        // Database errors are caught ahead of the general case so that their own message() is
        // shown instead of what().
        MensagemOK(Q("Erro ao Excluir!!!") + QuebraLinha() + Q("Erro: ") + e.message(), TMsgDlgType::mtError);
    } catch (const std::exception& e) {
        MensagemOK(Q("Erro ao Excluir!!!") + QuebraLinha() + Q("Erro: ") + QString::fromUtf8(e.what()),
                   TMsgDlgType::mtError);
    }
    // Done after a failure too, so the grid and the form show what the dataset holds once the
    // attempt is over.
    grdResponsaveis->SetDataSet(_dmConfiguracoes->qryResp.get());
    MostraPessoa();
}

// ---- Comparison -------------------------------------------------------------------------------

void TfrmConfiguracoes::SaiEmpresaCompara()
{
    // Builds the comparison from nothing each time: it runs on leaving the entity, on a change of
    // the service text and after saving. The label, the query and the grid are cleared first, so
    // each early return below leaves an empty list and not the rows of the previous choice.
    TdmConfiguracoes& m = *_dmConfiguracoes;
    lblEmpresaCompara->clear();
    m.qryComparaInf->Close();
    grdCompara->SetDataSet(nullptr);
    const QString e = edtEmpresaCompara->text().trimmed();
    if (e.isEmpty())
        return;
    if (!m.EntidadeExiste(e)) {
        QString nome;
        const QString escolhida = PesquisaEntidade(false, Q("AND"), &nome);
        if (escolhida.isEmpty())
            return;
        edtEmpresaCompara->setText(escolhida);
        // Starts over with the chosen number so that it passes the same checks; the return keeps
        // this pass from loading the old one.
        SaiEmpresaCompara();
        return;
    }
    lblEmpresaCompara->setText(m.NomeEntidade(e));
    using V = TdmConfiguracoes::VarianteComparacao;
    const QString s = cbServico->currentText();
    // tipo is the number CarregaInf expects for the service, and 0 means the text is not a known
    // one. termo tells whether the rows have a second key to show: "Contratos" gives 1 without it,
    // "Aditamentos do Contrato" gives 2 with it. "Compra Direta" and "Publicação(Licitação)" are
    // not in the list but can be typed.
    int tipo = 0;
    bool termo = false;
    if (s == Q("Contratos"))
        tipo = 1;
    else if (s == Q("Aditamentos do Contrato"))
        tipo = 2, termo = true;
    else if (s == Q("Pré Publicação"))
        tipo = 3;
    else if (s == Q("Homologações Licitação"))
        tipo = 4;
    else if (s == Q("Compra Direta"))
        tipo = 5;
    else if (s == Q("Publicação(Licitação)"))
        tipo = 6;
    else if (s == Q("Empenhos"))
        tipo = 7;
    else if (s == Q("Liquidações"))
        tipo = 8, termo = true;
    else if (s == Q("Pagamentos")) {
        tipo = 9, termo = true;
        // Payments need a step of their own before loading: the payment sequence is filled in for
        // this entity, which is why FEmpresa is set first.
        _dmExecucao->FEmpresa = e;
        _dmExecucao->PreencheSequenciaPag();
    }
    grdCompara->setColumnHidden(3, !termo);
    // A name still being typed, such as "Contr", matches nothing and ends here, with the grid
    // already empty.
    if (tipo == 0)
        return;
    try {
        m.CarregaInf(tipo, e, V::TelaConfiguracoes);
    } catch (...) {
        TrataExcecaoAtual(this);
        return;
    }
    // Bound after CarregaInf has succeeded; if it throws, the grid stays without a dataset.
    grdCompara->SetDataSet(m.qryComparaInf.get());
}

void TfrmConfiguracoes::btnCarregaXLSClick()
{
    // The sheet is matched against rows already loaded, so an open list is required. A second run
    // is refused while one is going, because both would use the same FComparacao.
    if (!_dmConfiguracoes->qryComparaInf->Active() || FComparacao.Rodando())
        return;
    const QString arquivo = EscolheXls(this);
    if (arquivo.isEmpty())
        return;
    // Disabled for the length of the run; the end callback enables it again, whether or not the
    // reading went well.
    btnCarregaXLS->setEnabled(false);
    LePlanilhaNaTela(this, FComparacao, *_dmConfiguracoes, arquivo, pbCompara, [this](const QString& erro) {
        // Arrives on the screen's thread and lets the worker finish before the button can start
        // another run.
        FComparacao.Aguarda();
        btnCarregaXLS->setEnabled(true);
        // A guard, because the callback has two ways out. Terminou runs on both, after the message
        // call has returned.
        const auto fecha = qScopeGuard([this] { FFechamento.Terminou(); });
        if (!erro.isEmpty()) {
            MensagemOK(erro, TMsgDlgType::mtError);
            return;
        }
        grdCompara->Recarrega();
        MensagemOK(Q("Comparação concluída!"), TMsgDlgType::mtInformation);
    });
}

// ---- Import -----------------------------------------------------------------------------------

namespace {

// What the worker's module sees of the screen: log lines and progress go to the screen by queued
// calls; a question waits for the user's answer, but gives up when the run is asked to stop, so
// that a closing screen never waits on a worker that waits on it.
struct PonteImportacao : IMensagens, IMemo {
    // Tested inside the queued calls, on the screen's thread, since the screen may have gone
    // between posting and running.
    QPointer<TfrmConfiguracoes> tela;
    // Points at the Parar flag of the worker's module and is read while a question is open.
    std::atomic<bool>* parar = nullptr;
    void Mensagem(const QString& texto, TTipoMensagem) override
    {
        // The text is copied into the call, so the worker goes on at once and does not wait for
        // the box to be closed. The message type is dropped: these are all shown as information.
        QMetaObject::invokeMethod(tela.data(), [t = tela, texto] {
            if (t)
                MensagemOK(texto, TMsgDlgType::mtInformation);
        }, Qt::QueuedConnection);
    }
    bool Pergunta(const QString& texto) override
    {
        // The first part wakes the worker and the second carries the answer. It is shared because
        // the worker may give up and return while the queued question has yet to run and still
        // needs both.
        auto estado = std::make_shared<std::pair<QSemaphore, std::atomic<bool>>>();
        estado->second = false;
        QMetaObject::invokeMethod(tela.data(), [t = tela, texto, estado] {
            if (t)
                estado->second = ::Pergunta(texto, TMsgDlgType::mtConfirmation, mbYesNo, mbNo) == mrYes;
            // Released even when the screen is gone, so the worker is not left waiting for an
            // answer nobody can give.
            estado->first.release();
        }, Qt::QueuedConnection);
        // Waits in steps of 100 ms and looks at the stop flag after each, so a stop request is
        // noticed within about a tenth of a second. Giving up counts as a no.
        while (!estado->first.tryAcquire(1, 100))
            if (parar && *parar)
                return false;
        return estado->second;
    }
    void Clear() override {}
    void AddLine(const QString& linha) override
    {
        QMetaObject::invokeMethod(tela.data(), [t = tela, linha] {
            if (t)
                t->memoLog->appendPlainText(linha);
        }, Qt::QueuedConnection);
    }
    QString Text() const override { return QString(); }
    void SetText(const QString&) override {}
};

// Guards FImportacao, which the worker sets and clears and the screen reads to ask for a stop.
QMutex gMutexImportacao;

} // namespace

bool TfrmConfiguracoes::Importando() const
{
    // False before the first run, after the thread object was deleted, and once the thread has
    // finished.
    return FThreadImportacao && FThreadImportacao->isRunning();
}

void TfrmConfiguracoes::PedeParadaImportacao()
{
    // Under the lock the worker cannot clear the pointer between the test and the write, so its
    // module still exists when the flag is set. Without a running module there is nothing to ask.
    QMutexLocker trava(&gMutexImportacao);
    if (FImportacao)
        FImportacao->Parar = true;
}

void TfrmConfiguracoes::ParaImportacao()
{
    // The lock is taken and released inside this call, before the wait below. Holding it while
    // waiting would block both threads, since the worker needs the same mutex to clear FImportacao
    // before it ends.
    PedeParadaImportacao();
    if (FThreadImportacao) {
        // May take as long as the record being worked on, because the flag asks the import to stop
        // and does not cut it off. Deleting the thread also empties the QPointer.
        FThreadImportacao->wait();
        delete FThreadImportacao.data();
    }
}

void TfrmConfiguracoes::btnIniciarClick()
{
    if (Importando())
        return;
    memoLog->clear();
    pbImportacao->setValue(0);
    const int exercicio = dm().CadCli ? dm().CadCli->Exercicio().toInt() : 0;
    // The import reads from the year before: with 2026 open it looks for the database of 2025.
    // Without that connection the run ends here through the same method as a failed one.
    if (!dm().AbreConexaoAnoAnterior(QString::number(exercicio - 1), QString(), true)) {
        ImportacaoTerminou(false, Q("Base de dados do exercício anterior não encontrada."));
        return;
    }
    // Both connections are passed on as parameters, so the worker's module opens its own and does
    // not share the screen's.
    const ConnectionParams atual = TDMExecucaoOrcamentaria::ConexaoDaSessao();
    const ConnectionParams anterior = dm().ConexaoAnt->params();
    // Read here because widgets may be touched only on the screen's thread; the worker gets plain
    // copies of the four choices.
    const bool lic = ckLicitacoes->isChecked();
    const bool contrato = ckContratos->isChecked();
    const bool convenio = ckConvenios->isChecked();
    const bool unidade = ckUnidade->isChecked();
    btnIniciar->setEnabled(false);
    QPointer<TfrmConfiguracoes> tela(this);
    QThread* t = QThread::create([=] {
        bool ok = false;
        QString erro;
        try {
            TdmConfiguracoes m(atual, anterior);
            PonteImportacao ponte;
            ponte.tela = tela;
            // Lets a question that is waiting for an answer see the stop request made through
            // FImportacao.
            ponte.parar = &m.Parar;
            m.FMensagens = &ponte;
            m.FMEMOLog = &ponte;
            m.FAguarde = [](bool, const QString&, int, int) {};
            m.FProgresso = [&m, tela] {
                // Copied on the worker's thread, so the queued call works with the values of this
                // report and does not read the module while the import goes on changing it.
                const int pos = m.ProgressBarPosition, max = m.ProgressBarMax;
                const bool ativo = m.ProgressBarAtivo;
                const QString atualizacao = m.LabelAtualizacao, item = m.LabelItem;
                QMetaObject::invokeMethod(tela.data(), [tela, pos, max, ativo, atualizacao, item] {
                    // Reports sent while the progress is inactive are skipped, so the bar and the
                    // labels keep the last active state.
                    if (!tela || !ativo)
                        return;
                    tela->pbImportacao->setRange(0, max);
                    tela->pbImportacao->setValue(pos);
                    tela->lblAtualizacao->setText(atualizacao);
                    // Gives, for an item named Contratos at 12 of 340, "Contratos: 12 / 340".
                    tela->lblContador->setText(QStringLiteral("%1: %2 / %3").arg(item).arg(pos).arg(max));
                }, Qt::QueuedConnection);
            };
            m.ImpLic = lic;
            m.ImpContrato = contrato;
            m.ImpConvenio = convenio;
            m.ImpUnidade = unidade;
            {
                // From here on a stop request can reach the module. The inner block frees the
                // mutex before the import starts; keeping it would make PedeParadaImportacao wait
                // for the whole run.
                QMutexLocker trava(&gMutexImportacao);
                if (tela)
                    tela->FImportacao = &m;
            }
            ok = m.IniciaImportacao();
            erro = m.ErroImportacao;
            // After the import returns, the pointer is cleared while m still exists. The lock is
            // declared after m and is therefore released before m is destroyed.
            QMutexLocker trava(&gMutexImportacao);
            if (tela)
                tela->FImportacao = nullptr;
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        // The result travels as a queued call, because ImportacaoTerminou opens boxes and changes
        // widgets, and also waits for this very thread to end.
        QMetaObject::invokeMethod(tela.data(), [tela, ok, erro] {
            if (tela)
                tela->ImportacaoTerminou(ok, erro);
        }, Qt::QueuedConnection);
    });
    // Stored before the start, so Importando and ParaImportacao know the thread from its first
    // moment.
    FThreadImportacao = t;
    t->start();
}

void TfrmConfiguracoes::ImportacaoTerminou(bool ok, const QString& erro)
{
    if (FThreadImportacao) {
        // The result is posted from inside the thread, which may still be winding down when it
        // arrives; a QThread must have finished before it is deleted. When the run ended before a
        // thread was made, this block is skipped.
        FThreadImportacao->wait();
        delete FThreadImportacao.data();
    }
    btnIniciar->setEnabled(true);
    // Covers both ways out, success and failure, and runs after the closing message.
    const auto fecha = qScopeGuard([this] { FFechamento.Terminou(); });
    if (ok) {
        MensagemOK(Q("Importação Realizada com sucesso"), TMsgDlgType::mtInformation);
        return;
    }
    // The import may have logged the same error already through AddLine, so it is added only when
    // the log does not contain it.
    if (!erro.isEmpty() && !memoLog->toPlainText().contains(erro))
        memoLog->appendPlainText(Q("Erro: ") + erro);
    MensagemOK(Q("Ocorreu um erro na importação, entre em contato com o suporte tecnico"), TMsgDlgType::mtError);
}
