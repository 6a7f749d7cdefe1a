#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/core/ui/PartesTela.h"

#include "data/AppException.h"
#include "data/DmFD.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"
#include "platform/db/MemDataSet.h"
#include "platform/db/Query.h"
#include "platform/rtl/Format.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/ZOMPDBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

const QString TfrmVisualizarInformacoes::kNaoEnviados = QStringLiteral("Não enviados");
const QString TfrmVisualizarInformacoes::kEnviados = QStringLiteral("Enviados");
const QString TfrmVisualizarInformacoes::kTodos = QStringLiteral("Todos");
const QString TfrmVisualizarInformacoes::kJaEnviado =
    QStringLiteral("Este registro já foi armazenado e não pode ser enviado novamente!");
const QString TfrmVisualizarInformacoes::kJaCancelado = QStringLiteral("Este registro já foi cancelado!");

std::function<void(DataSet&, const QString&, const QString&, const QString&)> TfrmVisualizarInformacoes::ImprimeListagem;

std::function<int()> TfrmVisualizarInformacoes::ExercicioCliente = [] {
    // CADCLI.MEXER of the FireDAC data module's client query, opened first when closed.
    if (TDmFD* fd = DmFDPtr()) {
        if (!fd->cdsCliente->Active())
            fd->cdsCliente->Open();
        if (Field* f = fd->cdsCliente->FindField(QStringLiteral("MEXER")))
            return StrToIntDef(f->AsString().trimmed(), AnoExercicio);
    }
    return AnoExercicio;
};

namespace {
const QString kEnviar = QStringLiteral("ENVIAR");
const QString kCancelar = QStringLiteral("CANCELAR");
const QString kCancelouTce = QStringLiteral("CANCELOU_TCE");

// Row backgrounds and the text of done rows (the class library writes colours blue-green-red:
// 15134703 is $E6EFEF, 15726583 $EFF7F7).
const QColor kCorImpar(0xEF, 0xEF, 0xE6);
const QColor kCorPar(0xF7, 0xF7, 0xEF);
const QColor kVerde(0x00, 0x80, 0x00);

using Condicao = std::function<bool(DataSet&)>;

// The sent state of a row: ENVIOU_TCE, or ENVIOTCE where the data set names it so.
QString estadoEnvio(DataSet& d)
{
    Field* f = d.FindField(QStringLiteral("ENVIOU_TCE"));
    if (!f)
        f = d.FindField(QStringLiteral("ENVIOTCE"));
    return f ? f->AsString() : QString();
}

QString texto(DataSet& d, const QString& campo)
{
    const Field* f = d.FindField(campo);
    return f ? f->AsString() : QString();
}

// A field equal to a typed text: the text is compared, never put into an expression.
Condicao igual(const QString& campo, const QString& valor)
{
    return [campo, valor](DataSet& d) {
        Field* f = d.FindField(campo);
        return f && f->AsString() == valor;
    };
}

Condicao estado(const QString& valor)
{
    return [valor](DataSet& d) { return estadoEnvio(d) == valor; };
}

void aplica(DataSet& d, std::vector<Condicao> condicoes)
{
    d.ClearFilter();
    if (condicoes.empty())
        return;
    d.SetFilter([condicoes = std::move(condicoes)](DataSet& linha) {
        for (const Condicao& c : condicoes)
            if (!c(linha))
                return false;
        return true;
    });
}

// A number box that holds something besides its slash.
bool preenchida(const QLineEdit* caixa)
{
    if (!caixa)
        return false;
    const QString t = caixa->text().trimmed();
    return !t.isEmpty() && t != u"/";
}

bool temTexto(const QLineEdit* caixa)
{
    return caixa && !caixa->text().trimmed().isEmpty();
}

// A parameter of a query or of a client data set.
void defineParametro(DataSet* d, const QString& nome, const QVariant& valor)
{
    if (auto* q = dynamic_cast<Query*>(d))
        q->ParamByName(nome).SetValue(valor);
    else if (auto* m = dynamic_cast<MemDataSet*>(d))
        m->CreateParam(nome).SetValue(valor);
}

// A date box's date; a box that holds no valid date raises the conversion error.
QDate dataDaCaixa(const TEvDateEdit* caixa)
{
    if (!caixa || caixa->EmptyDate() || !caixa->Data().isValid())
        throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(caixa ? caixa->text() : QString()));
    return caixa->Data();
}

