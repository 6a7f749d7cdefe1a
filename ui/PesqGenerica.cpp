/*
 * Modal picker that shows a fixed list of codes and descriptions in a read-only grid and leaves
 * the dataset on the row the user chose. FormVindo selects the list: each show event runs
 * FormShow, which rebuilds the in-memory dataset qryTipo from one of two static lists and hands it
 * to the grid through m_modelo. From then on a change of the current grid cell moves the dataset's
 * record, so the two stay in step. The model is detached before the dataset is closed or rebuilt,
 * an order that further changes need to keep.
 */
#include "ui/PesqGenerica.h"

#include "platform/db/MemDataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "ui/Form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// FormShow compares FormVindo with these two texts exactly, case included, so a caller has to use
// the constants themselves.
const QString TFrmPesqGenerica::kNaturezaPolitica = QStringLiteral("FrmManutencao(NaturezaPolitica)");
const QString TFrmPesqGenerica::kTemaTransversal = QStringLiteral("FrmManutencao(TemaTransversal)");

namespace {
const QString kCodigo = QStringLiteral("CodigoString");
const QString kDescr = QStringLiteral("Descr");

// Colours of the class library are written blue-green-red: 14936279 is $E3E8D7, 6737151 $66CCFF.
const QColor kCorImpar(0xD7, 0xE8, 0xE3);
const QColor kCorFoco(0xFF, 0xCC, 0x66);

// Paints cells in alternating row colours, with one highlight colour for both the selected row and
// the focused cell.
class TDelegatePesqGenerica : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool sel = option.state & QStyle::State_Selected;
        const bool foco = option.state & QStyle::State_HasFocus;
        // Rows count from 0 here, so row 0 gives 1 % 2 == 1 and takes kCorImpar, while row 1 gives
        // 0 and takes the palette's base colour.
        QColor fundo = (index.row() + 1) % 2 == 1 ? kCorImpar : QApplication::palette().color(QPalette::Base);
        if (sel || foco)
            fundo = kCorFoco;
        PintaCelula(this, p, option, index, fundo, Qt::black);
    }
};

// Codes "tt.ee.00" to "tt.ee.<ultimo>" of one axis, each with an empty description.
void eixo(std::vector<TItemPesqGenerica>& l, const QString& prefixo, int ultimo)
{
    // The upper bound is included: ultimo 4 gives five rows, ".00" to ".04". The number is padded
    // to two digits, which keeps the codes at equal length.
    for (int i = 0; i <= ultimo; ++i)
        l.push_back({prefixo + QStringLiteral(".%1").arg(i, 2, 10, QLatin1Char('0')), QString()});
}

// Gives the n-th row (counted from 0) with that code its description.
void descreve(std::vector<TItemPesqGenerica>& l, const QString& codigo, const QString& texto, int n = 0)
{
    // The short-circuit matters: n goes down only on rows whose code matches. With n = 1 and
    // "01.01.22", the first match tests 1 == 0 and leaves n at 0, and the second tests 0 == 0 and
    // gets the text. A code that is not found changes nothing.
    for (TItemPesqGenerica& i : l)
        if (i.codigo == codigo && n-- == 0) {
            i.descricao = texto;
            return;
        }
}
} // namespace

const std::vector<TItemPesqGenerica>& TFrmPesqGenerica::ListaNaturezaPolitica()
{
    static const std::vector<TItemPesqGenerica> l = {
        {QStringLiteral("01"), QStringLiteral("Exclusiva")},
        {QStringLiteral("02"), QStringLiteral("Não Exclusiva")},
        {QStringLiteral("03"), QStringLiteral("Difusa")},
    };
    return l;
}

