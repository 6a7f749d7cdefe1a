#pragma once
// TfrmRegistrosContabeis: the send screen of the monthly accounting package ("Registros
// Contábeis"). The user picks an entity and a month; the status row of the month's package shows
// whether it was sent; ticking it and pressing "&Enviar Registros" sends the package part by part
// (the parts list follows each part's state), the cancel tab cancels a sent package with a
// justification, and, from exercise 2026, the tab "Dados Aux para Envio" sends the debts and bank
// accounts chosen in the record-selection dialog. The court's answers fill the log page, the
// documents of the only-JSON mode the JSON page. "Não utilizar formatação padrão nos restos" is
// kept per form.
//
// The screen's controller (TEnviaRegistrosContabeis) holds its lists and marks the ticks; a run
// goes to a worker thread with a controller of its own and its own database attachment, so the
// window stays responsive while the progress bar and label move. The screen cannot be closed while
// a run is going on.
#include "reporting/core/ui/TelaControlador.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TEnviaRegistrosContabeis;
class TZOMPDBGridConsulta;

class TfrmRegistrosContabeis : public QWidget {
    Q_OBJECT
public:
    static const QString kSecaoIni; // "frmRegistrosContabeis" of "Velmorask.ini"
    // The refusal of a close during a run.
    static const QString kNaoFecha;

    explicit TfrmRegistrosContabeis(QWidget* parent = nullptr);
    ~TfrmRegistrosContabeis() override;

    // The screen's own controller: status rows, parts list, aux rows and the ticks' marks.
    std::unique_ptr<TEnviaRegistrosContabeis> dmRegistros;

    QLabel* lblTitulo;
    QLineEdit* EdtEmpresa;
    QToolButton* spEntidade;
    QLabel* NomeEmpresa;
    QComboBox* cbPeriodo;
    QPushButton* btnImprimir;
    QProgressBar* Progresso;
    QLabel* lblProgresso;
    QTabWidget* PageControl;
    QWidget* tsAuxEnvio;
    QWidget* tsEnvia;
    QWidget* tsCancela;
    QWidget* tsParcial;
    QWidget* tsJSON;
    QWidget* tsLog;
    TZOMPDBGridConsulta* GridEnvioAux;
    TZOMPDBGridConsulta* gridEnvio;
    TZOMPDBGridConsulta* gridCancela;
    TZOMPDBGridConsulta* gridParcial;
    QPlainTextEdit* MEMOJson;
    QPlainTextEdit* MEMOLog;
    QCheckBox* ckApenasJson;
    QCheckBox* ckHomologacao;
    QCheckBox* ckResto;
    QPushButton* btnenviar;
    QPushButton* BtnFechar;

    // Handlers (the controls call them).
    void EdtEmpresaExit();
    void spEntidadeClick();
    void cbPeriodoChange();
    void ckRestoClick();
    void GridEnvioAuxCellClick(int linha, int coluna);
    void btnenviarClick();
    // "&Monitor de Registros": the monitor's filter dialog, modal.
    void btnImprimirClick();
    void BtnFecharClick();

    // A run is going on.
    bool Executando() const { return m_execucao.Ativa(); }
    bool AbaVisivel(QWidget* aba) const;
    // The stored value of "ckResto" when the screen was shown ("1", "0" or empty).
    QString FValorCkResto;

signals:
    // A run ended (after the screen took its results).
    void ExecucaoTerminou();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontaTela();
    TZOMPDBGridConsulta* CriaGrade(QWidget* aba, const QString& nome, bool comSelecao);
    void MostraAba(QWidget* aba, bool visivel, bool frente = false);
    void Habilita(bool habilita);
    // Reopens the status and aux rows of the entity and month; `progresso`: the bar shows them.
    void Reabre(bool progresso);
    void FimExecucao(const QString& erro, int aba, bool apenasJson);
    void SalvaOpcoes();

    std::unique_ptr<TDialogosTela> m_dialogos;
    std::unique_ptr<IAguarde> m_aguarde;
    std::unique_ptr<TProgressoTela> m_progresso;
    // A run on a worker thread.
    TExecucaoEmCurso m_execucao{this};
    bool m_opcoesSalvas = false;
    bool m_verificandoEmpresa = false;
};
