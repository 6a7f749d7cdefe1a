/*
 * Edits the cross-cutting themes of one action in a grid fed by the dialog's own settings module.
 * The caller must fill FPKTipoAcao before showing it, because showEvent opens the theme rows with
 * that key. Adding, removing and changing the type go through the module, after which the grid is
 * reloaded from the dataset. Nothing here calls SalvarTema except the confirm button; the close
 * button rejects the dialog. The module asks for codes through a callback that opens the generic
 * picker.
 */
#include "config/ui/ClassTemaTransversal.h"

#include "config/DmConfiguracoes.h"
#include "config/ui/MensagensTela.h"
#include "platform/ui/ZOMPDBGrid.h"
#include "ui/Form.h"
#include "ui/PesqGenerica.h"
#include "platform/db/MemDataSet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// "Tipo Alteração": the five texts of TIPO, picked from a list.
class DelegateTipo : public QStyledItemDelegate {
public:
    DelegateTipo(TfrmClassTemaTransversal* f) : QStyledItemDelegate(f), m_form(f) {}
    // The cell holds the raw TIPO value; its text is worked out at drawing time, so the dataset
    // keeps what is stored.
    QString displayText(const QVariant& v, const QLocale&) const override { return TextoTipoTema(v); }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(parent);
        // These texts have to match what TextoTipoTema returns letter for letter: the list is not
        // editable, so setCurrentText selects an entry on an exact match and otherwise changes
        // nothing.
        c->addItems({Q("Criação"), Q("Alteração"), Q("Extinção"), Q("Desativação Por Questões de Sistema/Correção"),
                     Q("Correção de Dados/ Complementação de Informação")});
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        static_cast<QComboBox*>(e)->setCurrentText(TextoTipoTema(i.data(Qt::EditRole)));
    }
    // Leaves the model aside and hands the chosen text to the form, so the change is made by the
    // module on the dataset's current row and the grid is then reloaded.
    void setModelData(QWidget* e, QAbstractItemModel*, const QModelIndex&) const override
    {
        m_form->AlteraTipo(static_cast<QComboBox*>(e)->currentText());
    }

private:
    TfrmClassTemaTransversal* m_form;
};

} // namespace

QString EscolheCodigoGenerico(QWidget* parent, const QString& lista)
{
    TFrmPesqGenerica f(parent);
    // The list to search has to be set before exec, since the picker works from it while it is
    // open.
    f.FormVindo = lista;
    // Accepting is not enough: with a closed or empty query there is no row to take a code from,
    // so that case gives the same empty answer as cancelling.
    if (f.exec() != QDialog::Accepted || !f.qryTipo->Active() || f.qryTipo->IsEmpty())
        return QString();
    return f.qryTipo->FieldByName(Q("CodigoString")).AsString();
}

TfrmClassTemaTransversal::TfrmClassTemaTransversal(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(Q("frmClassTemaTransversal"));
    setWindowTitle(Q("Selecione os Temas Transversais da Ação"));
    TForm::Adota(this, Q("TfrmClassTemaTransversal"));
    dmConfiguracoes = std::make_unique<TdmConfiguracoes>();
    // The module shows no windows by itself; its messages and its code picker are plugged in here,
    // with this dialog as the picker's parent.
    dmConfiguracoes->FMensagens = MensagensTela();
    dmConfiguracoes->FEscolheCodigo = [this](const QString& lista) { return EscolheCodigoGenerico(this, lista); };

    auto* l = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(Q("Programa:"), this));
    lblPrograma = new QLabel(this);
    lblPrograma->setObjectName(Q("lblPrograma"));
    topo->addWidget(lblPrograma);
    topo->addWidget(new QLabel(Q("Projativ:"), this));
    lblProjativ = new QLabel(this);
    lblProjativ->setObjectName(Q("lblProjativ"));
    topo->addWidget(lblProjativ);
    topo->addStretch();
    l->addLayout(topo);

    grdTemas = new TZOMPDBGridUso(this);
    grdTemas->setObjectName(Q("grdTemas"));
    grdTemas->SetRadioButton(true);
    // The dialog's own cell colours: odd record numbers #D7E8E3, even ones the window colour, the
    // selected or focused cell #FFCC66.
    grdTemas->CorImpar = QColor(0xD7, 0xE8, 0xE3);
    grdTemas->CorPar = palette().color(QPalette::Base);
    grdTemas->CorFoco = QColor(0xFF, 0xCC, 0x66);
    grdTemas->CorLinha = QColor(0xFF, 0xCC, 0x66);
    grdTemas->Modelo()->Editavel = true;
    grdTemas->Modelo()->SetColunas({{Q("CODTRANSVERSAL"), Q("Cod. Tema Transversal")},
                                    {Q("TIPO"), Q("Tipo Alteração")},
                                    {Q("ENVIOU_DESC"), Q("Enviou")},
                                    {Q("ENVIOU_ALT_DESC"), Q("Enviou Alteração")}});
    // Column 1 is TIPO in the list above, so moving the columns means changing this index. The
    // view does not own the delegate; the dialog does, as its parent.
    grdTemas->setItemDelegateForColumn(1, new DelegateTipo(this));
    l->addWidget(grdTemas, 1);

    auto* botoes = new QHBoxLayout;
    btnIncluir = new QPushButton(Q("Incluir Tema"), this);
    btnIncluir->setObjectName(Q("btnIncluir"));
    btnExcluir = new QPushButton(Q("Excluir Tema"), this);
    btnExcluir->setObjectName(Q("btnExcluir"));
    btnConfirmar = new QPushButton(Q("&Confirmar"), this);
    btnConfirmar->setObjectName(Q("btnConfirmar"));
    btnFechar = new QPushButton(Q("Fecha&r"), this);
    btnFechar->setObjectName(Q("btnFechar"));
    for (QPushButton* b : {btnIncluir, btnExcluir, btnConfirmar, btnFechar})
        botoes->addWidget(b);
    l->addLayout(botoes);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmClassTemaTransversal::btnIncluirClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmClassTemaTransversal::btnExcluirClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmClassTemaTransversal::btnConfirmarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 360);
}

TfrmClassTemaTransversal::~TfrmClassTemaTransversal()
{
    // The module is a member and dies before the child widgets, which the base class deletes
    // later. Detaching here keeps the grid from holding a dataset that is already gone.
    grdTemas->SetDataSet(nullptr);
}

void TfrmClassTemaTransversal::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Opened on show and not in the constructor because FPKTipoAcao is still 0 there; the caller
    // assigns it afterwards. The grid is attached once the rows are open.
    dmConfiguracoes->AbrirDataSetTema(FPKTipoAcao);
    grdTemas->SetDataSet(dmConfiguracoes->qryTemaTransversal.get());
}

void TfrmClassTemaTransversal::btnIncluirClick()
{
    // The grid is reloaded when the module answers true; on false it stays as it is.
    if (dmConfiguracoes->PesquisaTema())
        grdTemas->Recarrega();
}

void TfrmClassTemaTransversal::btnExcluirClick()
{
    if (dmConfiguracoes->ExcluirTema())
        grdTemas->Recarrega();
}

void TfrmClassTemaTransversal::AlteraTipo(const QString& texto)
{
    dmConfiguracoes->AlteraTipoTema(texto);
    grdTemas->Recarrega();
}

void TfrmClassTemaTransversal::btnConfirmarClick()
{
    // Saving comes before accept, so an exception from SalvarTema leaves the dialog without the
    // accepted result.
    dmConfiguracoes->SalvarTema();
    accept();
}