int digitosDe(TCaixaNumero n)
{
    return n == TCaixaNumero::Licitacao ? 6 : 4;
}

QLabel* rotulo(const QString& t, QWidget* pai)
{
    auto* l = new QLabel(t, pai);
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

bool teclaDeFiltro(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<const QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up;
}
} // namespace

// ---------------------------------------------------------------------------------------------

TfrmVisualizarInformacoes::TfrmVisualizarInformacoes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmVisualizarInformacoes"));
    for (const TAreaSelecao& a : AreasSelecao())
        m_modulos.emplace_back(&a, a.criaModulo ? a.criaModulo() : nullptr);
    MontaTela();
}

TfrmVisualizarInformacoes::~TfrmVisualizarInformacoes()
{
    // The grids let go of the data sets before the data modules free them.
    for (auto& a : m_abas) {
        if (a->grid)
            a->grid->SetDataSet(nullptr);
        for (TZOMPDBGridConsulta* d : a->detalhes)
            d->SetDataSet(nullptr);
    }
    for (auto& [area, modulo] : m_modulos)
        modulo.reset();
}

void TfrmVisualizarInformacoes::MontaTela()
{
    resize(1056, 509);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lblTitulo = new QLabel(QStringLiteral("Selecionar dados para envio"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setFixedHeight(26);
    lblTitulo->setStyleSheet(QStringLiteral("background: rgb(0, 96, 96); color: white; font-weight: bold; padding-left: 6px;"));
    layout->addWidget(lblTitulo);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    layout->addWidget(RzPageControl1, 1);
    for (auto& [area, modulo] : m_modulos)
        for (const TTipoSelecao& t : area->tipos)
            m_abas.push_back(std::unique_ptr<TAba>(CriaAba(t, modulo.get())));

    auto* rodape = new QWidget(this);
    rodape->setFixedHeight(36);
    auto* lr = new QHBoxLayout(rodape);
    lr->setContentsMargins(6, 2, 6, 2);
    auto* verde = new QLabel(rodape);
    verde->setFixedSize(16, 16);
    verde->setStyleSheet(QStringLiteral("background: rgb(0, 128, 0);"));
    auto* legenda = new QLabel(QStringLiteral("Já foi enviado"), rodape);
    QFont fl = legenda->font();
    fl.setBold(true);
    fl.setItalic(true);
    legenda->setFont(fl);
    lr->addWidget(verde);
    lr->addWidget(legenda);
    lr->addSpacing(24);
    lr->addWidget(rotulo(QStringLiteral("Total Selecionado: "), rodape));
    lblTotalSelecionado = new QLabel(rodape);
    lblTotalSelecionado->setObjectName(QStringLiteral("lblTotalSelecionado"));
    lr->addWidget(lblTotalSelecionado);
    lr->addSpacing(24);
    lr->addWidget(rotulo(QStringLiteral("Total Enviado: "), rodape));
    lblTotalEnviado = new QLabel(rodape);
    lblTotalEnviado->setObjectName(QStringLiteral("lblTotalEnviado"));
    lr->addWidget(lblTotalEnviado);
    lr->addStretch(1);
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), rodape);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnOK = new QPushButton(QStringLiteral("&Confirmar seleção"), rodape);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    for (QPushButton* b : {btnImprimir, btnOK})
        b->setAutoDefault(false);
    lr->addWidget(btnImprimir);
    lr->addWidget(btnOK);
    layout->addWidget(rodape);

    connect(btnImprimir, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { btnImprimirClick(); }, this); });
    // "&Confirmar seleção" only closes: every tick is already in the protocol ledger.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmVisualizarInformacoes::TAba* TfrmVisualizarInformacoes::CriaAba(const TTipoSelecao& t, TModuloSelecao* m)
{
    auto* a = new TAba;
    a->tipo = &t;
    a->modulo = m;
    a->pagina = new QWidget(RzPageControl1);
    a->pagina->setObjectName(t.aba);
    auto* lp = new QVBoxLayout(a->pagina);
    lp->setContentsMargins(2, 2, 2, 2);

    auto* barra = new QWidget(a->pagina);
    barra->setFixedHeight(81);
    auto* lb = new QVBoxLayout(barra);
    lb->setContentsMargins(4, 2, 4, 2);
    auto* linha = new QHBoxLayout;
    lb->addLayout(linha);
    const bool temBarra = t.registros || t.periodo || t.numero != TCaixaNumero::Nenhuma || t.ano || t.exercicioAtual
                          || t.filtrar != TFiltrar::Nenhum || t.marcarTodos;
    if (t.registros) {
        linha->addWidget(rotulo(QStringLiteral("Registros:"), barra));
        a->cbTipo = new QComboBox(barra);
        a->cbTipo->setObjectName(QStringLiteral("cbTipo"));
        a->cbTipo->addItems({kNaoEnviados, kEnviados, kTodos});
        linha->addWidget(a->cbTipo);
        connect(a->cbTipo, &QComboBox::activated, this, [this] { ExecutaProtegido([this] { cbTipoChange(); }, this); });
    }
    if (t.periodo) {
        linha->addWidget(rotulo(QStringLiteral("Data:"), barra));
        a->dataIni = new TEvDateEdit(barra);
        a->dataIni->setObjectName(QStringLiteral("dataIni"));
        linha->addWidget(a->dataIni);
        linha->addWidget(rotulo(QStringLiteral("Até"), barra));
        a->dataFim = new TEvDateEdit(barra);
        a->dataFim->setObjectName(QStringLiteral("dataFim"));
        linha->addWidget(a->dataFim);
        for (TEvDateEdit* d : {a->dataIni, a->dataFim}) {
            d->SetSeparador(u'/');
            d->installEventFilter(this);
        }
    }
    if (t.numero != TCaixaNumero::Nenhuma) {
        const bool licitacao = t.numero == TCaixaNumero::Licitacao;
        linha->addWidget(rotulo(licitacao ? QStringLiteral("Licitacação") : QStringLiteral("Contrato:"), barra));
        a->numero = new QLineEdit(barra);
        a->numero->setObjectName(QStringLiteral("edtNumero"));
        a->numero->setInputMask(licitacao ? QStringLiteral("000000/00;_") : QStringLiteral("0000/00;_"));
        a->numero->installEventFilter(this);
        linha->addWidget(a->numero);
    }
    if (t.termo) {
        linha->addWidget(rotulo(QStringLiteral("Termo:"), barra));
        a->termo = new QLineEdit(barra);
        a->termo->setObjectName(QStringLiteral("edtTermo"));
        a->termo->setInputMask(QStringLiteral("00000/00;_"));
        a->termo->installEventFilter(this);
        linha->addWidget(a->termo);
    }
    if (t.ano) {
        linha->addWidget(rotulo(QStringLiteral("Ano:"), barra));
        a->ano = new QLineEdit(barra);
        a->ano->setObjectName(QStringLiteral("edtAno"));
        a->ano->setMaxLength(4);
        a->ano->installEventFilter(this);
        linha->addWidget(a->ano);
    }
    if (t.contratoDetalhado) {
        linha->addWidget(rotulo(QStringLiteral("Nº Contrato Detalhado"), barra));
        a->detalhado = new QLineEdit(barra);
        a->detalhado->setObjectName(QStringLiteral("edtContratoDetalhado"));
        linha->addWidget(a->detalhado);
    }
    if (t.exercicioAtual) {
        a->exercicioAtual = new QCheckBox(QStringLiteral("Apenas do Exercicio atual"), barra);
        a->exercicioAtual->setObjectName(QStringLiteral("ckExercicioAtual"));
        a->exercicioAtual->setChecked(true);
        linha->addWidget(a->exercicioAtual);
        connect(a->exercicioAtual, &QCheckBox::clicked, this,
                [this] { ExecutaProtegido([this] { ckExercicioAtualClick(); }, this); });
    }
    linha->addStretch(1);
    auto* botoes = new QHBoxLayout;
    lb->addLayout(botoes);
    if (temBarra) {
        a->btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), barra);
        a->btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
        a->btnFiltrar->setVisible(t.botaoFiltrar);
        a->btnSelTudo = new QPushButton(QStringLiteral("Marcar todos"), barra);
        a->btnSelTudo->setObjectName(QStringLiteral("btnSelTudo"));
        a->btnDesSelTudo = new QPushButton(QStringLiteral("Desmarcar todos"), barra);
        a->btnDesSelTudo->setObjectName(QStringLiteral("btnDesSelTudo"));
        for (QPushButton* b : {a->btnFiltrar, a->btnSelTudo, a->btnDesSelTudo}) {
            b->setAutoDefault(false);
            botoes->addWidget(b);
        }
        connect(a->btnFiltrar, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { btnFiltrarClick(); }, this); });
        connect(a->btnSelTudo, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { btnSelTudoClick(); }, this); });
        connect(a->btnDesSelTudo, &QPushButton::clicked, this,
                [this] { ExecutaProtegido([this] { btnDesSelTudoClick(); }, this); });
    }
    if (!t.nota.isEmpty()) {
        auto* nota = new QLabel(t.nota, barra);
        nota->setObjectName(QStringLiteral("lblNota"));
        botoes->addWidget(nota);
    }
    botoes->addStretch(1);
    barra->setVisible(temBarra);
    lp->addWidget(barra);

    if (!t.grade.nome.isEmpty()) {
        a->grid = new TZOMPDBGridConsulta(a->pagina);
        a->grid->setObjectName(t.grade.nome);
        a->grid->CorImpar = kCorImpar;
        a->grid->CorPar = kCorPar;
        lp->addWidget(a->grid, 2);
        ColunasAoConteudo(a->grid); // after the check column, as wide as the titles and texts
        a->grid->OnCellClick = [this](const QModelIndex& i) { return gridCellClick(i); };
        a->grid->OnDrawColumnCell = [this, grid = a->grid](QPainter* p, const QRect& r, int coluna, Field*,
                                                           const QStyleOptionViewItem& opt) {
            const int linha = grid->indexAt(r.center()).row();
            if (linha < 0 || CorTexto(linha) != kVerde)
                return;
            // A done row: the text again, in green, on the cell's own background.
            const QModelIndex i = grid->Modelo()->index(linha, coluna);
            p->fillRect(r, grid->CorDaCelula(i, opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)));
            p->setPen(kVerde);
            p->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, grid->Modelo()->data(i, Qt::DisplayRole).toString());
        };
        connect(a->grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, a] {
            for (TZOMPDBGridConsulta* d : a->detalhes)
                d->Recarrega();
        });
        for (const TGradeSelecao& g : t.detalhes) {
            auto* d = new TZOMPDBGridConsulta(a->pagina);
            d->setObjectName(g.nome);
            std::vector<TDataSetModel::Coluna> colunas;
            for (const TColunaSelecao& c : g.colunas)
                colunas.push_back({c.campo, c.titulo});
            d->Modelo()->SetColunas(std::move(colunas));
            ColunasAoConteudo(d, 0);
            lp->addWidget(d, 1);
            if (!a->detalhes.empty()) // the second detail follows the first one's row
                connect(a->detalhes.back()->selectionModel(), &QItemSelectionModel::currentChanged, d,
                        [d] { d->Recarrega(); });
            a->detalhes.push_back(d);
        }
    } else {
        lp->addStretch(1);
    }
    RzPageControl1->addTab(a->pagina, t.caption);
    return a;
}

