#pragma once
// TfrmExecucaoOrcamentaria: the work screen of the budget-execution area ("Execução Orçamentária").
// The user picks an entity and a period, ticks kinds in the send, adjustment or cancel list, opens
// the record-selection dialog of a kind to tick its records, and runs the active list: the send,
// the later send or the cancellation of everything ticked. The court's answers and the documents
// of the only-JSON mode fill the log and JSON pages.
//
// A run goes to a worker thread with a controller of its own and its own database attachment; the
// window stays responsive while the progress bar and label move. Closing the screen during a run
// asks, and the run stops between two records (the screen closes when it has stopped).
#include "reporting/core/ui/TelaControlador.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDMExecucaoOrcamentaria;
class TDialogosTela;
class TEvDateEdit;
class TMemoTela;
class TZOMPDBGridConsulta;
class TdmeTalvor;
class IAbas;

class TfrmExecucaoOrcamentaria : public QWidget {
    Q_OBJECT
public:
    static const QString kSecaoIni; // "frmExecucaoOrcamentaria" of "Velmorask.ini"

    explicit TfrmExecucaoOrcamentaria(QWidget* parent = nullptr);
    ~TfrmExecucaoOrcamentaria() override;

    // The screen's own controller: the kind lists and the log of the automatic sending.
    std::unique_ptr<TDMExecucaoOrcamentaria> dmExecucao;
    std::unique_ptr<TdmeTalvor> dmeTalvor;

    QLabel* lblTitulo;
    QLineEdit* EdtEmpresa;
    QToolButton* spEntidade;
    QLabel* NomeEmpresa;
    TEvDateEdit* EvDataIni;
    TEvDateEdit* evDataFim;
    QPushButton* btnImprimir;
    QProgressBar* Progresso;
    QLabel* lblProgresso;
    QTabWidget* PageControl;
    QWidget* tsEnvia;
    QWidget* tsAjuste;
    QWidget* tsCancela;
    QWidget* tsJson;
    QWidget* tsLog;
    QWidget* tsVerificacoes;
    TZOMPDBGridConsulta* gridEnvio;
    TZOMPDBGridConsulta* gridAjusta;
    TZOMPDBGridConsulta* gridCancela;
    QPlainTextEdit* MEMOJson;
    QPlainTextEdit* MEMOLog;
    QPlainTextEdit* memoVerifica;
    QPushButton* btnLimparLog;
    QPushButton* btnImprimirLog;
    QPushButton* btnenviar;
    QPushButton* BtnFechar;
    QCheckBox* ckApenasJson;
    QCheckBox* ckHomologacao;
    QCheckBox* ckAnOP;

    // Handlers (the controls call them).
    void EdtEmpresaExit();
    void spEntidadeClick();
    void evDataFimExit();
    void ClicaVisualizar(TZOMPDBGridConsulta* grid, int linha);
    void btnenviarClick();
    void btnLimparLogClick();
    void btnImprimirLogClick();
    void btnImprimirClick();

    // A run is going on.
    bool Executando() const { return m_execucao.Ativa(); }
    // A tab of the page control is shown.
    bool AbaVisivel(QWidget* aba) const;

    // The question asked when the screen is closed during a run.
    static const QString& kPerguntaFecharEnviando;

signals:
    // A run ended (after the screen took its results).
    void ExecucaoTerminou();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontaTela();
    TZOMPDBGridConsulta* CriaGradeTipos(QWidget* aba, const QString& nome);
    void ReabreListas();
    void ReabreLista(TZOMPDBGridConsulta* grid);
    void MostraAba(QWidget* aba, bool visivel, bool frente = false);
    void HabilitaExecucao(bool habilita);
    void TestaPastaResposta();
    void FimExecucao(const QString& erro, bool apenasJson);
    void FalhaExecucao(const QString& erro);
    void SalvaOpcoes();
    bool DataPreenchida(const TEvDateEdit* d) const;

    QString m_empresaLista; // entity of the last look-up, the kind lists' EMPRESA
    std::unique_ptr<TDialogosTela> m_dialogos;   // on the screen's thread
    std::unique_ptr<TMemoTela> m_memoVerifica;
    std::unique_ptr<IAbas> m_abas;
    // A run on a worker thread.
    TExecucaoEmCurso m_execucao{this};
    bool m_opcoesSalvas = false;
    bool m_verificandoEmpresa = false;
};
