#pragma once
// TfrmPlanejamentoOrcamentario: the send screen of the planning area ("Enviar Informações -
// Planejamento"). It lists the planning kinds of the main entity in a send and a cancel list with
// their counts, opens the record-selection dialog for one kind, and sends or cancels the ticked
// kinds' marked records. The runs are the planning send controller's (TEnvioPlanejamento): a run
// goes on a worker thread with an attachment of its own, reporting to the log and JSON pages, the
// progress bar and the dialogs through queued calls, so the window stays responsive; closing the
// screen during a run stops it before its next record. The two budget options are kept on the
// "Parametrizações de Envio" page.
#include "reporting/core/ui/TelaControlador.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TEnvioPlanejamento;
class TZOMPDBGridConsulta;

class TfrmPlanejamentoOrcamentario : public QWidget {
    Q_OBJECT
public:
    static const QString kProgressoRepouso; // the progress label's resting text

    explicit TfrmPlanejamentoOrcamentario(QWidget* parent = nullptr);
    ~TfrmPlanejamentoOrcamentario() override;

    // Controls, named as in the form.
    QLineEdit* EdtEmpresa;
    QToolButton* spEntidade;
    QLabel* NomeEmpresa;
    QTabWidget* RzPageControl1;
    QWidget* tsEnvia;
    QWidget* tsCancela;
    QWidget* tsJSON;
    QWidget* tsLog;
    QWidget* tsParam;
    TZOMPDBGridConsulta* gridEnvio;
    TZOMPDBGridConsulta* gridCancela;
    QPlainTextEdit* MEMOJson;
    QPlainTextEdit* MEMOLog;
    QCheckBox* ckAteModalidade;
    QCheckBox* ckReplicaDesdobramento;
    QCheckBox* ckApenasJson;
    QCheckBox* ckHomologacao;
    QPushButton* btnenviar;
    QPushButton* BtnFechar;
    QProgressBar* Progresso;
    QLabel* lblProgresso;

    // The screen's own controller (main thread): lists, counts, options, repairs, look-ups.
    TEnvioPlanejamento& Envio() { return *m_envio; }
    // A send or cancel run is going on.
    bool Executando() const { return m_execucao.Ativa(); }
    // Whether a page's tab is shown.
    bool AbaVisivel(QWidget* aba) const;

    // Event handlers.
    void FormShow();
    void EdtEmpresaExit();
    void spEntidadeClick();
    void gridCellClick(TZOMPDBGridConsulta* grid, const QModelIndex& index);
    void btnenviarClick();
    void ckAteModalidadeClick();
    void ckReplicaDesdobramentoClick();

signals:
    // A run ended and the screen shows its result.
    void ExecucaoTerminou();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    TZOMPDBGridConsulta* CriaGrade(QWidget* aba, const QString& nome, bool cancela);
    void MostraAba(QWidget* aba, bool visivel, bool frente = false);
    void FimExecucao(const QString& erro, bool apenasJson);
    void Recontagem();

    std::unique_ptr<TEnvioPlanejamento> m_envio;
    // The screen's side of its own controller (log page, messages), on the screen's thread.
    std::unique_ptr<TMemoTela> m_memoTela;
    std::unique_ptr<TDialogosTela> m_dialogosTela;
    // A run on a worker thread.
    TExecucaoEmCurso m_execucao{this};
    bool m_mostrada = false;
    bool m_abrindoModulo = false; // LAbrindoModulo: the options are being loaded
};