TfrmVisualizarInformacoes::TAba* TfrmVisualizarInformacoes::Aba(const QString& caption)
{
    for (auto& a : m_abas)
        if (a->tipo->caption == caption)
            return a.get();
    return nullptr;
}

void TfrmVisualizarInformacoes::HabilitaTabSheet(const QString& vNome)
{
    for (int i = 0; i < RzPageControl1->count(); ++i) {
        const bool esta = RzPageControl1->tabText(i) == vNome;
        RzPageControl1->setTabVisible(i, esta);
        if (esta)
            RzPageControl1->setCurrentIndex(i);
    }
}

bool TfrmVisualizarInformacoes::ModoCancelamento() const
{
    const TAba* a = const_cast<TfrmVisualizarInformacoes*>(this)->AbaAtual();
    return FCancela && !(a && a->tipo->sempreEnviar);
}

QString TfrmVisualizarInformacoes::CampoCheck() const
{
    return ModoCancelamento() ? kCancelar : kEnviar;
}

void TfrmVisualizarInformacoes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        ExecutaProtegido([this] { FormShow(); }, this);
}

void TfrmVisualizarInformacoes::FormShow()
{
    HabilitaTabSheet(vTipo);
    btnImprimir->setVisible(false);
    if (vOrigem == u"Execucao") {
        for (auto& a : m_abas)
            if (a->tipo->periodo) {
                a->dataIni->SetDateText(DataFiltro);
                a->dataFim->SetDateText(DataFiltro2);
            }
        btnImprimir->setVisible(true);
    }
    TAba* a = AbaAtual();
    if (!a || !a->grid || !a->modulo)
        return;
    const TTipoSelecao& t = *a->tipo;
    ds = t.grade.dados(*a->modulo);
    dsDet = t.detalhes.size() > 0 ? t.detalhes[0].dados(*a->modulo) : nullptr;
    dsDet2 = t.detalhes.size() > 1 ? t.detalhes[1].dados(*a->modulo) : nullptr;
    if (!ds)
        return;

    // Preparation of the kind.
    const TContextoSelecao contexto{vEmpresa, FCancela, AnoExercicio};
    if (t.empresaAntesDeAbrir)
        defineParametro(ds, QStringLiteral("EMPRESA"), StrToInt(vEmpresa));
    if (t.anoDoExercicio && a->ano)
        a->ano->setText(QString::number(AnoExercicio));
    if (t.anoBloqueadoCancela && FCancela && AnoExercicio > 2025 && a->ano) {
        a->ano->setText(QString::number(AnoExercicio));
        a->ano->setEnabled(false);
    }
    if (t.preparacao)
        t.preparacao(*a->modulo, contexto);

    // Mode.
    const QString check = CampoCheck();
    if (a->cbTipo) {
        const QSignalBlocker b(a->cbTipo);
        if (ModoCancelamento()) {
            a->cbTipo->setCurrentText(kEnviados);
            a->cbTipo->setEnabled(false);
        } else {
            a->cbTipo->setCurrentText(kNaoEnviados);
        }
    }
    std::vector<TDataSetModel::Coluna> colunas{{check, QString()}};
    for (const TColunaSelecao& c : t.grade.colunas)
        colunas.push_back({c.campo, c.titulo});
    a->grid->Modelo()->SetColunas(std::move(colunas));
    a->grid->SetCampoCK(check);
    a->grid->SetCheckBox(true);
    a->grid->CampoCKEditar = true;

    // The reloading families open the data set themselves.
    if (t.filtrar != TFiltrar::RecargaPeriodo && t.filtrar != TFiltrar::RecargaEntidade
        && t.filtrar != TFiltrar::RecargaCadastro)
        ds->Open();
    a->grid->SetDataSet(ds);
    for (size_t i = 0; i < a->detalhes.size(); ++i)
        a->detalhes[i]->SetDataSet(i == 0 ? dsDet : dsDet2);
    a->grid->setColumnWidth(0, 23);

    btnFiltrarClick();
    cbTipoChange();
}

