#pragma once
// TfrmSituacaoContabil: the filter dialog of the monitor of the monthly accounting packages. The
// user picks the period, the situation and the scope (every entity, one entity or a group of
// entities); "&Imprimir" hands them to the dialog's own accounting data module, which reads the
// monitor data and prints ppMonitorContabil (or says that nothing matched). The accounting send
// screen opens it modally.
#include "reporting/contabil/DmRegistrosContabeis.h"
#include "reporting/core/ui/TelaControlador.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TEscopoMonitor;

class TfrmSituacaoContabil : public QDialog {
    Q_OBJECT
public:
    // dm: the dialog's data module (a new one on the session's connection when null).
    explicit TfrmSituacaoContabil(QWidget* parent = nullptr, std::unique_ptr<TdmRegistrosContabeis> dm = nullptr);
    ~TfrmSituacaoContabil() override;

    TdmRegistrosContabeis& DataModule() { return *m_dm; }

    void REntidadeClick();
    void edtempresaExit();
    void spEntidadeClick();
    void edgrupoExit();
    void spGrupoClick();
    void BtnImprimirClick();

    QLabel* lblTitulo;
    QComboBox* cbPeriodo;
    QButtonGroup* rgSituacao; // 0 "Todos", 1 "Enviado", 2 "Não Enviado"
    QButtonGroup* REntidade;  // 0 "Consolidado", 1 "Entidade", 2 "Grupo"
    QWidget* pnlEntidade;
    QToolButton* spEntidade;
    QLabel* LABELEMPRESA;
    QLineEdit* edtempresa;
    QWidget* pnlGrupo;
    QToolButton* spGrupo;
    QLabel* LBLGRUPO;
    QLineEdit* edgrupo;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;

private:
    std::unique_ptr<TdmRegistrosContabeis> m_dm;
    TDialogosTela m_dialogos;
    TEscopoMonitor* m_escopo;
};
