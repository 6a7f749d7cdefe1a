/*
 * Provides the scope choice of a monitor form: a row of radio buttons and two look-up panels, one
 * for an entity and one for a group. The checked button's number decides which panel is visible
 * and which name Cabecalho returns. Leaving a code field looks its name up, and an unknown code
 * opens the search dialog, whose chosen row fills both code and name. The controls are created as
 * children of the form, which still has to place them in its layout.
 */
#include "reporting/execucao/ui/EscopoMonitor.h"

#include "data/Interposers.h"
#include "data/ui/Pesquisar.h"
#include "platform/db/Query.h"
#include "reporting/core/ui/LocalizaEmpGrupo.h"
#include "reporting/execucao/FiltrosMonitor.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {
#define Q QStringLiteral

// A look-up panel: search button, caption, code field and name label "???"; hidden at start.
QWidget* Painel(QWidget* pai, const QString& nome, const QString& dica, const QString& legenda, const QString& nomeRotulo,
                const QString& nomeCampo, const QString& nomeBotao, QToolButton*& botao, QLabel*& rotulo, QLineEdit*& campo)
{
    // The panel owns the three controls it hands back through the reference parameters, so the
    // caller must not delete them.
    auto* p = new QWidget(pai);
    p->setObjectName(nome);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    botao = new QToolButton(p);
    botao->setObjectName(nomeBotao);
    botao->setText(Q("..."));
    botao->setToolTip(dica);
    l->addWidget(botao);
    l->addWidget(new QLabel(legenda, p));
    campo = new QLineEdit(p);
    campo->setObjectName(nomeCampo);
    l->addWidget(campo);
    rotulo = new QLabel(Q("???"), p);
    rotulo->setObjectName(nomeRotulo);
    l->addWidget(rotulo, 1);
    p->hide();
    return p;
}
} // namespace

TEscopoMonitor::TEscopoMonitor(QWidget* aForm, std::function<Connection&()> aConexao, const QStringList& aEscopos,
                               const QString& aBotaoEntidade, const QString& aBotaoGrupo)
    : QObject(aForm)
    , m_form(aForm)
    , m_conexao(std::move(aConexao))
{
    caixa = new QGroupBox(aForm);
    caixa->setObjectName(Q("REntidade"));
    auto* l = new QHBoxLayout(caixa);
    REntidade = new QButtonGroup(caixa);
    for (int i = 0; i < aEscopos.size(); ++i) {
        auto* b = new QRadioButton(aEscopos[i], caixa);
        // The button's id is its position in aEscopos, and the rest of the class relies on it: 1
        // must be the entity scope and 2 the group scope. A list in another order would show the
        // wrong panel.
        REntidade->addButton(b, i);
        l->addWidget(b);
    }
    // Needs at least one scope in the list. Checking a button from code does not emit idClicked,
    // so REntidadeClick does not run; the panels are hidden already because Painel creates them
    // so.
    REntidade->button(0)->setChecked(true);
    pnlEntidade = Painel(aForm, Q("pnlEntidade"), Q("Consulta tabela de Entidades"), Q("Entidade"), Q("LABELEMPRESA"),
                         Q("edtempresa"), aBotaoEntidade, btnEmpresa, LABELEMPRESA, edtempresa);
    pnlGrupo = Painel(aForm, Q("pnlGrupo"), Q("Consulta tabela de Grupo de Entidades"), Q("Grupo de Entidade"), Q("LBLGRUPO"),
                      Q("edgrupo"), aBotaoGrupo, btnGrupo, LBLGRUPO, edgrupo);
    connect(REntidade, &QButtonGroup::idClicked, this, [this](int) { REntidadeClick(); });
    connect(btnEmpresa, &QToolButton::clicked, this, &TEscopoMonitor::PesquisaEntidade);
    connect(btnGrupo, &QToolButton::clicked, this, &TEscopoMonitor::PesquisaGrupo);
    edtempresa->installEventFilter(this);
    edgrupo->installEventFilter(this);
}