// ---- "Filtrar" and "Registros:" --------------------------------------------------------------

void TfrmVisualizarInformacoes::AplicaFiltro(TAba& a, bool comEstado)
{
    const TTipoSelecao& t = *a.tipo;
    std::vector<Condicao> c;
    switch (t.filtrar) {
    case TFiltrar::NumeroAnoEstado:
        if (preenchida(a.numero))
            c.push_back(igual(QStringLiteral("PROCLIC"), a.numero->text().trimmed()));
        else if (temTexto(a.ano))
            c.push_back(igual(QStringLiteral("PROCESSO_ANO"), a.ano->text().trimmed()));
        break;
    case TFiltrar::ContratoAnoDetalhadoEstado:
    case TFiltrar::ContratoAnoDetalhado:
        if (preenchida(a.numero))
            c.push_back(igual(QStringLiteral("CODIGO"), a.numero->text().trimmed()));
        else if (temTexto(a.ano))
            c.push_back(igual(QStringLiteral("ANO"), a.ano->text().trimmed()));
        else if (temTexto(a.detalhado))
            c.push_back(igual(QStringLiteral("CONTRATONUM"), a.detalhado->text().trimmed()));
        break;
    case TFiltrar::ContratoTermo:
        if (preenchida(a.numero))
            c.push_back(igual(QStringLiteral("CODIGO"), a.numero->text().trimmed()));
        if (preenchida(a.termo))
            c.push_back(igual(QStringLiteral("TERMO"), a.termo->text().trimmed()));
        break;
    case TFiltrar::CodigoContrato:
        if (preenchida(a.numero))
            c.push_back(igual(QStringLiteral("CODIGO"), a.numero->text()));
        break;
    case TFiltrar::RecargaCadastro:
        if (a.exercicioAtual && a.exercicioAtual->isChecked())
            c.push_back(igual(t.campoAno, QString::number(AnoExercicio)));
        break;
    default:
        break;
    }
    if (comEstado && a.cbTipo) {
        const QString r = a.cbTipo->currentText();
        if (r == kNaoEnviados || r == kEnviados)
            c.push_back(estado(r == kEnviados ? QStringLiteral("S") : QStringLiteral("N")));
    }
    aplica(*ds, std::move(c));
}

