/*
 * Edits one branch at a time: choosing it in cbPoder opens that branch's queries in the registers
 * module and shows its tabs, and the buttons then switch the screen between browse and edit mode.
 * The grids show the module's queries directly, while the additional values are plain edits that
 * MostraValores fills and GravaValores writes back. The handlers share the branch code from
 * Poder() and the dataset states held by dm, which decide what can be inserted, changed or
 * deleted. A change runs as Alterar, typing, Confirmar, where GravaValores has to come before
 * dm->Gravar; a save, cancel or delete ends in Recarrega, so the screen shows what the queries
 * hold.
 */
#include "config/ui/LeiFiscal.h"

#include "config/RegistrosLRF.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {
#define Q QStringLiteral

// Position is the link to the data: the first text labels VALOR1 and the fifth VALOR5. Reordering
// or inserting a text here moves the labels against the columns that MostraValores and
// GravaValores address by number.
const QString kLabelsExecutivo[] = {
    Q("Captação de recursos no exercício a título de antecipação de tributos ou contribuição cujo fato gerador ainda "
      "não tenha ocorrido, sem prejuízo do disposto no § 7º do artigo 150 da CF/88:"),
    Q("Recebimento antecipado no exercício de valores de empresa que o poder público detenha, direta, ou indiretamente, "
      "a maioria do capital social com direito a voto, salvo lucros e dividendos, na forma da legislação:"),
    Q("Assunção direta de compromissos, confissão de dívida ou operação assemelhada, no exercício, com fornecedor de "
      "bens, mercadorias ou serviços, mediante aceite ou aval de título de crédito:"),
    Q("Assunção de obrigações sem autorização orçamentária, no exercício, com fornecedores para pagamento a posteriori "
      "de bens e serviços:"),
    Q("Operações de Crédito contraídas no exercício, com infração ao art. 33 da LC 101/00:"),
};

// A null field gives an empty text rather than 0,00, so a value never filled in stays
// distinguishable from zero. 1234.5 becomes "1.234,50", a form that ValorDigitado reads back.
QString TextoValor(const Field& f)
{
    return f.IsNull() ? QString() : FormatFloat(Q("#,##0.00"), f.AsCurrency(), u',', u'.');
}

// A value typed as "1.234,56" (or "1234.56"); null for an empty text.
QVariant ValorDigitado(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return QVariant();
    // A comma marks the Brazilian form, so the dots are thousands separators and go first:
    // "1.234,56" becomes "1234,56" and then "1234.56". Without a comma a dot is kept as the
    // decimal point.
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    const std::optional<Decimal> d = Decimal::parse(t);
    // The exception carries the text as typed and ends the save: btnConfirmarClick shows it and
    // leaves the screen in edit mode.
    if (!d)
        throw std::runtime_error(Q("'%1' não é um valor válido").arg(texto).toStdString());
    return QVariant::fromValue(*d);
}

// Builds the content of one remuneration tab: the grid takes the free height and the wrapped note
// sits below it. The grid has no dataset yet; the constructor attaches it.
TZOMPDBGridUso* CriaGrade(QWidget* aba, const QString& nome, const QString& observacao)
{
    auto* l = new QVBoxLayout(aba);
    auto* g = new TZOMPDBGridUso(aba);
    g->setObjectName(nome);
    g->Modelo()->SetColunas({{Q("REFERENCIA"), Q("Referência")}, {Q("VALOR"), Q("Valor")}});
    // The model stays editable all the time. What keeps the user from typing in browse mode is the
    // enabled state of the grid, set by Consulta and btnAlterarClick.
    g->Modelo()->Editavel = true;
    l->addWidget(g, 1);
    auto* obs = new QLabel(observacao, aba);
    obs->setWordWrap(true);
    l->addWidget(obs);
    return g;
}
} // namespace

