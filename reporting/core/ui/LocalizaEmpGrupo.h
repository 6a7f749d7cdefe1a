#pragma once
// TFLocalizaEmpGrupo: modal pick of a group of entities. The caller may set the Tag to 99 to list
// every group, shows it modally and, on OK, reads "grupo" and "descricao" of the current row of
// cdsLocGrupo (Dados()).
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class TClientDataSet;
class TZOMPDBGridConsulta;
class TdmLocalizaEmpGrupo;

class TFLocalizaEmpGrupo : public QDialog {
    Q_OBJECT
public:
    // Tag that lists every group, whatever the user's permissions.
    static constexpr int kTagTodos = 99;

    explicit TFLocalizaEmpGrupo(QWidget* parent = nullptr);
    ~TFLocalizaEmpGrupo() override;

    QLabel* lblTitulo;
    TZOMPDBGridConsulta* gridpesquisa;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;

    TClientDataSet& cdsLocGrupo() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TdmLocalizaEmpGrupo> m_dados;
};