void TfrmVisualizarInformacoes::Recarrega(TAba& a)
{
    ds->Close();
    defineParametro(ds, QStringLiteral("EMPRESA"), StrToInt(vEmpresa));
    if (a.tipo->filtrar == TFiltrar::RecargaPeriodo) {
        defineParametro(ds, QStringLiteral("DATA"), dataDaCaixa(a.dataIni));
        defineParametro(ds, QStringLiteral("DATA2"), dataDaCaixa(a.dataFim));
    }
    ds->Open();
}

void TfrmVisualizarInformacoes::btnFiltrarClick()
{
    TAba* a = AbaAtual();
    if (!a || !ds)
        return;
    switch (a->tipo->filtrar) {
    case TFiltrar::Nenhum:
        return;
    case TFiltrar::RecargaPeriodo:
        Recarrega(*a);
        if (a->tipo->aposRecarga == TAposRecarga::Estado)
            AplicaFiltro(*a, true);
        else if (a->tipo->aposRecarga == TAposRecarga::FiltroDesligado)
            ds->ClearFilter();
        break;
    case TFiltrar::RecargaEntidade:
        Recarrega(*a);
        break;
    case TFiltrar::RecargaCadastro:
        Recarrega(*a);
        AplicaFiltro(*a, false);
        break;
    case TFiltrar::NumeroAnoEstado:
    case TFiltrar::ContratoAnoDetalhadoEstado:
        AplicaFiltro(*a, true);
        break;
    case TFiltrar::ContratoAnoDetalhado:
    case TFiltrar::ContratoTermo:
    case TFiltrar::CodigoContrato:
        AplicaFiltro(*a, false);
        break;
    }
    RecarregaGrades();
}