// Builds the whole screen in code. The module is created first because the grids are attached to
// its queries here, and the signals are connected last, so setting up the controls does not run
// the handlers.
TfrmLeiFiscal::TfrmLeiFiscal(QWidget* parent)
    : QWidget(parent)
    , dm(std::make_unique<TRegistrosLRF>())
{
    setObjectName(Q("frmLeiFiscal"));
    setWindowTitle(Q("Cadastro"));
    dm->Trava = true;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriaFaixaTitulo(this, Q("lblTitulo"), Q("Cadastro da LRF"), 30));

    pnlBotoes = new QWidget(this);
    pnlBotoes->setObjectName(Q("pnlBotoes"));
    auto* topo = new QHBoxLayout(pnlBotoes);
    btnInserir = CriaBotao(pnlBotoes, Q("btnInserir"), Q("&Inserir"));
    btnAlterar = CriaBotao(pnlBotoes, Q("btnAlterar"), Q("&Alterar"));
    btnExcluir = CriaBotao(pnlBotoes, Q("btnExcluir"), Q("&Excluir"));
    topo->addWidget(btnInserir);
    topo->addWidget(btnAlterar);
    topo->addWidget(btnExcluir);
    topo->addStretch(1);
    layout->addWidget(pnlBotoes);

    auto* linhaPoder = new QHBoxLayout;
    linhaPoder->addWidget(new QLabel(Q("Poder :"), this));
    cbPoder = new QComboBox(this);
    cbPoder->setObjectName(Q("cbPoder"));
    cbPoder->addItem(Q("Executivo"), Q("1"));
    cbPoder->addItem(Q("Legislativo"), Q("2"));
    // Adding the first item to an empty combo box selects it, so the selection is cleared again;
    // the user has to choose a branch before data is opened.
    cbPoder->setCurrentIndex(-1);
    linhaPoder->addWidget(cbPoder);
    linhaPoder->addStretch(1);
    layout->addLayout(linhaPoder);

    pgcLRF = new QTabWidget(this);
    pgcLRF->setObjectName(Q("pgcLRF"));
    const auto aba = [this](const QString& nome, const QString& titulo) {
        auto* w = new QWidget(pgcLRF);
        w->setObjectName(nome);
        pgcLRF->addTab(w, titulo);
        return w;
    };
    tsInfoExecutivo = aba(Q("tsInfoExecutivo"), Q("Informações Adicionais"));
    tsPrefeito = aba(Q("tsPrefeito"), Q("Remuneração - Prefeito"));
    tsVice = aba(Q("tsVice"), Q("Remuneração - Vice-Prefeito"));
    tsPresidente = aba(Q("tsPresidente"), Q("Remuneração - Presidente"));
    tsVereador = aba(Q("tsVereador"), Q("Remuneração - Vereador"));
    tsExtra = aba(Q("tsExtra"), Q("Sessões Extraordinárias"));
    tsInfoLegislativo = aba(Q("tsInfoLegislativo"), Q("Informações Adicionais"));
    layout->addWidget(pgcLRF, 1);

    // Builds one panel of labelled edits and appends them to the given vector in label order, so
    // edits[i] belongs to VALOR(i+1). The object names edtValor1, edtValor2 and so on occur in
    // both panels; a lookup by name has to start from the panel.
    const auto painel = [](QWidget* abaValores, const QString& nome, std::vector<QLineEdit*>& edits,
                           const QStringList& rotulos, const QString& observacao) {
        auto* l = new QVBoxLayout(abaValores);
        auto* p = new QWidget(abaValores);
        p->setObjectName(nome);
        auto* f = new QFormLayout(p);
        for (int i = 0; i < rotulos.size(); ++i) {
            auto* rotulo = new QLabel(rotulos.at(i), p);
            rotulo->setWordWrap(true);
            auto* e = new TDBEdit(p);
            e->setObjectName(Q("edtValor%1").arg(i + 1));
            f->addRow(rotulo, e);
            edits.push_back(e);
        }
        if (!observacao.isEmpty())
            f->addRow(new QLabel(observacao, p));
        l->addWidget(p);
        l->addStretch(1);
        return p;
    };
    QStringList executivo;
    for (const QString& t : kLabelsExecutivo)
        executivo << t;
    QStringList legislativo;
    // One value for each two-month period of the year, which gives VALOR1 to VALOR6 of the
    // legislative query.
    for (int b = 1; b <= 6; ++b)
        legislativo << Q("Remuneração total dos Vereadores, exceto despesas de caráter indenizatório até o %1º bimestre:").arg(b);
    pnlExecutivo = painel(tsInfoExecutivo, Q("pnlExecutivo"), edtExecutivo, executivo, QString());
    pnlLegislativo = painel(tsInfoLegislativo, Q("pnlLegislativo"), edtLegislativo, legislativo,
                            Q("OBS: não incluir despesas com sessões extraordinárias, representação do presidente e "
                              "outras de caráter indenizatório"));

    const QString obsChefes =
        Q("OBS: não incluir despesas relativas a parte previdenciária patronal e outras de caráter indenizatório no mês");
    grdPrefeito = CriaGrade(tsPrefeito, Q("grdPrefeito"), obsChefes);
    grdVice = CriaGrade(tsVice, Q("grdVice"), obsChefes);
    grdPresidente = CriaGrade(tsPresidente, Q("grdPresidente"),
                              Q("OBS: Não incluir a verba de representação, se ela foi fixada separadamente"));
    grdVereador = CriaGrade(tsVereador, Q("grdVereador"),
                            Q("OBS: não incluir despesas relativas a sessões extraordinárias, representação do Presidente, "
                              "parte previdenciária patronal e outras de caráter indenizatório no mês"));
    grdExtra = CriaGrade(tsExtra, Q("grdExtra"),
                         Q("OBS: despesas liquidadas, a título de sessões extraordinárias, classificadas no grupo de "
                           "natureza 1- Pessoal e Encargos Sociais"));
    // The grids hold plain pointers to queries owned by dm, which the destructor has to take back
    // before dm goes.
    grdPrefeito->SetDataSet(dm->qryPrefeito.get());
    grdVice->SetDataSet(dm->qryVice.get());
    grdPresidente->SetDataSet(dm->qryPresidente.get());
    grdVereador->SetDataSet(dm->qryVereador.get());
    grdExtra->SetDataSet(dm->qryExtra.get());

    btnConfirmar = CriaBotao(this, Q("btnConfirmar"), Q("&Confirmar"));
    btnCancelar = CriaBotao(this, Q("btnCancelar"), Q("Cancela&r"));
    btnSair = CriaBotao(this, Q("btnSair"), Q("Sair (Esc)"));
    // Confirm and cancel act in edit mode, the top buttons in browse mode, leaving in both.
    DefineTag(btnConfirmar, 2);
    DefineTag(btnCancelar, 2);
    DefineTag(btnSair, 3);
    layout->addLayout(LinhaBotoes({btnConfirmar, btnCancelar, btnSair}));

    connect(cbPoder, &QComboBox::currentIndexChanged, this, [this] { cbPoderChange(); });
    connect(btnInserir, &QPushButton::clicked, this, [this] { btnInserirClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
}

TfrmLeiFiscal::~TfrmLeiFiscal()
{
    // The member dm is destroyed before the QWidget base deletes its child widgets, so the grids
    // outlive their queries. Detaching them here keeps them from reaching a query that no longer
    // exists.
    for (TZOMPDBGridUso* g : Grades())
        g->SetDataSet(nullptr);
}

std::vector<TZOMPDBGridUso*> TfrmLeiFiscal::Grades() const
{
    return {grdPrefeito, grdVice, grdPresidente, grdVereador, grdExtra};
}

QString TfrmLeiFiscal::Poder() const
{
    // The result is the item's data, not its caption. Handlers test for the empty text first,
    // since later comparisons with "1" treat whatever else they get as the legislative branch.
    return cbPoder->currentIndex() < 0 ? QString() : cbPoder->currentData().toString();
}

QStringList TfrmLeiFiscal::AbasVisiveis() const
{
    QStringList r;
    for (int i = 0; i < pgcLRF->count(); ++i)
        if (pgcLRF->isTabVisible(i))
            r << pgcLRF->tabText(i);
    return r;
}

// Stands for the whole branch when asking whether it has rows: btnInserirClick goes on only if
// this list is empty, btnExcluirClick only if it is not. Without a chosen branch it returns the
// legislative list, so callers check Poder() beforehand.
TFDQuery* TfrmLeiFiscal::PrimeiraLista() const
{
    return Poder() == Q("1") ? dm->qryPrefeito.get() : dm->qryPresidente.get();
}

void TfrmLeiFiscal::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The initial state is set on the first show only. A widget can be shown again later, and
    // repeating it then would hide the tabs of the branch being worked on.
    if (!m_mostrado) {
        m_mostrado = true;
        ModoInicial();
    }
}