// Built once, on the first call, and returned by reference, so callers share one list for the rest
// of the run. Rows are laid out first with empty descriptions and then filled in by code; codes
// without a descreve call stay blank. The axes give 25, 18, 5, 22, 20 and 2 rows, and the closing
// "02.00.00" makes 93.
const std::vector<TItemPesqGenerica>& TFrmPesqGenerica::ListaTemaTransversal()
{
    static const std::vector<TItemPesqGenerica> l = [] {
        std::vector<TItemPesqGenerica> r;
        eixo(r, QStringLiteral("01.01"), 22); // 01.01.22 comes twice
        r.push_back({QStringLiteral("01.01.22"), QString()});
        r.push_back({QStringLiteral("01.01.23"), QString()});
        eixo(r, QStringLiteral("01.02"), 17);
        eixo(r, QStringLiteral("01.03"), 4);
        eixo(r, QStringLiteral("01.04"), 21);
        eixo(r, QStringLiteral("01.05"), 19);
        eixo(r, QStringLiteral("01.06"), 1);
        r.push_back({QStringLiteral("02.00.00"), QString()});

        descreve(r, QStringLiteral("01.01.00"),
                 QStringLiteral("EIXO SAÚDE: Proteção à saúde da criança por meio da atenção e dos cuidados integrais e "
                                "integrados desde a gestação até os seis anos de idade"));
        descreve(r, QStringLiteral("01.01.22"),
                 QStringLiteral("Promover ações de prevenção ao uso de álcool, tabaco e outras drogas entre gestantes, "
                                "lactantes e mães de crianças na primeira infância."));
        // The final argument 1 picks the second "01.01.22" row; with the default 0 this text would
        // overwrite the one set just above.
        descreve(r, QStringLiteral("01.01.22"),
                 QStringLiteral("Oportunizar o acolhimento, no âmbito dos serviços de assistência social, às gestantes "
                                "usuárias de drogas, com vistas à reinserção social por meio da reconstrução e do "
                                "fortalecimento de seus vínculos com a comunidade e os seus familiares."),
                 1);
        descreve(r, QStringLiteral("01.02.00"),
                 QStringLiteral("EIXO EDUCAÇÃO: Educação infantil, como primeira etapa da educação básica, com a "
                                "finalidade de promover o desenvolvimento integral da criança na primeira infância."));
        descreve(r, QStringLiteral("01.03.00"),
                 QStringLiteral("EIXO CULTURA: Cultura como fundadora de ações e pensamentos, compreendida como "
                                "expressão artística e modo de vida de crianças na primeira infância."));
        descreve(r, QStringLiteral("01.04.00"),
                 QStringLiteral("EIXO ASSISTÊNCIA SOCIAL: Promoção dos direitos humanos de acesso a serviços e "
                                "proteção social da vulnerabilidade com crianças na primeira infância."));
        descreve(r, QStringLiteral("01.05.00"),
                 QStringLiteral("EIXO SEGURANÇA E PROTEÇÃO: Acesso pleno à justiça com garantia dos direitos das "
                                "crianças na primeira infância e nas ações de promoção de direitos humanos "
                                "relacionados à segurança pública."));
        descreve(r, QStringLiteral("01.06.00"),
                 QStringLiteral("EIXO: Acompanhamento e monitoramento das políticas públicas destinadas à infância."));
        descreve(r, QStringLiteral("02.00.00"),
                 QStringLiteral("ENFRETAMENTO À VIOLÊNCIA CONTRA AS MULHERES E MENINAS "));
        return r;
    }();
    return l;
}

