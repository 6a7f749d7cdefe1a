#pragma once
// TFrmPesquisar: modal look-up. The caller sets the title and the SELECT (VarPesqSQL), shows it
// modally and, on OK, reads the chosen row from qryPesquisa.
#include <QDialog>
#include <QPointer>
#include <memory>

class Connection;
class Query;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSetModel;

class TFrmPesquisar : public QDialog {
    Q_OBJECT
public:
    // `conexao`: the connection of the query (the central module's main connection when null).
    explicit TFrmPesquisar(QWidget* parent = nullptr, Connection* conexao = nullptr);
    ~TFrmPesquisar() override;

    QString VarPesqSQL;
    QString VarCampoFiltro;
    std::unique_ptr<Query> qryPesquisa;

    QLabel* LabTitulo;
    QLineEdit* EdtFiltro;
    QTableView* DBGrid1;
    QLabel* LabCampo;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

    // "I" for a 32-bit integer filter field, "S" for every other field type; starts empty.
    static QString TipoFiltro;

    // Applies the filter text (what a change of EdtFiltro does).
    void Filtra();
    // The focused cell moved: the filter field follows its column.
    void CelulaFocada(int coluna);
    // Delphi modal result of the last showing: mrOk (1) or mrCancel (2).
    int ModalResult() const { return result() == QDialog::Accepted ? 1 : 2; }
    TDataSetModel* Modelo() const { return m_modelo; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDataSetModel* m_modelo;
};

// SQL LIKE with % (any run) and _ (one character), case-sensitive, in time proportional to the
// text's length times the pattern's, whatever the pattern. `passos`, when given, receives the
// number of steps taken.
bool ComoLike(const QString& texto, const QString& padrao, qint64* passos = nullptr);

extern QPointer<TFrmPesquisar> FrmPesquisar;
