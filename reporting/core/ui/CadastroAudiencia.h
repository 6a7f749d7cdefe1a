#pragma once
// TfrmCadastroAudiencia: the register of public hearings (ETALVOR_AUDIENCIA) that the planning area
// sends with its laws. A work screen of the main window ("Audiências") with its own shared
// reporting data module; the edit controls show and change the grid's current row.
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBComboBox;
class TDBEdit;
class TEvDateEdit;
class TZOMPDBGridConsulta;
class TdmeTalvor;

class TfrmCadastroAudiencia : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCadastroAudiencia(QWidget* parent = nullptr);
    ~TfrmCadastroAudiencia() override;

    std::unique_ptr<TdmeTalvor> dmeTalvor;

    TZOMPDBGridConsulta* grdAudiencia;
    TDBComboBox* cbTipoAudiencia;
    TEvDateEdit* edtDtPrimeiraConvocacao;
    TEvDateEdit* edtDtAudiencia;
    TDBEdit* edtLocalAudiencia;
    TDBComboBox* cbMeioComunicacao;
    TDBEdit* edtNomeComunicacao;
    QPushButton* btnInserir;
    QPushButton* btnAlterar;
    QPushButton* btnExcluir;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;
    QPushButton* btnSair;

    void btnInserirClick();
    void btnAlterarClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnSairClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraRegistro();  // the current row into the edit controls
    void GravaRegistro();   // the edit controls into the row being edited
    void Reabre();
    void Edita(bool novo);
};