bool TEscopoMonitor::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving a field by focus: its look-up runs after the focus has moved.
    if (evento->type() == QEvent::FocusOut) {
        // A field whose panel is hidden starts no look-up. The call is queued because the handler
        // can open a modal dialog, which would interfere with a focus change still in progress.
        if (objeto == edtempresa && pnlEntidade->isVisible())
            QMetaObject::invokeMethod(this, &TEscopoMonitor::edtempresaExit, Qt::QueuedConnection);
        else if (objeto == edgrupo && pnlGrupo->isVisible())
            QMetaObject::invokeMethod(this, &TEscopoMonitor::edgrupoExit, Qt::QueuedConnection);
    }
    return QObject::eventFilter(objeto, evento);
}

void TEscopoMonitor::REntidadeClick()
{
    const int escopo = REntidade->checkedId();
    pnlEntidade->setVisible(escopo == 1);
    pnlGrupo->setVisible(escopo == 2);
    // The code of a scope that is no longer chosen is dropped: going from 1 to 2 empties
    // edtempresa, and going to 0 empties both fields.
    if (escopo != 1)
        edtempresa->clear();
    if (escopo != 2)
        edgrupo->clear();
}

void TEscopoMonitor::edtempresaExit()
{
    // The connection is requested at each use instead of being stored. Blank text goes to the
    // look-up as well, unlike in edgrupoExit, which returns early for it.
    if (const std::optional<QString> nome = execucao::NomeEntidadeMonitor(m_conexao(), edtempresa->text())) {
        LABELEMPRESA->setText(*nome);
        return;
    }
    // The old name goes before the search opens, so cancelling does not leave it beside a code it
    // does not belong to.
    LABELEMPRESA->clear();
    PesquisaEntidade();
}

void TEscopoMonitor::PesquisaEntidade()
{
    // The search runs on the same connection as the look-up, so both read the same database.
    TFrmPesquisar pesquisa(m_form, &m_conexao());
    pesquisa.LabTitulo->setText(Q("Pesquisar Entidade"));
    pesquisa.VarPesqSQL = execucao::SqlPesquisaEntidadeMonitor();
    if (pesquisa.exec() == QDialog::Accepted && pesquisa.qryPesquisa->Active() && !pesquisa.qryPesquisa->IsEmpty()) {
        edtempresa->setText(pesquisa.qryPesquisa->FieldByName(Q("EMPRESA")).AsString());
        LABELEMPRESA->setText(pesquisa.qryPesquisa->FieldByName(Q("NOME")).AsString());
    }
    if (edtempresa->isEnabled())
        edtempresa->setFocus();
}

void TEscopoMonitor::edgrupoExit()
{
    if (edgrupo->text().trimmed().isEmpty())
        return;
    if (const std::optional<QString> descricao = execucao::DescricaoGrupoMonitor(m_conexao(), edgrupo->text())) {
        LBLGRUPO->setText(*descricao);
        return;
    }
    // Here the unknown code is removed along with the name, so a cancelled search leaves the group
    // blank, and a blank group does not reopen the search on the next exit.
    edgrupo->clear();
    LBLGRUPO->clear();
    PesquisaGrupo();
}

void TEscopoMonitor::PesquisaGrupo()
{
    TFLocalizaEmpGrupo busca(m_form);
    // The fields are read from the dialog's current record, so an accepted dialog with an empty
    // list changes nothing.
    if (busca.exec() == QDialog::Accepted && !busca.cdsLocGrupo().IsEmpty()) {
        edgrupo->setText(busca.cdsLocGrupo().FieldByName(Q("grupo")).AsString());
        LBLGRUPO->setText(busca.cdsLocGrupo().FieldByName(Q("descricao")).AsString());
    }
    if (edgrupo->isEnabled())
        edgrupo->setFocus();
}

QString TEscopoMonitor::Cabecalho() const
{
    // Returns the name shown on screen, not the code: the group's for scope 2 and the entity
    // label's text for any other scope.
    return REntidade->checkedId() == 2 ? LBLGRUPO->text() : LABELEMPRESA->text();
}
