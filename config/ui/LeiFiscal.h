#pragma once
// TfrmLeiFiscal: the fiscal-law register ("Cadastro da LRF"), where the user keeps the values of
// the fiscal-management report that the accounting database does not hold: the additional values
// of each branch and the monthly remuneration of the mayor, vice-mayor, chamber president,
// councillors and extraordinary sessions. A work screen of the main window with its own registers
// module (TRegistrosLRF); rows are only made by "Inserir" (the grids never add rows).
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFDQuery;
class TRegistrosLRF;
class TZOMPDBGridUso;

class TfrmLeiFiscal : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLeiFiscal(QWidget* parent = nullptr);
    ~TfrmLeiFiscal() override;

    std::unique_ptr<TRegistrosLRF> dm;

    QPushButton* btnInserir;
    QPushButton* btnAlterar;
    QPushButton* btnExcluir;
    QWidget* pnlBotoes;    // the top button panel
    QComboBox* cbPoder;    // "Executivo" ("1"), "Legislativo" ("2")
    QTabWidget* pgcLRF;
    QWidget* tsInfoExecutivo;
    QWidget* tsPrefeito;
    QWidget* tsVice;
    QWidget* tsPresidente;
    QWidget* tsVereador;
    QWidget* tsExtra;
    QWidget* tsInfoLegislativo;
    QWidget* pnlExecutivo;   // the executive's values
    QWidget* pnlLegislativo; // the legislative's values
    std::vector<QLineEdit*> edtExecutivo;   // VALOR1 to VALOR5
    std::vector<QLineEdit*> edtLegislativo; // VALOR1 to VALOR6
    TZOMPDBGridUso* grdPrefeito;
    TZOMPDBGridUso* grdVice;
    TZOMPDBGridUso* grdPresidente;
    TZOMPDBGridUso* grdVereador;
    TZOMPDBGridUso* grdExtra;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;
    QPushButton* btnSair;

    // The chosen branch ("1", "2"), empty before one is chosen.
    QString Poder() const;
    // The tabs shown now, by caption, in their order.
    QStringList AbasVisiveis() const;

    void cbPoderChange();
    void btnInserirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnSairClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ModoInicial();
    void Consulta();
    void MostraValores();
    void GravaValores();
    void Recarrega();
    std::vector<TZOMPDBGridUso*> Grades() const;
    TFDQuery* PrimeiraLista() const;
    bool m_mostrado = false;
};
