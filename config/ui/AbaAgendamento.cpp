/*
 * Offers the sending schedule as two tick lists and an interval field, backed by the tab's own
 * Confdb. Carrega reads the stored schedule and turns its "S" flags into ticks; the two buttons go
 * the other way, through LeMarcas, before Confdb writes. Weekdays are tied to FAgendaEnvio.Semana
 * by position, while slots are matched by their code. The lists get their rows once, in the
 * constructor, so later steps change check marks but not rows.
 */
#include "config/ui/AbaAgendamento.h"

#include "data/Tdm.h"
#include "data/ui/FuncoesGeraisUi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
#define Q QStringLiteral

// The order is the link to the data: entry i belongs to FAgendaEnvio.Semana[i], so "Segunda" is
// Semana[1]. Reordering the names would tick and save the wrong days.
const char* const kDias[7] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};

void AdicionaItem(QListWidget* lista, const QString& texto)
{
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(texto, lista);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The item needs a check state as well as the flag, otherwise the list draws no box for it.
    item->setCheckState(Qt::Unchecked);
}

bool Marcado(const QListWidgetItem* item)
{
    return item->checkState() == Qt::Checked;
}
} // namespace

TAbaAgendamento::TAbaAgendamento(QWidget* parent)
    : QWidget(parent)
    , chkSemana(new QListWidget(this))
    , chkHoras(new QListWidget(this))
    , edtIntervalo(new QLineEdit(this))
    , btnSalvarAgendamento(new QPushButton(Q("&Salvar Agendamento"), this))
    , btnDesinstalarAgendamento(new QPushButton(Q("&Desinstalar Agendamento"), this))
{
    setObjectName(Q("tsAgendamento"));
    chkSemana->setObjectName(Q("chkSemana"));
    chkHoras->setObjectName(Q("chkHoras"));
    edtIntervalo->setObjectName(Q("edtIntervalo"));
    btnSalvarAgendamento->setObjectName(Q("btnSalvarAgendamento"));
    btnDesinstalarAgendamento->setObjectName(Q("btnDesinstalarAgendamento"));

    for (const char* d : kDias)
        AdicionaItem(chkSemana, QString::fromUtf8(d));
    for (const TParAgenda& p : Confdb.FAgendaEnvio.Hora)
        AdicionaItem(chkHoras, p.codigo);
    chkSemana->installEventFilter(this);
    chkHoras->installEventFilter(this);
    edtIntervalo->setToolTip(Q("Intervalo de dias"));
    edtIntervalo->setPlaceholderText(Q("Intervalo de dias"));
    edtIntervalo->setValidator(new QRegularExpressionValidator(QRegularExpression(Q("[0-9]*")), edtIntervalo));

    auto* dias = new QGroupBox(Q("Dias da Semana"), this);
    (new QVBoxLayout(dias))->addWidget(chkSemana);
    auto* horas = new QGroupBox(Q("Horários"), this);
    (new QVBoxLayout(horas))->addWidget(chkHoras);
    auto* grade = new QGridLayout(this);
    grade->addWidget(dias, 0, 0);
    grade->addWidget(horas, 0, 1);
    grade->addWidget(new QLabel(Q("Intervalo de dias"), this), 1, 0);
    grade->addWidget(edtIntervalo, 1, 1);
    grade->addWidget(btnSalvarAgendamento, 2, 0);
    grade->addWidget(btnDesinstalarAgendamento, 2, 1);

    connect(btnSalvarAgendamento, &QPushButton::clicked, this, &TAbaAgendamento::btnSalvarAgendamentoClick);
    connect(btnDesinstalarAgendamento, &QPushButton::clicked, this, &TAbaAgendamento::btnDesinstalarAgendamentoClick);
}

bool TAbaAgendamento::Carrega()
{
    Confdb.carregaConf();
    Tdm& d = dm();
    d.GetAgendamento();
    edtIntervalo->setText(d.Intervalo);
    // Old ticks go before the server test, so a computer that is not the installation server shows
    // the interval with both lists unticked.
    Desmarca();
    if (!InstalacaoServidor)
        return false;
    for (int i = 0; i < chkSemana->count(); ++i)
        if (Confdb.FAgendaEnvio.Semana[i].flag == u"S")
            chkSemana->item(i)->setCheckState(Qt::Checked);
    for (const TParAgenda& p : Confdb.FAgendaEnvio.Hora) {
        if (p.flag != u"S")
            continue;
        // The first row whose text equals the slot's code gets the tick; a flagged code without a
        // row is passed over.
        for (int i = 0; i < chkHoras->count(); ++i)
            if (chkHoras->item(i)->text() == p.codigo) {
                chkHoras->item(i)->setCheckState(Qt::Checked);
                break;
            }
    }
    return true;
}

void TAbaAgendamento::Desmarca()
{
    for (QListWidget* lista : {chkSemana, chkHoras})
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(Qt::Unchecked);
}

void TAbaAgendamento::LeMarcas()
{
    // Unticked days are written as "N" too, so an earlier "S" does not survive when the user
    // removes a tick.
    for (int i = 0; i < chkSemana->count(); ++i)
        Confdb.FAgendaEnvio.Semana[i].flag = Marcado(chkSemana->item(i)) ? Q("S") : Q("N");
    for (int i = 0; i < chkHoras->count(); ++i) {
        const QString texto = chkHoras->item(i)->text().trimmed();
        for (TParAgenda& p : Confdb.FAgendaEnvio.Hora)
            if (p.codigo == texto) {
                p.flag = Marcado(chkHoras->item(i)) ? Q("S") : Q("N");
                break;
            }
    }
}

void TAbaAgendamento::btnSalvarAgendamentoClick()
{
    LeMarcas();
    Confdb.GravaConf(edtIntervalo->text(), dm().GetMachineGuid());
    MensagemOK(kAgendamentoConcluido, TMsgDlgType::mtInformation);
}

void TAbaAgendamento::btnDesinstalarAgendamentoClick()
{
    // The lists are cleared first so that LeMarcas reads no tick and sets the flags of the listed
    // days and slots to "N"; GravaAgenda comes last and writes that state.
    Desmarca();
    LeMarcas();
    Confdb.GravaAgenda();
}

bool TAbaAgendamento::eventFilter(QObject* objeto, QEvent* evento)
{
    // The pointer comparison proves that objeto is one of the two QListWidgets, which the cast
    // below depends on.
    if ((objeto == chkSemana || objeto == chkHoras) && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        auto* lista = static_cast<QListWidget*>(objeto);
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && lista->currentItem()) {
            QListWidgetItem* item = lista->currentItem();
            item->setCheckState(Marcado(item) ? Qt::Unchecked : Qt::Checked);
            // Enter has done its work by toggling the row, so the list does not get the key as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