void TfrmVisualizarInformacoes::cbTipoChange()
{
    TAba* a = AbaAtual();
    if (!a || !ds || !ds->Active())
        return;
    switch (a->tipo->registrosMudou) {
    case TRegistrosMudou::Nenhum:
        return;
    case TRegistrosMudou::Estado: {
        std::vector<Condicao> c;
        const QString r = a->cbTipo ? a->cbTipo->currentText() : QString();
        if (r == kNaoEnviados || r == kEnviados)
            c.push_back(estado(r == kEnviados ? QStringLiteral("S") : QStringLiteral("N")));
        aplica(*ds, std::move(c));
        break;
    }
    case TRegistrosMudou::ComoFiltrar:
        AplicaFiltro(*a, a->tipo->filtrar != TFiltrar::ContratoAnoDetalhado && a->tipo->filtrar != TFiltrar::ContratoTermo
                             && a->tipo->filtrar != TFiltrar::CodigoContrato);
        break;
    case TRegistrosMudou::AnoEEstado: {
        std::vector<Condicao> c;
        if (a->exercicioAtual && a->exercicioAtual->isChecked())
            c.push_back(igual(a->tipo->campoAno, QString::number(AnoExercicio)));
        const QString r = a->cbTipo ? a->cbTipo->currentText() : QString();
        if (r == kNaoEnviados || r == kEnviados)
            c.push_back(estado(r == kEnviados ? QStringLiteral("S") : QStringLiteral("N")));
        aplica(*ds, std::move(c));
        break;
    }
    }
    RecarregaGrades();
}

