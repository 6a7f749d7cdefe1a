#pragma once
// TfrmGestaoFiscal: the send screen of the fiscal-management report ("Gestão Fiscal"). The user
// picks the entity and the bimester, ticks the report in the send list (or in the cancel list) and
// sends (or cancels) it; the court's answers go to the log page, the documents of the only-JSON mode
// to the JSON page. The report is always sent and cancelled in the production environment.
//
// The screen's own data module (TdmGestaoFiscal) keeps the list and marks the ticks; a send runs on
// a worker thread with a data module of its own and its own database attachment, so the window
// stays responsive. Closing the screen during a send stops it before its next step and closes the
// screen when it has stopped.
#include "reporting/core/ui/TelaControlador.h"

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
class TZOMPDBGridConsulta;
class TdmGestaoFiscal;
class TdmeTalvor;

class TfrmGestaoFiscal : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGestaoFiscal(QWidget* parent = nullptr);
    ~TfrmGestaoFiscal() override;

    std::unique_ptr<TdmGestaoFiscal> dmGestaoFiscal;
    std::unique_ptr<TdmeTalvor> dmeTalvor;

    QLineEdit* EdtEmpresa;
    QToolButton* spEntidade;
    QLabel* NomeEmpresa;
    QComboBox* cbBimestre;
    QTabWidget* RzPageControl1;
    QWidget* tsEnvia;
    QWidget* tsCancela;
    QWidget* tsJSON;
    QWidget* tsLog;
    TZOMPDBGridConsulta* gridEnvio;
    TZOMPDBGridConsulta* gridCancela;
    QPlainTextEdit* MEMOJson;
    QPlainTextEdit* MEMOLog;
    QCheckBox* ckApenasJson;
    QPushButton* btnenviar;
    QPushButton* BtnFechar;
    QProgressBar* Progresso;
    QLabel* lblProgresso;

    void EdtEmpresaExit();
    void spEntidadeClick();
    void cbBimestreChange();
    void btnenviarClick();
    void BtnFecharClick();

    // A send is running on its worker thread.
    bool Executando() const;

signals:
    void ExecucaoTerminou();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void TransfereParametros(TdmGestaoFiscal& dm);
    void FimExecucao(const QString& erro, bool apenasJson);
    void Falha(const QString& erro);
    void MostraAba(QWidget* aba, bool visivel, bool ativa = false);
    void HabilitaEnvio(bool aHabilita);

    QString LTipo;          // the entity's TABEMPRESA.TIPO as text
    int m_empresa = 0;      // the entity the look-up found
    bool m_mostrado = false;
    std::unique_ptr<TDialogosTela> m_dialogos;
    // A send on a worker thread.
    TExecucaoEmCurso m_execucao{this};
};
