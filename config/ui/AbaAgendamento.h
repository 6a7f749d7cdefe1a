#pragma once
// The "Agendamento" tab of the settings screen: on which weekdays and half-hour slots, with which
// look-back interval in days, and on which computer the installation server sends the budget
// execution by itself. It edits the tab's own schedule holder and writes section ETALVOR_CONFIG
// of the installation INI file (TCONFDB::GravaConf); the main window's tick reads it back.
//
// The host (the settings screen) makes the tab, calls Carrega when it opens and offers the tab
// only when Carrega answers true (this computer is the installation server):
//     auto* aba = new TAbaAgendamento(abas);
//     const int i = abas->addTab(aba, QStringLiteral("Agendamento"));
//     abas->setTabVisible(i, aba->Carrega());
#include "data/ConfDB.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

class TAbaAgendamento : public QWidget {
    Q_OBJECT
public:
    explicit TAbaAgendamento(QWidget* parent = nullptr);

    // Reloads the schedule and the installation flags, shows the interval and, on the
    // installation server, ticks the flagged weekdays and slots. True on the installation server.
    bool Carrega();
    // "&Salvar Agendamento": the ticks into the schedule, the four keys written, the notice.
    void btnSalvarAgendamentoClick();
    // "&Desinstalar Agendamento": unticks everything and writes empty weekday and slot lists.
    void btnDesinstalarAgendamentoClick();

    TCONFDB Confdb;
    QListWidget* chkSemana;   // "Domingo" to "Sábado"
    QListWidget* chkHoras;    // "00:00" to "23:30"
    QLineEdit* edtIntervalo;  // digits only
    QPushButton* btnSalvarAgendamento;
    QPushButton* btnDesinstalarAgendamento;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The ticks of the lists into the schedule holder.
    void LeMarcas();
    void Desmarca();
};

// The notice shown after saving.
inline const QString kAgendamentoConcluido = QStringLiteral(
    "Agendamento do envio concluído!\r\n"
    "Obs.: o envio automático será executado apenas no computador configurado.\r\n"
    "Se outro computador salvar um novo agendamento, ele passará a ser o responsável pelo envio.");