void TfrmVisualizarInformacoes::ckExercicioAtualClick()
{
    btnFiltrarClick();
    cbTipoChange();
}

void TfrmVisualizarInformacoes::RecarregaGrades()
{
    TAba* a = AbaAtual();
    if (!a || !a->grid)
        return;
    if (ds && ds->Active() && !ds->IsEmpty())
        ds->First();
    a->grid->Recarrega();
    for (TZOMPDBGridConsulta* d : a->detalhes)
        d->Recarrega();
    AtualizaTotais();
}

void TfrmVisualizarInformacoes::AtualizaTotais()
{
    lblTotalSelecionado->clear();
    lblTotalEnviado->clear();
    const TAba* a = AbaAtual();
    if (!a || !a->tipo->totais || !ds || !ds->Active() || ds->IsEmpty())
        return;
    lblTotalSelecionado->setText(texto(*ds, QStringLiteral("TOTAL_SELECIONADO")));
    lblTotalEnviado->setText(texto(*ds, QStringLiteral("TOTAL_ENVIADO")));
}

// ---- Number boxes and keys -------------------------------------------------------------------

QString TfrmVisualizarInformacoes::CompletaNumero(const QString& texto, int digitos, int exercicio)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == u"/")
        return texto;
    const int barra = t.indexOf(u'/');
    const QString numero = barra < 0 ? t : t.left(barra);
    const QString ano = barra < 0 ? QString() : t.mid(barra + 1);
    if (!ano.trimmed().isEmpty())
        return texto;
    return ZerosEsquerda(digitos, SomenteNumeros(numero)) + u'/' + QString::number(exercicio).mid(2, 2);
}

void TfrmVisualizarInformacoes::Completa(TAba& a, QLineEdit* caixa, bool filtra)
{
    if (!preenchida(caixa))
        return;
    const int digitos = caixa == a.termo ? 5 : digitosDe(a.tipo->numero);
    const QString novo = CompletaNumero(caixa->text(), digitos, ExercicioCliente());
    if (novo != caixa->text())
        caixa->setText(novo);
    if (filtra)
        btnFiltrarClick();
}

void TfrmVisualizarInformacoes::SaiNumero(QLineEdit* caixa)
{
    TAba* a = AbaAtual();
    if (!a || (caixa != a->numero && caixa != a->termo))
        return;
    Completa(*a, caixa, true);
}