TFrmPesqGenerica::TFrmPesqGenerica(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , qryTipo(std::make_unique<MemDataSet>())
    , m_modelo(new TDataSetModel(this))
{
    setObjectName(QStringLiteral("FrmPesqGenerica"));
    TForm::Adota(this, QStringLiteral("TFrmPesqGenerica"));
    qryTipo->Name = QStringLiteral("qryTipo");
    resize(640, 420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PnTitulo = CriaFaixaTitulo(this, QStringLiteral("PnTitulo"), QStringLiteral("  Tipos"), 30);
    layout->addWidget(PnTitulo);

    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setModel(m_modelo);
    // The view does not take ownership of its delegate, so the grid is also made its parent to
    // have it deleted.
    gridpesquisa->setItemDelegate(new TDelegatePesqGenerica(gridpesquisa));
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(gridpesquisa, 1);

    BtnOk = CriaBotao(this, QStringLiteral("BtnOk"), QStringLiteral("&Confirmar"));
    BtnCancel = CriaBotao(this, QStringLiteral("BtnCancel"), QStringLiteral("Fecha&r"));
    layout->addLayout(LinhaBotoes({BtnOk, BtnCancel}));

    // Accepting leaves qryTipo open on the chosen record, unlike BtnCancelClick, which closes it.
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmPesqGenerica::BtnCancelClick);
    // Goes through the button instead of calling accept, so a double click does nothing while
    // BtnOk is disabled.
    connect(gridpesquisa, &QTableView::doubleClicked, this, [this] { BtnOk->click(); });
    // The selection model exists only after setModel, and giving the grid another model would
    // replace it and lose this connection.
    connect(gridpesquisa->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // Grid rows count from 0 and records from 1, so row 2 is record 3. The index is invalid
        // when there is no current cell, and a record already in place is not set again.
        if (i.isValid() && qryTipo->Active() && qryTipo->RecNo() != i.row() + 1)
            qryTipo->SetRecNo(i.row() + 1);
    });
}

TFrmPesqGenerica::~TFrmPesqGenerica()
{
    // Members such as qryTipo are destroyed before the child widgets, so the grid lets go of the
    // model here, while the dataset behind it still exists.
    gridpesquisa->setModel(nullptr);
}

void TFrmPesqGenerica::showEvent(QShowEvent* e)
{
    // Fills the grid before the base class handles the event; FormVindo must therefore be set
    // before the dialog is shown.
    FormShow();
    QDialog::showEvent(e);
}

// Rebuilds the dataset from nothing on each call, so the same dialog can be shown again with
// another FormVindo.
void TFrmPesqGenerica::FormShow()
{
    // Detached first, so the grid does not read the dataset while its fields and rows are being
    // replaced.
    m_modelo->SetDataSet(nullptr);
    qryTipo->Close();
    qryTipo->ClearFilter();
    qryTipo->ClearFieldDefs();
    FieldDef codigo;
    codigo.name = kCodigo;
    // Fits the longest codes, such as "01.01.22", which have exactly 8 characters.
    codigo.size = 8;
    FieldDef descr;
    descr.name = kDescr;
    descr.size = 1024;
    qryTipo->AddFieldDef(codigo);
    qryTipo->AddFieldDef(descr);
    qryTipo->CreateDataSet();
    qryTipo->FieldByName(kCodigo).DisplayLabel = QStringLiteral("Número");
    qryTipo->FieldByName(kDescr).DisplayLabel = QStringLiteral("Descrição");

    // Stays null when FormVindo matches neither constant: the grid is then empty and the title
    // keeps its previous text.
    const std::vector<TItemPesqGenerica>* lista = nullptr;
    if (FormVindo == kNaturezaPolitica) {
        PnTitulo->setText(QStringLiteral("Natureza da Política Pública"));
        lista = &ListaNaturezaPolitica();
    } else if (FormVindo == kTemaTransversal) {
        PnTitulo->setText(QStringLiteral("Temas Transversais"));
        lista = &ListaTemaTransversal();
    }
    if (lista)
        for (const TItemPesqGenerica& i : *lista) {
            qryTipo->Append();
            qryTipo->FieldByName(kCodigo).SetAsString(i.codigo);
            qryTipo->FieldByName(kDescr).SetAsString(i.descricao);
            qryTipo->Post();
        }
    // Appending leaves the dataset on the last record; going back to the first makes it agree with
    // the row selected below.
    qryTipo->First();
    m_modelo->SetDataSet(qryTipo.get());
    gridpesquisa->setColumnWidth(0, 90);
    // An empty list has no row 0 to select.
    if (m_modelo->rowCount() > 0)
        gridpesquisa->setCurrentIndex(m_modelo->index(0, 0));
}

// Detaches the model before closing the dataset, for the same reason as in FormShow, and ends the
// dialog as rejected. No record is left to read afterwards; the next show builds the list again.
void TFrmPesqGenerica::BtnCancelClick()
{
    m_modelo->SetDataSet(nullptr);
    qryTipo->Close();
    reject();
}