void TfrmLeiFiscal::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        btnSairClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Browse mode, every tab hidden, the top buttons off, the value panels hidden, the grids off.
void TfrmLeiFiscal::ModoInicial()
{
    ModoConsulta(this);
    cbPoder->setEnabled(true);
    for (int i = 0; i < pgcLRF->count(); ++i)
        pgcLRF->setTabVisible(i, false);
    pnlBotoes->setEnabled(false);
    pnlExecutivo->setVisible(false);
    pnlLegislativo->setVisible(false);
    Consulta();
}

// Browse mode with the branch list on, the grids off and the values read-only.
void TfrmLeiFiscal::Consulta()
{
    ModoConsulta(this);
    // Set after ModoConsulta so that the branch list is usable whatever that call leaves behind.
    cbPoder->setEnabled(true);
    for (TZOMPDBGridUso* g : Grades())
        g->setEnabled(false);
    for (QLineEdit* e : edtExecutivo)
        e->setReadOnly(true);
    for (QLineEdit* e : edtLegislativo)
        e->setReadOnly(true);
}

// Refreshes both kinds of display, as the edits are not bound to their queries and would otherwise
// keep the old texts.
void TfrmLeiFiscal::Recarrega()
{
    for (TZOMPDBGridUso* g : Grades())
        g->Recarrega();
    MostraValores();
}

