#pragma once
// TfrmMonitorExecucao: the filter form of the budget-execution monitor report. The user picks the
// period, the situation, the scope (every entity, one entity or a group of entities) and the
// kinds; "&Imprimir" hands them to the form's own controller, which reads the monitor data and
// prints the report (or says why not), and the form stays open. The send screen makes it, shows
// it modally and frees it.
#include "reporting/core/Tela.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TEvDateEdit;
class TEscopoMonitor;

class TfrmMonitorExecucao : public QDialog, public IMensagens {
    Q_OBJECT
public:
    // controle: the form's controller (a new one on the session's connection when null).
    explicit TfrmMonitorExecucao(QWidget* parent = nullptr, std::unique_ptr<TDMExecucaoOrcamentaria> controle = nullptr);
    ~TfrmMonitorExecucao() override;

    TDMExecucaoOrcamentaria& Controle() { return *m_controle; }

    // The scope chosen: hides and shows the entity and group panels, empties the other fields.
    void REntidadeClick();
    // Leaving the entity field: the name of the entity, or the entity search.
    void edtempresaExit();
    // The entity search; OK fills the code and the name.
    void PesquisaEntidade();
    // Leaving the group field (when not empty): the group's description, or the group look-up.
    void edgrupoExit();
    // The group look-up; OK fills the code and the description.
    void PesquisaGrupo();
    // "&Imprimir".
    void btnImprimirClick();

    // IMensagens: the message dialogs of the controller.
    void Mensagem(const QString& texto, TTipoMensagem tipo) override;
    bool Pergunta(const QString& texto) override;

    QLabel* lblTitulo;
    TEvDateEdit* EditDataIni;
    TEvDateEdit* EditDataFim;
    QButtonGroup* rgSituacao; // 0 "Todos", 1 "Enviado", 2 "Não Enviado"
    QButtonGroup* REntidade;  // 0 "Consolidado", 1 "Entidade   ", 2 "Grupo"
    QWidget* pnlEntidade;
    QToolButton* btnEmpresa;
    QLabel* LABELEMPRESA;
    QLineEdit* edtempresa;
    QWidget* pnlGrupo;
    QToolButton* btnGrupo;
    QLabel* LBLGRUPO;
    QLineEdit* edgrupo;
    QCheckBox* chkEmpenho;
    QCheckBox* chkEmpenhoAN;
    QCheckBox* chkLiquidacao;
    QCheckBox* chkLiquidacaoAN;
    QCheckBox* chkPagamento;
    QCheckBox* chkPagamentoAN;
    QPushButton* btnImprimir;
    QPushButton* btnSair;

private:
    std::unique_ptr<TDMExecucaoOrcamentaria> m_controle;
    TEscopoMonitor* m_escopo;
};
