#pragma once
// TfrmAtosJuridicos: the work screen of the legal-acts area ("Atos Jurídicos"). The user picks an
// entity, ticks kinds in the send or the cancel list, opens the record-selection dialog of a kind
// to tick its records, and runs the active list: the send or the cancellation of everything
// ticked. The court's answers and the documents of the only-JSON mode fill the log and JSON pages.
//
// A run goes to a worker thread with a controller of its own and its own database attachment; the
// window stays responsive while the progress bar and label move. Closing the screen during a run
// asks, and the run stops between two records (the screen closes when it has stopped).
#include "reporting/core/ui/TelaControlador.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDmAtosJuridicos;
class TZOMPDBGridConsulta;
class TdmeTalvor;

class TfrmAtosJuridicos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAtosJuridicos(QWidget* parent = nullptr);
    ~TfrmAtosJuridicos() override;

    // The screen's own controller (the kind lists) and shared data module (entity look-up).
    std::unique_ptr<TDmAtosJuridicos> _dm;
    std::unique_ptr<TdmeTalvor> dmeTalvor;

    QLabel* lblTitulo;
    QLineEdit* EdtEmpresa;
    QToolButton* spEntidade;
    QLabel* NomeEmpresa;
    QTabWidget* RzPageControl1;
    QWidget* tsEnvia;
    QWidget* tsCancela;
    QWidget* tsJson;
    QWidget* tsLog;
    QWidget* tsVerificacoes;
    TZOMPDBGridConsulta* gridEnvio;
    TZOMPDBGridConsulta* gridCancela;
    QPlainTextEdit* MEMOJson;
    QPlainTextEdit* MEMOLog;
    QPlainTextEdit* memoVerifica;
    QProgressBar* Progresso;
    QLabel* lblProgresso;
    QCheckBox* ckApenasJson;
    QCheckBox* ckHomologacao;
    QPushButton* btnenviar;
    QPushButton* BtnFechar;

    // Handlers (the controls call them).
    void EdtEmpresaExit();
    void spEntidadeClick();
    void ClicaVisualizar(TZOMPDBGridConsulta* grid, int linha);
    void btnenviarClick();

    bool Executando() const { return m_execucao.Ativa(); }
    bool AbaVisivel(QWidget* aba) const;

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
    TZOMPDBGridConsulta* CriaGradeTipos(QWidget* aba, const QString& nome, bool cancela);
    void ReabreListas();
    void MostraAba(QWidget* aba, bool visivel, bool frente = false);
    void HabilitaExecucao(bool habilita);
    void TestaPastaResposta();
    void FimExecucao(const QString& erro, bool apenasJson);
    void FalhaExecucao(const QString& erro);

    QString m_empresaLista; // entity of the last look-up, the kind lists' EMPRESA
    std::unique_ptr<TDialogosTela> m_dialogos;
    std::unique_ptr<IAbas> m_abas;
    // A run on a worker thread.
    TExecucaoEmCurso m_execucao{this};
    bool m_verificandoEmpresa = false;
};