void TfrmLeiFiscal::MostraValores()
{
    const auto mostra = [](TFDQuery& q, std::vector<QLineEdit*>& edits) {
        // A closed or empty query blanks its edits. Both panels are filled, the hidden one too, so
        // no values of the previous branch remain.
        for (size_t i = 0; i < edits.size(); ++i)
            edits[i]->setText(q.Active() && !q.IsEmpty() ? TextoValor(q.FieldByName(Q("VALOR%1").arg(i + 1))) : QString());
    };
    mostra(*dm->qryLRFExecutivo, edtExecutivo);
    mostra(*dm->qryLRFLegislativo, edtLegislativo);
}

void TfrmLeiFiscal::GravaValores()
{
    const bool executivo = Poder() == Q("1");
    TFDQuery& q = executivo ? *dm->qryLRFExecutivo : *dm->qryLRFLegislativo;
    // Without a record in edit there is nothing to write to; the edits are read-only in that case,
    // and the grids' changes are still saved by the call that follows in btnConfirmarClick.
    if (q.State() != DataSetState::Edit)
        return;
    const std::vector<QLineEdit*>& edits = executivo ? edtExecutivo : edtLegislativo;
    // An empty edit sets the field to null. An invalid text throws out of the loop, when the
    // fields before it already have their new values in the record being edited.
    for (size_t i = 0; i < edits.size(); ++i)
        q.FieldByName(Q("VALOR%1").arg(i + 1)).SetValue(ValorDigitado(edits[i]->text()));
}

