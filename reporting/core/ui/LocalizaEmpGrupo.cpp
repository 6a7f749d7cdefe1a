/*
 * Lets the user pick one row of a group list held by the dialog's own data module. The constructor
 * only builds the widgets; the data is loaded in showEvent, because the caller sets the Tag
 * between creating and showing the dialog. Confirm or a double click accepts, and the caller then
 * reads the current row before the dialog is destroyed.
 */
#include "reporting/core/ui/LocalizaEmpGrupo.h"

#include "data/AppException.h"
#include "data/Tdm.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Paineis.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "reporting/core/DmLocalizaEmpGrupo.h"
#include "ui/Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFLocalizaEmpGrupo::TFLocalizaEmpGrupo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_dados(std::make_unique<TdmLocalizaEmpGrupo>())
{
    setObjectName(QStringLiteral("FLocalizaEmpGrupo"));
    TForm::Adota(this, QStringLiteral("TFLocalizaEmpGrupo"));
    setWindowTitle(QStringLiteral("Entidades Contábeis Grupo"));
    resize(520, 380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblTitulo = CriaFaixaTitulo(this, QStringLiteral("lblTitulo"), QStringLiteral("   PESQUISA GRUPO DE ENTIDADES CONTÁBEIS"), 30);
    layout->addWidget(lblTitulo);
    gridpesquisa = new TZOMPDBGridConsulta(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    // Odd rows (239, 239, 230), even rows (247, 247, 239), the selected row (247, 222, 156).
    gridpesquisa->CorImpar = QColor(239, 239, 230);
    gridpesquisa->CorPar = QColor(247, 247, 239);
    gridpesquisa->Modelo()->SetColunas({{QStringLiteral("GRUPO"), QStringLiteral("GRUPO")},
                                        {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO")}});
    gridpesquisa->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(gridpesquisa, 1);
    btnConfirmar = CriaBotao(this, QStringLiteral("btnConfirmar"), QStringLiteral("&Confirmar"));
    btnCancelar = CriaBotao(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancela&r"));
    layout->addLayout(LinhaBotoes({btnConfirmar, btnCancelar}));
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the button, so a double click does nothing while the button is disabled.
    connect(gridpesquisa, &QTableView::doubleClicked, this, [this] { btnConfirmar->click(); });
}

// The grid outlives m_dados, being deleted by the base class, so it is detached before the data is
// closed and freed.
TFLocalizaEmpGrupo::~TFLocalizaEmpGrupo()
{
    gridpesquisa->SetDataSet(nullptr);
    m_dados->Fecha();
}

// The data set belongs to the dialog; the reference is valid only while the dialog exists.
TClientDataSet& TFLocalizaEmpGrupo::cdsLocGrupo() const
{
    return *m_dados->cdsLocGrupo;
}

void TFLocalizaEmpGrupo::showEvent(QShowEvent* e)
{
    // A restore by the window system must not load the list again, which would lose the row the
    // user had chosen.
    if (!e->spontaneous())
        ExecutaProtegido(
            [this] {
                dm().CaptionForm(this);
                m_dados->Abre(TagDe(this) == kTagTodos);
                gridpesquisa->SetDataSet(m_dados->cdsLocGrupo.get());
                // Starts on the first row, so that Confirm has a current row without a click.
                if (!m_dados->cdsLocGrupo->IsEmpty())
                    gridpesquisa->setCurrentIndex(gridpesquisa->Modelo()->index(0, 0));
            },
            this);
    QDialog::showEvent(e);
}