bool TfrmVisualizarInformacoes::eventFilter(QObject* o, QEvent* e)
{
    TAba* a = AbaAtual();
    if (!a || (o != a->numero && o != a->termo && o != a->ano && o != a->dataIni && o != a->dataFim))
        return QDialog::eventFilter(o, e);
    const TTipoSelecao& t = *a->tipo;
    if (o == a->numero || o == a->termo) {
        auto* caixa = static_cast<QLineEdit*>(o);
        const bool saida = o == a->termo || t.numeroSaida;
        if (e->type() == QEvent::FocusOut && saida && isVisible()) {
            ExecutaProtegido([this, caixa] { SaiNumero(caixa); }, this);
        } else if (o == a->numero && teclaDeFiltro(e) && (t.numeroTeclas || t.numeroVaiParaTermo)) {
            ExecutaProtegido(
                [this, a, caixa, &t] {
                    if (t.numeroVaiParaTermo) {
                        Completa(*a, caixa, true);
                        if (a->termo)
                            a->termo->setFocus();
                    } else {
                        Completa(*a, caixa, false);
                        btnFiltrarClick();
                    }
                },
                this);
            return true;
        }
    } else if ((o == a->dataIni || o == a->dataFim || (o == a->ano && t.anoTeclas)) && teclaDeFiltro(e)) {
        ExecutaProtegido([this] { btnFiltrarClick(); }, this);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---- Ticking ---------------------------------------------------------------------------------

bool TfrmVisualizarInformacoes::gridCellClick(const QModelIndex& index)
{
    TAba* a = AbaAtual();
    if (!a || !ds || !ds->Active() || ds->IsEmpty())
        return true;
    const Field* campo = a->grid->Modelo()->CampoDaColuna(index.column());
    if (!campo)
        return true;
    if (ds->RecNo() != index.row() + 1)
        ds->SetRecNo(index.row() + 1);
    if (!ModoCancelamento() && campo->FieldName() == kEnviar && estadoEnvio(*ds) == u"S") {
        MensagemOK(kJaEnviado, TMsgDlgType::mtInformation);
        return false;
    }
    if (ModoCancelamento() && campo->FieldName() == kCancelar && texto(*ds, kCancelouTce) == u"S") {
        MensagemOK(kJaCancelado, TMsgDlgType::mtInformation);
        return false;
    }
    return true;
}

QColor TfrmVisualizarInformacoes::CorTexto(int linha) const
{
    const TAba* a = const_cast<TfrmVisualizarInformacoes*>(this)->AbaAtual();
    if (!a || !a->grid)
        return Qt::black;
    // The model's copy of the row: drawing never moves the data set.
    const TDataSetModel* m = a->grid->Modelo();
    auto valor = [m, linha](const QString& campo) { return TDataSetModel::Texto(m->ValorCampo(linha, campo)); };
    QString feito;
    if (ModoCancelamento()) {
        feito = valor(kCancelouTce);
    } else {
        feito = valor(QStringLiteral("ENVIOU_TCE"));
        if (feito.isEmpty())
            feito = valor(QStringLiteral("ENVIOTCE"));
    }
    return feito == u"S" ? kVerde : QColor(Qt::black);
}

void TfrmVisualizarInformacoes::AlterarStatusEnvio(TZOMPDBGridConsulta* grid, const QString& tipo)
{
    DataSet* d = grid ? grid->GetDataSet() : nullptr;
    if (!d || !d->Active())
        return;
    const QString campo = grid->CampoCK();
    const bool cancelamento = ModoCancelamento();
    d->First();
    d->DisableControls();
    try {
        while (!d->Eof()) {
            if (cancelamento || estadoEnvio(*d) != u"S") {
                d->Edit();
                d->FieldByName(campo).SetAsString(tipo);
                d->Post();
            }
            d->Next();
        }
    } catch (...) {
        d->First();
        d->EnableControls();
        grid->Recarrega();
        throw;
    }
    d->First();
    d->EnableControls();
    grid->Recarrega();
}

void TfrmVisualizarInformacoes::btnSelTudoClick()
{
    TAba* a = AbaAtual();
    if (a && a->tipo->marcarTodos)
        AlterarStatusEnvio(a->grid, QStringLiteral("S"));
}

void TfrmVisualizarInformacoes::btnDesSelTudoClick()
{
    TAba* a = AbaAtual();
    if (!a || !a->tipo->marcarTodos)
        return;
    TDmFD* fd = DmFDPtr();
    if (fd)
        fd->ShowCarregando(true, QStringLiteral("Aguarde..."), 0, 0, 12);
    try {
        AlterarStatusEnvio(a->grid, QStringLiteral("N"));
    } catch (...) {
        if (fd)
            fd->ShowCarregando(false, QStringLiteral("Aguarde..."), 0, 0, 12);
        throw;
    }
    if (fd)
        fd->ShowCarregando(false, QStringLiteral("Aguarde..."), 0, 0, 12);
}

void TfrmVisualizarInformacoes::btnImprimirClick()
{
    TAba* a = AbaAtual();
    if (!a || !a->tipo->imprime || !ds)
        return;
    if (!ImprimeListagem) {
        qWarning("frmVisualizarInformacoes: no listing printer installed");
        return;
    }
    ImprimeListagem(*ds, vNomeEmpresa, a->dataIni ? a->dataIni->TextoData() : QString(), vTipo);
}