void TfrmLeiFiscal::cbPoderChange()
{
    const QString poder = Poder();
    if (poder.isEmpty())
        return;
    try {
        // The queries are opened before the tabs change, so a failure leaves the visible tabs as
        // they were.
        dm->AbreQry(poder);
    } catch (const std::exception& e) {
        MensagemOK(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
        return;
    }
    const bool executivo = poder == Q("1");
    for (QWidget* w : {tsInfoExecutivo, tsPrefeito, tsVice})
        pgcLRF->setTabVisible(pgcLRF->indexOf(w), executivo);
    for (QWidget* w : {tsPresidente, tsVereador, tsExtra, tsInfoLegislativo})
        pgcLRF->setTabVisible(pgcLRF->indexOf(w), !executivo);
    pnlBotoes->setEnabled(true);
    pnlExecutivo->setVisible(executivo);
    pnlLegislativo->setVisible(!executivo);
    pgcLRF->setCurrentWidget(executivo ? tsInfoExecutivo : tsInfoLegislativo);
    Recarrega();
}

void TfrmLeiFiscal::btnInserirClick()
{
    // Rows are created for a branch only while its first list is open and empty, so a second click
    // does not create them twice.
    if (Poder().isEmpty() || !PrimeiraLista()->Active() || !PrimeiraLista()->IsEmpty())
        return;
    try {
        dm->Incluir(Poder());
    } catch (const std::exception& e) {
        MensagemOK(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
    }
    Recarrega();
}

void TfrmLeiFiscal::btnAlterarClick()
{
    if (Poder().isEmpty())
        return;
    // The mode comes first and the individual controls after it, so that the state of each query
    // has the last word on what can be edited.
    ModoEdicao(this);
    dm->Alterar(Poder());
    const bool executivo = Poder() == Q("1");
    const std::vector<std::pair<TZOMPDBGridUso*, TFDQuery*>> grades =
        executivo ? std::vector<std::pair<TZOMPDBGridUso*, TFDQuery*>>{{grdPrefeito, dm->qryPrefeito.get()},
                                                                       {grdVice, dm->qryVice.get()}}
                  : std::vector<std::pair<TZOMPDBGridUso*, TFDQuery*>>{{grdPresidente, dm->qryPresidente.get()},
                                                                       {grdVereador, dm->qryVereador.get()},
                                                                       {grdExtra, dm->qryExtra.get()}};
    // A grid opens for typing only if Alterar really put its query into edit; otherwise it stays
    // off.
    for (const auto& [grade, q] : grades)
        grade->setEnabled(q->State() == DataSetState::Edit);
    TFDQuery& valores = executivo ? *dm->qryLRFExecutivo : *dm->qryLRFLegislativo;
    for (QLineEdit* e : executivo ? edtExecutivo : edtLegislativo)
        e->setReadOnly(valores.State() != DataSetState::Edit);
}

void TfrmLeiFiscal::btnExcluirClick()
{
    if (Poder().isEmpty() || !PrimeiraLista()->Active() || PrimeiraLista()->IsEmpty())
        return;
    if (Pergunta(Q("Deseja realmente excluir todos os dados?"), TMsgDlgType::mtConfirmation, mbYesNo, mbNo) != mrYes)
        return;
    try {
        dm->Excluir(Poder());
    } catch (const std::exception& e) {
        MensagemOK(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
    }
    Consulta();
    Recarrega();
}

void TfrmLeiFiscal::btnConfirmarClick()
{
    if (Poder().isEmpty())
        return;
    try {
        GravaValores();
        dm->Gravar(Poder());
    } catch (const std::exception& e) {
        MensagemOK(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
        // Returning here keeps edit mode and the typed texts, since Recarrega would overwrite them
        // with the stored values.
        return;
    }
    Consulta();
    Recarrega();
}

void TfrmLeiFiscal::btnCancelarClick()
{
    ModoInicial();
    {
        // Clearing the choice must not run cbPoderChange in the middle of the reset. With the
        // index at -1, choosing the same branch again counts as a change and reopens its queries.
        const QSignalBlocker b(cbPoder);
        cbPoder->setCurrentIndex(-1);
    }
    pgcLRF->setCurrentIndex(0);
    // Closed before the reload, so that Recarrega finds no active query and empties the edits.
    dm->FechaQry();
    Recarrega();
}

void TfrmLeiFiscal::btnSairClick()
{
    FechaTela(this);
}
