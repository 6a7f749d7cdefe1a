#pragma once
// TfrmSituacaoRegistros ("Situação dos Registros"): checks, for one entity and one court service,
// that every record the protocol ledger holds as sent carries the protocol the court itself shows.
// The user picks the service and sub-service and the entity; the screen lists the ledger rows of
// that kind (the settings data module's comparison) and, for the budget-execution kinds, offers a
// period filter per kind. "Carrega XLS" reads the court's spreadsheet on a worker and shows both
// protocols side by side, green when equal and red when not; "&Confirmar" writes the court's
// protocols into the ledger on a worker with an attachment of its own, then repairs the payment
// rows when the kind is a payment one. Support staff also see "Verifica Generators" and, after a
// double click on the bottom panel, "Carrega Contabil", the import of a month's ledger from the
// court's ledger workbook (run on a worker with an attachment of its own).
//
// The screen holds no SQL: the lists and writes are the data modules' and the import's.
#include "config/ComparacaoProtocolos.h"
#include "reporting/core/ui/TelaControlador.h"

#include <QHash>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDMExecucaoOrcamentaria;
class TEvDateEdit;
class TJanelaAguardeTela;
class TZOMPDBGridUso;
class TdmConfiguracoes;
class TdmeTalvor;

class TfrmSituacaoRegistros : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSituacaoRegistros(QWidget* parent = nullptr);
    ~TfrmSituacaoRegistros() override;

    // The comparison kind of a sub-service caption (0 for a caption the screen does not know), and
    // the title of the "Codigo" column for it.
    static int TipoDoSubServico(const QString& aCaption);
    static QString TituloCodigo(int aTipo);

    TdmConfiguracoes& Configuracoes() { return *_dmConfiguracoes; }

    void FormShow();
    void cbServicoChange();
    void cbSubServicoChange();
    void edtEntidadeExit();
    void spEmpresaComparaClick();
    void btnCarregaXLSClick();
    void BtnOkClick();
    void btnGenClick();
    // Any "Filtrar": the dates of the sub-service's own tab.
    void btnFiltrarEmpClick();
    void PnConfDblClick();
    void btnCarregaContabilClick();

    // A comparison step or the import is running on a worker.
    bool Executando() const;

    // One period tab of the budget-execution kinds.
    struct AbaPeriodo {
        QWidget* aba = nullptr;
        TEvDateEdit* de = nullptr;
        TEvDateEdit* ate = nullptr;
        QPushButton* filtrar = nullptr;
    };

    QLabel* lblTitulo;
    QComboBox* cbServico;
    QComboBox* cbSubServico;
    QLineEdit* edtEntidade;
    QToolButton* spEmpresaCompara;
    QLabel* lblEntidade;
    TZOMPDBGridUso* gridComparaInf;
    QTabWidget* pgSituacao;
    QHash<QString, AbaPeriodo> abasPeriodo; // by caption
    QWidget* PnConf;
    QPushButton* btnCarregaXLS;
    QPushButton* BtnOk;
    QPushButton* btnGen;
    QPushButton* btnCarregaContabil;
    QPushButton* BtnSair;
    QProgressBar* pbProgresso; // progress of the comparison steps

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Colunas(int aTipo);
    void ExibeAbaServico(const QString& aCaption);
    void AposConfirmar();
    void Repara(bool aPagamentos);
    void ImportacaoTerminou(const QString& aErro);

    std::unique_ptr<TdmConfiguracoes> _dmConfiguracoes;
    std::unique_ptr<TDMExecucaoOrcamentaria> _dmExecucao;
    std::unique_ptr<TdmeTalvor> _dmeTalvor;
    TExecucaoComparacao FComparacao;
    TPonteTela FPonte;
    TDialogosTela FDialogos;
    std::unique_ptr<TJanelaAguardeTela> FJanela;
    QPointer<QThread> FThreadImportacao;
    bool FCarregando = false;
    bool FMostrado = false;
    // Closing asks while a comparison or an import runs; the import is one transaction and ends first.
    TFechamentoComExecucao FFechamento{this, [this] { return Executando(); }, [this] { FComparacao.Para(); }};
};
