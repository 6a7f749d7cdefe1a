#pragma once
// TfrmConfiguracoes: the settings screen ("Configurações"), a work screen of the main window. Its
// tabs edit the court codes of actions and budget units, the managing units' court codes and
// tokens (shown masked), the responsible persons, the commitment categories; on the installation
// server it carries the automatic-send schedule, and from exercise 2026 on the import of the
// previous exercise's receipts, which runs on a worker thread with attachments of its own.
#include "data/ui/FechamentoComExecucao.h"
#include "config/ComparacaoProtocolos.h"
#include "config/ui/ComparacaoTela.h"

#include <QColor>
#include <QPointer>
#include <QThread>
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
class TAbaAgendamento;
class TDMExecucaoOrcamentaria;
class TEvDateEdit;
class TZOMPDBGridUso;
class TdmConfiguracoes;

// Text colour of a comparison row: red when the spreadsheet's protocol is set and differs from the
// ledger's receipt, green when both are equal and set, invalid (default) otherwise.

class TfrmConfiguracoes : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConfiguracoes(QWidget* parent = nullptr);
    ~TfrmConfiguracoes() override;

    TdmConfiguracoes* DmConfiguracoes() const { return _dmConfiguracoes.get(); }

    QTabWidget* pgcConfiguracoes;
    QWidget* tsTipoAcao;
    QWidget* tsEntidades;
    QWidget* tsUnidades;
    QWidget* tsResponsaveis;
    QWidget* tsRetencoes;
    QWidget* tsEmpenhoOR;
    QWidget* tsCompara;
    TAbaAgendamento* tsAgendamento; // the schedule tab, offered on the installation server only
    QWidget* tsImportacao;

    TZOMPDBGridUso* grdTipoAcao;
    TZOMPDBGridUso* grdEntidades;
    TZOMPDBGridUso* grdUnidades;
    TZOMPDBGridUso* grdRetencoes;
    TZOMPDBGridUso* grdEmpenhoOR;
    TZOMPDBGridUso* grdResponsaveis;
    TZOMPDBGridUso* grdCompara;

    QPushButton* btnPreencheCodigo;
    QPushButton* btnTemaTransversal;
    QPushButton* btnOK;
    QPushButton* btncancelar;
    QPushButton* BtnSair;

    // "Responsáveis"
    QLineEdit* edtEmpresaResp;
    QPushButton* btnPesqEmpresaResp;
    QLabel* lblEmpresaResp;
    QTabWidget* pgcResponsaveis;
    QWidget* tsCadastro;
    QWidget* tsListagem;
    QPushButton* btnInserir;
    QPushButton* btnAlterar;
    QPushButton* btnExcluir;
    QLineEdit* edtCodigo;
    QLineEdit* edtEmpresaPessoa;
    QPushButton* btnPesqEmpresaPessoa;
    QComboBox* cbTipoResp;
    QLineEdit* edtCPF;
    QLineEdit* edtNome;
    QLineEdit* edtCargo;
    TEvDateEdit* edtDataInicio;
    TEvDateEdit* edtDataFim;
    QComboBox* cbEscolaridade;
    QLineEdit* edtEmail;
    QLineEdit* edtCRC;
    QComboBox* cbUFCRC;
    QLineEdit* edtOAB;
    QComboBox* cbUFOAB;
    QComboBox* cbProvimento;
    QLineEdit* edtCNPJTerc;
    QLineEdit* edtRazaoTerc;
    QLineEdit* edtEndereco;
    QLineEdit* edtNumero;
    QLineEdit* edtBairro;
    QLineEdit* edtCEP;
    QLineEdit* edtMunicipio;
    QComboBox* cbEstado;
    QLineEdit* edtDDD;
    QLineEdit* edtFone;
    QLineEdit* edtRG;
    QLineEdit* edtOrgaoExp;
    QCheckBox* ckRespEmp;
    QCheckBox* ckRespLiq;
    QCheckBox* ckRespPag;

    // "Empenhos Orçamentarios"
    QLineEdit* edtEmpresaEmp;
    QPushButton* btnPesqEmpresaEmp;
    QLabel* lblEmpresaEmp;

    // "Compara Informações"
    QLineEdit* edtEmpresaCompara;
    QPushButton* btnPesqEmpresaCompara;
    QLabel* lblEmpresaCompara;
    QComboBox* cbServico;
    QPushButton* btnCarregaXLS;
    QProgressBar* pbCompara; // the comparison's progress

    // "Importação"
    QCheckBox* ckConvenios;
    QCheckBox* ckLicitacoes;
    QCheckBox* ckContratos;
    QCheckBox* ckUnidade;
    QPushButton* btnIniciar;
    QProgressBar* pbImportacao;
    QLabel* lblAtualizacao;
    QLabel* lblContador;
    QPlainTextEdit* memoLog;

    // Handlers.
    void TrocaAba(int indice);
    void btnOKClick();
    void btncancelarClick();
    void BtnSairClick();
    void btnPreencheCodigoClick();
    void btnTemaTransversalClick();
    void NaturezaPoliticaF3();
    void SaiEmpresaResp();
    void btnPesqEmpresaRespClick();
    void btnInserirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void SaiEmpresaPessoa();
    void SaiEmpresaEmp();
    void SaiEmpresaCompara();
    void btnCarregaXLSClick();
    bool Comparando() const { return FComparacao.Rodando(); }
    void btnIniciarClick();
    // Whether an import is running (the worker thread).
    bool Importando() const;
    // Asks the running import to stop and waits for its thread.
    void ParaImportacao();
    // Asks the running import to stop before its next record.
    void PedeParadaImportacao();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* CriaAbaGrid(TZOMPDBGridUso*& grid, const QString& titulo);
    void CriaResponsaveis();
    void CriaEmpenhos();
    void CriaCompara();
    void CriaImportacao();
    void HabilitaCadastro(bool habilita);
    void MostraPessoa();
    void GravaPessoa();
    QString PesquisaEntidade(bool ativas, const QString& juncao, QString* nome);
    void BotoesAcao(bool visiveis);
    void ImportacaoTerminou(bool ok, const QString& erro);

    std::unique_ptr<TdmConfiguracoes> _dmConfiguracoes;
    std::unique_ptr<TDMExecucaoOrcamentaria> _dmExecucao;
    QPointer<QThread> FThreadImportacao;
    TExecucaoComparacao FComparacao;
    TdmConfiguracoes* FImportacao = nullptr; // the module of the running import (its thread's)
    bool FEditandoPessoa = false;
    bool FInserindoPessoa = false;
    // The import and the comparison: closing asks while one runs.
    TFechamentoComExecucao FFechamento{this, [this] { return Importando() || Comparando(); },
                                       [this] {
                                           PedeParadaImportacao();
                                           FComparacao.Para();
                                       }};
};
