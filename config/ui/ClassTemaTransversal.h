#pragma once
// TfrmClassTemaTransversal: the cross-cutting themes of one budget action ("Selecione os Temas
// Transversais da Ação"). The caller sets FPKTipoAcao and the two labels, shows it modally and
// frees it; the dialog keeps a settings data module of its own.
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class TZOMPDBGridUso;
class TdmConfiguracoes;

class TfrmClassTemaTransversal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClassTemaTransversal(QWidget* parent = nullptr);
    ~TfrmClassTemaTransversal() override;

    qint64 FPKTipoAcao = 0;
    std::unique_ptr<TdmConfiguracoes> dmConfiguracoes;

    QLabel* lblPrograma;
    QLabel* lblProjativ;
    TZOMPDBGridUso* grdTemas;
    QPushButton* btnIncluir;
    QPushButton* btnExcluir;
    QPushButton* btnConfirmar;
    QPushButton* btnFechar;

    void btnIncluirClick();
    void btnExcluirClick();
    void btnConfirmarClick();
    // The grid's entry of "Tipo Alteração" for the current row.
    void AlteraTipo(const QString& texto);

protected:
    void showEvent(QShowEvent* e) override;
};

// The generic picker over a list; the chosen code, or empty when cancelled.
QString EscolheCodigoGenerico(QWidget* parent, const QString& lista);
